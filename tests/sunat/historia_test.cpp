// The declaration history: delete-then-append per employee, the new-row defaults, refused
// summary rows logged and skipped, and the delete matching stored dates on both engines.

#include "sunat/DMgSunat_Historia.h"

#include "engine/DMgEngin_Corrida.h"
#include "engine/Progreso.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>
#include <functional>

namespace {

using vx::EncodeDate;
using vx::EncodeTime;
using vx::SqlParam;
using vx::SqlParams;

// Keeps what the history shows as the last error.
class TProgresoGrabado : public TProgresoMudo
{
public:
    // Each call adds an entry, so a test can tell one report from a repeated one and can clear the
    // list between cases.
    QStringList Errores;
    void UltimoError(const QString& Value) override { Errores << Value; }
};

// The values go by position into CodEmpr, CodEmpl, NroCont and RelEmpl. This worker has a
// relation; the next one leaves it null, which must reach REL_EMPL as NULL and not as an empty
// text.
const TEmpleadoHistoria kEmpleadoA{1, 44120358, QStringLiteral("1"), QStringLiteral("DNI44120358")};
const TEmpleadoHistoria kEmpleadoB{1, 45236781, QStringLiteral("1"), QString()};

// Fixture shared by the history tests: May 2014 as period, a fixed clock, user SUNAT01 and worker
// A as the current one. Tests change H's public fields between appends, and the stored rows are
// then read back through Server(), not through the datasets under test.
class Historia : public vx::test::DemoDatabaseTest
{
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        // Skipping in the base SetUp does not stop this override, so it has to leave by itself
        // before it touches the server.
        if (IsSkipped())
            return;
        // The clock is frozen so that ACT_HORA can be compared for equality, down to the second.
        vx::SetClock([] { return EncodeDate(2014, 6, 2) + EncodeTime(10, 30, 15, 0); });
        // The connection gets its server before it is handed to H, and H is connected before it is
        // opened.
        Conexion.SetAppServer(&Server());
        H.Conectar(&Conexion);
        H.Abrir();
        H.FecInic = EncodeDate(2014, 5, 1);
        H.FecFina = EncodeDate(2014, 5, 31);
        H.ActUsua = QStringLiteral("SUNAT01");
        H.Empleado = kEmpleadoA;
        Errores.clear();
    }
    void TearDown() override
    {
        // The clock is set through a free function, not a member, so it would outlast this test.
        // It is put back here even if the test replaced it with one of its own.
        vx::SetClock(nullptr);
        DemoDatabaseTest::TearDown();
    }

    // Rows of a table for an employee's contract, period and structure.
    int Filas(const QString& tabla, const TEmpleadoHistoria& e, vx::TDateTime inicio, int estructura)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the values are
        // bound. The start goes as a QDateTime, not as the TDateTime number. Only rows with
        // TIP_PLAN 'N' count, which is the plan the tests write.
        const vx::RowSet rows = Server().Query(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_EMPR = :E AND COD_EMPL = :C AND NRO_CONT = :N"
                           " AND FEC_INIC = :I AND TIP_REGI = :R AND TIP_PLAN = 'N'").arg(tabla),
            {SqlParam{"E", QMetaType::Int, e.CodEmpr}, SqlParam{"C", QMetaType::LongLong, qint64(e.CodEmpl)},
             SqlParam{"N", QMetaType::QString, e.NroCont},
             SqlParam{"I", QMetaType::QDateTime, vx::ToQDateTime(inicio)},
             SqlParam{"R", QMetaType::Int, estructura}});
        return rows.rows.value(0).value(0).toInt();
    }
    int Total(const QString& tabla)
    {
        // Counts without a filter, so it also reveals rows left under an employee, period or
        // structure that Filas was not asked about.
        return Server().Query(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).rows.value(0).value(0).toInt();
    }

    // Declared before H, so it is destroyed after H, which was given its address in SetUp.
    SDCOMConnection Conexion;
    TMgHistoriaSunat H;
    QStringList Errores;   // the error lines the history gave
    TProgresoGrabado Progreso;
};

// One table's delete and append, as a PLAME structure calls them per employee.
struct TablaHistoria
{
    const char* tabla;
    // Called as (H.*t.borrar)(estructura); employee and period are not arguments, they come from
    // H's fields at the time of the call.
    bool (TMgHistoriaSunat::*borrar)(int);
    // Appends the employee's rows of one run; `corrida` changes the values between runs.
    std::function<void(TMgHistoriaSunat&, int estructura, int corrida)> agregar;
    // Rows that one call of agregar adds for one worker; the expected totals are multiples of it.
    int filasPorEmpleado;
    const char* columnaValor; // a column whose stored value tells the runs apart...
    // The values must grow in proportion to corrida: the test of the returning worker derives the
    // third run's value from this one, as 200 / 2 * 3 = 300.
    double valorSegunda;      // ...and its value after the second run
};

// The order matters: another test takes the concept rows as kTablas[1] and the suspensions as
// kTablas[2].
const TablaHistoria kTablas[] = {
    {"NM_HIASS", &TMgHistoriaSunat::BorrarNmHiass,
     [](TMgHistoriaSunat& h, int estructura, int corrida) {
         // Gives 100 on the first run, 200 on the second, and 900 for the rows written with
         // corrida 9, so a stored amount tells which append it came from.
         h.AgregarNmHiass({"TIP_REGI", "TIP_PLAN", "MON_PAGA"}, {estructura, "N", 100.0 * corrida});
     },
     1, "MON_PAGA", 200},
    {"NM_DHASS", &TMgHistoriaSunat::BorrarNmDhass,
     [](TMgHistoriaSunat& h, int estructura, int corrida) {
         // Two concepts under the same employee, period and structure: the delete has to take both
         // rows, not just one.
         for (int concepto : {121, 201})
             h.AgregarNmDhass({"TIP_REGI", "TIP_PLAN", "COD_CONC", "MON_DEVE", "MON_PADE"},
                              {estructura, "N", concepto, 100.0 * corrida, 90.0 * corrida});
     },
     2, "MON_DEVE", 200},
    {"NM_DHSDN", &TMgHistoriaSunat::BorrarNmDhsdn,
     [](TMgHistoriaSunat& h, int estructura, int corrida) {
         // The two rows share TIP_SURL and differ by FEC_INIS, here the 5th and the 20th, each
         // lasting until two days later.
         for (int dia : {5, 20})
             h.AgregarNmDhsdn({"TIP_REGI", "TIP_PLAN", "TIP_SURL", "FEC_INIS", "FEC_FINS", "NUM_DISU"},
                              {estructura, "N", "07", vx::ToQDateTime(EncodeDate(2014, 5, dia)),
                               vx::ToQDateTime(EncodeDate(2014, 5, dia + 2)), corrida});
     },
     2, "NUM_DISU", 2},
};

// Each delete must match employee, contract, period and structure together. The test first writes
// rows that differ from the run's in just one of these, then makes two runs for two workers and
// checks what is left.
TEST_P(Historia, DosCorridasDejanUnJuegoDeFilasPorEmpleadoYNoTocanLasDemas)
{
    for (const TablaHistoria& t : kTablas) {
        SCOPED_TRACE(t.tabla);
        const QString tabla = QString::fromLatin1(t.tabla);
        const int estructura = 18;

        // Rows of the same employee that a run of structure 18 for May must leave alone.
        H.Empleado = kEmpleadoA;
        H.FecInic = EncodeDate(2014, 4, 1);
        H.FecFina = EncodeDate(2014, 4, 30);
        t.agregar(H, estructura, 9); // another period
        H.FecInic = EncodeDate(2014, 5, 1);
        H.FecFina = EncodeDate(2014, 5, 31);
        t.agregar(H, 19, 9);         // another structure
        // Only the contract changes; the worker stays A. The loop below assigns the whole Empleado
        // again, so this does not carry over into the runs.
        H.Empleado.NroCont = QStringLiteral("2");
        t.agregar(H, estructura, 9); // another contract

        // The first run finds nothing of its own to delete, and the delete must still return true.
        // The second has to remove the first one's rows, or its appends would meet the same keys.
        for (int corrida : {1, 2}) {
            H.Abrir();
            for (const TEmpleadoHistoria& e : {kEmpleadoA, kEmpleadoB}) {
                H.Empleado = e;
                EXPECT_TRUE((H.*t.borrar)(estructura));
                t.agregar(H, estructura, corrida);
            }
        }

        for (const TEmpleadoHistoria& e : {kEmpleadoA, kEmpleadoB}) {
            EXPECT_EQ(Filas(tabla, e, EncodeDate(2014, 5, 1), estructura), t.filasPorEmpleado) << e.CodEmpl;
            const vx::RowSet valores = Server().Query(
                QStringLiteral("SELECT %1 FROM %2 WHERE COD_EMPL = :C AND NRO_CONT = '1' AND TIP_REGI = 18"
                               " AND FEC_INIC = :I").arg(t.columnaValor, tabla),
                {SqlParam{"C", QMetaType::LongLong, qint64(e.CodEmpl)},
                 SqlParam{"I", QMetaType::QDateTime, vx::ToQDateTime(EncodeDate(2014, 5, 1))}});
            // The count is asserted before the values: a loop over no rows would pass without
            // comparing anything.
            ASSERT_EQ(valores.rows.size(), t.filasPorEmpleado);
            for (const QVariantList& fila : valores.rows)
                EXPECT_DOUBLE_EQ(fila.value(0).toDouble(), t.valorSegunda) << e.CodEmpl;
        }
        TEmpleadoHistoria otroContrato = kEmpleadoA;
        otroContrato.NroCont = QStringLiteral("2");
        EXPECT_EQ(Filas(tabla, kEmpleadoA, EncodeDate(2014, 4, 1), estructura), t.filasPorEmpleado);
        EXPECT_EQ(Filas(tabla, kEmpleadoA, EncodeDate(2014, 5, 1), 19), t.filasPorEmpleado);
        EXPECT_EQ(Filas(tabla, otroContrato, EncodeDate(2014, 5, 1), estructura), t.filasPorEmpleado);
        // Five sets remain: the other period, the other structure, the other contract, and one
        // each for A and B in the current run. That makes 5 rows in NM_HIASS and 10 in each of the
        // other two.
        EXPECT_EQ(Total(tabla), 5 * t.filasPorEmpleado);
    }
}

// A worker met again later in the same run (another of its rows in the selection): its
// rows of the first time go, those of the second stay, the worker between keeps its own.
TEST_P(Historia, UnEmpleadoQueVuelveDejaSusUltimasFilas)
{
    for (const TablaHistoria& t : kTablas) {
        SCOPED_TRACE(t.tabla);
        const QString tabla = QString::fromLatin1(t.tabla);
        // Opened once for the whole sequence, so the second delete for A meets rows that were
        // appended since this same opening.
        H.Abrir();
        int corrida = 0;
        for (const TEmpleadoHistoria& e : {kEmpleadoA, kEmpleadoB, kEmpleadoA}) {
            H.Empleado = e;
            EXPECT_TRUE((H.*t.borrar)(18));
            t.agregar(H, 18, ++corrida);
        }
        // The values grow with the append's number: A keeps its third, B its second.
        const struct { TEmpleadoHistoria empleado; double valor; } esperados[] = {
            {kEmpleadoA, t.valorSegunda / 2 * 3}, {kEmpleadoB, t.valorSegunda}};
        // For the amounts this expects 300 for A and 200 for B; for NUM_DISU, 3 and 2.
        for (const auto& x : esperados) {
            const vx::RowSet valores = Server().Query(
                QStringLiteral("SELECT %1 FROM %2 WHERE COD_EMPL = :C AND TIP_REGI = 18").arg(t.columnaValor, tabla),
                {SqlParam{"C", QMetaType::LongLong, qint64(x.empleado.CodEmpl)}});
            ASSERT_EQ(valores.rows.size(), t.filasPorEmpleado) << x.empleado.CodEmpl;
            for (const QVariantList& fila : valores.rows)
                EXPECT_DOUBLE_EQ(fila.value(0).toDouble(), x.valor) << x.empleado.CodEmpl;
        }
        // A third set here would mean that A's first rows survived its second visit.
        EXPECT_EQ(Total(tabla), 2 * t.filasPorEmpleado);
    }
}

// A contract's concept rows in one go: the same rows as one by one, or none at all when
// one of them cannot go in (the caller then appends them one by one).
TEST_P(Historia, LasFilasDeConceptosJuntasTodasONinguna)
{
    const QStringList columnas{"COD_CONC", "MON_DEVE", "MON_PADE", "TIP_REGI", "TIP_PLAN"};
    // The values follow the order of columnas, position by position. Only the concept and MON_DEVE
    // vary, so a case can spoil either one.
    const auto fila = [](int concepto, const QVariant& monto) { return QVariantList{concepto, monto, 90.5, 18, "N"}; };
    H.Empleado = kEmpleadoB;
    // B's rows go in one by one and serve as the reference for A's, which go in together.
    for (int concepto : {121, 201})
        H.AgregarNmDhass(columnas, fila(concepto, 100.25));
    H.Empleado = kEmpleadoA;
    ASSERT_TRUE(H.AgregarNmDhassJuntas(columnas, {fila(121, 100.25), fila(201, 100.25)}));
    // COD_EMPL is used only in the filter and not selected, since it is the value that must differ
    // between the two workers. With the clock frozen even ACT_HORA has to agree.
    const QString todas = QStringLiteral(
        "SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, TIP_PLAN, COD_CONC,"
        " MON_DEVE, MON_PADE FROM NM_DHASS WHERE COD_EMPL = :C ORDER BY COD_CONC");
    const auto filas = [&](const TEmpleadoHistoria& e) {
        return Server().Query(todas, {SqlParam{"C", QMetaType::LongLong, qint64(e.CodEmpl)}}).rows;
    };
    EXPECT_EQ(filas(kEmpleadoA), filas(kEmpleadoB));
    // Two empty results would also compare equal, so the number of rows is checked apart.
    EXPECT_EQ(filas(kEmpleadoA).size(), 2);

    struct Caso
    {
        const char* nombre;
        QList<QVariantList> filas;
    };
    // In each case the first row uses a concept not stored yet and the second is what makes the
    // group fail. If the first were kept, the total checked below would rise above 4.
    const Caso casos[] = {
        {"una ya guardada", {fila(305, 1.0), fila(121, 1.0)}},
        {"una que no convierte", {fila(306, 1.0), fila(307, QStringLiteral("abc"))}},
        {"distintas columnas con valor", {fila(308, 1.0), fila(309, QVariant())}},
        {"de otro largo", {fila(310, 1.0), QVariantList{311}}},
    };
    H.AnotarError = [this](const QVariant& clave, const QString& mensaje) {
        Errores << LineaErrorCorrida(clave, mensaje);
    };
    H.Progreso = &Progreso;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_FALSE(H.AgregarNmDhassJuntas(columnas, c.filas));
        EXPECT_EQ(Total(QStringLiteral("NM_DHASS")), 4);
        // The refusal is told by the return value alone. The caller goes on to append the rows one
        // by one and reports there, so a report from here would appear twice.
        EXPECT_TRUE(Errores.isEmpty());
        EXPECT_TRUE(Progreso.Errores.isEmpty());
    }
}

TEST_P(Historia, LasFilasNuevasLlevanEmpleadoPeriodoYAuditoria)
{
    H.Empleado = kEmpleadoA;
    H.AgregarNmHiassBase(7);
    // One call each adds two concept rows and two suspension rows. Together with the summary rows
    // of A and B, each table ends with the two rows expected below.
    kTablas[1].agregar(H, 18, 1);
    kTablas[2].agregar(H, 15, 1);
    H.Empleado = kEmpleadoB; // without REL_EMPL
    H.AgregarNmHiassBase(7);

    const QDateTime ahora = vx::ToQDateTime(EncodeDate(2014, 6, 2) + EncodeTime(10, 30, 15, 0));
    struct Caso { const char* tabla; int filas; };
    for (const Caso& c : {Caso{"NM_HIASS", 2}, Caso{"NM_DHASS", 2}, Caso{"NM_DHSDN", 2}}) {
        SCOPED_TRACE(c.tabla);
        const vx::RowSet rows = Server().Query(
            QStringLiteral("SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA,"
                           " TIP_PLAN FROM %1 ORDER BY COD_EMPL").arg(QString::fromLatin1(c.tabla)));
        ASSERT_EQ(rows.rows.size(), c.filas);
        for (const QVariantList& f : rows.rows) {
            EXPECT_EQ(f[0].toString(), QStringLiteral("SUNAT01"));
            EXPECT_EQ(f[1].toDateTime(), ahora);
            EXPECT_EQ(f[2].toString(), QStringLiteral("A"));
            EXPECT_EQ(f[3].toInt(), 1);
            EXPECT_EQ(f[6].toDateTime(), vx::ToQDateTime(EncodeDate(2014, 5, 1)));
            EXPECT_EQ(f[7].toDateTime(), vx::ToQDateTime(EncodeDate(2014, 5, 31)));
            // For NM_HIASS the caller gave no plan: AgregarNmHiassBase fills in the N itself. In
            // the other two tables it comes from the lists passed in kTablas.
            EXPECT_EQ(f[8].toString(), QStringLiteral("N"));
        }
    }
    const vx::RowSet hiass = Server().Query(
        QStringLiteral("SELECT COD_EMPL, NRO_CONT, REL_EMPL, TIP_REGI FROM NM_HIASS ORDER BY COD_EMPL"));
    ASSERT_EQ(hiass.rows.size(), 2);
    EXPECT_EQ(hiass.rows[0][0].toLongLong(), 44120358);
    EXPECT_EQ(hiass.rows[0][1].toString(), QStringLiteral("1"));
    EXPECT_EQ(hiass.rows[0][2].toString(), QStringLiteral("DNI44120358"));
    EXPECT_EQ(hiass.rows[0][3].toInt(), 7);
    EXPECT_EQ(hiass.rows[1][0].toLongLong(), 45236781);
    EXPECT_EQ(hiass.rows[1][2].toString(), QString());
}

// Rows appended one after another, each after one of the values every new row carries has
// changed (or none): each row is stored with the values of its own moment.
TEST_P(Historia, CadaFilaLlevaLosValoresDeSuMomento)
{
    const vx::TDateTime reloj = EncodeDate(2014, 6, 2) + EncodeTime(10, 30, 15, 0);
    // One step: a change and the values its row must carry. Changes are not undone, so the
    // expected values are the state after all steps so far; from "otra hora" on, for example, the
    // time stays at 10:30:16.
    struct Paso
    {
        const char* nombre;
        std::function<void(TMgHistoriaSunat&)> cambio;
        const char* usuario;
        vx::TDateTime hora;
        qint64 empleado;
        const char* contrato;
        const char* relacion; // nullptr: no REL_EMPL
        vx::TDateTime inicio;
    };
    // "sin cambio" repeats the first row's values with nothing touched in between. The later steps
    // each change one thing, so a row that kept an old value points to the field that was not
    // taken over.
    const Paso pasos[] = {
        {"primera", [](TMgHistoriaSunat&) {}, "SUNAT01", reloj, 44120358, "1", "DNI44120358", EncodeDate(2014, 5, 1)},
        {"sin cambio", [](TMgHistoriaSunat&) {}, "SUNAT01", reloj, 44120358, "1", "DNI44120358", EncodeDate(2014, 5, 1)},
        {"otra hora",
         [](TMgHistoriaSunat&) { vx::SetClock([] { return EncodeDate(2014, 6, 2) + EncodeTime(10, 30, 16, 0); }); },
         "SUNAT01", reloj + EncodeTime(0, 0, 1, 0), 44120358, "1", "DNI44120358", EncodeDate(2014, 5, 1)},
        {"otro usuario", [](TMgHistoriaSunat& h) { h.ActUsua = QStringLiteral("SUNAT02"); }, "SUNAT02",
         reloj + EncodeTime(0, 0, 1, 0), 44120358, "1", "DNI44120358", EncodeDate(2014, 5, 1)},
        {"otro contrato", [](TMgHistoriaSunat& h) { h.Empleado.NroCont = QStringLiteral("2"); }, "SUNAT02",
         reloj + EncodeTime(0, 0, 1, 0), 44120358, "2", "DNI44120358", EncodeDate(2014, 5, 1)},
        {"otro empleado sin relación", [](TMgHistoriaSunat& h) { h.Empleado = kEmpleadoB; }, "SUNAT02",
         reloj + EncodeTime(0, 0, 1, 0), 45236781, "1", nullptr, EncodeDate(2014, 5, 1)},
        {"relación vacía", [](TMgHistoriaSunat& h) { h.Empleado.RelEmpl = QStringLiteral(""); }, "SUNAT02",
         reloj + EncodeTime(0, 0, 1, 0), 45236781, "1", "", EncodeDate(2014, 5, 1)},
        {"otro periodo", [](TMgHistoriaSunat& h) { h.FecInic = EncodeDate(2014, 5, 2); }, "SUNAT02",
         reloj + EncodeTime(0, 0, 1, 0), 45236781, "1", "", EncodeDate(2014, 5, 2)},
    };
    int concepto = 0;
    for (const Paso& p : pasos) {
        p.cambio(H);
        // Runs from 1 to 8 and serves as TIP_REGI in the summary and COD_CONC in the detail. It
        // keeps the keys apart, and sorting by it puts row i beside step i.
        ++concepto;
        // The structure number keeps the summary rows' keys apart.
        H.AgregarNmHiass({"TIP_REGI", "TIP_PLAN"}, {concepto, "N"});
        H.AgregarNmDhass({"TIP_REGI", "TIP_PLAN", "COD_CONC", "MON_DEVE", "MON_PADE"}, {18, "N", concepto, 1.0, 1.0});
    }
    for (const char* tabla : {"NM_HIASS", "NM_DHASS"}) {
        // REL_EMPL is checked only in the summary table. For NM_DHASS a literal NULL takes its
        // place in the select, so the column positions stay the same for both.
        const bool hiass = QByteArray(tabla) == "NM_HIASS";
        const vx::RowSet rows = Server().Query(
            QStringLiteral("SELECT ACT_USUA, ACT_HORA, COD_EMPL, NRO_CONT, FEC_INIC, %1 FROM %2 ORDER BY %3")
                .arg(QLatin1String(hiass ? "REL_EMPL" : "NULL"), QLatin1String(tabla),
                     QLatin1String(hiass ? "TIP_REGI" : "COD_CONC")));
        ASSERT_EQ(rows.rows.size(), int(std::size(pasos))) << tabla;
        for (int i = 0; i < rows.rows.size(); ++i) {
            const Paso& p = pasos[i];
            const QVariantList& f = rows.rows[i];
            SCOPED_TRACE(std::string(tabla) + ": " + p.nombre);
            EXPECT_EQ(f[0].toString(), QString::fromLatin1(p.usuario));
            EXPECT_EQ(f[1].toDateTime(), vx::ToQDateTime(p.hora));
            EXPECT_EQ(f[2].toLongLong(), p.empleado);
            EXPECT_EQ(f[3].toString(), QString::fromLatin1(p.contrato));
            EXPECT_EQ(f[4].toDateTime(), vx::ToQDateTime(p.inicio));
            if (hiass) {
                // Null and empty are told apart here: worker B without a relation must give NULL,
                // while the same worker with an empty text must give a value that is not null.
                EXPECT_EQ(f[5].isNull(), p.relacion == nullptr);
                if (p.relacion)
                    EXPECT_EQ(f[5].toString(), QString::fromLatin1(p.relacion));
            }
        }
    }
}

TEST_P(Historia, FilaRechazadaSeRegistraConElPrefijoYLaCorridaSigue)
{
    struct Caso
    {
        const char* nombre;
        QStringList columnas;
        QVariantList valores;
    };
    // The first case repeats the key of the row added below. The second uses structure 26, which
    // is free, so only the null TIP_PLAN can be the reason it is refused.
    const Caso casos[] = {
        {"clave repetida", {"TIP_REGI", "TIP_PLAN"}, {25, "N"}},
        {"columna obligatoria nula", {"TIP_REGI", "TIP_PLAN"}, {26, QVariant()}},
    };
    H.AnotarError = [this](const QVariant& clave, const QString& mensaje) {
        Errores << LineaErrorCorrida(clave, mensaje);
    };
    H.Progreso = &Progreso;
    H.Prefijo = QStringLiteral("Estructura 7: ");
    H.AgregarNmHiassBase(25); // the row the repeated key collides with
    int esperadas = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Errores.clear();
        Progreso.Errores.clear();
        // A refused summary row is reported and skipped without an exception, while a refused
        // concept row throws to the caller, as a later test checks.
        ASSERT_NO_THROW(H.AgregarNmHiass(c.columnas, c.valores));
        // The refused row must not stay in edit: the dataset has to be back in browse state for
        // the next append.
        EXPECT_EQ(H.SClntNmHiass->State(), dsBrowse);
        ASSERT_EQ(Progreso.Errores.size(), 1);
        const QString mensaje = Progreso.Errores[0];
        EXPECT_FALSE(mensaje.isEmpty());
        EXPECT_FALSE(mensaje.startsWith(QStringLiteral("Estructura")));
        // The same message goes two ways: bare to the progress, and to the log behind the employee
        // code and Prefijo.
        EXPECT_EQ(Errores, QStringList(QStringLiteral("44120358:  Estructura 7: ") + mensaje));
        EXPECT_EQ(Total(QStringLiteral("NM_HIASS")), esperadas);

        H.AgregarNmHiassBase(14); // the next row goes in
        ++esperadas;
        EXPECT_EQ(Filas(QStringLiteral("NM_HIASS"), kEmpleadoA, H.FecInic, 14), 1);
        EXPECT_EQ(Errores.size(), 1);
        // Removes the row just added, so that the next case can add structure 14 again without
        // colliding with it.
        ASSERT_TRUE(H.BorrarNmHiass(14));
        --esperadas;
    }
}

// AnotarError and Progreso are left unset here, so both must be optional when a row is refused.
TEST_P(Historia, SinRegistroNiProgresoLaFilaRechazadaSeOmiteEnSilencio)
{
    H.AgregarNmHiassBase(25);
    ASSERT_NO_THROW(H.AgregarNmHiassBase(25));
    EXPECT_EQ(H.SClntNmHiass->State(), dsBrowse);
    H.AgregarNmHiassBase(26);
    EXPECT_EQ(Total(QStringLiteral("NM_HIASS")), 2);
}

// What the frame's per-employee handler catches; the failed row is dropped, so the next
// append does not carry it along.
TEST_P(Historia, ErroresAlAgregarLleganAlLlamadorYNoDejanFilaAMedias)
{
    struct Caso
    {
        const char* nombre;
        std::function<void()> agregar;
    };
    // The first three fail on the lists given: an unknown column, a text for a number, and two
    // columns with one value. In the last, the first row goes in and the second, with the same
    // key, is refused by the server.
    const Caso casos[] = {
        {"columna desconocida", [&] { H.AgregarNmHiass({"TIP_REGI", "TIP_PLAN", "NO_EXISTE"}, {7, "N", 1}); }},
        {"valor que no convierte", [&] { H.AgregarNmDhass({"TIP_REGI", "TIP_PLAN", "COD_CONC"}, {18, "N", "abc"}); }},
        {"listas de distinto tamaño", [&] { H.AgregarNmDhsdn({"TIP_REGI", "TIP_PLAN"}, {15}); }},
        {"detalle rechazado", [&] {
             H.AgregarNmDhass({"TIP_REGI", "TIP_PLAN", "COD_CONC"}, {18, "N", 121});
             H.AgregarNmDhass({"TIP_REGI", "TIP_PLAN", "COD_CONC"}, {18, "N", 121});
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_THROW(c.agregar(), vx::EVxError);
        for (SClientDataSet* ds : {H.SClntNmHiass.get(), H.SClntNmDhass.get(), H.SClntNmDhsdn.get()})
            EXPECT_EQ(ds->State(), dsBrowse) << ds->Name().toStdString();
    }
    H.AgregarNmHiassBase(8);
    H.AgregarNmDhass({"TIP_REGI", "TIP_PLAN", "COD_CONC"}, {19, "N", 201});
    EXPECT_EQ(Total(QStringLiteral("NM_HIASS")), 1);
    // One row is concept 121, stored before its duplicate was refused, and the other is concept
    // 201 just added. The row with "abc" left nothing behind.
    EXPECT_EQ(Total(QStringLiteral("NM_DHASS")), 2);
    EXPECT_EQ(Total(QStringLiteral("NM_DHSDN")), 0);
}

// A row written by another program with the period's dates is found by the delete: the
// dates are bound as dates, not as day numbers.
TEST_P(Historia, ElBorradoEncuentraLasFechasGuardadas)
{
    Server().Execute(QStringLiteral("INSERT INTO NM_HIASS (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI,"
                                    " TIP_PLAN) VALUES (:E, :C, :N, :I, :F, 12, 'N')"),
                     {SqlParam{"E", QMetaType::Int, 1}, SqlParam{"C", QMetaType::LongLong, qint64(44120358)},
                      SqlParam{"N", QMetaType::QString, QStringLiteral("1")},
                      SqlParam{"I", QMetaType::QDateTime, vx::ToQDateTime(EncodeDate(2014, 5, 1))},
                      SqlParam{"F", QMetaType::QDateTime, vx::ToQDateTime(EncodeDate(2014, 5, 31))}});
    ASSERT_EQ(Total(QStringLiteral("NM_HIASS")), 1);
    EXPECT_TRUE(H.BorrarNmHiass(12));
    EXPECT_EQ(Total(QStringLiteral("NM_HIASS")), 0);
}

TEST_P(Historia, BorradoQueNoCorreDaFalso)
{
    // This server stands for a failing statement; sinConexion below was never given a connection
    // at all. Both must answer false and not throw.
    vx::TAppServer cerrado; // never opened: the statement cannot run
    SDCOMConnection sinBase;
    sinBase.SetAppServer(&cerrado);
    TMgHistoriaSunat h;
    h.Conectar(&sinBase);
    h.Empleado = kEmpleadoA;
    EXPECT_FALSE(h.BorrarNmHiass(7));
    TMgHistoriaSunat sinConexion;
    EXPECT_FALSE(sinConexion.BorrarNmDhass(18));
}

} // namespace

// One run of structure 18 over many workers as the writers call the history, with what a
// batch must keep as it was: a worker met again, workers without REL_EMPL, a concept row and
// a summary row the server refuses, and suspensions (rows whose refusal the caller handles).
void CorridaDeMuchos(TMgHistoriaSunat& h, int corrida)
{
    const QStringList columnas{"COD_CONC", "MON_DEVE", "MON_PADE", "TIP_REGI", "TIP_PLAN"};
    QList<int> trabajadores;
    for (int i = 0; i < 300; ++i)
        trabajadores << i;
    // The list has 301 entries: worker 150 comes at its own place and again between 179 and 180,
    // with thirty others handled since the first time.
    trabajadores.insert(180, 150); // met again, after others
    QSet<int> vistos;
    for (int i : trabajadores) {
        // Met again with other concepts: only the last time's may stay.
        const int otra = vistos.contains(i) ? 10 : 0;
        vistos.insert(i);
        // Every third worker, starting with 0, has a null relation, so rows with and without
        // REL_EMPL mix within one batch.
        h.Empleado = TEmpleadoHistoria{1, 70000.0 + i, QStringLiteral("1"),
                                       i % 3 ? QStringLiteral("R%1").arg(i) : QString()};
        // The deletes come before the appends for each worker. On the second visit of 150 they
        // must also take the rows of the first, which in a batch may not have been written yet.
        h.BorrarNmDhass(18);
        h.BorrarNmHiass(18);
        h.AgregarNmHiassBase(18);
        if (corrida == 2 && i == 250)
            h.AgregarNmHiassBase(18); // refused: the worker's summary row is there already
        QList<QVariantList> filas;
        // One to four concepts by i % 4. Worker 150 gets three: 121 to 123 the first time and 131
        // to 133 the second, so leftovers would show as extra rows and not as repeated keys.
        for (int k = 0; k < 1 + i % 4; ++k)
            filas << QVariantList{121 + otra + k, 10.0 * corrida + i, i % 5 ? 7.5 : 0.0, 18, "N"};
        if (corrida == 2 && i == 12)
            filas << filas.constFirst(); // refused: the same concept twice
        // As the ".rem" writer: together, or one by one with each refusal logged.
        if (!h.AgregarNmDhassJuntas(columnas, filas))
            for (const QVariantList& fila : std::as_const(filas))
                try {
                    // Worker 12 has one concept, so its list holds the same row twice: the first
                    // goes in here and the second throws. The loop carries on after the catch, so
                    // a refusal costs only its own row.
                    h.AgregarNmDhass(columnas, fila);
                } catch (const std::exception& e) {
                    // The caller must have set AnotarError and Progreso before the run, since they
                    // are used here without a check.
                    h.AnotarError(h.Empleado.CodEmpl, h.Prefijo + QString::fromUtf8(e.what()));
                    h.Progreso->UltimoError(QString::fromUtf8(e.what()));
                }
        // True for workers 5, 102, 199 and 296.
        if (i % 97 == 5) {
            h.BorrarNmDhsdn(15);
            h.AgregarNmDhsdn({"TIP_REGI", "TIP_PLAN", "TIP_SURL", "FEC_INIS", "NUM_DISU"},
                             {15, "N", "07", vx::ToQDateTime(EncodeDate(2014, 5, 3)), corrida});
        }
    }
}

// The three tables whole, every value with its type, in key order.
QStringList Contenido(vx::TAppServer& servidor)
{
    QStringList filas;
    const char* consultas[] = {
        "SELECT * FROM NM_HIASS ORDER BY COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, TIP_PLAN",
        "SELECT * FROM NM_DHASS ORDER BY COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, TIP_PLAN, COD_CONC",
        "SELECT * FROM NM_DHSDN ORDER BY COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_REGI, TIP_PLAN, TIP_SURL,"
        " FEC_INIS"};
    for (const char* consulta : consultas)
        for (const QVariantList& fila : servidor.Query(QString::fromLatin1(consulta)).rows) {
            // The type name goes with each value, so a number stored with another type shows as a
            // difference even if it prints the same.
            QStringList valores;
            for (const QVariant& v : fila)
                valores << QString::fromLatin1(v.typeName()) + QLatin1Char('=') + v.toString();
            filas << valores.join(QLatin1Char('|'));
        }
    return filas;
}

// Runs the same work twice, row by row and then in a batch, and compares the tables, the log and
// the progress messages. The row by row result is the reference.
TEST_P(Historia, EnLotesLasMismasFilasYLosMismosRechazosQueUnaAUna)
{
    H.AnotarError = [this](const QVariant& clave, const QString& mensaje) {
        Errores << LineaErrorCorrida(clave, mensaje);
    };
    H.Progreso = &Progreso;
    struct Resultado
    {
        QStringList filas, log, errores;
    } resultados[2];
    for (int enLote : {0, 1}) {
        for (const char* tabla : {"NM_HIASS", "NM_DHASS", "NM_DHSDN"})
            Server().Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabla));
        H.Abrir();
        H.Prefijo = QStringLiteral("Estructura 18: ");
        // Written without a batch in both rounds, so the second run's deletes have stored rows to
        // remove. What it reported is cleared afterwards.
        CorridaDeMuchos(H, 1); // the period's earlier history
        Errores.clear();
        Progreso.Errores.clear();
        {
            vx::UnitOfWork transaccion(Server());
            if (enLote)
                H.IniciarLote();
            CorridaDeMuchos(H, 2);
            // Writing comes before ending, because TerminarLote drops what is still pending, and
            // both come before the commit. In the first round no batch was started, and these
            // calls must change nothing.
            H.EscribirLote();
            H.TerminarLote();
            transaccion.Commit();
        }
        resultados[enLote] = {Contenido(Server()), Errores, Progreso.Errores};
    }
    // Joined into one text, so that a failure shows the lines that differ.
    const auto texto = [](const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); };
    EXPECT_EQ(texto(resultados[1].filas), texto(resultados[0].filas));
    EXPECT_EQ(texto(resultados[1].log), texto(resultados[0].log));
    EXPECT_EQ(texto(resultados[1].errores), texto(resultados[0].errores));
    // 300 workers: a summary row each, 1 to 4 concepts, 4 with a suspension; two refusals.
    EXPECT_EQ(resultados[0].filas.size(), 300 + 75 * (1 + 2 + 3 + 4) + 4);
    EXPECT_EQ(resultados[0].log.size(), 2);
}

// Nothing of a batch is in the tables before it is written, and what was not written when it
// ends is dropped.
TEST_P(Historia, UnLoteEscribeAlFinal)
{
    H.IniciarLote();
    for (const TEmpleadoHistoria& e : {kEmpleadoA, kEmpleadoB}) {
        H.Empleado = e;
        // Within a batch the delete also answers true, although nothing has reached the server
        // yet.
        EXPECT_TRUE(H.BorrarNmHiass(18));
        H.AgregarNmHiassBase(18);
    }
    EXPECT_EQ(Total(QStringLiteral("NM_HIASS")), 0);
    H.EscribirLote();
    EXPECT_EQ(Total(QStringLiteral("NM_HIASS")), 2);
    H.Empleado = kEmpleadoA;
    // This delete is pending when the batch ends, so it is dropped. The later EscribirLote has
    // nothing to write and A's row stays, which keeps the total at 2.
    H.BorrarNmHiass(18);
    H.TerminarLote();
    H.EscribirLote();
    EXPECT_EQ(Total(QStringLiteral("NM_HIASS")), 2);
}

// The TEST_P cases above run only once the suite is instantiated; this does it for the database
// engines.
VX_INSTANTIATE_ENGINES(Historia);
