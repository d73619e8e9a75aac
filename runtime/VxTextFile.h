#pragma once
// Text files as a Windows desk writes them: Windows-1252 bytes, CR LF line ends.
// A character outside the code page is written as "?". Paths go through MapPath.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace vx {

QByteArray EncodeCp1252(const QString& text);
QString DecodeCp1252(const QByteArray& bytes);

// The one output writer of the product.
//
// Rewrite writes a new file that is complete under its final name, or absent: the bytes go
// to a new temporary file beside it (".<name>.vxtmp.XXXXXX", created exclusively, never
// through a link, flock-ed while open), and Close flushes, syncs and renames it over the
// final name. A rename replaces a symbolic link at the final path; it never writes through it. Until Close succeeds the
// earlier file under that name stays as it was: a failure, Discard(), a destructor without
// Close, a killed process or a full disk leave it untouched (a killed process may leave its
// temporary beside it, never under the final name).
//
// Append adds to a log-like file in place (created when missing, refused when the path is a
// symbolic link); its bytes reach the file as they are flushed.
//
// A path holding a control character, whose name is the machinery's own (IsWorkFileName:
// the run lock, a temporary) or that is an open database (IsOpenDatabase), is refused
// before anything is written.
//
// Errors are EVxError with the final path in the message. A full disk, an exhausted quota or
// the process's file-size limit give a message that begins
// "No hay espacio en el disco para escribir \"<path>\"". The first open ignores SIGXFSZ
// when its disposition is the default, so that the file-size limit is an error, not the end
// of the process.
class TVxTextWriter
{
public:
    TVxTextWriter();
    explicit TVxTextWriter(const QString& path); // Rewrite(path)
    // A rewrite never closed is discarded; an append is flushed and closed (errors swallowed).
    ~TVxTextWriter();
    TVxTextWriter(const TVxTextWriter&) = delete;
    TVxTextWriter& operator=(const TVxTextWriter&) = delete;

    void Rewrite(const QString& path); // creates missing parent folders
    // Rewrite for a scratch file the program reads back and removes itself: complete under
    // its name or absent as well, but Close does not wait for the disk (no sync of the file
    // or its folder). Never for a file the user keeps.
    void RewriteScratch(const QString& path);
    void Append(const QString& path);  // creates the file when missing
    void Write(const QString& text);   // no line end
    void WriteLine(const QString& text = QString()); // text + CR LF
    // Bytes as they are (no code page, no line ends): a file another library lays out.
    void WriteBytes(QByteArrayView bytes);
    // Completes the file (see above). On failure the writer is closed, the temporary removed
    // and EVxError thrown. A write that fails earlier (in Write) does the same at once.
    void Close();
    // Drops what was written: the temporary of a rewrite is removed, an append loses the bytes
    // not yet flushed. Harmless when nothing is open.
    void Discard();
    bool IsOpen() const;
    QString Path() const;              // the final mapped path while open, never the temporary

private:
    enum class Stage { Write, Replace };
    void Open(const QString& path, bool append);
    void Flush();
    void WriteOut(const char* bytes, qsizetype size);
    [[noreturn]] void Fail(int error, Stage stage); // releases, then throws the message
    void Release();

    int m_fd = -1;
    bool m_append = false;
    bool m_scratch = false;
    QString m_path;      // final, mapped
    QString m_temporary; // the rewrite's temporary while open
    QByteArray m_buffer;
};

// Writes bytes as they are (no code page, no line ends) with the writer's guarantee: the file
// is complete under its name, or the earlier one stays.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The writer as a write-only device, for a library that writes to a QIODevice (QPdfWriter):
// the bytes go to the rewrite's temporary as they come, so a big file is never whole in
// memory. Finish publishes it (Close); without Finish (a failure, the destructor) the
// temporary is removed and the earlier file stays. A write that fails answers -1 (the
// library may not look) and every later one too; Finish then throws that failure.
class TVxOutputDevice : public QIODevice
{
public:
    explicit TVxOutputDevice(const QString& path); // opened for writing; EVxError as Rewrite
    ~TVxOutputDevice() override;

    void Finish();
    // A write has failed: the file cannot be finished (Finish throws why).
    bool Failed() const { return m_failure != nullptr; }
    QString Path() const { return m_path; } // the final mapped path
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    TVxTextWriter m_writer;
    QString m_path;
    std::exception_ptr m_failure;
};

// For a file another library writes by its name (the SQLite database): the writer's own
// temporary beside the final name (created empty and exclusively, never through a link;
// EVxError when it cannot be made), and, once that file is complete, its publication under
// the final name without replacing anything already there (the folder synced). Returns 0,
// or the errno of the failure (EEXIST: the name was taken meanwhile).
// With pHeldFd the temporary's descriptor stays open, holding the temporary's flock, until the
// caller closes it (after the other library is done with the file): while it is open,
// RemoveStaleTemporaries leaves the file alone.
QString CreateTemporaryBeside(const QString& finalPath, int* pHeldFd = nullptr);
int PublishWithoutReplacing(const QString& temporary, const QString& finalPath);

// Removes from `folder` the writer's temporaries (and the "-wal", "-shm", "-journal" files
// SQLite keeps beside one) that no live writer holds: what a killed process left. With
// `finalName`, only the temporaries of that final name. Returns how many entries went.
int RemoveStaleTemporaries(const QString& folder, const QString& finalName = QString());

// Makes a write past the process's file-size limit fail with EFBIG instead of ending the
// process (SIGXFSZ ignored, unless the host installed a handler). The writer calls it on its
// first open; the database calls it before SQLite writes.
void IgnoreFileSizeSignal();

// Reads a CP1252 file line by line; lines end in CR LF or a lone LF (the end is not part
// of the line). A last line without a line end is still a line.
class TVxTextReader
{
public:
    explicit TVxTextReader(const QString& path); // EVxError when it cannot be opened
    ~TVxTextReader();
    TVxTextReader(const TVxTextReader&) = delete;
    TVxTextReader& operator=(const TVxTextReader&) = delete;

    bool Eof() const;
    bool ReadLine(QString& line); // false at the end of the file
    QString Path() const;

private:
    std::unique_ptr<QFile> m_file;
};

QStringList ReadTextLines(const QString& path);                 // EVxError when unreadable
void WriteTextLines(const QString& path, const QStringList& lines); // each line + CR LF, as Rewrite

namespace detail {
// Tests only: the source of the six characters that end a temporary's name (random by
// default); an empty function restores the default.
void SetTemporarySuffixSource(std::function<QString()> source);
} // namespace detail

} // namespace vx
