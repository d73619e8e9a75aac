#include "host/runtime/VxError.h"
#include "host/runtime/VxPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

class RootGuard
{
public:
    explicit RootGuard(const QString& root) { SetRootFolder(root); }
    ~RootGuard() { SetRootFolder(QString()); }
};

} // namespace

TEST(MapPath, SuitePrefixGoesToTheRootFolder)
{
    RootGuard root("/srv/vx");
    struct Case { const char* name; const char* path; const char* mapped; };
    const Case cases[] = {
        {"work file", "C:\\Vexora\\Ruda\\nm\\wrk\\VNmPemag.Lst", "/srv/vx/Ruda/nm/wrk/VNmPemag.Lst"},
        {"prefix in another case", "c:\\VEXORA\\Version\\Textos.ini", "/srv/vx/Version/Textos.ini"},
        {"forward slashes", "C:/Vexora/Ruda/a.txt", "/srv/vx/Ruda/a.txt"},
        {"folder with trailing backslash", "C:\\Vexora\\Ruda\\nm\\wrk\\SUNAT\\", "/srv/vx/Ruda/nm/wrk/SUNAT/"},
        {"the root itself", "C:\\Vexora", "/srv/vx"},
        {"similar folder name is not the prefix", "C:\\VexoraX\\a.txt", "C:\\VexoraX\\a.txt"},
        {"another drive", "D:\\Vexora\\a.txt", "D:\\Vexora\\a.txt"},
        {"path chosen by the user", "/home/ana/pagos.txt", "/home/ana/pagos.txt"},
        {"relative path", "salida\\a.txt", "salida\\a.txt"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.mapped)) << c.name;
}

// The suite's files where the suite has them, and where they land under the root: the
// other modules of the suite and the desks' own files name them so.
TEST(SuitePaths, EachFileKeepsTheSuitesNameAndLandsUnderTheRoot)
{
    RootGuard root("/srv/vx");
    struct Case { QString (*name)(); const char* suite; const char* mapped; };
    const Case cases[] = {
        {suite::Root, "C:\\Vexora\\", "/srv/vx/"},
        {suite::DatabaseFile, "C:\\Vexora\\Datos\\vexora.db", "/srv/vx/Datos/vexora.db"},
        {suite::ConnectionsFile, "C:\\Vexora\\Version\\Conexiones.ini", "/srv/vx/Version/Conexiones.ini"},
        {suite::TextsFile, "C:\\Vexora\\Version\\Textos.ini", "/srv/vx/Version/Textos.ini"},
        {suite::RegionalFile, "C:\\Vexora\\Version\\Regional.ini", "/srv/vx/Version/Regional.ini"},
        {suite::ModuleSettingsFile, "C:\\Vexora\\Version\\VNmPemag.ini", "/srv/vx/Version/VNmPemag.ini"},
        {suite::WorkFolder, "C:\\Vexora\\Ruda\\nm\\wrk\\", "/srv/vx/Ruda/nm/wrk/"},
        {suite::SunatFolder, "C:\\Vexora\\Ruda\\nm\\wrk\\SUNAT\\", "/srv/vx/Ruda/nm/wrk/SUNAT/"},
        {suite::TemporaryEmployeesFile, "C:\\Vexora\\Ruda\\nm\\wrk\\VNmPemag.tmp", "/srv/vx/Ruda/nm/wrk/VNmPemag.tmp"},
        {suite::ListingFile, "C:\\Vexora\\Ruda\\nm\\wrk\\VNmPemag.Lst", "/srv/vx/Ruda/nm/wrk/VNmPemag.Lst"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name(), QString::fromUtf8(c.suite));
        EXPECT_EQ(MapPath(c.name()), QString::fromUtf8(c.mapped)) << c.suite;
    }
}

TEST(RootFolder, SettingThenHomeDefault)
{
    const QByteArray saved = qgetenv("VEXORA_ROOT");
    qputenv("VEXORA_ROOT", "/opt/vexora/");
    EXPECT_EQ(RootFolder(), "/opt/vexora");
    {
        RootGuard root("/tmp/override");
        EXPECT_EQ(RootFolder(), "/tmp/override");
    }
    qunsetenv("VEXORA_ROOT");
    EXPECT_EQ(RootFolder(), QDir::homePath() + "/Vexora");
    if (!saved.isNull())
        qputenv("VEXORA_ROOT", saved);
}

TEST(EnsureParentFolder, CreatesMissingFoldersOrNamesTheOneItCannot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RootGuard root(dir.path());
    EnsureParentFolder("C:\\Vexora\\Ruda\\nm\\wrk\\SUNAT\\0601.rem");
    EXPECT_TRUE(QDir(dir.filePath("Ruda/nm/wrk/SUNAT")).exists());

    QFile blocker(dir.filePath("archivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(ForceDirectories(dir.filePath("archivo/sub")));
    try {
        EnsureParentFolder(dir.filePath("archivo/sub/x.txt"));
        ADD_FAILURE() << "a folder under a file was reported as created";
    } catch (const EVxError& e) {
        EXPECT_TRUE(e.message().contains(dir.filePath("archivo/sub"))) << qPrintable(e.message());
    }
}

// R/rl is a link to R: a path through it names the same file as the path without it.
TEST(CanonicalPath, ResolvesTheFoldersAndKeepsTheLastName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString r = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(r + "/sub"));
    ASSERT_TRUE(QFile::link(r, r + "/rl"));
    ASSERT_TRUE(QFile::link(r + "/x.txt", r + "/enlace.txt"));
    struct Case { const char* name; QString path; QString canonical; };
    const Case cases[] = {
        {"plain", r + "/x.txt", r + "/x.txt"},
        {"through a linked folder", r + "/rl/x.txt", r + "/x.txt"},
        {"through two links", r + "/rl/rl/sub/x.txt", r + "/sub/x.txt"},
        {"dot and dot-dot", r + "/./sub/../x.txt", r + "/x.txt"},
        {"dot-dot after a linked folder is taken from its target", r + "/sub/../rl/../" + QFileInfo(r).fileName() + "/x.txt",
         r + "/x.txt"},
        {"missing folders as written", r + "/nueva/../otra/x.txt", r + "/otra/x.txt"},
        {"a linked folder after a missing one undone by dot-dot", r + "/nueva/../rl/x.txt", r + "/x.txt"},
        {"a link as the last name is not followed", r + "/rl/enlace.txt", r + "/enlace.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanonicalPath(c.path), c.canonical) << c.name;
    EXPECT_EQ(ResolvedPath(r + "/rl/enlace.txt"), r + "/enlace.txt") << "a dangling link stays";
    QFile x(r + "/x.txt");
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.close();
    EXPECT_EQ(ResolvedPath(r + "/rl/enlace.txt"), r + "/x.txt");
}

TEST(FileNameFault, RefusesWhatCannotNameAFileOfAFolder)
{
    struct Case { const char* name; QString fileName; bool stored; const char* fault; };
    const Case cases[] = {
        {"a plain name", "PAGO.TXT", true, ""},
        {"two dots inside, typed by the user", "a..b.txt", false, ""},
        {"two dots inside, from the database", "a..b.txt", true, "\"..\""},
        {"NUL", QString("PAGO.TXT") + QChar(0) + "B", false, "carácter de control"},
        {"line feed", "PAGO\n.TXT", false, "carácter de control"},
        {"C1 control", QString("PAGO") + QChar(0x85), false, "carácter de control"},
        {"DEL", QString("PAGO") + QChar(0x7f), false, "carácter de control"},
        {"slash", "wrk/PAGO.TXT", false, "separador"},
        {"backslash", "wrk\\PAGO.TXT", false, "separador"},
        {"dot-dot", "..", false, "no es un nombre"},
        {"blank", "  ", false, "no tiene nombre"},
    };
    for (const Case& c : cases) {
        const QString fault = c.stored ? StoredFileNameFault(c.fileName) : FileNameFault(c.fileName);
        if (*c.fault == 0)
            EXPECT_TRUE(fault.isEmpty()) << c.name << ": " << qPrintable(fault);
        else
            EXPECT_TRUE(fault.contains(QString::fromUtf8(c.fault))) << c.name << ": " << qPrintable(fault);
    }
    EXPECT_EQ(EscapeControls(QString("a") + QChar(0) + "\t" + QChar(0x9f) + "€"), QString::fromUtf8("a\\x00\\x09\\x9f€"));
}

TEST(OutputClaims, RefusesEveryPathThatIsNotTheJobsOwnNewFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString r = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(r + "/Datos"));
    ASSERT_TRUE(QDir().mkpath(r + "/wrk"));
    ASSERT_TRUE(QFile::link(r, r + "/rl"));
    ASSERT_TRUE(QFile::link(r + "/Datos", r + "/datos-enlace"));
    struct Case { const char* name; QString path; const char* refusal; };
    const Case cases[] = {
        {"the same file through a linked folder", r + "/rl/x.txt", "escriben el mismo archivo"},
        {"the same file through dot-dot", r + "/wrk/../x.txt", "escriben el mismo archivo"},
        {"the database", r + "/Datos/vexora.db", "carpeta de la base de datos"},
        {"beside the database through a link", r + "/datos-enlace/otro.txt", "carpeta de la base de datos"},
        {"the run lock", r + "/elsewhere/.vexora-run.lock", "archivo de trabajo"},
        {"a writer's temporary", r + "/.x.txt.vxtmp.AbC123", "archivo de trabajo"},
        {"a work file", r + "/rl/wrk/VNmPemag.Lst", "archivo de trabajo"},
        {"a file of the work family", r + "/wrk/vnmpemag.otro", "archivo de trabajo"},
        {"NUL in the name", r + "/PAGO.TXT" + QChar(0) + "B", "carácter de control"},
        {"a control character in a folder", r + "/a\tb/PAGO.TXT", "carácter de control"},
        {"a folder", r + "/wrk", "no tiene un nombre válido"},
        {"a folder by its trailing slash", r + "/nueva/", "no tiene un nombre válido"},
    };
    for (const Case& c : cases) {
        TOutputClaims claims;
        claims.ProtectDatabase(r + "/Datos/vexora.db");
        claims.ProtectWorkFile(r + "/wrk/VNmPemag.Lst");
        claims.ProtectWorkFiles(r + "/wrk", "VNmPemag.");
        ASSERT_EQ(claims.Claim(r + "/x.txt", "la definición 1 (A)"), QString());
        const QString refusal = claims.Claim(c.path, "el listado (--pdf)");
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << c.name << ": " << qPrintable(refusal);
        EXPECT_FALSE(refusal.contains(QChar(0))) << c.name << ": the message shows the name escaped";
    }
    TOutputClaims claims;
    claims.ProtectDatabase(r + "/Datos/vexora.db");
    EXPECT_EQ(claims.Claim(r + "/x.txt", "la definición 1 (A)"), QString());
    EXPECT_EQ(claims.Claim(r + "/y.txt", "la definición 3 (B)"), QString());
    EXPECT_EQ(claims.Claim(r + "/wrk/VNmPemag.Lst", "la definición 4 (C)"), QString()) << "nothing protects it here";
    EXPECT_EQ(claims.Claim(r + "/rl/x.txt", "la definición 3 (B)"),
              QString::fromUtf8("La definición 1 (A) y la definición 3 (B) escriben el mismo archivo %1/x.txt; cada uno "
                                "necesita el suyo.")
                  .arg(r));
}
