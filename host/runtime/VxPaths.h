#pragma once
// Fixed work paths keep the suite's form in the code ("C:\Vexora\Ruda\nm\wrk\") and are
// mapped to the root folder here.

#include <QHash>
#include <QString>
#include <QStringList>

namespace vx {

// The root folder: SetRootFolder's value, else the setting VEXORA_ROOT, else ~/Vexora.
QString RootFolder();
void SetRootFolder(const QString& folder); // tests and the batch runner; empty resets

// "C:\Vexora\..." (prefix in any case, either slash) to the root folder plus the rest
// with "\" turned into "/"; other paths are returned unchanged.
QString MapPath(const QString& suitePath);

// The suite's own files and folders, each named here once, in the suite's form (MapPath
// gives where they are on this machine). A folder ends with "\".
namespace suite {
QString Root();                   // "C:\Vexora\"
QString DatabaseFile();           // the embedded database: Root "Datos\vexora.db"
QString ConnectionsFile();        // the aliases' addresses: Root "Version\Conexiones.ini"
QString TextsFile();              // the local settings: Root "Version\Textos.ini"
QString RegionalFile();           // the regional settings: Root "Version\Regional.ini"
QString ModuleSettingsFile();     // the module's window values: Root "Version\VNmPemag.ini"
QString WorkFolder();             // the run's files: Root "Ruda\nm\wrk\"
QString SunatFolder();            // SUNAT's files: WorkFolder "SUNAT\"
QString TemporaryEmployeesFile(); // a run's scratch file of employees: WorkFolder "VNmPemag.tmp"
QString ListingFile();            // a run's listing: WorkFolder "VNmPemag.Lst"
} // namespace suite

// Creates a folder and its missing parents; false when it cannot.
bool ForceDirectories(const QString& folder);
// Creates the missing parent folders of a file's path (mapped); EVxError naming the folder
// when it cannot.
void EnsureParentFolder(const QString& filePath);

// The form two paths are compared in: mapped, absolute, every folder on the way resolved
// (links, ".", ".."), the last name kept as written. A link at the last name is not followed:
// the writer replaces it, so the file written is that entry, not the link's target.
QString CanonicalPath(const QString& path);
// The same with the last name resolved too, for a file another library opens by its name
// (the database): what is read and written through the link.
QString ResolvedPath(const QString& path);

bool HasControlCharacter(const QString& text); // NUL, the C0 and C1 controls, DEL
// The text with every control character as \xNN (\uNNNN above the first 256), for a
// message that must show a value exactly.
QString EscapeControls(const QString& text);
// Why `name` cannot name a file of a folder (empty, ".", "..", a path separator, a control
// character), or empty when it can.
QString FileNameFault(const QString& name);

// The same for a name stored in the database, which names a file of the work folder: ".."
// anywhere in it is refused too (the old desks read it as a way up).
QString StoredFileNameFault(const QString& name);

// A name that only the product's own machinery may use in any folder: the run lock
// (".vexora-run.lock") and the output writer's temporaries.
bool IsWorkFileName(const QString& fileName);
// The writer's temporary for a final name "<name>": ".<name>.vxtmp.XXXXXX".
bool IsWriterTemporaryName(const QString& fileName);

// The database files this process has open (a file may be opened more than once): the
// output writer never replaces one, nor the journal files SQLite keeps beside it, whatever
// path names it.
void RegisterOpenDatabase(const QString& file);
void UnregisterOpenDatabase(const QString& file);
bool IsOpenDatabase(const QString& path);

// The paths one job writes, checked before anything is written: a name that can be a file,
// never one of the job's own work files or the machinery's (IsWorkFileName), never the
// database or a file of its folder, never a path another output of the job has taken.
// Paths are compared in CanonicalPath's form.
class TOutputClaims
{
public:
    // `file` is the embedded database (empty: a server database, nothing to keep off).
    void ProtectDatabase(const QString& file);
    // A file the job itself works with (its listing, its scratch files).
    void ProtectWorkFile(const QString& path);
    // Every file of `folder` whose name begins with `prefix` (without case).
    void ProtectWorkFiles(const QString& folder, const QString& prefix);
    // Takes `path` for `who` ("la definición 1 (BCP)", "el listado (--pdf)"); the Spanish
    // refusal, or empty when the path is now this job's.
    QString Claim(const QString& path, const QString& who);

private:
    QStringList m_database;      // the file, as given and through its links
    QStringList m_databaseFolder;
    QStringList m_work;
    QList<QPair<QString, QString>> m_workFamilies; // folder, prefix
    QHash<QString, QString> m_claimed; // canonical path -> who
};

} // namespace vx
