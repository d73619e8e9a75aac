// Query by example: conditions with any field name, operator and value. A condition is
// either refused (unknown or excluded field, unknown operator) or becomes a term of the
// statement that names a column of the dataset, an operator of the list and bound
// parameters only: no typed text reaches the SQL.
#include "data/SClientDataSet.h"
#include "runtime/VxRuntime.h"
#include "ui/VxDBQbe.h"

#include "FuzzComun.h"

#include <QApplication>
#include <QRegularExpression>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const char* const kCampos[] = {"cod_empl", "NOM_EMPL", "fec_inic", "imp_neto", "ord_regi", "Num_Gran"};
const char* const kOperadores[] = {"=", "<>", "<", ">", "<=", ">=", "LIKE", "IN", " like ", "in ", "==", "OR", ";"};
const char* const kOrdenes[] = {"", "COD_EMPL", "cod_empl, nom_empl", " fec_inic ,, imp_neto "};
const char* const kSentencia = "SELECT E.COD_EMPL, E.NOM_EMPL FROM NM_TRABA E WHERE E.COD_EMPR = :COD_EMPR";

SClientDataSet& Tabla()
{
    static SClientDataSet* ds = [] {
        auto* d = new SClientDataSet;
        d->FieldDefs->Add("cod_empl", ftInteger);
        d->FieldDefs->Add("nom_empl", ftString, 25);
        d->FieldDefs->Add("fec_inic", ftDateTime);
        d->FieldDefs->Add("imp_neto", ftFloat);
        d->FieldDefs->Add("ord_regi", ftSmallint);
        d->FieldDefs->Add("num_gran", ftLargeint);
        d->CreateDataSet();
        return d;
    }();
    return *ds;
}

QString Texto(FuzzedDataProvider& fdp, size_t maximo)
{
    const std::string s = fdp.ConsumeRandomLengthString(maximo);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QVariant Valor(FuzzedDataProvider& fdp)
{
    switch (fdp.ConsumeIntegralInRange(0, 4)) {
    case 0: return Texto(fdp, 24);
    case 4: return QString::number(fdp.ConsumeIntegral<qint64>()); // typed digits
    case 1: return fdp.ConsumeIntegral<qint64>();
    case 2: return fdp.ConsumeFloatingPoint<double>();
    default: {
        QVariantList lista;
        const int n = fdp.ConsumeIntegralInRange(0, 3);
        for (int i = 0; i < n; ++i)
            lista << Texto(fdp, 12);
        return lista;
    }
    }
}

TCondicionQbe Condicion(FuzzedDataProvider& fdp)
{
    TCondicionQbe c;
    if (fdp.ConsumeBool()) {
        c.Campo = QString::fromLatin1(kCampos[fdp.ConsumeIntegralInRange<size_t>(0, std::size(kCampos) - 1)]);
        if (fdp.ConsumeBool())
            c.Campo = c.Campo.toUpper();
    } else {
        c.Campo = Texto(fdp, 24);
    }
    c.Operador = fdp.ConsumeBool()
                     ? QString::fromLatin1(kOperadores[fdp.ConsumeIntegralInRange<size_t>(0, std::size(kOperadores) - 1)])
                     : Texto(fdp, 6);
    c.Valor = Valor(fdp);
    return c;
}

void Comprobar(const TVXDBQbe& qbe)
{
    const QString sentencia = qbe.SentenciaConCondiciones();
    if (qbe.Condiciones().isEmpty() && qbe.Orden.isEmpty()) {
        VX_FUZZ_CHECK(sentencia == qbe.Kquery(), "without conditions the statement changed");
        return;
    }
    const QString cabeza = QStringLiteral("SELECT QBE.* FROM (\n%1\n) QBE").arg(qbe.Kquery());
    VX_FUZZ_CHECK(sentencia.startsWith(cabeza), "the statement is not wrapped");
    const QString resto = sentencia.mid(cabeza.size());

    QStringList columnas;
    for (const QString& c : qbe.CamposDisponibles())
        columnas << QRegularExpression::escape(c.toLower());
    const QString col = QStringLiteral("QBE\\.(?:%1)").arg(columnas.join(u'|'));
    const QString termino = QStringLiteral("(?:%1 (?:=|<>|<|>|<=|>=|LIKE) :QBE_\\d+|%1 IN \\(:QBE_\\d+_\\d+(?:, :QBE_\\d+_\\d+)*\\)|1 = 0)").arg(col);
    const QRegularExpression forma(QStringLiteral("^(?:\nWHERE %1(?: AND %1)*)?(?:\nORDER BY .*)?$").arg(termino),
                                   QRegularExpression::DotMatchesEverythingOption);
    QString sinOrden = resto;
    const qsizetype orden = resto.indexOf(QStringLiteral("\nORDER BY "));
    if (orden >= 0)
        sinOrden = resto.left(orden);
    if (!forma.match(sinOrden).hasMatch()) {
        VxFuzzMostrar("condiciones", sinOrden);
        VX_FUZZ_CHECK(false, "a condition put something else than a column, an operator and a parameter");
    }

    // Every marker is a parameter, and every parameter a marker.
    QStringList marcas;
    const QRegularExpression marca(QStringLiteral(":(QBE_\\d+(?:_\\d+)?)"));
    for (auto it = marca.globalMatch(sinOrden); it.hasNext();)
        marcas << it.next().captured(1);
    try {
        QStringList nombres;
        const auto parametros = qbe.ParametrosCondiciones();
        for (const auto& [nombre, valor] : parametros)
            nombres << nombre;
        VX_FUZZ_CHECK(nombres == marcas, "the parameters are not the statement's markers");
        // A whole number bound to a whole-number column is that number.
        for (int i = 0; i < qbe.Condiciones().size(); ++i) {
            const TCondicionQbe& c = qbe.Condiciones().at(i);
            const TField* f = Tabla().FindField(c.Campo);
            qint64 n = 0;
            if (!f || c.Valor.typeId() != QMetaType::QString || c.Operador.trimmed().toUpper() == QLatin1String("IN")
                || c.Operador.trimmed().toUpper() == QLatin1String("LIKE") || !vx::TryStrToInt64(c.Valor.toString().trimmed(), n))
                continue;
            if (f->DataType() != ftInteger && f->DataType() != ftSmallint && f->DataType() != ftLargeint)
                continue;
            const QString nombre = QStringLiteral("QBE_%1").arg(i + 1);
            for (const auto& [p, v] : parametros)
                if (p == nombre && v.toLongLong() != n) {
                    VxFuzzMostrar("valor", c.Valor.toString());
                    VxFuzzMostrar("campo", c.Campo);
                    VxFuzzMostrar("parametro", v.toString());
                    VX_FUZZ_CHECK(false, "a whole number is bound as another number");
                }
        }
    } catch (const vx::EVxError&) {
        // A value the column cannot take: the dataset's own refusal.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char nombre[] = "fuzz_qbe";
    static char* argv[] = {nombre, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;

    FuzzedDataProvider fdp(data, size);
    TVXDBQbe qbe;
    qbe.SetDataset(&Tabla());
    qbe.Kquery(QString::fromLatin1(kSentencia));
    qbe.Orden = QString::fromLatin1(kOrdenes[fdp.ConsumeIntegralInRange<size_t>(0, std::size(kOrdenes) - 1)]);
    if (fdp.ConsumeBool())
        qbe.ExcluirCampos({QStringLiteral("FEC_INIC"), QStringLiteral("imp_neto")});

    for (int ronda = 0; ronda < 2 && fdp.remaining_bytes() > 0; ++ronda) {
        QList<TCondicionQbe> condiciones;
        const int n = fdp.ConsumeIntegralInRange(0, 4);
        for (int i = 0; i < n; ++i)
            condiciones << Condicion(fdp);
        const QList<TCondicionQbe> antes = qbe.Condiciones();
        bool aceptadas = false;
        try {
            qbe.SetCondiciones(condiciones);
            aceptadas = true;
        } catch (const vx::EVxError&) {
        }
        const QStringList disponibles = qbe.CamposDisponibles();
        bool validas = true;
        for (const TCondicionQbe& c : condiciones) {
            const QString op = c.Operador.trimmed().toUpper();
            validas = validas && disponibles.contains(c.Campo, Qt::CaseInsensitive)
                      && QStringList({"=", "<>", "<", ">", "<=", ">=", "LIKE", "IN"}).contains(op);
        }
        VX_FUZZ_CHECK(aceptadas == validas, "a condition accepted or refused against the rule");
        if (!aceptadas)
            VX_FUZZ_CHECK(qbe.Condiciones().size() == antes.size(), "a refused set changed the conditions");
        Comprobar(qbe);
    }
    return 0;
}
