// vexora-batch --kind SUNAT as schedulers call it: every PLAME and T-REGISTRO structure of the
// demo company, through the window's own Accept, compared on their bytes with the golden
// files the structures' own tests keep.
#include "apps/support/EjecutarBatch.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QByteArray Golden(const QString& nombre)
{
    return BytesDe(QStringLiteral(VX_TESTS_DIR "/sunat/golden/") + nombre);
}

TEST(SunatBatch, CadaEstructuraDeLaEmpresaDeDemostracionEsSuArchivoGolden)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const TSalidaBatch creada = EjecutarBatch({"init-db", "--demo", "--root", raiz.path(), "--quiet"});
    ASSERT_EQ(creada.codigo, 0) << creada.errores.toStdString();

    const QStringList periodo = {"--from", "2026-11-01", "--to", "2026-11-30", "--quiet"};
    // What a killed run left beside a file goes with the next run.
    const QString resto = raiz.path() + QStringLiteral("/Ruda/nm/wrk/SUNAT/.RP_20604128731.ide.vxtmp.Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(resto).path()));
    {
        QFile f(resto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("restos");
    }
    // The dependants' files carry the day of the run (the day they are sent).
    const QString dia = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    const TSalidaBatch plame = EjecutarBatch(QStringList{"run", "--root", raiz.path(), "--kind", "SUNAT", "--process", "P",
                                                 "--items", "all", "--provision", "2"} + periodo);
    // The demo keeps one worker out of the SUNAT worker parameters on purpose.
    EXPECT_EQ(plame.codigo, 1) << plame.salida.toStdString() << plame.errores.toStdString();
    EXPECT_FALSE(QFile::exists(resto));
    const TSalidaBatch registro = EjecutarBatch(QStringList{"run", "--root", raiz.path(), "--kind", "SUNAT", "--process", "T",
                                                    "--items", "all", "--report11", "1"} + periodo);
    EXPECT_EQ(registro.codigo, 1) << registro.salida.toStdString() << registro.errores.toStdString();

    const QString sunat = raiz.path() + QStringLiteral("/Ruda/nm/wrk/SUNAT/");
    const QString plameBase = QStringLiteral("060120261120604128731");
    const QString rp = QStringLiteral("RP_20604128731");
    const std::pair<QString, const char*> archivos[] = {
        {plameBase + ".ps4", "plame_07.ps4"},      {plameBase + ".or5", "plame_12.or5"},
        {plameBase + ".jor", "plame_14.jor"},      {plameBase + ".snl", "plame_15.snl"},
        {plameBase + ".rem", "estructura18.rem"},  {plameBase + ".pen", "estructura19.pen"},
        {plameBase + ".4ta", "plame_20.4ta"},      {plameBase + ".for", "estructura21.for"},
        {plameBase + ".pte", "estructura22.pte"},  {plameBase + ".tas", "estructura25.tas"},
        {plameBase + ".toc", "estructura26.toc"},  {plameBase + ".poc", "estructura27.poc"},
        {plameBase + ".sec", "estructura28.sec"},  {rp + ".esp", "estructura1.esp"},
        {rp + ".edd", "estructura2.edd"},          {rp + ".ldd", "estructura2.ldd"},
        {rp + ".med", "estructura3.med"},          {rp + ".ide", "estructura04.ide"},
        {rp + ".tra", "estructura05.tra"},         {rp + ".pen", "estructura6.pen"},
        {rp + ".pfl", "estructura9.pfl"},          {rp + ".ter", "estructura10.ter"},
        {rp + ".per", "estructura11-altas.per"},   {rp + ".est", "estructura17.est"},
        {rp + ".lug", "estructura23.lug"},         {rp + ".edu", "estructura29.edu"},
        {rp + ".cta", "estructura30.cta"},
        {"RD_20604128731_" + dia + "_ALTA.TXT", "estructura13.txt"},
        {"RD_20604128731_" + dia + "_BAJA.TXT", "estructura24_BAJA.txt"},
    };
    for (const auto& [archivo, golden] : archivos) {
        SCOPED_TRACE(golden);
        const QByteArray esperado = Golden(QString::fromLatin1(golden));
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_EQ(BytesDe(sunat + archivo), esperado);
        EXPECT_TRUE(plame.salida.contains(sunat + archivo) || registro.salida.contains(sunat + archivo));
    }
    QStringList escritos = QDir(sunat).entryList(QDir::Files);
    escritos.removeAll(QStringLiteral("Validacion_SUNAT.txt"));
    EXPECT_EQ(escritos.size(), int(std::size(archivos))) << escritos.join(' ').toStdString();
}

} // namespace

namespace {

// A company without an 11-digit RUC: the SUNAT run does not start (exit 2, a Spanish
// message), and no SUNAT file or folder is written.
TEST(SunatBatch, SinRucDeLaEmpresaNoSeEscribeNadaYTerminaEnDos)
{
    const struct
    {
        const char* caso;
        const char* nit;   // SQL value
    } casos[] = {{"sin RUC", "NULL"}, {"RUC corto", "2060412873"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir raiz;
        ASSERT_TRUE(raiz.isValid());
        const TSalidaBatch creada = EjecutarBatch({"init-db", "--demo", "--root", raiz.path(), "--quiet"});
        ASSERT_EQ(creada.codigo, 0) << creada.errores.toStdString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ruc"));
            db.setDatabaseName(raiz.path() + QStringLiteral("/Datos/vexora.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE GN_EMPRE SET NIT_EMPR = %1 WHERE COD_EMPR = 1")
                                   .arg(QString::fromLatin1(c.nit))));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ruc"));
        for (const char* proceso : {"P", "T"}) {
            const TSalidaBatch r = EjecutarBatch({"run", "--root", raiz.path(), "--kind", "SUNAT", "--process", proceso,
                                                  "--items", "all", "--provision", "2", "--from", "2026-11-01", "--to",
                                                  "2026-11-30", "--quiet"});
            EXPECT_EQ(r.codigo, 2) << r.salida.toStdString() << r.errores.toStdString();
            EXPECT_TRUE((r.salida + r.errores).contains(QStringLiteral("RUC"))) << r.errores.toStdString();
            EXPECT_FALSE(QDir(raiz.path() + QStringLiteral("/Ruda/nm/wrk/SUNAT")).exists());
        }
    }
}

} // namespace

namespace {

// Both SUNAT processes of the demo company, as a payroll clerk runs them, then the check over
// the SUNAT folder: SUNAT's own structures find nothing in the files (warnings included), and
// the workers the demo keeps faulty on purpose are reported as not included, each with its
// reason.
TEST(SunatBatch, LosArchivosDeLaEmpresaDeDemostracionPasanLaRevisionSinHallazgos)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const TSalidaBatch creada = EjecutarBatch({"init-db", "--demo", "--root", raiz.path(), "--quiet"});
    ASSERT_EQ(creada.codigo, 0) << creada.errores.toStdString();
    const QStringList periodo = {"--items", "all", "--from", "2026-11-01", "--to", "2026-11-30"};
    const TSalidaBatch registro =
        EjecutarBatch(QStringList{"run", "--root", raiz.path(), "--kind", "SUNAT", "--process", "T"} + periodo);
    const TSalidaBatch plame = EjecutarBatch(QStringList{"run", "--root", raiz.path(), "--kind", "SUNAT", "--process", "P"} +
                                             periodo + QStringList{"--provision", "2"});

    // "No incluidos" lines: "    CODE CONTRACT: reason", per file.
    const QRegularExpression archivo(QStringLiteral("^Archivo: (.*) \\((\\d+) líneas\\)$"));
    const QRegularExpression noIncluido(QStringLiteral("^    (\\d+) (\\S+): (.*)$"));
    QSet<QString> motivos;
    int archivos = 0;
    for (const TSalidaBatch* r : {&registro, &plame}) {
        SCOPED_TRACE(r == &registro ? "T" : "P");
        // Some workers are left out (exit 1), every file is written, and the run's own check
        // of what it wrote has nothing to say.
        EXPECT_EQ(r->codigo, 1) << r->salida.toStdString() << r->errores.toStdString();
        EXPECT_FALSE(r->salida.contains(QStringLiteral("no se generó"))) << r->salida.toStdString();
        EXPECT_FALSE(r->salida.contains(QStringLiteral("Observaciones de la revisión SUNAT")))
            << r->salida.toStdString();
        for (const QString& linea : r->salida.split(QLatin1Char('\n'))) {
            if (archivo.match(linea).hasMatch())
                ++archivos;
            const QRegularExpressionMatch m = noIncluido.match(linea);
            if (m.hasMatch()) {
                EXPECT_FALSE(m.captured(3).trimmed().isEmpty()) << linea.toStdString();
                // The structure's prefix aside, the same reason in every file.
                motivos.insert(m.captured(1) + QLatin1Char(' ') +
                               m.captured(3).section(QStringLiteral(": "), 1));
            }
        }
    }
    EXPECT_EQ(archivos, 29);
    // The worker missing from the SUNAT parameters, and the child of age without the document
    // of a permanent incapacity.
    EXPECT_EQ(motivos, QSet<QString>({QStringLiteral("42390187 Funcionario NO existe en Parametros SUNAT"),
                                      QStringLiteral("45309812 El hijo 78123456, mayor de 18 años, no se declara: no "
                                                     "tiene el documento de incapacidad permanente (DOC_ACRE 04).")}));

    const QString sunat = raiz.path() + QStringLiteral("/Ruda/nm/wrk/SUNAT");
    const TSalidaBatch revision = EjecutarBatch({"check", sunat});
    EXPECT_EQ(revision.codigo, 0) << revision.salida.toStdString() << revision.errores.toStdString();
    EXPECT_TRUE(revision.salida.trimmed().isEmpty()) << revision.salida.toStdString();
    EXPECT_FALSE(revision.errores.contains(QStringLiteral("aviso"))) << revision.errores.toStdString();
    // What it read: every file of both runs.
    QStringList escritos = QDir(sunat).entryList(QDir::Files);
    escritos.removeAll(QStringLiteral("Validacion_SUNAT.txt"));
    EXPECT_EQ(escritos.size(), 29) << escritos.join(' ').toStdString();
}

} // namespace
