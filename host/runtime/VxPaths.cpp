#include "VxPaths.h"

#include "VxError.h"

#include <QDir>
#include <QFileInfo>

namespace vx {

namespace {

QString& RootOverride()
{
    static QString root;
    return root;
}

const QLatin1String kSuiteRoot("C:\\Vexora\\");

} // namespace

QString RootFolder()
{
    if (!RootOverride().isEmpty())
        return RootOverride();
    const QString fromSetting = qEnvironmentVariable("VEXORA_ROOT");
    if (!fromSetting.isEmpty())
        return QDir::cleanPath(fromSetting);
    return QDir::homePath() + QStringLiteral("/Vexora");
}

void SetRootFolder(const QString& folder)
{
    RootOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString MapPath(const QString& suitePath)
{
    QString normalized = suitePath;
    normalized.replace('/', '\\');
    if (normalized.compare(kSuiteRoot.chopped(1), Qt::CaseInsensitive) == 0)
        return RootFolder();
    if (!normalized.startsWith(kSuiteRoot, Qt::CaseInsensitive))
        return suitePath;
    QString rest = normalized.mid(kSuiteRoot.size());
    rest.replace('\\', '/');
    return RootFolder() + '/' + rest;
}

bool ForceDirectories(const QString& folder)
{
    return !folder.isEmpty() && QDir().mkpath(folder);
}

void EnsureParentFolder(const QString& filePath)
{
    const QString folder = QFileInfo(MapPath(filePath)).absolutePath();
    if (!ForceDirectories(folder))
        throw EVxError(QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(folder));
}

} // namespace vx
