// PLAME structures 18 ".rem" and 19 ".pen" over the demo company: the files byte for byte,
// the history rows they leave read back from the database, and the cases that decide which
// code lines a worker gets and what they say.

#include "sunat/support/CorridaSunat.h"

#include "data/SClientDataSet.h"
#include "support/VxTestDatabase.h"

#include <QFile>

#include <optional>

#include <gtest/gtest.h>

// Texts in failure messages as texts.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

using vx::SqlParam;
using vx::test::TCorridaSunat;

constexpr qint64 kDosContratos = 42567893;   // contracts 1 and 2, "0121" on both
constexpr qint64 kVidaLey = 41520367;        // "0604" (life insurance) and "0201"
constexpr qint64 kCas = 47123409;            // worker type 67, "0121" of 1500
constexpr qint64 kSinMontos = 45236781;      // active, no payroll rows in the period
constexpr qint64 kPracticante = 72345610;    // contract type "P"

class Remuneraciones : public vx::test::DemoDatabaseTest
{
protected:
    QString Ruc()
    {
        const vx::RowSet r = Server().Query(QStringLiteral("SELECT NIT_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"));
        return QString::number(qint64(r.rows.first().value(0).toDouble()));
    }
    QString Nombre(const QString& extension) { return QStringLiteral("0601202611") + Ruc() + extension; }

    // One run of the structures given; the file of each, by extension.
    void Correr(TCorridaSunat& corrida, const QList<int>& estructuras)
    {
        corrida.Estructuras(estructuras);
        corrida.Correr();
    }

    void Ejecutar(const QString& sentencia, const QList<SqlParam>& parametros = {})
    {
        Server().Execute(sentencia, vx::SqlParams(parametros.begin(), parametros.end()));
    }

    // Sets the amount of one concept of one contract in the accumulated rows of the period.
    void Monto(qint64 empleado, const char* contrato, int concepto, double valor)
    {
        Ejecutar(QStringLiteral("UPDATE NM_ACUMU SET VAL_ACUM = :V WHERE COD_EMPR = 1 AND COD_EMPL = :E"
                                " AND NRO_CONT = :N AND COD_CONC = :C AND FEC_ACUM BETWEEN :I AND :F"),
                 {SqlParam{"V", QMetaType::Double, valor}, SqlParam{"E", QMetaType::LongLong, empleado},
                  SqlParam{"N", QMetaType::QString, QString::fromLatin1(contrato)},
                  SqlParam{"C", QMetaType::Int, concepto},
                  SqlParam{"I", QMetaType::QDate, QDate(2026, 11, 1)},
                  SqlParam{"F", QMetaType::QDate, QDate(2026, 11, 30)}});
    }

    void TipoTrabajador(qint64 empleado, const char* contrato, const QVariant& tipo)
    {
        Ejecutar(QStringLiteral("UPDATE NM_PESUN SET TIP_TRAB = :T WHERE COD_EMPR = 1 AND COD_EMPL = :E"
                                " AND NRO_CONT = :N"),
                 {SqlParam{"T", QMetaType::Int, tipo}, SqlParam{"E", QMetaType::LongLong, empleado},
                  SqlParam{"N", QMetaType::QString, QString::fromLatin1(contrato)}});
    }

    // The summary rows of a structure for the period: "code|contract".
    QStringList Resumen(int estructura)
    {
        const vx::RowSet r = Server().Query(
            QStringLiteral("SELECT COD_EMPL, NRO_CONT FROM NM_HIASS WHERE COD_EMPR = 1 AND TIP_REGI = :R"
                           " AND TIP_PLAN = 'N' AND FEC_INIC = :I AND FEC_FINA = :F ORDER BY COD_EMPL, NRO_CONT"),
            Periodo(estructura));
        QStringList filas;
        for (const QVariantList& fila : r.rows)
            filas << QStringLiteral("%1|%2").arg(fila.value(0).toLongLong()).arg(fila.value(1).toString());
        return filas;
    }

    // The concept rows of a structure for the period: "code|contract|concept|accrued|paid",
    // the amounts as the shortest decimal; only the worker's when one is given.
    QStringList Conceptos(int estructura, qint64 empleado = 0)
    {
        const vx::RowSet r = Server().Query(
            QStringLiteral("SELECT COD_EMPL, NRO_CONT, COD_CONC, MON_DEVE, MON_PADE FROM NM_DHASS"
                           " WHERE COD_EMPR = 1 AND TIP_REGI = :R AND TIP_PLAN = 'N' AND FEC_INIC = :I"
                           " AND FEC_FINA = :F ORDER BY COD_EMPL, NRO_CONT, COD_CONC"),
            Periodo(estructura));
        QStringList filas;
        for (const QVariantList& fila : r.rows) {
            if (empleado != 0 && fila.value(0).toLongLong() != empleado)
                continue;
            filas << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(fila.value(0).toLongLong())
                         .arg(fila.value(1).toString())
                         .arg(fila.value(2).toInt())
                         .arg(QString::number(fila.value(3).toDouble()), QString::number(fila.value(4).toDouble()));
        }
        return filas;
    }

    int Contar(const char* tabla)
    {
        return Server()
            .Query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabla)))
            .rows.value(0)
            .value(0)
            .toInt();
    }

private:
    static vx::SqlParams Periodo(int estructura)
    {
        return {SqlParam{"R", QMetaType::Int, estructura},
                SqlParam{"I", QMetaType::QDateTime, vx::ToQDateTime(vx::EncodeDate(2026, 11, 1))},
                SqlParam{"F", QMetaType::QDateTime, vx::ToQDateTime(vx::EncodeDate(2026, 11, 30))}};
    }
};

using vx::test::Golden;

// The lines of a worker (its document number in the second field), without line ends.
QList<QByteArray> LineasDe(const QByteArray& archivo, qint64 empleado)
{
    QList<QByteArray> lineas;
    for (QByteArray linea : archivo.split('\n')) {
        linea.chop(linea.endsWith('\r') ? 1 : 0);
        if (linea.split('|').value(1) == QByteArray::number(empleado))
            lineas << linea;
    }
    return lineas;
}

// The non-"P" contracts the demo's SUNAT selection gives for November 2026, in order.
QStringList ContratosDemo()
{
    return {"1234567|1",  "20456178|1", "40123876|1", "40315982|1", "40651237|1", "40876123|1",
            "40987256|1", "41098763|1", "41236590|1", "41345098|1", "41520367|1", "41765430|1",
            "41827365|1", "41987630|1", "42013876|1", "42098761|1", "42390187|1", "42567893|1",
            "42567893|2", "42687105|1", "43012457|1", "43109876|1", "43298710|1", "43765012|1",
            "43861274|1", "44012398|1", "44120358|1", "44501236|1", "44789021|1", "44876509|1",
            "45012983|1", "45236781|1", "45309812|1", "45678120|1", "45890312|1", "46123098|1",
            "46501278|1", "46712039|1", "46980123|1", "47123409|1", "47325610|1", "987654321|1"};
}

// Both files as the demo company gives them, the same under a desk with "," as decimal
// separator; the history rows they leave; a second run replaces those of the first.
TEST_P(Remuneraciones, LosArchivosDeLaEmpresaDemoYSuHistoria)
{
    vx::TFormatSettings coma = vx::TFormatSettings::Peru();
    coma.DecimalSeparator = QLatin1Char(',');
    coma.ThousandSeparator = QLatin1Char('.');
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        std::optional<vx::ScopedFormatSettings> escritorio;
        if (vuelta == 1)
            escritorio.emplace(coma);
        TCorridaSunat corrida(Server());
        Correr(corrida, {18, 19});
        ASSERT_EQ(corrida.Resultado.Archivos.size(), 2);
        EXPECT_TRUE(corrida.Resultado.Errores.isEmpty()) << corrida.Resultado.Errores.join('\n').toStdString();
        EXPECT_EQ(corrida.Resultado.Desenlace, TDesenlaceCorrida::Limpia);
        // Items run last first: 19, then 18.
        const TArchivoCorrida& pen = corrida.Resultado.Archivos.at(0);
        const TArchivoCorrida& rem = corrida.Resultado.Archivos.at(1);
        EXPECT_EQ(pen.Codigo, 19);
        EXPECT_EQ(rem.Codigo, 18);
        EXPECT_TRUE(rem.Producido) << rem.Motivo.toStdString();
        EXPECT_TRUE(pen.Producido) << pen.Motivo.toStdString();
        for (const auto& [archivo, golden] : {std::pair{".rem", "estructura18.rem"}, {".pen", "estructura19.pen"}}) {
            const QByteArray bytes = corrida.Archivo(Nombre(QString::fromLatin1(archivo)));
            ASSERT_FALSE(bytes.isEmpty()) << archivo;
            EXPECT_EQ(bytes, Golden(QString::fromLatin1(golden), vuelta == 0 ? bytes : QByteArray())) << archivo;
            EXPECT_EQ(bytes.count("\r\n"), (archivo == QLatin1String(".rem") ? rem : pen).Lineas) << archivo;
            for (const QByteArray& linea : bytes.split('\n')) {
                if (!linea.isEmpty()) {
                    EXPECT_EQ(linea.count('|'), 5) << linea.toStdString();
                }
            }
        }
        EXPECT_EQ(rem.Lineas, 141);
        EXPECT_EQ(pen.Lineas, 60);

        // A summary row per contract declared, for each structure; concept rows per contract.
        EXPECT_EQ(Resumen(18), ContratosDemo());
        EXPECT_EQ(Resumen(19), ContratosDemo());
        // Each history holds what its file declares: one concept row per ".pen" line, and
        // one more for the second contract of the worker whose line sums both.
        const QStringList conceptos18 = Conceptos(18);
        const QStringList conceptos19 = Conceptos(19);
        EXPECT_EQ(conceptos19.size(), pen.Lineas + 1);
        EXPECT_EQ(Conceptos(18, kVidaLey),
                  QStringList({"41520367|1|1|2500|2500", "41520367|1|3|102.5|102.5", "41520367|1|6|1267.08|1267.08",
                               "41520367|1|10|260.25|260.25", "41520367|1|12|44.24|44.24"}));
        EXPECT_EQ(Contar("NM_HIASS"), 2 * ContratosDemo().size());
        EXPECT_EQ(Contar("NM_DHASS"), conceptos18.size() + conceptos19.size());
        // The new-row defaults: audit user, state and the run's clock; the worker's document.
        const QDateTime reloj(QDate(2026, 11, 27), QTime(10, 15, 30));
        for (const char* tabla : {"NM_HIASS", "NM_DHASS"}) {
            const vx::RowSet r = Server().Query(
                QStringLiteral("SELECT ACT_USUA, ACT_ESTA, ACT_HORA, COD_EMPR FROM %1").arg(QString::fromLatin1(tabla)));
            for (const QVariantList& fila : r.rows) {
                EXPECT_EQ(fila.value(0).toString(), QStringLiteral("PRUEBA")) << tabla;
                EXPECT_EQ(fila.value(1).toString(), QStringLiteral("A")) << tabla;
                EXPECT_EQ(fila.value(2).toDateTime(), reloj) << tabla;
                EXPECT_EQ(fila.value(3).toInt(), 1) << tabla;
            }
        }
        const vx::RowSet rel = Server().Query(QStringLiteral(
            "SELECT DISTINCT REL_EMPL FROM NM_HIASS WHERE COD_EMPL = 1234567 AND TIP_REGI IN (18, 19)"));
        ASSERT_EQ(rel.rows.size(), 1);
        EXPECT_EQ(rel.rows.first().value(0).toString(), QStringLiteral("001234567"));
    }
}

// The run row of each file carries the request's data source; the amounts come from its
// table: pre-payroll "P" (NM_PRENO) or accumulated "A" (NM_ACUMU).
TEST_P(Remuneraciones, LaFuenteDeDatosDelPedido)
{
    Ejecutar(QStringLiteral("UPDATE NM_PRENO SET VAL_ACUM = 1234.5 WHERE COD_EMPR = 1 AND COD_EMPL = :E"
                            " AND COD_CONC = 1"),
             {SqlParam{"E", QMetaType::LongLong, kCas}});
    const struct
    {
        const char* fuente;
        QList<QByteArray> rem;
        QList<QByteArray> pen;
        QStringList historia;
    } casos[] = {
        {"A", {"01|47123409|2039|1500|0|", "01|47123409|0201|0|0|"}, {"01|47123409|2039|1500|0|"},
         {"47123409|1|1|1500|0"}},
        {"P", {"01|47123409|2039|1234.5|0|", "01|47123409|0201|0|0|"}, {"01|47123409|2039|1234.5|0|"},
         {"47123409|1|1|1234.5|0"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fuente);
        TCorridaSunat corrida(Server());
        corrida.Pedido.FntData = QString::fromLatin1(c.fuente);
        Correr(corrida, {18, 19});
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kCas), c.rem);
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".pen")), kCas), c.pen);
        EXPECT_EQ(Conceptos(18, kCas), c.historia);
        EXPECT_EQ(Conceptos(19, kCas), c.historia);
        SClientDataSet& filas = *corrida.Engine.CdsCorrida;
        int registradas = 0;
        for (filas.First(); !filas.Eof(); filas.Next()) {
            ++registradas;
            EXPECT_EQ(filas.FieldByName(QStringLiteral("fnt_data"))->AsString(), QString::fromLatin1(c.fuente));
        }
        EXPECT_EQ(registradas, 2);
    }
    // Any other source is refused before the file is written.
    TCorridaSunat corrida(Server());
    corrida.Pedido.FntData = QStringLiteral("X");
    Correr(corrida, {18});
    ASSERT_EQ(corrida.Resultado.Archivos.size(), 1);
    EXPECT_FALSE(corrida.Resultado.Archivos.first().Producido);
    EXPECT_EQ(corrida.Resultado.Archivos.first().Motivo, QStringLiteral("Fuente de Datos no válida"));
    EXPECT_TRUE(corrida.Archivo(Nombre(".rem")).isEmpty());
}

// A worker with two contracts: the ".rem" and ".pen" lines once per code, summed over both
// contracts, under the first; the concept rows per contract; a summary row per contract.
TEST_P(Remuneraciones, TrabajadorConDosContratos)
{
    const struct
    {
        const char* nombre;
        double monto1, monto2;
        QVariant tipo1, tipo2;   // worker type of each contract
        QList<QByteArray> rem, pen;
        QStringList conceptos18, conceptos19;
    } casos[] = {
        {"los montos del demo", 3400, 900, 21, 20,
         {"01|42567893|0121|4300|4300|", "01|42567893|0201|0|0|"},
         {"01|42567893|0121|4300|4300|"},
         {"42567893|1|1|3400|3400", "42567893|2|1|900|900"},
         {"42567893|1|1|3400|3400", "42567893|2|1|900|900"}},
        {"decimales que suman un entero", 1500.25, 0.75, 21, 20,
         {"01|42567893|0121|1501|1501|", "01|42567893|0201|0|0|"},
         {"01|42567893|0121|1501|1501|"},
         {"42567893|1|1|1500.25|1500.25", "42567893|2|1|0.75|0.75"},
         {"42567893|1|1|1500.25|1500.25", "42567893|2|1|0.75|0.75"}},
        // The summed lines take the worker type of the first contract; the ".rem" concept
        // rows take each contract's own, the ".pen" ones that of the line they add up to.
        {"CAS el primer contrato", 3400, 900, 67, 20,
         {"01|42567893|2039|4300|0|", "01|42567893|0201|0|0|"},
         {"01|42567893|2039|4300|0|"},
         {"42567893|1|1|3400|0", "42567893|2|1|900|900"},
         {"42567893|1|1|3400|0", "42567893|2|1|900|0"}},
        {"CAS el segundo contrato", 3400, 900, 21, 67,
         {"01|42567893|0121|4300|4300|", "01|42567893|0201|0|0|"},
         {"01|42567893|0121|4300|4300|"},
         {"42567893|1|1|3400|3400", "42567893|2|1|900|0"},
         {"42567893|1|1|3400|3400", "42567893|2|1|900|900"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Monto(kDosContratos, "1", 1, c.monto1);
        Monto(kDosContratos, "2", 1, c.monto2);
        TipoTrabajador(kDosContratos, "1", c.tipo1);
        TipoTrabajador(kDosContratos, "2", c.tipo2);
        TCorridaSunat corrida(Server());
        Correr(corrida, {18, 19});
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kDosContratos), c.rem);
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".pen")), kDosContratos), c.pen);
        EXPECT_EQ(Conceptos(18, kDosContratos), c.conceptos18);
        EXPECT_EQ(Conceptos(19, kDosContratos), c.conceptos19);
        for (int estructura : {18, 19})
            EXPECT_EQ(Resumen(estructura).filter(QStringLiteral("42567893|")),
                      QStringList({"42567893|1", "42567893|2"}));
        const TArchivoCorrida* rem = corrida.Resultado.Archivo(18);
        ASSERT_NE(rem, nullptr);
        int veces = 0;
        for (const TEmpleadoCorrida& t : rem->Incluidos)
            veces += t.CodEmpl == kDosContratos ? 1 : 0;
        EXPECT_EQ(veces, 1);
    }
}

// "0604" (life insurance) is written in ".rem" only: ".pen" and the concept rows of both
// structures leave it out. The codes of both lists stay out everywhere.
TEST_P(Remuneraciones, CodigosExcluidosDeCadaLista)
{
    // Concept 15 is "0607" (excluded from both lists), concept 16 "0604".
    const struct
    {
        const char* nombre;
        const char* codigo16;
        QList<QByteArray> rem, pen;
        QStringList conceptos18, conceptos19;
    } casos[] = {
        // 0604 is excluded from both files now (SUNAT's ingresos structures), 0606 and 0608
        // from the pensioners' one; each history holds what its file declares.
        {"0604", "0604", {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0606|44.24|44.24|", "01|41520367|0608|260.25|260.25|", "01|41520367|0904|1267.08|1267.08|"}, {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0904|1267.08|1267.08|"},
         {"41520367|1|1|2500|2500", "41520367|1|3|102.5|102.5", "41520367|1|6|1267.08|1267.08", "41520367|1|10|260.25|260.25", "41520367|1|12|44.24|44.24"}, {"41520367|1|1|2500|2500", "41520367|1|3|102.5|102.5", "41520367|1|6|1267.08|1267.08"}},
        {"0603, en las dos listas", "0603", {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0606|44.24|44.24|", "01|41520367|0608|260.25|260.25|", "01|41520367|0904|1267.08|1267.08|"}, {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0904|1267.08|1267.08|"},
         {"41520367|1|1|2500|2500", "41520367|1|3|102.5|102.5", "41520367|1|6|1267.08|1267.08", "41520367|1|10|260.25|260.25", "41520367|1|12|44.24|44.24"}, {"41520367|1|1|2500|2500", "41520367|1|3|102.5|102.5", "41520367|1|6|1267.08|1267.08"}},
        {"0605, sólo en la de .pen", "0605", {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0605|15.6|15.6|", "01|41520367|0606|44.24|44.24|", "01|41520367|0608|260.25|260.25|", "01|41520367|0904|1267.08|1267.08|"},
         {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0904|1267.08|1267.08|"}, {"41520367|1|1|2500|2500", "41520367|1|3|102.5|102.5", "41520367|1|6|1267.08|1267.08", "41520367|1|10|260.25|260.25", "41520367|1|12|44.24|44.24", "41520367|1|16|15.6|15.6"}, {"41520367|1|1|2500|2500", "41520367|1|3|102.5|102.5", "41520367|1|6|1267.08|1267.08"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecutar(QStringLiteral("UPDATE NM_HCONC SET COD_CHOM = :H WHERE COD_EMPR = 1 AND COD_CONC = 16"),
                 {SqlParam{"H", QMetaType::QString, QString::fromLatin1(c.codigo16)}});
        TCorridaSunat corrida(Server());
        Correr(corrida, {18, 19});
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kVidaLey), c.rem);
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".pen")), kVidaLey), c.pen);
        EXPECT_EQ(Conceptos(18, kVidaLey), c.conceptos18);
        EXPECT_EQ(Conceptos(19, kVidaLey), c.conceptos19);
    }
}

// Worker type 67 declares "0121" as "2039" with the paid amount 0, in both files, on the
// obligatory line too; the concept row keeps the accrued amount and a paid amount of 0.
TEST_P(Remuneraciones, CodigoCasDeLosTrabajadoresTipo67)
{
    const struct
    {
        const char* nombre;
        QVariant tipo;
        bool conMonto;
        QList<QByteArray> rem, pen;
        QStringList conceptos;
    } casos[] = {
        {"tipo 67", 67, true, {"01|47123409|2039|1500|0|", "01|47123409|0201|0|0|"}, {"01|47123409|2039|1500|0|"},
         {"47123409|1|1|1500|0"}},
        {"tipo 21", 21, true, {"01|47123409|0121|1500|1500|", "01|47123409|0201|0|0|"},
         {"01|47123409|0121|1500|1500|"}, {"47123409|1|1|1500|1500"}},
        {"sin tipo", QVariant(), true, {"01|47123409|0121|1500|1500|", "01|47123409|0201|0|0|"},
         {"01|47123409|0121|1500|1500|"}, {"47123409|1|1|1500|1500"}},
        {"tipo 67 sin montos: el obligatorio", 67, false, {"01|47123409|2039|0|0|", "01|47123409|0201|0|0|"}, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TipoTrabajador(kCas, "1", c.tipo);
        if (!c.conMonto)
            Ejecutar(QStringLiteral("DELETE FROM NM_ACUMU WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
                     {SqlParam{"E", QMetaType::LongLong, kCas}});
        TCorridaSunat corrida(Server());
        Correr(corrida, {18, 19});
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kCas), c.rem);
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".pen")), kCas), c.pen);
        EXPECT_EQ(Conceptos(18, kCas), c.conceptos);
        EXPECT_EQ(Conceptos(19, kCas), c.conceptos);
    }
    // Only the contract's own parameters count: type 67 on a contract text that differs from
    // it by a blank or by case is another contract (its amounts are gone since the last case).
    TipoTrabajador(kCas, "1", 21);
    for (const char* otro : {"1 ", " 1", "1A", "1a"})
        Ejecutar(QStringLiteral("INSERT INTO NM_PESUN (COD_EMPR, COD_EMPL, NRO_CONT, TIP_TRAB) VALUES (1, :E, :N, 67)"),
                 {SqlParam{"E", QMetaType::LongLong, kCas}, SqlParam{"N", QMetaType::QString, QString::fromLatin1(otro)}});
    {
        TCorridaSunat corrida(Server());
        Correr(corrida, {18});
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kCas),
                  QList<QByteArray>({"01|47123409|0121|0|0|", "01|47123409|0201|0|0|"}));
    }
    // Without worker parameters the worker is still declared, with its own code.
    Ejecutar(QStringLiteral("DELETE FROM NM_PESUN WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
             {SqlParam{"E", QMetaType::LongLong, kCas}});
    TCorridaSunat corrida(Server());
    Correr(corrida, {18});
    EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kCas),
              QList<QByteArray>({"01|47123409|0121|0|0|", "01|47123409|0201|0|0|"}));
    EXPECT_TRUE(corrida.Resultado.Errores.isEmpty()) << corrida.Resultado.Errores.join('\n').toStdString();
}

// The worker types come from the parameters as the module holds them: under a filter left
// on them, a contract the filter hides is not of type 67.
TEST_P(Remuneraciones, TipoDeTrabajadorBajoElFiltroDeLosParametros)
{
    TipoTrabajador(kCas, "1", 67);
    const struct
    {
        const char* filtro;
        QList<QByteArray> rem;
        QStringList conceptos;
    } casos[] = {
        {nullptr, {"01|47123409|2039|1500|0|", "01|47123409|0201|0|0|"}, {"47123409|1|1|1500|0"}},
        {"TIP_TRAB = 21", {"01|47123409|0121|1500|1500|", "01|47123409|0201|0|0|"}, {"47123409|1|1|1500|1500"}},
        {"TIP_TRAB = 67", {"01|47123409|2039|1500|0|", "01|47123409|0201|0|0|"}, {"47123409|1|1|1500|0"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro ? c.filtro : "sin filtro");
        TCorridaSunat corrida(Server());
        if (c.filtro) {
            corrida.Sunat.SClntNmPesun->SetFilter(QString::fromLatin1(c.filtro));
            corrida.Sunat.SClntNmPesun->SetFiltered(true);
        }
        Correr(corrida, {18});
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kCas), c.rem);
        EXPECT_EQ(Conceptos(18, kCas), c.conceptos);
    }
}

// The amount pattern "######0.##": no leading zeros, up to two decimals, no separator for a
// whole amount, and "." under a desk that writes ","; an amount beyond SUNAT's 7 integer
// digits keeps the worker out of both files (never cut), its earlier history untouched.
TEST_P(Remuneraciones, MontosConElPatron)
{
    vx::TFormatSettings coma = vx::TFormatSettings::Peru();
    coma.DecimalSeparator = QLatin1Char(',');
    coma.ThousandSeparator = QLatin1Char('.');
    const struct
    {
        double monto;
        const char* texto;
    } casos[] = {{1500, "1500"},       {1500.5, "1500.5"}, {1500.05, "1500.05"}, {1500.25, "1500.25"},
                 {0.5, "0.5"},         {0, "0"},           {1234567.89, "1234567.89"}, {-12.5, "-12.5"},
                 {9999999.99, "9999999.99"}, {99999999.99, nullptr}};
    for (const auto& c : casos) {
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            SCOPED_TRACE(std::string(c.texto ? c.texto : "fuera de rango") + (vuelta ? " con coma" : ""));
            std::optional<vx::ScopedFormatSettings> escritorio;
            if (vuelta == 1)
                escritorio.emplace(coma);
            Monto(kCas, "1", 1, c.monto);
            TipoTrabajador(kCas, "1", 21);
            TCorridaSunat corrida(Server());
            Correr(corrida, {18, 19});
            if (!c.texto) {
                const QStringList anterior = Conceptos(18, kCas);
                EXPECT_TRUE(LineasDe(corrida.Archivo(Nombre(".rem")), kCas).isEmpty());
                EXPECT_TRUE(LineasDe(corrida.Archivo(Nombre(".pen")), kCas).isEmpty());
                EXPECT_EQ(corrida.Resultado.Errores.filter(QStringLiteral("fuera del rango")).size(), 2)
                    << corrida.Resultado.Errores.join('\n').toStdString();
                EXPECT_EQ(Conceptos(18, kCas), anterior);
                EXPECT_FALSE(anterior.isEmpty());
                continue;
            }
            const QByteArray t(c.texto);
            EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kCas),
                      QList<QByteArray>({"01|47123409|0121|" + t + "|" + t + "|", "01|47123409|0201|0|0|"}));
            EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".pen")), kCas),
                      QList<QByteArray>({"01|47123409|0121|" + t + "|" + t + "|"}));
            const QString n = QString::number(c.monto);
            EXPECT_EQ(Conceptos(18, kCas), QStringList({QStringLiteral("47123409|1|1|%1|%1").arg(n)}));
        }
    }
}

// The obligatory codes (CON_OBLI "S") the worker has no amount for on any contract get a
// "0|0|" line in ".rem" after its amount lines, in code order; ".pen" has no such lines. An
// obligatory code of an excluded list is not written.
TEST_P(Remuneraciones, CodigosObligatoriosSinMontos)
{
    const struct
    {
        const char* nombre;
        const char* obligatorios;   // concepts with CON_OBLI 'S'
        QList<QByteArray> sinMontos;   // worker without payroll rows in the period
        QList<QByteArray> vidaLey;     // worker with "0121", "0201", "0604"...
    } casos[] = {
        {"los del demo: 0121 y 0201", "1, 3", {"01|45236781|0121|0|0|", "01|45236781|0201|0|0|"},
         {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0606|44.24|44.24|", "01|41520367|0608|260.25|260.25|", "01|41520367|0904|1267.08|1267.08|"}},
        {"con 0105 y 0915", "1, 2, 3, 5",
         {"01|45236781|0105|0|0|", "01|45236781|0121|0|0|", "01|45236781|0201|0|0|", "01|45236781|0915|0|0|"},
         {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0606|44.24|44.24|", "01|41520367|0608|260.25|260.25|", "01|41520367|0904|1267.08|1267.08|",
          "01|41520367|0105|0|0|", "01|41520367|0915|0|0|"}},
        {"0607 y 0604 obligatorios: ninguno se escribe", "15, 16", {},
         {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0606|44.24|44.24|", "01|41520367|0608|260.25|260.25|", "01|41520367|0904|1267.08|1267.08|"}},
        {"ninguno", "0", {},
         {"01|41520367|0121|2500|2500|", "01|41520367|0201|102.5|102.5|", "01|41520367|0606|44.24|44.24|", "01|41520367|0608|260.25|260.25|", "01|41520367|0904|1267.08|1267.08|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecutar(QStringLiteral("UPDATE NM_HCONC SET CON_OBLI = NULL WHERE COD_EMPR = 1"));
        Ejecutar(QStringLiteral("UPDATE NM_HCONC SET CON_OBLI = 'S' WHERE COD_EMPR = 1 AND COD_CONC IN (%1)")
                     .arg(QString::fromLatin1(c.obligatorios)));
        TCorridaSunat corrida(Server());
        Correr(corrida, {18, 19});
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kSinMontos), c.sinMontos);
        EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kVidaLey), c.vidaLey);
        EXPECT_TRUE(LineasDe(corrida.Archivo(Nombre(".pen")), kSinMontos).isEmpty());
        // The worker without amounts is declared: its summary rows, no concept rows.
        for (int estructura : {18, 19}) {
            EXPECT_TRUE(Resumen(estructura).contains(QStringLiteral("45236781|1")));
            EXPECT_TRUE(Conceptos(estructura, kSinMontos).isEmpty());
        }
    }
    // Another company's obligatory codes do not count.
    Ejecutar(QStringLiteral("UPDATE NM_HCONC SET CON_OBLI = NULL WHERE COD_EMPR = 1"));
    Ejecutar(QStringLiteral("UPDATE NM_HCONC SET CON_OBLI = 'S' WHERE COD_EMPR = 2"));
    TCorridaSunat corrida(Server());
    Correr(corrida, {18});
    EXPECT_TRUE(LineasDe(corrida.Archivo(Nombre(".rem")), kSinMontos).isEmpty());
}

// Contracts of type "P" are not declared: no lines and no history rows, not even the
// summary; an earlier run's rows of the contract stay as they were.
TEST_P(Remuneraciones, ContratosDeFormacionNoSeDeclaran)
{
    Ejecutar(QStringLiteral("INSERT INTO NM_HCONC (COD_EMPR, COD_CONC, COD_CHOM, CON_OBLI) VALUES (1, 17, '0909', NULL)"));
    TCorridaSunat corrida(Server());
    Correr(corrida, {18, 19});
    for (const char* archivo : {".rem", ".pen"})
        EXPECT_TRUE(LineasDe(corrida.Archivo(Nombre(QString::fromLatin1(archivo))), kPracticante).isEmpty());
    for (int estructura : {18, 19}) {
        EXPECT_TRUE(Resumen(estructura).filter(QStringLiteral("72345610|")).isEmpty());
        EXPECT_TRUE(Conceptos(estructura, kPracticante).isEmpty());
    }
    // With another contract type the same worker is declared.
    Ejecutar(QStringLiteral("UPDATE NM_CONTR SET TIP_CONT = 'F' WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
             {SqlParam{"E", QMetaType::LongLong, kPracticante}});
    TCorridaSunat otra(Server());
    Correr(otra, {18, 19});
    EXPECT_EQ(LineasDe(otra.Archivo(Nombre(".rem")), kPracticante),
              QList<QByteArray>({"01|72345610|0909|1025|1025|", "01|72345610|0121|0|0|", "01|72345610|0201|0|0|"}));
    EXPECT_EQ(LineasDe(otra.Archivo(Nombre(".pen")), kPracticante), QList<QByteArray>({"01|72345610|0909|1025|1025|"}));
    EXPECT_EQ(Conceptos(18, kPracticante), QStringList({"72345610|1|17|1025|1025"}));
}

// A catalogue row that is not PLAME switches the concept rows off: the same files, the
// summary rows still written and the concept rows of an earlier run deleted.
TEST_P(Remuneraciones, SinCatalogoPlameSoloElResumen)
{
    {
        TCorridaSunat corrida(Server());
        Correr(corrida, {18, 19});
        ASSERT_EQ(Contar("NM_DHASS"), 164);   // the concept rows of both files of the demo
    }
    Ejecutar(QStringLiteral("UPDATE NM_MDAPE SET INP_AIMP = 'T' WHERE COD_EMPR = 1"));
    TCorridaSunat corrida(Server());
    Correr(corrida, {18, 19});
    EXPECT_EQ(corrida.Archivo(Nombre(".rem")), Golden(QStringLiteral("estructura18.rem"), {}));
    EXPECT_EQ(corrida.Archivo(Nombre(".pen")), Golden(QStringLiteral("estructura19.pen"), {}));
    EXPECT_EQ(Resumen(18), ContratosDemo());
    EXPECT_EQ(Resumen(19), ContratosDemo());
    EXPECT_EQ(Contar("NM_DHASS"), 0);
    // Without a catalogue row at all, the same.
    Ejecutar(QStringLiteral("DELETE FROM NM_MDAPE WHERE COD_EMPR = 1 AND COD_DAIM IN (18, 19)"));
    TCorridaSunat sinFila(Server());
    Correr(sinFila, {18, 19});
    EXPECT_EQ(sinFila.Archivo(Nombre(".rem")), Golden(QStringLiteral("estructura18.rem"), {}));
    EXPECT_EQ(Resumen(18), ContratosDemo());
    EXPECT_EQ(Contar("NM_DHASS"), 0);
}

// Rows of another period, another structure or another contract are kept.
TEST_P(Remuneraciones, SoloSeReemplazanLasFilasDelPeriodoYLaEstructura)
{
    const QString otra = QStringLiteral(
        "INSERT INTO NM_DHASS (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, TIP_PLAN, COD_CONC,"
        " MON_DEVE, MON_PADE) VALUES (1, :E, :N, :I, :F, :R, 'N', 99, 1, 1)");
    const auto fila = [&](const char* contrato, QDate inicio, QDate fin, int estructura) {
        Ejecutar(otra, {SqlParam{"E", QMetaType::LongLong, kVidaLey},
                        SqlParam{"N", QMetaType::QString, QString::fromLatin1(contrato)},
                        SqlParam{"I", QMetaType::QDateTime, QDateTime(inicio, QTime(0, 0))},
                        SqlParam{"F", QMetaType::QDateTime, QDateTime(fin, QTime(0, 0))},
                        SqlParam{"R", QMetaType::Int, estructura}});
    };
    fila("1", QDate(2026, 10, 1), QDate(2026, 10, 31), 18);   // another period
    fila("2", QDate(2026, 11, 1), QDate(2026, 11, 30), 18);   // another contract
    fila("1", QDate(2026, 11, 1), QDate(2026, 11, 30), 20);   // another structure
    fila("1", QDate(2026, 11, 1), QDate(2026, 11, 30), 18);   // replaced
    TCorridaSunat corrida(Server());
    Correr(corrida, {18});
    EXPECT_EQ(Server()
                  .Query(QStringLiteral("SELECT COUNT(*) FROM NM_DHASS WHERE COD_CONC = 99"))
                  .rows.value(0)
                  .value(0)
                  .toInt(),
              3);
    const QStringList conceptos = Conceptos(18, kVidaLey);
    EXPECT_FALSE(conceptos.join(' ').contains(QStringLiteral("41520367|1|99|")));
    EXPECT_TRUE(conceptos.contains(QStringLiteral("41520367|2|99|1|1")));
}

// A concept row the server refuses is logged under the worker with "Estructura 18: " or
// "Estructura 19: " and the next row follows: the worker's other rows and lines go in.
TEST_P(Remuneraciones, FilaDeConceptoRechazadaYLaSiguienteSigue)
{
    if (IsPostgreSQL()) {
        Ejecutar(QStringLiteral("CREATE FUNCTION PRUEBA_RECHAZAR() RETURNS trigger AS $$ BEGIN\n"
                                "  IF NEW.COD_EMPL = 41520367 AND NEW.COD_CONC = 3 THEN\n"
                                "    RAISE EXCEPTION 'fila rechazada por la prueba';\n"
                                "  END IF;\n"
                                "  RETURN NEW;\n"
                                "END $$ LANGUAGE plpgsql"));
        Ejecutar(QStringLiteral("CREATE TRIGGER PRUEBA_RECHAZO BEFORE INSERT ON NM_DHASS"
                                " FOR EACH ROW EXECUTE FUNCTION PRUEBA_RECHAZAR()"));
    } else {
        Ejecutar(QStringLiteral("CREATE TRIGGER PRUEBA_RECHAZO BEFORE INSERT ON NM_DHASS\n"
                                " WHEN NEW.COD_EMPL = 41520367 AND NEW.COD_CONC = 3\n"
                                " BEGIN SELECT RAISE(ABORT, 'fila rechazada por la prueba'); END"));
    }
    TCorridaSunat corrida(Server());
    Correr(corrida, {18, 19});
    const QStringList rechazos = corrida.Resultado.Errores.filter(QStringLiteral("fila rechazada por la prueba"));
    ASSERT_EQ(rechazos.size(), 2) << corrida.Resultado.Errores.join('\n').toStdString();
    EXPECT_EQ(corrida.Resultado.Errores.size(), 2);
    // 19 runs first.
    EXPECT_TRUE(rechazos.at(0).startsWith(QStringLiteral("41520367:  Estructura 19: "))) << rechazos.at(0).toStdString();
    EXPECT_TRUE(rechazos.at(1).startsWith(QStringLiteral("41520367:  Estructura 18: "))) << rechazos.at(1).toStdString();
    const QStringList sinAsignacion = {"41520367|1|1|2500|2500", "41520367|1|6|1267.08|1267.08",
                                       "41520367|1|10|260.25|260.25", "41520367|1|12|44.24|44.24"};
    EXPECT_EQ(Conceptos(18, kVidaLey), sinAsignacion);
    // ".pen" declares neither 0606 nor 0608 (concepts 12 and 10): its history does not either.
    EXPECT_EQ(Conceptos(19, kVidaLey), sinAsignacion.mid(0, 2));
    EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kVidaLey).size(), 5);
    EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".pen")), kVidaLey).size(), 3);
    EXPECT_EQ(corrida.Archivo(Nombre(".rem")), Golden(QStringLiteral("estructura18.rem"), {}));
    EXPECT_EQ(corrida.Archivo(Nombre(".pen")), Golden(QStringLiteral("estructura19.pen"), {}));
    // The other workers' rows are all there.
    EXPECT_EQ(Contar("NM_DHASS"), 164 - 2);
}

// A worker whose document cannot be written (here a selection without the document type) is
// left out of each file whole, logged once per structure with its prefix, and leaves no
// history: the history follows the file.
TEST_P(Remuneraciones, TrabajadorSinDocumentoQuedaFueraYSinHistoria)
{
    TCorridaSunat corrida(Server());
    SClientDataSet seleccion;
    seleccion.ProviderName = QStringLiteral("DtsPEmpleados");
    seleccion.RemoteServer = &corrida.Conexion;
    seleccion.SetCommandText(QStringLiteral(
        "SELECT c.cod_empr, c.cod_empl, c.nro_cont, c.TIP_CONT, e.REL_EMPL FROM NM_CONTR c, BI_EMPLE e"
        " WHERE c.cod_empr = e.cod_empr AND c.cod_empl = e.cod_empl AND c.cod_empr = 1 AND c.cod_empl = 41520367"));
    seleccion.Params->Clear();
    seleccion.Open();
    corrida.Pedido.Seleccion.Abierta = &seleccion;
    Correr(corrida, {18, 19});
    const QStringList errores = corrida.Resultado.Errores;
    ASSERT_EQ(errores.size(), 2) << errores.join('\n').toStdString();
    for (int i = 0; i < errores.size(); ++i) {
        const QString prefijo = QStringLiteral("41520367:  Estructura %1: ").arg(i < 1 ? 19 : 18);
        EXPECT_TRUE(errores.at(i).startsWith(prefijo)) << errores.at(i).toStdString();
        EXPECT_TRUE(errores.at(i).contains(QStringLiteral("TIP_DOCU"))) << errores.at(i).toStdString();
    }
    for (int estructura : {18, 19}) {
        const TArchivoCorrida* a = corrida.Resultado.Archivo(estructura);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->Producido);
        EXPECT_EQ(a->Lineas, 0);
        ASSERT_EQ(a->NoIncluidos.size(), 1);
        EXPECT_EQ(a->NoIncluidos.first().CodEmpl, 41520367);
        EXPECT_TRUE(Conceptos(estructura).isEmpty());
        EXPECT_TRUE(Resumen(estructura).isEmpty());
    }
}

// A summary row the server refuses is only logged, with the structure's prefix; the
// worker's lines and concept rows stay.
TEST_P(Remuneraciones, ResumenRechazadoConElPrefijo)
{
    if (IsPostgreSQL()) {
        Ejecutar(QStringLiteral("CREATE FUNCTION PRUEBA_RECHAZAR() RETURNS trigger AS $$ BEGIN\n"
                                "  IF NEW.COD_EMPL = 47123409 THEN RAISE EXCEPTION 'resumen rechazado'; END IF;\n"
                                "  RETURN NEW;\n"
                                "END $$ LANGUAGE plpgsql"));
        Ejecutar(QStringLiteral("CREATE TRIGGER PRUEBA_RECHAZO BEFORE INSERT ON NM_HIASS"
                                " FOR EACH ROW EXECUTE FUNCTION PRUEBA_RECHAZAR()"));
    } else {
        Ejecutar(QStringLiteral("CREATE TRIGGER PRUEBA_RECHAZO BEFORE INSERT ON NM_HIASS\n"
                                " WHEN NEW.COD_EMPL = 47123409\n"
                                " BEGIN SELECT RAISE(ABORT, 'resumen rechazado'); END"));
    }
    TCorridaSunat corrida(Server());
    Correr(corrida, {18});
    const QStringList rechazos = corrida.Resultado.Errores.filter(QStringLiteral("resumen rechazado"));
    ASSERT_EQ(rechazos.size(), 1) << corrida.Resultado.Errores.join('\n').toStdString();
    EXPECT_TRUE(rechazos.first().startsWith(QStringLiteral("47123409:  Estructura 18: ")));
    EXPECT_EQ(LineasDe(corrida.Archivo(Nombre(".rem")), kCas).size(), 2);
    EXPECT_EQ(Conceptos(18, kCas), QStringList({"47123409|1|1|1500|0"}));
    EXPECT_TRUE(Resumen(18).filter(QStringLiteral("47123409|")).isEmpty());
}

// After either structure the workers are filtered by "cod_empl > 0" again.
TEST_P(Remuneraciones, TrasLaEstructuraElFiltroVuelveATodos)
{
    for (int numero : {18, 19}) {
        SCOPED_TRACE(numero);
        TCorridaSunat corrida(Server());
        QString filtro;
        bool filtrado = false;
        corrida.Sunat.AsignarRutina(5, [&](TDtmMgSunat& s) {
            filtro = s.Empleados().Filter();
            filtrado = s.Empleados().Filtered();
        });
        Correr(corrida, {5, numero});   // the structure runs first
        EXPECT_EQ(filtro, QStringLiteral("cod_empl > 0"));
        EXPECT_TRUE(filtrado);
    }
}

VX_INSTANTIATE_ENGINES(Remuneraciones);

} // namespace
