#include "VxPaths.h"

#include "VxError.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

namespace vx {

namespace {

QString& RootOverride()
{
    static QString root;
    return root;
}

// Constant, not built at start-up: the names below are used by other units' statics.
constexpr char kSuiteRootText[] = "C:\\Vexora\\";
constexpr QLatin1String kSuiteRoot(kSuiteRootText, qsizetype(sizeof kSuiteRootText - 1));

} // namespace

namespace suite {
QString Root() { return kSuiteRoot; }
QString DatabaseFile() { return Root() + QStringLiteral("Datos\\vexora.db"); }
QString ConnectionsFile() { return Root() + QStringLiteral("Version\\Conexiones.ini"); }
QString TextsFile() { return Root() + QStringLiteral("Version\\Textos.ini"); }
QString RegionalFile() { return Root() + QStringLiteral("Version\\Regional.ini"); }
QString ModuleSettingsFile() { return Root() + QStringLiteral("Version\\VNmPemag.ini"); }
QString WorkFolder() { return Root() + QStringLiteral("Ruda\\nm\\wrk\\"); }
QString SunatFolder() { return WorkFolder() + QStringLiteral("SUNAT\\"); }
QString TemporaryEmployeesFile() { return WorkFolder() + QStringLiteral("VNmPemag.tmp"); }
QString ListingFile() { return WorkFolder() + QStringLiteral("VNmPemag.Lst"); }
} // namespace suite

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

namespace {

QString Joined(const QString& folder, const QString& name)
{
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

QString FolderOf(const QString& canonical)
{
    const qsizetype slash = canonical.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : canonical.left(slash);
}

// A step into `part` from a canonical folder: the existing ones through their links, the
// first missing one and all below it as written (nothing below it can be a link yet).
QString Step(const QString& folder, const QString& part, bool& pExisting)
{
    if (part == QLatin1String("."))
        return folder;
    if (part == QLatin1String("..")) {
        // Up from a missing folder lands on a canonical one again: resolve from there on.
        const QString parent = FolderOf(folder);
        pExisting = pExisting || QFileInfo::exists(parent);
        return parent;
    }
    const QString next = Joined(folder, part);
    if (pExisting) {
        const QString resolved = QFileInfo(next).canonicalFilePath();
        if (!resolved.isEmpty())
            return resolved;
        pExisting = false;
    }
    return next;
}

// "de la definición 1", "del listado".
QString Of(const QString& who)
{
    return who.startsWith(QLatin1String("el ")) ? QStringLiteral("del ") + who.mid(3) : QStringLiteral("de ") + who;
}

QString Capitalized(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

QString CanonicalPath(const QString& path)
{
    const QString mapped = MapPath(path);
    if (mapped.isEmpty())
        return QString();
    const QString absolute = QDir::isAbsolutePath(mapped) ? mapped : QDir::currentPath() + QLatin1Char('/') + mapped;
    QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString last;
    if (!absolute.endsWith(QLatin1Char('/')) && !parts.isEmpty() && parts.last() != QLatin1String(".")
        && parts.last() != QLatin1String(".."))
        last = parts.takeLast();
    QString folder = QStringLiteral("/");
    bool existing = true;
    for (const QString& part : std::as_const(parts))
        folder = Step(folder, part, existing);
    return last.isEmpty() ? folder : Joined(folder, last);
}

QString ResolvedPath(const QString& path)
{
    const QString canonical = CanonicalPath(path);
    const QString resolved = canonical.isEmpty() ? QString() : QFileInfo(canonical).canonicalFilePath();
    return resolved.isEmpty() ? canonical : resolved;
}

bool HasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

QString EscapeControls(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            escaped += c;
        else if (c.unicode() < 0x100)
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return escaped;
}

QString FileNameFault(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("no tiene nombre");
    if (HasControlCharacter(name))
        return QStringLiteral("lleva un carácter de control");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("lleva un separador de carpeta");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("no es un nombre de archivo");
    return QString();
}

QString StoredFileNameFault(const QString& name)
{
    const QString fault = FileNameFault(name);
    if (fault.isEmpty() && name.contains(QLatin1String("..")))
        return QStringLiteral("lleva \"..\"");
    return fault;
}

bool IsWriterTemporaryName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.vxtmp\\.[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

bool IsWorkFileName(const QString& fileName)
{
    return fileName.compare(QLatin1String(".vexora-run.lock"), Qt::CaseInsensitive) == 0
           || IsWriterTemporaryName(fileName);
}

namespace {

QMutex& OpenDatabasesLock()
{
    static QMutex lock;
    return lock;
}

QStringList& OpenDatabases() // every form of each open file, once per opening
{
    static QStringList files;
    return files;
}

QStringList FormsOf(const QString& file)
{
    const QString canonical = CanonicalPath(file);
    const QString resolved = ResolvedPath(file);
    return canonical == resolved ? QStringList{canonical} : QStringList{canonical, resolved};
}

} // namespace

void RegisterOpenDatabase(const QString& file)
{
    const QStringList forms = FormsOf(file);
    const QMutexLocker locker(&OpenDatabasesLock());
    OpenDatabases() << forms;
}

void UnregisterOpenDatabase(const QString& file)
{
    const QStringList forms = FormsOf(file);
    const QMutexLocker locker(&OpenDatabasesLock());
    for (const QString& form : forms)
        OpenDatabases().removeOne(form);
}

bool IsOpenDatabase(const QString& path)
{
    QStringList forms = FormsOf(path);
    for (const char* journal : {"-wal", "-shm", "-journal"})
        for (const QString& form : FormsOf(path))
            if (form.endsWith(QLatin1String(journal)))
                forms << form.chopped(int(qstrlen(journal)));
    const QMutexLocker locker(&OpenDatabasesLock());
    for (const QString& form : std::as_const(forms))
        if (OpenDatabases().contains(form))
            return true;
    return false;
}

void TOutputClaims::ProtectDatabase(const QString& file)
{
    if (file.isEmpty())
        return;
    for (const QString& form : {CanonicalPath(file), ResolvedPath(file)}) {
        if (!m_database.contains(form))
            m_database << form;
        if (!m_databaseFolder.contains(FolderOf(form)))
            m_databaseFolder << FolderOf(form);
    }
}

void TOutputClaims::ProtectWorkFile(const QString& path)
{
    m_work << CanonicalPath(path);
}

void TOutputClaims::ProtectWorkFiles(const QString& folder, const QString& prefix)
{
    m_workFamilies.append({CanonicalPath(folder), prefix});
}

QString TOutputClaims::Claim(const QString& path, const QString& who)
{
    const QString mapped = MapPath(path);
    const QString canonical = CanonicalPath(mapped);
    const bool folder = mapped.endsWith(QLatin1Char('/')) || mapped.endsWith(QLatin1Char('\\'))
                        || QFileInfo(canonical).isDir();
    const QString name = folder ? QString() : QFileInfo(mapped).fileName();
    const QString fault = HasControlCharacter(mapped) ? QStringLiteral("lleva un carácter de control") : FileNameFault(name);
    if (!fault.isEmpty())
        return QStringLiteral("El archivo %1 no tiene un nombre válido: \"%2\" (%3).")
            .arg(Of(who), EscapeControls(path), fault);
    bool work = IsWorkFileName(name) || m_work.contains(canonical);
    for (const auto& family : std::as_const(m_workFamilies))
        work = work || (FolderOf(canonical) == family.first && name.startsWith(family.second, Qt::CaseInsensitive));
    if (work)
        return QStringLiteral("El archivo %1 (%2) es un archivo de trabajo de la generación; elija otro nombre.")
            .arg(Of(who), canonical);
    if (m_database.contains(canonical) || m_databaseFolder.contains(FolderOf(canonical)))
        return QStringLiteral("El archivo %1 (%2) está en la carpeta de la base de datos; elija otra carpeta.")
            .arg(Of(who), canonical);
    const auto taken = m_claimed.constFind(canonical);
    if (taken != m_claimed.constEnd())
        return QStringLiteral("%1 y %2 escriben el mismo archivo %3; cada uno necesita el suyo.")
            .arg(Capitalized(taken.value()), who, canonical);
    m_claimed.insert(canonical, who);
    return QString();
}

} // namespace vx
