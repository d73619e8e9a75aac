// PLAME per-worker structures 7 (".ps4"), 12 (".or5" / ".REG"), 14 (".jor"), 15 (".snl") and
// 20 (".4ta"): the demo company's files against golden files, the history rows they leave,
// and the cases that change a field: domicile, long surnames, minutes carried into hours,
// the contract-type filters, the identification of fourth-category providers, null amounts.

#include "sunat/support/CorridaSunat.h"

#include "data/SClientDataSet.h"
#include "support/VxTestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

// Readable failures: texts as texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using vx::SqlParam;
using vx::test::TCorridaSunat;

class PlameTrabajador : public vx::test::DemoDatabaseTest
{
protected:
    std::unique_ptr<TCorridaSunat> Correr(const QList<int>& estructuras, int opcion12 = 0)
    {
        auto corrida = std::make_unique<TCorridaSunat>(Server());
        corrida->Pedido.Sunat.Proceso = QStringLiteral("P");
        corrida->Pedido.Sunat.OpcionReporte12 = opcion12;
        corrida->Estructuras(estructuras);
        corrida->Correr();
        return corrida;
    }

    QString Ruc()
    {
        const vx::RowSet r = Server().Query(QStringLiteral("SELECT NIT_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"));
        return QString::number(qint64(r.rows.first().value(0).toDouble()));
    }

    QString Nombre(const QString& extension) { return QStringLiteral("0601202611") + Ruc() + extension; }

    // The lines of a file (without CR LF).
    QStringList Lineas(const TCorridaSunat& c, const QString& extension)
    {
        QStringList lineas = QString::fromLatin1(c.Archivo(Nombre(extension))).split(QStringLiteral("\r\n"));
        if (!lineas.isEmpty() && lineas.last().isEmpty())
            lineas.removeLast();
        return lineas;
    }

    // The line of one worker (the document number is the second field), empty when none.
    QString LineaDe(const TCorridaSunat& c, const QString& extension, const QString& numero)
    {
        for (const QString& l : Lineas(c, extension))
            if (l.section(QLatin1Char('|'), 1, 1).trimmed() == numero)
                return l;
        return QString();
    }

    void Ejecutar(const QString& sql, const vx::SqlParams& params = {}) { Server().Execute(sql, params); }
    // A worker left out of a structure keeps its earlier rows: each case starts without any.
    void BorrarHistoria() { Ejecutar(QStringLiteral("DELETE FROM NM_HIASS WHERE COD_EMPR = 1")); }

    // History rows of a structure for the period, "code|col1|col2..." in code order; numbers
    // without trailing zeros, dates as yyyy-mm-dd, null as "~".
    QStringList Historia(const QString& tabla, int estructura, const QStringList& columnas)
    {
        const vx::RowSet r = Server().Query(
            QStringLiteral("SELECT COD_EMPL, %1 FROM %2 WHERE COD_EMPR = 1 AND TIP_REGI = :R AND TIP_PLAN = 'N'"
                           " AND FEC_INIC = :I ORDER BY COD_EMPL, NRO_CONT%3")
                .arg(columnas.join(QStringLiteral(", ")), tabla,
                     tabla == QLatin1String("NM_DHSDN") ? QStringLiteral(", FEC_INIS") : QString()),
            {SqlParam{"R", QMetaType::Int, estructura},
             SqlParam{"I", QMetaType::QDateTime, vx::ToQDateTime(vx::EncodeDate(2026, 11, 1))}});
        QStringList filas;
        for (const QVariantList& fila : r.rows) {
            QStringList partes;
            for (qsizetype i = 0; i < fila.size(); ++i)
                partes << Valor(fila.at(i), columnas.value(i - 1));
            filas << partes.join(QLatin1Char('|'));
        }
        return filas;
    }

    static QString Valor(const QVariant& v, const QString& columna)
    {
        if (v.isNull())
            return QStringLiteral("~");
        if (columna.startsWith(QLatin1String("FEC_"))) {
            const QDateTime dt = v.toDateTime();
            return dt.isValid() ? dt.date().toString(Qt::ISODate) : v.toString().left(10);
        }
        bool numero = false;
        const double d = v.toString().toDouble(&numero);
        if (numero && columna != QLatin1String("TIP_SURL") && !columna.startsWith(QLatin1String("NUM_C")) &&
            !columna.startsWith(QLatin1String("SER_")) && columna != QLatin1String("RUC_OTRO"))
            return QString::number(d, 'g', 15);
        return v.toString();
    }
};

using vx::test::Golden;

// --- The demo company ------------------------------------------------------------------------------

TEST_P(PlameTrabajador, LosArchivosDeLaEmpresaDemoSonLosEsperados)
{
    const struct
    {
        int numero;
        const char* extension;
        int opcion12;
        const char* golden;
    } casos[] = {{7, ".ps4", 0, "plame_07.ps4"}, {12, ".or5", 0, "plame_12.or5"}, {12, ".REG", 1, "plame_12.or5"},
                 {14, ".jor", 0, "plame_14.jor"}, {15, ".snl", 0, "plame_15.snl"}, {20, ".4ta", 0, "plame_20.4ta"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.extension);
        const auto corrida = Correr({c.numero}, c.opcion12);
        ASSERT_EQ(corrida->Resultado.Archivos.size(), 1);
        const TArchivoCorrida& a = corrida->Resultado.Archivos.first();
        ASSERT_TRUE(a.Producido) << a.Motivo.toStdString();
        EXPECT_EQ(QFileInfo(a.Ruta).fileName(), Nombre(QString::fromLatin1(c.extension)));
        const QByteArray bytes = corrida->Archivo(Nombre(QString::fromLatin1(c.extension)));
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(bytes, Golden(QString::fromLatin1(c.golden), c.opcion12 == 0 ? bytes : QByteArray()));
        EXPECT_EQ(a.Lineas, Lineas(*corrida, QString::fromLatin1(c.extension)).size());
        // Registered under the structure's number with the file's name.
        SClientDataSet& filas = *corrida->Engine.CdsCorrida;
        ASSERT_EQ(filas.RecordCount(), 1);
        filas.First();
        EXPECT_EQ(filas.FieldByName(QStringLiteral("cod_magn"))->AsInteger(), c.numero);
        // The other file of 12 is not written.
        if (c.numero == 12) {
            EXPECT_FALSE(QFileInfo::exists(corrida->CarpetaSunat() + Nombre(c.opcion12 ? ".or5" : ".REG")));
        }
    }
}

TEST_P(PlameTrabajador, ElTrabajadorSinParametrosSunatSeInformaConElPrefijo)
{
    // Structure 15 reads no worker parameters: the worker missing from them is declared.
    const auto corrida = Correr({14, 15});
    const QString falta = QStringLiteral("42390187:  Estructura 14: Funcionario NO existe en Parametros SUNAT");
    EXPECT_EQ(corrida->Resultado.Errores, QStringList{falta});
    EXPECT_TRUE(LineaDe(*corrida, ".jor", "42390187").isEmpty());
    EXPECT_EQ(Historia("NM_HIASS", 15, {"TIP_SURL"}).filter(QStringLiteral("42390187|")).size(), 1);
}

TEST_P(PlameTrabajador, LaHistoriaDeLaEmpresaDemo)
{
    const auto corrida = Correr({7, 12, 14, 15, 20});
    for (const TArchivoCorrida& a : corrida->Resultado.Archivos)
        ASSERT_TRUE(a.Producido) << a.Motivo.toStdString();

    EXPECT_EQ(Historia("NM_HIASS", 7, {"DOM_ILIA", "CON_DOTR"}),
              QStringList({"40123876|2|1", "43765012|1|0"}));
    EXPECT_EQ(Historia("NM_HIASS", 12, {"RUC_OTRO", "MON_OTRO"}), QStringList({"41765430|20555012340|1850"}));
    const QStringList horas = Historia("NM_HIASS", 14, {"HOR_ORTR", "MIN_ORTR", "HOR_SOTR", "MIN_SOTR"});
    EXPECT_EQ(horas.size(), Lineas(*corrida, ".jor").size());
    EXPECT_TRUE(horas.contains(QStringLiteral("43109876|9|15|2|0")));
    EXPECT_TRUE(horas.contains(QStringLiteral("41520367|160|0|0|0")));
    EXPECT_TRUE(horas.contains(QStringLiteral("45236781|0|0|0|0")));
    EXPECT_EQ(Historia("NM_HIASS", 20, {"TIP_CEMI", "SER_CEMI", "NUM_CEMI", "MON_TOTS", "FEC_EMIS", "FEC_PAGO",
                                        "IND_RECC", "IND_RRPE", "IMP_ARPE"}),
              QStringList({"41827365|R|E001|00000123|3500|2026-11-28|2026-11-30|1|3|0"}));
    // Structure 15: the suspensions with their full dates and commercial days; the summary
    // row for every worker processed, not for the contract of type "S".
    EXPECT_EQ(Historia("NM_DHSDN", 15, {"TIP_SURL", "NUM_DISU", "FEC_INIS", "FEC_FINS"}),
              QStringList({"44012398|21|19|2026-10-20|2026-11-08", "44876509|5|2|2026-11-16|2026-11-17",
                           "45678120|23|15|2026-11-23|2026-12-07", "46980123|21|16|2026-11-25|2026-12-10"}));
    const QStringList resumen = Historia("NM_HIASS", 15, {"TIP_SURL"});
    EXPECT_FALSE(resumen.contains(QStringLiteral("41827365|~")));
    EXPECT_TRUE(resumen.contains(QStringLiteral("45236781|~")));
    EXPECT_TRUE(resumen.contains(QStringLiteral("42390187|~")));   // no worker-parameters lookup

    // A second run replaces the rows of each structure.
    const auto otra = Correr({7, 12, 14, 15, 20});
    EXPECT_EQ(Historia("NM_HIASS", 7, {"DOM_ILIA"}).size(), 2);
    EXPECT_EQ(Historia("NM_HIASS", 12, {"MON_OTRO"}).size(), 1);
    EXPECT_EQ(Historia("NM_HIASS", 14, {"HOR_ORTR"}).size(), horas.size());
    EXPECT_EQ(Historia("NM_HIASS", 15, {"TIP_SURL"}).size(), resumen.size());
    EXPECT_EQ(Historia("NM_DHSDN", 15, {"TIP_SURL"}).size(), 4);
    EXPECT_EQ(Historia("NM_HIASS", 20, {"TIP_CEMI"}).size(), 1);
}

TEST_P(PlameTrabajador, SinInterruptorDeHistoriaSoloSeEscribeElArchivo)
{
    Ejecutar(QStringLiteral("UPDATE NM_MDAPE SET INP_AIMP = 'T' WHERE COD_EMPR = 1 AND COD_DAIM IN (7, 12, 14, 20)"));
    const auto corrida = Correr({7, 12, 14, 20});
    ASSERT_EQ(corrida->Resultado.Archivos.size(), 4);
    for (const TArchivoCorrida& a : corrida->Resultado.Archivos) {
        SCOPED_TRACE(a.Codigo);
        EXPECT_TRUE(a.Producido);
        EXPECT_GT(a.Lineas, 0);
        EXPECT_TRUE(Historia("NM_HIASS", a.Codigo, {"TIP_PLAN"}).isEmpty());
    }
}

// --- 7 ".ps4" ------------------------------------------------------------------------------------

TEST_P(PlameTrabajador, PrestadoresDomicilioYApellidos)
{
    const QString largo = QStringLiteral("WOLFESCHLEGELSTEINHAUSENBERGERDORFFVONALTEN");   // 43
    const struct
    {
        const char* apellidos;
        QVariant domicilio;
        QVariant convenio;
        QVariant ruc;
        QString documento, numero;   // empty: the provider is refused, with the reason
        QString primero, segundo, codigo, conv;
    } casos[] = {
        // Names trimmed, never padded: no field begins or ends with a blank.
        {"SILVA ORTIZ", "N", "1", QVariant(), "01", "40123876", "SILVA", "ORTIZ", "2", "1"},
        // A domiciled provider is declared by its RUC (document 06), as in ".4ta".
        {"SILVA ORTIZ", "S", "0", "10401238761", "06", "10401238761", "SILVA", "ORTIZ", "1", "0"},
        {"SILVA ORTIZ", "S", "0", QVariant(), "", "", "", "", "", ""},
        {"SILVA ORTIZ", "S", "0", "1040123876A", "", "", "", "", "", ""},
        {"SILVA ORTIZ", QVariant(), QVariant(), QVariant(), "01", "40123876", "SILVA", "ORTIZ", "2", ""},
        // A first surname of 45 characters (the column holds 50 in all): its first 40 are kept.
        {"WOLFESCHLEGELSTEINHAUSENBERGERDORFFVONALTENAB RIO", "N", "1", QVariant(), "01", "40123876", largo.left(40),
         "RIO", "2", "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.apellidos) + " " + c.ruc.toString().toStdString());
        BorrarHistoria();
        Ejecutar(QStringLiteral("UPDATE BI_EMPLE SET APE_EMPL = :A WHERE COD_EMPR = 1 AND COD_EMPL = 40123876"),
                 {SqlParam{"A", QMetaType::QString, QString::fromLatin1(c.apellidos)}});
        Ejecutar(QStringLiteral("UPDATE NM_PESUN SET DOM_ICIL = :D, CON_DOTR = :C, RUC_TIPO = :R "
                                "WHERE COD_EMPR = 1 AND COD_EMPL = 40123876"),
                 {SqlParam{"D", QMetaType::QString, c.domicilio}, SqlParam{"C", QMetaType::QString, c.convenio},
                  SqlParam{"R", QMetaType::QString, c.ruc}});
        const auto corrida = Correr({7});
        const QStringList lineas = Lineas(*corrida, ".ps4").filter(QStringLiteral("|ERNESTO|"));
        if (c.documento.isEmpty()) {
            EXPECT_TRUE(lineas.isEmpty()) << lineas.join(' ').toStdString();
            EXPECT_TRUE(corrida->Resultado.Errores.join(' ').contains(QStringLiteral("RUC_TIPO")))
                << corrida->Resultado.Errores.join(' ').toStdString();
            EXPECT_TRUE(Historia("NM_HIASS", 7, {"DOM_ILIA"}).filter(QStringLiteral("40123876|")).isEmpty());
            continue;
        }
        ASSERT_EQ(lineas.size(), 1);
        const QStringList campos = lineas.first().split(QLatin1Char('|'));
        ASSERT_EQ(campos.size(), 8);
        EXPECT_EQ(campos.at(0), c.documento);
        EXPECT_EQ(campos.at(1), c.numero);
        EXPECT_EQ(campos.at(2), c.primero);
        EXPECT_EQ(campos.at(3), c.segundo);
        EXPECT_EQ(campos.at(4), QStringLiteral("ERNESTO"));
        EXPECT_EQ(campos.at(5), c.codigo);
        EXPECT_EQ(campos.at(6), c.conv);
        EXPECT_EQ(campos.at(7), QString());
        EXPECT_EQ(Historia("NM_HIASS", 7, {"DOM_ILIA", "CON_DOTR"}).first(),
                  QStringLiteral("40123876|%1|%2").arg(c.codigo, c.conv.isEmpty() ? QStringLiteral("~") : c.conv));
    }
}

TEST_P(PlameTrabajador, PrestadoresSoloContratoFConCondicionL)
{
    const struct
    {
        const char* tipo;
        const char* condicion;
        bool listado;
    } casos[] = {{"F", "L", true}, {"F", "N", false}, {"P", "L", false}, {"S", "L", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + c.condicion);
        BorrarHistoria();
        Ejecutar(QStringLiteral("UPDATE NM_CONTR SET TIP_CONT = :T, TIP_CNFJ = :C WHERE COD_EMPR = 1 AND COD_EMPL = 40123876"),
                 {SqlParam{"T", QMetaType::QString, QString::fromLatin1(c.tipo)},
                  SqlParam{"C", QMetaType::QString, QString::fromLatin1(c.condicion)}});
        const auto corrida = Correr({7});
        EXPECT_EQ(!LineaDe(*corrida, ".ps4", "40123876").isEmpty(), c.listado);
        EXPECT_EQ(!LineaDe(*corrida, ".ps4", "10437650123").isEmpty(), true);
        EXPECT_EQ(Historia("NM_HIASS", 7, {"DOM_ILIA"}).contains(QStringLiteral("40123876|2")), c.listado);
    }
}

// --- 12 ".or5" / ".REG" --------------------------------------------------------------------------

TEST_P(PlameTrabajador, RentasDeOtrosEmpleadores)
{
    const struct
    {
        QVariant tercero;
        QVariant importe;
        const char* fecha;
        QString campos;     // RUC and amount as written; empty: no line
        QString historia;
    } casos[] = {
        {qint64(20555012340), 1850.5, "2026-11-15", "20555012340|1850.5|", "20555012340|1850.5"},
        {qint64(20555012340), QVariant(), "2026-11-15", "20555012340|0|", "20555012340|0"},
        {qint64(20555012340), 0.95, "2026-11-15", "20555012340|0.95|", "20555012340|0.95"},
        // A RUC of 3 digits is never zero-filled to look like one: the worker is refused.
        {qint64(123), 100.0, "2026-11-15", QString(), QString()},
        // 7 integer digits at most: more is refused, never cut.
        {qint64(20555012340), 12345678.0, "2026-11-15", QString(), QString()},
        {qint64(20555012340), 1200.0, "2026-10-15", QString(), QString()},   // outside the period
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fecha);
        BorrarHistoria();
        Ejecutar(QStringLiteral("DELETE FROM NM_ECSRI WHERE COD_EMPR = 1 AND COD_EMPL = 45236781"));
        Ejecutar(QStringLiteral("INSERT INTO NM_ECSRI (COD_EMPR, COD_EMPL, NRO_CONT, FEC_REGI, COD_TERC, IMP_CAUS)"
                                " VALUES (1, 45236781, '1', :F, :T, :I)"),
                 {SqlParam{"F", QMetaType::QDate, QDate::fromString(QString::fromLatin1(c.fecha), Qt::ISODate)},
                  SqlParam{"T", QMetaType::LongLong, c.tercero}, SqlParam{"I", QMetaType::Double, c.importe}});
        for (int opcion : {0, 1}) {
            const auto corrida = Correr({12}, opcion);
            const QString linea = LineaDe(*corrida, opcion ? ".REG" : ".or5", "45236781");
            EXPECT_EQ(linea.isEmpty() ? QString() : linea.section(QLatin1Char('|'), 2), c.campos);
            const QStringList h = Historia("NM_HIASS", 12, {"RUC_OTRO", "MON_OTRO"}).filter(QStringLiteral("45236781|"));
            EXPECT_EQ(h.value(0), c.historia.isEmpty() ? QString() : QStringLiteral("45236781|") + c.historia);
            // The demo's other worker is still there, alone with it.
            EXPECT_FALSE(LineaDe(*corrida, opcion ? ".REG" : ".or5", "41765430").isEmpty());
        }
    }
}

// --- 14 ".jor" -----------------------------------------------------------------------------------

TEST_P(PlameTrabajador, MinutosMayoresA59PasanAHoras)
{
    struct TFila
    {
        const char* fecha;
        const char* tipo;
        int horas, minutos;
    };
    const struct
    {
        QList<TFila> filas;
        const char* esperado;   // ordinary then overtime hours and minutes
    } casos[] = {
        {{{"2026-11-10", "O", 8, 75}}, "9|15|0|0|"},
        {{{"2026-11-10", "O", 4, 30}, {"2026-11-11", "O", 4, 45}}, "9|15|0|0|"},
        {{{"2026-11-10", "O", 0, 59}}, "0|59|0|0|"},
        {{{"2026-11-10", "O", 2, 60}, {"2026-11-10", "S", 1, 130}}, "3|0|3|10|"},
        {{{"2026-12-01", "O", 8, 0}, {"2026-11-30", "S", 1, 5}}, "0|0|1|5|"},   // December is not counted
        {{}, "0|0|0|0|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        Ejecutar(QStringLiteral("DELETE FROM NM_MAHPE WHERE COD_EMPR = 1 AND COD_EMPL = 45236781"));
        for (const TFila& f : c.filas)
            Ejecutar(QStringLiteral("INSERT INTO NM_MAHPE (COD_EMPR, COD_EMPL, NRO_CONT, FEC_HORA, TIP_HORA, NUM_HORA, NUM_MINU)"
                                    " VALUES (1, 45236781, '1', :F, :T, :H, :M)"),
                     {SqlParam{"F", QMetaType::QDate, QDate::fromString(QString::fromLatin1(f.fecha), Qt::ISODate)},
                      SqlParam{"T", QMetaType::QString, QString::fromLatin1(f.tipo)},
                      SqlParam{"H", QMetaType::Int, f.horas}, SqlParam{"M", QMetaType::Int, f.minutos}});
        const auto corrida = Correr({14});
        EXPECT_EQ(LineaDe(*corrida, ".jor", "45236781").section(QLatin1Char('|'), 2), QString::fromLatin1(c.esperado));
        QString historia = QString::fromLatin1(c.esperado);
        historia.chop(1);
        EXPECT_EQ(Historia("NM_HIASS", 14, {"HOR_ORTR", "MIN_ORTR", "HOR_SOTR", "MIN_SOTR"}).filter(QStringLiteral("45236781|")),
                  QStringList{QStringLiteral("45236781|") + historia});
    }
}

// A worker with two contracts is one line (SUNAT refuses a repeated person): the hours of
// both, under the first contract, whose history row is the line's; the second contract's
// row of an earlier run goes.
TEST_P(PlameTrabajador, DosContratosUnaLineaConLasHorasDeAmbos)
{
    constexpr qint64 kDos = 42567893;
    Ejecutar(QStringLiteral("DELETE FROM NM_MAHPE WHERE COD_EMPR = 1 AND COD_EMPL = :E"), {SqlParam{"E", QMetaType::LongLong, kDos}});
    const struct
    {
        const char* contrato;
        const char* tipo;
        int horas, minutos;
    } filas[] = {{"1", "O", 100, 40}, {"2", "O", 20, 30}, {"2", "S", 3, 0}};
    for (const auto& f : filas)
        Ejecutar(QStringLiteral("INSERT INTO NM_MAHPE (COD_EMPR, COD_EMPL, NRO_CONT, FEC_HORA, TIP_HORA, NUM_HORA, NUM_MINU)"
                                " VALUES (1, :E, :C, :F, :T, :H, :M)"),
                 {SqlParam{"E", QMetaType::LongLong, kDos}, SqlParam{"C", QMetaType::QString, QString::fromLatin1(f.contrato)},
                  SqlParam{"F", QMetaType::QDate, QDate(2026, 11, 10)}, SqlParam{"T", QMetaType::QString, QString::fromLatin1(f.tipo)},
                  SqlParam{"H", QMetaType::Int, f.horas}, SqlParam{"M", QMetaType::Int, f.minutos}});
    const auto filasHistoria = [&] {
        const vx::RowSet r = Server().Query(
            QStringLiteral("SELECT NRO_CONT, HOR_ORTR, MIN_ORTR, HOR_SOTR, MIN_SOTR FROM NM_HIASS WHERE COD_EMPR = 1"
                           " AND COD_EMPL = :E AND TIP_REGI = 14 ORDER BY NRO_CONT"),
            {SqlParam{"E", QMetaType::LongLong, kDos}});
        QStringList l;
        for (const QVariantList& f : r.rows) {
            QStringList partes;
            for (const QVariant& v : f)
                partes << v.toString();
            l << partes.join(QLatin1Char('|'));
        }
        return l;
    };
    // An earlier run of the period left a row for the second contract too.
    Correr({14});
    Ejecutar(QStringLiteral("INSERT INTO NM_HIASS (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, TIP_PLAN,"
                            " HOR_ORTR, MIN_ORTR, HOR_SOTR, MIN_SOTR) SELECT COD_EMPR, COD_EMPL, '2', FEC_INIC, FEC_FINA,"
                            " TIP_REGI, TIP_PLAN, 1, 1, 1, 1 FROM NM_HIASS WHERE COD_EMPR = 1 AND COD_EMPL = :E"
                            " AND NRO_CONT = '1' AND TIP_REGI = 14"),
             {SqlParam{"E", QMetaType::LongLong, kDos}});
    ASSERT_EQ(filasHistoria().size(), 2);
    const auto corrida = Correr({14});
    EXPECT_EQ(Lineas(*corrida, ".jor").filter(QStringLiteral("|42567893|")),
              QStringList{QStringLiteral("01|42567893|121|10|3|0|")});
    EXPECT_EQ(filasHistoria(), QStringList{QStringLiteral("1|121|10|3|0")});
}

// --- 15 ".snl" -----------------------------------------------------------------------------------

TEST_P(PlameTrabajador, SuspensionesSaltanElContratoSYRespetanElInterruptor)
{
    // The same absence for a contract of type "S" and for one of type "F".
    for (qint64 codigo : {qint64(41827365), qint64(45236781)})
        Ejecutar(QStringLiteral("INSERT INTO NM_AUSEN (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, FEC_DESD, FEC_HAST, COD_MAUS, DIA_AUSE)"
                                " VALUES (1, :E, '1', 7, :D, :H, 1, 3)"),
                 {SqlParam{"E", QMetaType::LongLong, codigo}, SqlParam{"D", QMetaType::QDate, QDate(2026, 11, 3)},
                  SqlParam{"H", QMetaType::QDate, QDate(2026, 11, 5)}});
    const struct
    {
        const char* catalogo;   // INP_AIMP of structure 15
        QStringList detalle;
    } casos[] = {{"P", {"45236781|5|3|2026-11-03|2026-11-05"}}, {"T", {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.catalogo);
        Ejecutar(QStringLiteral("UPDATE NM_MDAPE SET INP_AIMP = :P WHERE COD_EMPR = 1 AND COD_DAIM = 15"),
                 {SqlParam{"P", QMetaType::QString, QString::fromLatin1(c.catalogo)}});
        const auto corrida = Correr({15});
        EXPECT_EQ(LineaDe(*corrida, ".snl", "45236781"), QStringLiteral("01|45236781|05|03|"));
        EXPECT_TRUE(LineaDe(*corrida, ".snl", "41827365").isEmpty());
        EXPECT_EQ(Historia("NM_DHSDN", 15, {"TIP_SURL", "NUM_DISU", "FEC_INIS", "FEC_FINS"}).filter(QStringLiteral("45236781|")),
                  c.detalle);
        // The summary row is written whatever the switch, never for the "S" contract.
        const QStringList resumen = Historia("NM_HIASS", 15, {"TIP_SURL"});
        EXPECT_TRUE(resumen.contains(QStringLiteral("45236781|~")));
        EXPECT_FALSE(resumen.contains(QStringLiteral("41827365|~")));
    }
}

// --- 20 ".4ta" -----------------------------------------------------------------------------------

TEST_P(PlameTrabajador, ComprobantesIdentificacionDelPrestador)
{
    const struct
    {
        int tipo;
        QVariant domicilio;
        QVariant rucTipo;
        QVariant relacion;
        QString identificacion;
    } casos[] = {
        {98, "S", "10418273653", QVariant(), "06|10418273653|"},
        {98, "S", "1041", QVariant(), QString()},   // not an 11-digit RUC: refused, never padded
        {98, "N", "10418273653", QVariant(), "01|41827365|"},
        {98, "N", "10418273653", "X-77", "01|X-77|"},
        {21, "S", "10418273653", QVariant(), "01|41827365|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.identificacion.toStdString());
        Ejecutar(QStringLiteral("UPDATE NM_PESUN SET TIP_TRAB = :T, DOM_ICIL = :D, RUC_TIPO = :R WHERE COD_EMPR = 1 AND COD_EMPL = 41827365"),
                 {SqlParam{"T", QMetaType::Int, c.tipo}, SqlParam{"D", QMetaType::QString, c.domicilio},
                  SqlParam{"R", QMetaType::QString, c.rucTipo}});
        Ejecutar(QStringLiteral("UPDATE BI_EMPLE SET REL_EMPL = :R WHERE COD_EMPR = 1 AND COD_EMPL = 41827365"),
                 {SqlParam{"R", QMetaType::QString, c.relacion}});
        const auto corrida = Correr({20});
        const QStringList lineas = Lineas(*corrida, ".4ta");
        if (c.identificacion.isEmpty()) {
            EXPECT_TRUE(lineas.isEmpty());
            EXPECT_TRUE(corrida->Resultado.Errores.join(' ').contains(QStringLiteral("RUC_TIPO")));
            continue;
        }
        ASSERT_EQ(lineas.size(), 1);
        EXPECT_EQ(lineas.first(), c.identificacion + "R|E001|00000123|3500|28/11/2026|30/11/2026|1|3||");
    }
}

TEST_P(PlameTrabajador, ComprobantesConValoresNulosYAnchos)
{
    Ejecutar(QStringLiteral("DELETE FROM NM_MAPPE WHERE COD_EMPR = 1"));
    Ejecutar(QStringLiteral("INSERT INTO NM_MAPPE (COD_EMPR, COD_EMPL, NRO_CONT, TIP_COMP, SER_COMP, NUM_COMP, MON_TOTA,"
                            " FEC_EMIS, FEC_PAGO, RET_CCAT, IND_RRPE, IMP_ARPE)"
                            " VALUES (1, 45236781, '1', 'R', 'E1', '123', NULL, :E, NULL, NULL, '3', NULL)"),
             {SqlParam{"E", QMetaType::QDate, QDate(2026, 11, 2)}});
    Ejecutar(QStringLiteral("INSERT INTO NM_MAPPE (COD_EMPR, COD_EMPL, NRO_CONT, TIP_COMP, SER_COMP, NUM_COMP, MON_TOTA,"
                            " FEC_EMIS, FEC_PAGO, RET_CCAT, IND_RRPE, IMP_ARPE)"
                            " VALUES (1, 44120358, '1', 'N', 'E002', '00000045', 1234567.89, :E, :E, 'N', '1', 12.5)"),
             {SqlParam{"E", QMetaType::QDate, QDate(2026, 11, 9)}});
    const auto corrida = Correr({20});
    EXPECT_EQ(Lineas(*corrida, ".4ta"),
              QStringList({"01|44120358|N|E002|00000045|1234567.89|09/11/2026|09/11/2026|0|1|12.5|",
                           "01|45236781|R|00E1|00000123|0|02/11/2026||0|3||"}));
    EXPECT_EQ(Historia("NM_HIASS", 20, {"TIP_CEMI", "SER_CEMI", "NUM_CEMI", "MON_TOTS", "FEC_EMIS", "FEC_PAGO",
                                        "IND_RECC", "IND_RRPE", "IMP_ARPE"}),
              QStringList({"44120358|N|E002|00000045|1234567.89|2026-11-09|2026-11-09|0|1|12.5",
                           "45236781|R|00E1|00000123|0|2026-11-02|~|0|3|0"}));
}

// Field 10 holds SUNAT's indicator (1 ONP, 2 SPP, 3 none); the amount only with 1 or 2.
TEST_P(PlameTrabajador, ComprobantesIndicadorDeRetencionPensionaria)
{
    const struct
    {
        QVariant indicador;
        QString campos;   // fields 10 and 11; empty: the provider is refused, with the reason
    } casos[] = {{"1", "1|280|"}, {"2", "2|280|"}, {"3", "3||"}, {"0", ""}, {"4", ""}, {QVariant(), ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.indicador.toString().toStdString());
        BorrarHistoria();
        Ejecutar(QStringLiteral("UPDATE NM_MAPPE SET IND_RRPE = :I, IMP_ARPE = 280 WHERE COD_EMPR = 1 AND COD_EMPL = 41827365"),
                 {SqlParam{"I", QMetaType::QString, c.indicador}});
        const auto corrida = Correr({20});
        const QStringList lineas = Lineas(*corrida, ".4ta");
        if (c.campos.isEmpty()) {
            EXPECT_TRUE(lineas.isEmpty()) << lineas.join(' ').toStdString();
            EXPECT_TRUE(corrida->Resultado.Errores.join(' ').contains(QStringLiteral("IND_RRPE")))
                << corrida->Resultado.Errores.join(' ').toStdString();
            EXPECT_TRUE(Historia("NM_HIASS", 20, {"IND_RRPE"}).isEmpty());
            continue;
        }
        ASSERT_EQ(lineas.size(), 1);
        EXPECT_EQ(lineas.first().section(QLatin1Char('|'), 9), c.campos);
    }
}

VX_INSTANTIATE_ENGINES(PlameTrabajador);

} // namespace
