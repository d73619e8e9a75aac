#include "host/runtime/VxError.h"
#include "host/runtime/VxPaths.h"

#include <QDir>
#include <QFile>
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
