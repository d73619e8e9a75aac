// PLAME structures 21 ".for", 22 ".pte", 25 ".tas", 26 ".toc", 27 ".poc" and 28 ".sec" over
// the demo company: the files byte for byte, the history rows they leave, and the cases
// that decide who gets a line and what it says.

#include "sunat/support/CorridaSunat.h"

#include "data/SClientDataSet.h"
#include "support/VxTestDatabase.h"

#include <QFile>
#include <QRegularExpression>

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

class Plame2 : public vx::test::DemoDatabaseTest
{
protected:
    QString Ruc()
    {
        const vx::RowSet r = Server().Query(QStringLiteral("SELECT NIT_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"));
        return QString::number(qint64(r.rows.first().value(0).toDouble()));
    }
    // A worker who no longer gets a line keeps the row of an earlier run: each case starts
    // without rows.
    void SinHistoria() { Server().Execute(QStringLiteral("DELETE FROM NM_HIASS")); }
    QString Nombre(const QString& extension) { return QStringLiteral("0601202611") + Ruc() + extension; }

    // Sets one column of a worker's contract 1, in its SUNAT parameters or its contract.
    void Actualizar(const char* tabla, const char* columna, qint64 empleado, const QVariant& valor)
    {
        Server().Execute(QStringLiteral("UPDATE %1 SET %2 = :V WHERE COD_EMPR = 1 AND COD_EMPL = :E AND NRO_CONT = '1'")
                             .arg(QString::fromLatin1(tabla), QString::fromLatin1(columna)),
                         {SqlParam{"V", valor.isNull() ? QMetaType::QString : QMetaType::Type(valor.metaType().id()), valor},
                          SqlParam{"E", QMetaType::LongLong, empleado}});
    }
    void Parametro(const char* columna, qint64 empleado, const QVariant& valor)
    {
        Actualizar("NM_PESUN", columna, empleado, valor);
    }
    void Contrato(const char* columna, qint64 empleado, const QVariant& valor)
    {
        Actualizar("NM_CONTR", columna, empleado, valor);
    }

    // The history rows of a structure for the period, "code|contract|column...", in code
    // order; a null value reads "<nulo>", numbers as the shortest decimal.
    QStringList Historia(int estructura, const QStringList& columnas)
    {
        const vx::RowSet r = Server().Query(
            QStringLiteral("SELECT COD_EMPL, NRO_CONT, %1 FROM NM_HIASS WHERE COD_EMPR = 1 AND TIP_REGI = :R"
                           " AND TIP_PLAN = 'N' AND FEC_INIC = :I ORDER BY COD_EMPL, NRO_CONT")
                .arg(columnas.join(QStringLiteral(", "))),
            {SqlParam{"R", QMetaType::Int, estructura},
             SqlParam{"I", QMetaType::QDateTime, vx::ToQDateTime(vx::EncodeDate(2026, 11, 1))}});
        static const QStringList kNumericas{"MON_PAGA", "TAS_SCRT", "BAS_SCTR", "TAS_APOR"};
        QStringList filas;
        for (const QVariantList& fila : r.rows) {
            QStringList v{QString::number(fila.value(0).toLongLong()), fila.value(1).toString()};
            for (int i = 0; i < columnas.size(); ++i) {
                const QVariant x = fila.value(i + 2);
                if (x.isNull())
                    v << QStringLiteral("<nulo>");
                else if (kNumericas.contains(columnas[i]))
                    v << QString::number(x.toDouble());
                else
                    v << x.toString();
            }
            filas << v.join(QLatin1Char('|'));
        }
        return filas;
    }
};

using vx::test::Golden;

// The line of a worker (its document number in the second field), without its line end;
// empty when the worker has none.
QByteArray LineaDe(const QByteArray& archivo, qint64 empleado)
{
    for (QByteArray linea : archivo.split('\n')) {
        linea.chop(linea.endsWith('\r') ? 1 : 0);
        if (linea.split('|').value(1) == QByteArray::number(empleado))
            return linea;
    }
    return QByteArray();
}

QString Falta(int estructura)
{
    return QStringLiteral("42390187:  Estructura %1: Funcionario NO existe en Parametros SUNAT").arg(estructura);
}

struct TEstructuraDemo
{
    int numero;
    const char* extension;
    const char* golden;
    QStringList columnas;   // its history columns
    int filas;              // history rows it leaves
    QStringList historia;   // some of them (all, for the small files)
    QStringList errores;
};

const TEstructuraDemo kEstructuras[] = {
    {21, ".for", "estructura21.for", {"MON_PAGA"}, 2,
     {"72345610|1|1025", "72456187|1|1025"}, {Falta(21)}},
    {22, ".pte", "estructura22.pte", {"TAS_SCRT", "BAS_SCTR"}, 5,
     {"41520367|1|0|0", "43109876|1|1.2|0", "44876509|1|1.53|3100", "46501278|1|0.95|0", "46712039|1|0.85|1400"},
     {Falta(22)}},
    {25, ".tas", "estructura25.tas", {"IND_SCTR", "TAS_APOR"}, 2,
     {"46501278|1|1|0.95", "46712039|1|1|1.53"}, {Falta(25)}},
    {26, ".toc", "estructura26.toc", {"IND_AAPE", "IND_AVSA", "IND_AFDS", "DOM_ICIL"}, 42,
     {"1234567|1|0|0|0|1", "40123876|1|0|0|0|2", "41827365|1|0|0|0|1", "41520367|1|0|0|0|1", "42567893|1|0|0|0|1"},
     {Falta(26)}},
    {27, ".poc", "estructura27.poc", {"IND_AAPE"}, 2, {"72345610|1|1", "72456187|1|0"}, {}},
    {28, ".sec", "estructura28.sec", {"NUM_SEMA", "ACT_PESQ", "CAR_DESE"}, 1, {"44876509|1|49|1|6"}, {Falta(28)}},
};

// Each file as the demo company gives it, the same under a desk with "," as decimal
// separator; a second run replaces the history rows of the first.
TEST_P(Plame2, LosArchivosDeLaEmpresaDemoYSuHistoria)
{
    vx::TFormatSettings coma = vx::TFormatSettings::Peru();
    coma.DecimalSeparator = QLatin1Char(',');
    coma.ThousandSeparator = QLatin1Char('.');
    for (const TEstructuraDemo& c : kEstructuras) {
        SCOPED_TRACE(c.golden);
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            std::optional<vx::ScopedFormatSettings> escritorio;
            if (vuelta == 1)
                escritorio.emplace(coma);
            TCorridaSunat corrida(Server());
            corrida.Pedido.Sunat.Provision = 2;
            corrida.Estructuras({c.numero});
            corrida.Correr();
            ASSERT_EQ(corrida.Resultado.Archivos.size(), 1);
            const TArchivoCorrida& a = corrida.Resultado.Archivos.first();
            EXPECT_TRUE(a.Producido) << a.Motivo.toStdString();
            const QByteArray bytes = corrida.Archivo(Nombre(QString::fromLatin1(c.extension)));
            ASSERT_FALSE(bytes.isEmpty());
            EXPECT_EQ(bytes, Golden(QString::fromLatin1(c.golden), vuelta == 0 ? bytes : QByteArray()));
            EXPECT_EQ(a.Lineas, c.filas);
            EXPECT_EQ(corrida.Resultado.Errores, c.errores);
            const QStringList filas = Historia(c.numero, c.columnas);
            EXPECT_EQ(filas.size(), c.filas);
            for (const QString& f : c.historia)
                EXPECT_TRUE(filas.contains(f)) << f.toStdString() << " en " << filas.join(' ').toStdString();
        }
    }
}

// A catalogue row that is not PLAME switches the history off: the same files, no rows.
TEST_P(Plame2, SinCatalogoPlameNoHayHistoria)
{
    Server().Execute(QStringLiteral("UPDATE NM_MDAPE SET INP_AIMP = 'T' WHERE COD_EMPR = 1"));
    TCorridaSunat corrida(Server());
    corrida.Pedido.Sunat.Provision = 2;
    for (const TEstructuraDemo& c : kEstructuras)
        corrida.Estructuras({c.numero});
    corrida.Correr();
    for (const TEstructuraDemo& c : kEstructuras) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(corrida.Archivo(Nombre(QString::fromLatin1(c.extension))), Golden(QString::fromLatin1(c.golden), {}));
    }
    EXPECT_EQ(Server().Query(QStringLiteral("SELECT COUNT(*) FROM NM_HIASS")).rows.value(0).value(0).toInt(), 0);
}

// ".for": only trainees (PER_FORM "S"); a null basic pay is written empty and kept as 0.
TEST_P(Plame2, PersonalEnFormacion)
{
    const qint64 practicante = 72456187;
    const struct
    {
        const char* nombre;
        QVariant perForm;
        QVariant sueldo;
        QByteArray linea;
        QStringList historia;
    } casos[] = {
        {"en formación", "S", 987.5, "01|72456187|987.5|", {"72456187|1|987.5"}},
        {"sueldo nulo", "S", QVariant(), "01|72456187|0|", {"72456187|1|0"}},
        {"no en formación", "N", 987.5, "", {}},
        {"indicador nulo", QVariant(), 987.5, "", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        SinHistoria();
        Parametro("PER_FORM", practicante, c.perForm);
        Contrato("SUE_BASI", practicante, c.sueldo);
        TCorridaSunat corrida(Server());
        corrida.Estructuras({21});
        corrida.Correr();
        EXPECT_EQ(LineaDe(corrida.Archivo(Nombre(".for")), practicante), c.linea);
        QStringList filas = Historia(21, {"MON_PAGA"});
        filas.removeAll(QStringLiteral("72345610|1|1025"));
        EXPECT_EQ(filas, c.historia);
    }
}

// ".pte": only SCT_SALU "1"; the base is that of the chosen provision, "0" without one.
TEST_P(Plame2, BasesDelSctrSegunSaludYProvision)
{
    const qint64 pesquera = 44876509;
    const struct
    {
        const char* nombre;
        QVariant sctSalu;
        QVariant provision;
        QByteArray linea;
        QStringList historia;
    } casos[] = {
        {"SCTR salud y provisión 2", "1", 2, "01|44876509|1.53|3100|", {"44876509|1|1.53|3100"}},
        {"sin provisión elegida", "1", QVariant(), "01|44876509|1.53|0|", {"44876509|1|1.53|0"}},
        {"provisión sin bases del trabajador", "1", 3, "01|44876509|1.53|0|", {"44876509|1|1.53|0"}},
        {"SCTR salud 0", "0", 2, "", {}},
        {"SCTR salud nulo", QVariant(), 2, "", {}},
        {"SCTR salud S", "S", 2, "", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        SinHistoria();
        Parametro("SCT_SALU", pesquera, c.sctSalu);
        TCorridaSunat corrida(Server());
        corrida.Pedido.Sunat.Provision = c.provision;
        corrida.Estructuras({22});
        corrida.Correr();
        EXPECT_EQ(LineaDe(corrida.Archivo(Nombre(".pte")), pesquera), c.linea);
        QStringList filas = Historia(22, {"TAS_SCRT", "BAS_SCTR"});
        filas = filas.filter(QRegularExpression(QStringLiteral("^44876509\\|")));
        EXPECT_EQ(filas, c.historia);
    }
    // The provision 3 holds a base of another worker.
    TCorridaSunat corrida(Server());
    corrida.Pedido.Sunat.Provision = 3;
    corrida.Estructuras({22});
    corrida.Correr();
    EXPECT_EQ(LineaDe(corrida.Archivo(Nombre(".pte")), 41520367), QByteArray("01|41520367|0|2500|"));
}

// After ".pte" the workers are filtered by "cod_empl > 0" again.
TEST_P(Plame2, TrasLasBasesDelSctrElFiltroVuelveATodos)
{
    TCorridaSunat corrida(Server());
    QString filtro;
    bool filtrado = false;
    corrida.Sunat.AsignarRutina(5, [&](TDtmMgSunat& s) {
        filtro = s.Empleados().Filter();
        filtrado = s.Empleados().Filtered();
    });
    corrida.Pedido.Sunat.Provision = 2;
    corrida.Estructuras({5, 22});   // 22 runs first
    corrida.Correr();
    EXPECT_EQ(filtro, QStringLiteral("cod_empl > 0"));
    EXPECT_TRUE(filtrado);
}

// ".tas": only workers who joined in the period; the rate of the work centre, else the
// worker's SCTR rate, else 0.
TEST_P(Plame2, TasasDeQuienesIngresanEnElPeriodo)
{
    const qint64 nueva = 46501278;   // hired on 3 November at a work centre that does not exist
    const struct
    {
        const char* nombre;
        QVariant ingreso;
        QVariant acti;
        QVariant centro;
        QVariant tasa;
        QVariant indicador;
        QByteArray linea;
        QStringList historia;
    } casos[] = {
        {"centro inexistente: la tasa del trabajador", "2026-11-03", "A", 9, 0.95, "1", "01|46501278|1|0.95|",
         {"46501278|1|1|0.95"}},
        {"centro inexistente sin tasa", "2026-11-03", "A", 9, QVariant(), "1", "01|46501278|1|0.00|",
         {"46501278|1|1|0"}},
        {"centro existente", "2026-11-03", "A", 3, 0.95, "0", "01|46501278|0|1.20|", {"46501278|1|0|1.2"}},
        {"sin indicador", "2026-11-01", "A", 3, 0.95, QVariant(), "01|46501278||1.20|", {"46501278|1|<nulo>|1.2"}},
        {"último día", "2026-11-30", "A", 3, 0.95, "1", "01|46501278|1|1.20|", {"46501278|1|1|1.2"}},
        {"ingresó antes del periodo", "2026-10-31", "A", 3, 0.95, "1", "", {}},
        {"estado que no es A", "2026-11-03", "P", 3, 0.95, "1", "", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        SinHistoria();
        Contrato("FEC_INGR", nueva, QDate::fromString(c.ingreso.toString(), Qt::ISODate));
        Contrato("IND_ACTI", nueva, c.acti);
        Contrato("COD_CENP", nueva, c.centro);
        Parametro("TAS_SCTR", nueva, c.tasa);
        Parametro("IND_SCTR", nueva, c.indicador);
        TCorridaSunat corrida(Server());
        corrida.Estructuras({25});
        corrida.Correr();
        EXPECT_EQ(LineaDe(corrida.Archivo(Nombre(".tas")), nueva), c.linea);
        const QStringList filas =
            Historia(25, {"IND_SCTR", "TAS_APOR"}).filter(QRegularExpression(QStringLiteral("^46501278\\|")));
        EXPECT_EQ(filas, c.historia);
    }
}

// ".toc": the pension, life-insurance, fund and domicile indicators.
TEST_P(Plame2, OtrasCondicionesDelTrabajador)
{
    const qint64 trabajador = 40123876;
    const struct
    {
        const char* nombre;
        QVariant afiPens, apoVsea, apoFdsa, domIcil;
        QByteArray linea;
        QString historia;
    } casos[] = {
        {"no domiciliado", "S", "0", "0", "N", "01|40123876|0|0|0|2|", "40123876|1|0|0|0|2"},
        {"domiciliado sin pensión", "N", "1", "1", "S", "01|40123876|0|1|1|1|", "40123876|1|0|1|1|1"},
        {"indicadores nulos", QVariant(), QVariant(), QVariant(), QVariant(), "01|40123876|0|||2|",
         "40123876|1|0|<nulo>|<nulo>|2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        SinHistoria();
        Parametro("AFI_PENS", trabajador, c.afiPens);
        Parametro("APO_VSEA", trabajador, c.apoVsea);
        Parametro("APO_FDSA", trabajador, c.apoFdsa);
        Parametro("DOM_ICIL", trabajador, c.domIcil);
        TCorridaSunat corrida(Server());
        corrida.Estructuras({26});
        corrida.Correr();
        EXPECT_EQ(LineaDe(corrida.Archivo(Nombre(".toc")), trabajador), c.linea);
        const QStringList filas = Historia(26, {"IND_AAPE", "IND_AVSA", "IND_AFDS", "DOM_ICIL"})
                                .filter(QRegularExpression(QStringLiteral("^40123876\\|")));
        EXPECT_EQ(filas, QStringList(c.historia));
    }
}

// ".poc" lists only contracts of type "P", ".sec" only those of type "F" with a fishing
// worker type.
TEST_P(Plame2, TiposDeContratoYDeTrabajador)
{
    const qint64 trabajador = 44876509;   // fishing worker type 36, contract type F
    const struct
    {
        const char* nombre;
        QVariant tipCont;
        QVariant tipTrab;
        QByteArray poc, sec;
        QVariant cargo = QStringLiteral("6");
    } casos[] = {
        // The week that holds the period's last day (30/11/2026: 49), the position held.
        {"F pesquero 36", "F", 36, "", "01|44876509|49|1|6|"},
        {"F pesquero 36 patrón", "F", 36, "", "01|44876509|49|1|1|", QStringLiteral("1")},
        // SUNAT asks the position with the fishing activity: without it, or out of 1-7, no line.
        {"F pesquero 36 sin cargo", "F", 36, "", "", QVariant()},
        {"F pesquero 36 cargo 8", "F", 36, "", "", QStringLiteral("8")},
        {"F pesquero 39", "F", 39, "", "01|44876509|49|1|6|"},
        {"F tipo 25", "F", 25, "", "01|44876509|49|1|6|"},
        {"F tipo 66", "F", 66, "", "01|44876509|49|1|6|"},
        {"F obrero 20", "F", 20, "", ""},
        {"F sin tipo", "F", QVariant(), "", ""},
        {"P pesquero", "P", 36, "01|44876509|0|", ""},
        {"S pesquero", "S", 36, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        SinHistoria();
        Contrato("TIP_CONT", trabajador, c.tipCont);
        Parametro("TIP_TRAB", trabajador, c.tipTrab);
        Parametro("CAR_DESE", trabajador, c.cargo);
        TCorridaSunat corrida(Server());
        corrida.Estructuras({27, 28});
        corrida.Correr();
        EXPECT_EQ(LineaDe(corrida.Archivo(Nombre(".poc")), trabajador), c.poc);
        EXPECT_EQ(LineaDe(corrida.Archivo(Nombre(".sec")), trabajador), c.sec);
        EXPECT_EQ(Historia(27, {"IND_AAPE"}).filter(QStringLiteral("44876509|")).size(), c.poc.isEmpty() ? 0 : 1);
        EXPECT_EQ(Historia(28, {"ACT_PESQ"}).filter(QStringLiteral("44876509|")).size(), c.sec.isEmpty() ? 0 : 1);
    }
}

// A history row the server refuses is logged under the worker with the prefix of the
// structure being written; the worker's line stays and the others' rows go in.
TEST_P(Plame2, FilaDeHistoriaRechazadaConElPrefijoDeSuEstructura)
{
    Server().Execute(QStringLiteral("CREATE TABLE PRUEBA_RECHAZO (COD_EMPL BIGINT)"));
    if (IsPostgreSQL()) {
        Server().Execute(QStringLiteral(
            "CREATE FUNCTION PRUEBA_RECHAZAR() RETURNS trigger AS $$ BEGIN\n"
            "  IF EXISTS (SELECT 1 FROM PRUEBA_RECHAZO R WHERE R.COD_EMPL = NEW.COD_EMPL) THEN\n"
            "    RAISE EXCEPTION 'fila rechazada por la prueba';\n"
            "  END IF;\n"
            "  RETURN NEW;\n"
            "END $$ LANGUAGE plpgsql"));
        Server().Execute(QStringLiteral("CREATE TRIGGER PRUEBA_RECHAZO BEFORE INSERT ON NM_HIASS"
                                        " FOR EACH ROW EXECUTE FUNCTION PRUEBA_RECHAZAR()"));
    } else {
        Server().Execute(QStringLiteral(
            "CREATE TRIGGER PRUEBA_RECHAZO BEFORE INSERT ON NM_HIASS\n"
            " WHEN EXISTS (SELECT 1 FROM PRUEBA_RECHAZO R WHERE R.COD_EMPL = NEW.COD_EMPL)\n"
            " BEGIN SELECT RAISE(ABORT, 'fila rechazada por la prueba'); END"));
    }
    const struct
    {
        int numero;
        const char* extension;
        qint64 rechazado;
        int otras;   // rows of the other workers
    } casos[] = {{21, ".for", 72345610, 1}, {22, ".pte", 44876509, 4}, {25, ".tas", 46712039, 1},
                 {26, ".toc", 40123876, 41},  {27, ".poc", 72456187, 1}, {28, ".sec", 44876509, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        Server().Execute(QStringLiteral("DELETE FROM PRUEBA_RECHAZO"));
        Server().Execute(QStringLiteral("INSERT INTO PRUEBA_RECHAZO (COD_EMPL) VALUES (:E)"),
                         {SqlParam{"E", QMetaType::LongLong, c.rechazado}});
        TCorridaSunat corrida(Server());
        corrida.Pedido.Sunat.Provision = 2;
        corrida.Estructuras({c.numero});
        corrida.Correr();
        const QString prefijo = QStringLiteral("%1:  Estructura %2: ").arg(c.rechazado).arg(c.numero);
        const QStringList rechazos = corrida.Resultado.Errores.filter(QStringLiteral("fila rechazada por la prueba"));
        ASSERT_EQ(rechazos.size(), 1) << corrida.Resultado.Errores.join('\n').toStdString();
        EXPECT_TRUE(rechazos.first().startsWith(prefijo)) << rechazos.first().toStdString();
        EXPECT_FALSE(LineaDe(corrida.Archivo(Nombre(QString::fromLatin1(c.extension))), c.rechazado).isEmpty());
        const QStringList filas = Historia(c.numero, {"TIP_PLAN"});
        EXPECT_EQ(filas.filter(QStringLiteral("%1|").arg(c.rechazado)).size(), 0);
        EXPECT_EQ(filas.size(), c.otras);
    }
}

// A worker with two contracts is one line: the person's conditions come from the first
// contract, and the history row is that line's; an amount of each contract (".for") that
// the structure cannot add up keeps the second contract out, with the reason.
TEST_P(Plame2, DosContratosUnaLineaPorPersona)
{
    constexpr qint64 kDos = 42567893;
    const struct
    {
        int numero;
        const char* extension;
        const char* columna;   // set on both contracts (nullptr: nothing to set)
        QVariant valor;
        QString historia;      // column of the history row
        bool segundoFuera;     // the second contract reported as not included
    } casos[] = {
        {28, ".sec", "TIP_TRAB", 36, QStringLiteral("CAR_DESE"), false},
        {27, ".poc", nullptr, QVariant(), QStringLiteral("IND_AAPE"), false},
        {26, ".toc", "APO_VSEA", "1", QStringLiteral("IND_AVSA"), false},
        {21, ".for", "PER_FORM", "S", QStringLiteral("MON_PAGA"), true},
    };
    const QString fuera = QStringLiteral("42567893:  Estructura %1: Ya está declarado en el archivo (contrato 1): "
                                         "el SUNAT no admite dos líneas de la misma persona y clave.");
    Server().Execute(QStringLiteral("UPDATE NM_PESUN SET CAR_DESE = '6' WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
                     {SqlParam{"E", QMetaType::LongLong, kDos}});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.extension);
        SinHistoria();
        // ".poc" is for the contracts of type "P", the others for "F".
        Server().Execute(QStringLiteral("UPDATE NM_CONTR SET TIP_CONT = :T WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
                         {SqlParam{"T", QMetaType::QString, c.numero == 27 ? QStringLiteral("P") : QStringLiteral("F")},
                          SqlParam{"E", QMetaType::LongLong, kDos}});
        if (c.columna)
            Server().Execute(QStringLiteral("UPDATE NM_PESUN SET %1 = :V WHERE COD_EMPR = 1 AND COD_EMPL = :E")
                                 .arg(QString::fromLatin1(c.columna)),
                             {SqlParam{"V", QMetaType::Type(c.valor.metaType().id()), c.valor},
                              SqlParam{"E", QMetaType::LongLong, kDos}});
        TCorridaSunat corrida(Server());
        corrida.Pedido.Sunat.Provision = 2;
        corrida.Estructuras({c.numero});
        corrida.Correr();
        const QByteArray archivo = corrida.Archivo(Nombre(QString::fromLatin1(c.extension)));
        int lineas = 0;
        for (const QByteArray& l : archivo.split('\n'))
            lineas += l.split('|').value(1) == QByteArray::number(kDos) ? 1 : 0;
        EXPECT_EQ(lineas, 1) << archivo.toStdString();
        EXPECT_EQ(corrida.Resultado.Errores.contains(fuera.arg(c.numero)), c.segundoFuera)
            << corrida.Resultado.Errores.join('\n').toStdString();
        const QStringList filas = Historia(c.numero, {c.historia}).filter(QStringLiteral("42567893|"));
        ASSERT_EQ(filas.size(), 1) << filas.join(' ').toStdString();
        EXPECT_TRUE(filas.first().startsWith(QStringLiteral("42567893|1|"))) << filas.first().toStdString();
    }
}

VX_INSTANTIATE_ENGINES(Plame2);

} // namespace
