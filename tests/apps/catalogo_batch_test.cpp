// vexora-batch definitions catalog and import --catalog as processes (SQLite and PostgreSQL):
// the catalogue found with no configuration, brought into the demo's bank company emptied of
// its definitions, and run: the same bytes as the golden files.
#include "apps/support/EjecutarBatch.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Runs the vexora-batch program as a separate process and judges it by exit code, printed text,
// database rows and bytes on disk. One test lists the catalogue; the other imports it whole into
// company 5, completes the charge accounts, runs each definition and compares the file with its
// golden copy. Batch points the calls of one test at the same database and temporary root, so each
// step builds on what the earlier ones left: import first, then accounts, then runs.
class CatalogoBatch : public vx::test::DemoDatabaseTest
{
protected:
    TSalidaBatch Batch(const QStringList& argumentos)
    {
        return EjecutarBatch(argumentos + QStringList{"--db", Database().Address(), "--root", FRaiz.path()}, 240000);
    }
    int Definiciones(int empresa)
    {
        // COUNT(*) gives one row even when nothing matches, so first() has a row to read and an
        // empty company yields 0.
        return Server()
            .Query(QStringLiteral("SELECT COUNT(*) FROM NM_CABAN WHERE COD_EMPR = :E"),
                   {{QStringLiteral("E"), QMetaType::Int, empresa}})
            .rows.first()
            .value(0)
            .toInt();
    }
    QTemporaryDir FRaiz;
};

TEST_P(CatalogoBatch, ListaElCatalogoDeLaCarpetaDelPrograma)
{
    // Calls EjecutarBatch directly because the listing has to work without --db or --root, which
    // Batch would add.
    const TSalidaBatch r = EjecutarBatch({"definitions", "catalog"});
    ASSERT_EQ(r.codigo, 0) << r.errores.toStdString();
    // canonicalPath resolves the "/.." and symbolic links, to match the resolved path the program
    // prints. For a folder that does not exist it returns an empty string, and the comparison
    // below would then fail.
    const QString carpeta = QDir(QStringLiteral(VX_TESTS_DIR "/../catalogo")).canonicalPath();
    EXPECT_TRUE(r.salida.startsWith(QStringLiteral("Catálogo de definiciones: %1\n").arg(carpeta))) << r.salida.toStdString();
    // Looked up with contains, so the order of the listing is left open. Four of the entries are
    // pinned in full, one of them a draft (borrador), and the total line accounts for the rest.
    for (const char* linea : {"  bcp-haberes  101 \"BCP HABERES (TELECREDITO)\" (BAN)\n",
                              "  bbva-cts  104 \"BBVA CTS (NET CASH)\" (AFC)\n",
                              "  afpnet-aportes  105 \"AFPNET PLANILLA DE APORTES (TEXTO 141)\" (AFP)\n",
                              "  banbif-haberes-por-confirmar-con-el-banco  113 \"BANBIF HAB POR CONFIRMAR CON EL BANCO\" "
                              "(BAN), borrador\n",
                              "Definiciones en el catálogo: 8\n"})
        EXPECT_TRUE(r.salida.contains(QString::fromUtf8(linea))) << linea;
}

TEST_P(CatalogoBatch, ImportadoEnUnaEmpresaVaciaEscribeLosArchivosDeReferencia)
{
    // Company 5 has to start without definitions: that is what makes all eight come out as
    // "nuevas" below and lets the counts of 8 and 9 stand for the imports of this test alone.
    Server().Execute(QStringLiteral("DELETE FROM NM_DEBAN WHERE COD_EMPR = 5"));
    Server().Execute(QStringLiteral("DELETE FROM NM_CABAN WHERE COD_EMPR = 5"));
    const QStringList nombres = {"bcp-haberes", "bcp-cts", "bbva-haberes", "bbva-cts", "afpnet-aportes",
                                 "interbank-haberes-por-confirmar-con-el-banco",
                                 "scotiabank-haberes-por-confirmar-con-el-banco",
                                 "banbif-haberes-por-confirmar-con-el-banco"};
    // The names follow --catalog as plain arguments, where a file import would have its paths.
    // Batch adds its own options after them.
    const TSalidaBatch importa =
        Batch(QStringList{"definitions", "import", "--company", "5", "--catalog"} + nombres);
    ASSERT_EQ(importa.codigo, 0) << importa.salida.toStdString() << importa.errores.toStdString();
    // A missing charge account is only a warning at import: the definition is stored and the exit
    // code stays 0. The refusal comes later, when the definition is run.
    EXPECT_TRUE(importa.salida.contains(
        QStringLiteral("catálogo bcp-haberes: nueva: definición 101 \"BCP HABERES (TELECREDITO)\" de la empresa 5\n"
                       "  Aviso: Cabecera: falta la cuenta de cargo de la empresa (CTA_CARG); el archivo no se podrá "
                       "generar hasta completarla.\n")))
        << importa.salida.toStdString();
    EXPECT_TRUE(importa.salida.endsWith(
        QStringLiteral("Definiciones importadas a la empresa 5: 8 nuevas, 0 reemplazadas, 0 idénticas (sin cambios).\n")));
    EXPECT_EQ(Definiciones(5), 8);

    // One run and its expected result. A null cargo marks a definition that can be run as
    // imported; otherwise the run must first fail for want of the account.
    struct TCorrida
    {
        const char* tipo;
        const char* nominas;
        const char* item;
        const char* archivo;
        const char* golden;
        const char* cargo;   // the charge account the company completes
    };
    const TCorrida corridas[] = {
        {"BANCOS", "N", "101", "BCP_HABERES.TXT", "bcp_haberes.txt", "1911000152155"},
        {"CTS", "C", "102", "BCP_CTS.TXT", "bcp_cts.txt", "1911000152155"},
        {"BANCOS", "N", "103", "BBVAHABE.TXT", "bbva_haberes.txt", "00110987650100112233"},
        {"CTS", "C", "104", "BBVACTS.TXT", "bbva_cts.txt", "00110987650100112233"},
        {"AFP.Net", "N", "105", "AFPNET.TXT", "afpnet_texto.txt", nullptr},
        {"BANCOS", "N", "111", "IBK_HABERES.TXT", "interbank_haberes.txt", nullptr},
        {"BANCOS", "N", "112", "SCOTIA_HABERES.TXT", "scotiabank_haberes.txt", nullptr},
        {"BANCOS", "N", "113", "BANBIF_HABERES.TXT", "banbif_haberes.txt", nullptr},
    };
    // The file names in the table all differ, so under the shared root a file found at ruta cannot
    // come from an earlier turn of the loop.
    for (const TCorrida& c : corridas) {
        SCOPED_TRACE(c.golden);
        const QStringList run = {"run",       "--company", "5",          "--kind",       c.tipo,   "--items",
                                 c.item,      "--from",    "2026-11-01", "--to",         "2026-11-30",
                                 "--pay-date", "2026-11-28", "--payroll", c.nominas, "--quiet"};
        const QString ruta = FRaiz.path() + QStringLiteral("/Ruda/nm/wrk/") + QString::fromLatin1(c.archivo);
        if (c.cargo) {
            // Without the company's account the bank's file is not written at all.
            const TSalidaBatch sinCuenta = Batch(run);
            // This run has to come before the UPDATE: once the account is stored the same
            // arguments succeed, and the refusal could no longer be seen. Exit code 3 is neither
            // the 0 of a good run nor the 2 of unusable arguments.
            EXPECT_EQ(sinCuenta.codigo, 3) << sinCuenta.salida.toStdString();
            EXPECT_FALSE(QFile::exists(ruta));
            Server().Execute(QStringLiteral("UPDATE NM_CABAN SET CTA_CARG = :CTA WHERE COD_EMPR = 5 AND COD_MAGN = :MAGN"),
                             {{QStringLiteral("CTA"), QMetaType::QString, QString::fromLatin1(c.cargo)},
                              {QStringLiteral("MAGN"), QMetaType::Int, QString::fromLatin1(c.item).toInt()}});
        }
        // The arguments are the same as in the refused run, so where an account was missing the
        // stored CTA_CARG is the only thing that changed.
        const TSalidaBatch r = Batch(run);
        EXPECT_EQ(r.codigo, 0) << r.salida.toStdString() << r.errores.toStdString();
        QByteArray bytes = BytesDe(ruta);
        QByteArray golden = BytesDe(QStringLiteral(VX_TESTS_DIR "/engine/golden/") + QString::fromLatin1(c.golden));
        // Two empty arrays would compare equal, so an empty result must stop the test before the
        // comparison with the golden file.
        ASSERT_FALSE(bytes.isEmpty());
        // The QByteArray makes this a comparison of text; between two const char* the == would
        // compare addresses.
        if (QByteArray(c.item) == "111") {
            // Interbank's header carries the moment of sending (41-54): the clock's, not the golden's.
            ASSERT_GE(bytes.size(), 54);
            // Positions 41 to 54 counted from one are indexes 40 to 53, 14 bytes. Each is checked
            // to be a digit before '#' covers it in both arrays, since the mask would hide a wrong
            // character. The lengths and all other bytes are still compared.
            for (int i = 40; i < 54; ++i) {
                EXPECT_TRUE(bytes.at(i) >= '0' && bytes.at(i) <= '9');
                bytes[i] = golden[i] = '#';
            }
        }
        EXPECT_EQ(bytes, golden);
    }

    // --as gives one definition another code; it names one definition only.
    const TSalidaBatch otra = Batch({"definitions", "import", "--company", "5", "--catalog", "bbva-haberes", "--as", "7"});
    EXPECT_EQ(otra.codigo, 0) << otra.errores.toStdString();
    EXPECT_TRUE(otra.salida.startsWith(QStringLiteral("catálogo bbva-haberes: nueva: definición 7 \"BBVA HABERES (NET CASH)\""))) << otra.salida.toStdString();
    struct TCaso { QStringList argumentos; const char* error; };
    // Arguments that cannot be carried out: each must give exit code 2 and exactly this text on
    // the error output, so a changed wording or an added line fails too.
    const TCaso imposibles[] = {
        {{"definitions", "import", "--catalog", "bcp-haberes", "bcp-cts", "--as", "8"},
         "vexora-batch: --as da el código de una sola definición: nombre solo una.\n"},
        {{"definitions", "import", "--catalog", "bcp-haberes", "--as", "0"},
         "vexora-batch: --as espera un código de magnético de 1 a 32767, no \"0\".\n"},
        {{"definitions", "check", "--catalog"}, "vexora-batch: --catalog solo vale con definitions import.\n"},
        {{"definitions", "import", "--catalog", "hsbc-haberes"},
         "vexora-batch: El catálogo no tiene la definición \"hsbc-haberes\" (tiene: afpnet-aportes, "
         "banbif-haberes-por-confirmar-con-el-banco, bbva-cts, bbva-haberes, bcp-cts, bcp-haberes, "
         "interbank-haberes-por-confirmar-con-el-banco, scotiabank-haberes-por-confirmar-con-el-banco).\n"},
    };
    for (const TCaso& c : imposibles) {
        const TSalidaBatch r = Batch(c.argumentos);
        EXPECT_EQ(r.codigo, 2) << c.argumentos.join(' ').toStdString();
        EXPECT_EQ(r.errores, QString::fromUtf8(c.error)) << c.argumentos.join(' ').toStdString();
    }
    // The eight of the first import plus code 7 make 9; the refused calls added nothing to company
    // 5.
    EXPECT_EQ(Definiciones(5), 9);
}

// A TEST_P runs only once its suite is instantiated; this supplies the database engines as the
// parameter.
VX_INSTANTIATE_ENGINES(CatalogoBatch);

} // namespace
