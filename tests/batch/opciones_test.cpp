// The runner's options as a run session: what each option chooses and what is chosen for the
// user when an option is left out.
#include "batch/UDriverBatch.h"

#include "host/runtime/VxDateTime.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

const QStringList kPeriodo = {"run", "--from", "2026-11-01", "--to", "2026-11-30"};

// The extra options follow a fixed November 2026 run, so each test names only what it is about.
// The text goes through the real parser before it becomes a session.
TSesionCorrida Sesion(const QStringList& extra)
{
    return SesionDeOpciones(LeerOpcionesBatch(kPeriodo + extra));
}

} // namespace

TEST(OpcionesBatch, CadaOpcionEligeLoSuyo)
{
    const TSesionCorrida s =
        Sesion({"--kind", "bancos", "--company", "2", "--user", "ANA", "--items", "3,1", "--payroll", "e,n",
                "--source", "a", "--group", "4", "--employees", "101,102", "--pay-date", "2026-11-28"});
    // The kind is typed in lower case and comes out as the short code: bancos gives BAN.
    EXPECT_EQ(s.Tipo, QStringLiteral("BAN"));
    EXPECT_EQ(s.Empresa, 2);
    EXPECT_EQ(s.Usuario, QStringLiteral("ANA"));
    // The items keep the order they were typed in; 3,1 is not sorted to 1,3.
    EXPECT_EQ(s.Items, (QStringList{"3", "1"}));
    // The separate letters are joined and raised to upper case: e,n becomes EN.
    EXPECT_EQ(s.Nominas, QStringLiteral("EN"));
    EXPECT_EQ(s.FntData, QStringLiteral("A"));
    EXPECT_EQ(s.Grupo, QStringLiteral("4"));
    EXPECT_EQ(s.Empleados, (QList<qint64>{101, 102}));
    EXPECT_EQ(s.FecInic, vx::FromQDate(QDate(2026, 11, 1)));
    EXPECT_EQ(s.FecFina, vx::FromQDate(QDate(2026, 11, 30)));
    EXPECT_EQ(s.FecApli, vx::FromQDate(QDate(2026, 11, 28)));
}

TEST(OpcionesBatch, LoQueNoSeDiceEsLoQueLaVentanaPropone)
{
    // The kind as typed, then the code, payroll letters and data source expected when nothing else
    // is given.
    struct Caso
    {
        const char* tipo;
        const char* codigo;
        const char* nominas;
        const char* fuente;
    };
    // The defaults depend on the kind: CTS takes code AFC and payroll C, while SUNAT has no
    // payroll and reads source A instead of P.
    for (const Caso& c : {Caso{"BANCOS", "BAN", "N", "P"}, Caso{"CTS", "AFC", "C", "P"}, Caso{"AFP.Net", "AFP", "N", "P"},
                          Caso{"SUNAT", "SUNAT", "", "A"}}) {
        const TSesionCorrida s = Sesion({"--kind", c.tipo});
        EXPECT_EQ(s.Tipo, QString::fromLatin1(c.codigo)) << c.tipo;
        EXPECT_EQ(s.Nominas, QString::fromLatin1(c.nominas)) << c.tipo;
        EXPECT_EQ(s.FntData, QString::fromLatin1(c.fuente)) << c.tipo;
        EXPECT_EQ(s.Usuario, QStringLiteral("BATCH")) << c.tipo;
        EXPECT_EQ(s.FecApli, vx::Date()) << c.tipo << ": the payment date a new row proposes";
        EXPECT_TRUE(s.Items.isEmpty()) << c.tipo << ": --items all is the kind's list";
    }
    // Options that SUNAT alone is tested with; the process letter is raised to upper case too, p
    // to P.
    const TSesionCorrida sunat = Sesion({"--kind", "SUNAT", "--process", "p", "--report11", "3", "--report12", "1",
                                         "--provision", "2"});
    EXPECT_EQ(sunat.Proceso, QStringLiteral("P"));
    EXPECT_EQ(sunat.CodigoReporte11, QStringLiteral("3"));
    EXPECT_EQ(sunat.OpcionReporte12, 1);
    EXPECT_EQ(sunat.Provision.toInt(), 2);
}

// The question is asked of the raw arguments, with no session built, so it has to recognise the
// options by itself.
TEST(OpcionesBatch, SoloLosReportesQueDibujanPidenQtGui)
{
    EXPECT_FALSE(TDriverBatch::PideReportesQueDibujan(kPeriodo + QStringList{"--kind", "BANCOS", "--register"}));
    EXPECT_FALSE(TDriverBatch::PideReportesQueDibujan({"definitions", "export", "/tmp/x"}));
    // An option may carry its value after an equals sign or as the next argument; both spellings
    // must be recognised.
    EXPECT_TRUE(TDriverBatch::PideReportesQueDibujan(kPeriodo + QStringList{"--errors=/tmp/e.pdf"}));
    EXPECT_TRUE(TDriverBatch::PideReportesQueDibujan(kPeriodo + QStringList{"--xlsx", "/tmp/l.xlsx"}));
}
