#include "VxTextFile.h"

#include "VxError.h"
#include "VxPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Bytes 0x80..0x9F of Windows-1252. The five bytes the page leaves undefined map to the
// control characters of the same number, so any byte reads back as itself.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char EncodeUnit(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unit)
            return char(0x80 + i);
    return '?';
}

constexpr qsizetype kFlushSize = 64 * 1024;
constexpr int kTemporaryAttempts = 100;
constexpr qsizetype kMaxStemBytes = 200;

std::function<QString()>& SuffixSource()
{
    static std::function<QString()> source;
    return source;
}

QString TemporarySuffix()
{
    if (SuffixSource())
        return SuffixSource()();
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))]);
    return suffix;
}

} // namespace

// With a file-size limit (ulimit -f) the default action of SIGXFSZ ends the process at the
// first byte beyond it; ignored, the write fails with EFBIG and the user gets a message. A
// handler the host installed is left alone.
void IgnoreFileSizeSignal()
{
    struct sigaction current{};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0)
        return;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

namespace {

bool IsNoSpace(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

QString ErrorText(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("el disco está lleno");
    case EDQUOT: return QStringLiteral("se agotó la cuota de disco del usuario");
    case EFBIG: return QStringLiteral("el archivo supera el tamaño máximo permitido");
    case EACCES:
    case EPERM: return QStringLiteral("permiso denegado");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case ENOENT: return QStringLiteral("la carpeta no existe");
    case EISDIR: return QStringLiteral("es una carpeta");
    case EIO: return QStringLiteral("error de entrada o salida del disco");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

void SyncFolderOf(const QString& file)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString TemporaryStem(const QString& fileName)
{
    QString stem = fileName;
    while (QFile::encodeName(stem).size() > kMaxStemBytes)
        stem.chop(1); // the temporary's name must fit where the final one fits
    return QStringLiteral(".") + stem + QStringLiteral(".vxtmp.");
}

// A new temporary ".<name>.vxtmp.XXXXXX" beside the final file; pFd its descriptor, or -1
// with pError. O_EXCL refuses any existing entry, a link included: a name planted in advance
// is never written through, a fresh one is tried instead. The descriptor holds an exclusive
// flock on the file for as long as it is open: that is how RemoveStaleTemporaries tells a
// temporary being written from one a killed process left (the system drops the lock of a
// dead process).
QString OpenTemporaryBeside(const QString& mapped, int& pFd, int& pError)
{
    const QFileInfo final(mapped);
    const QString prefix = final.absolutePath() + QLatin1Char('/') + TemporaryStem(final.fileName());
    pFd = -1;
    pError = EEXIST;
    for (int attempt = 0; attempt < kTemporaryAttempts && pError == EEXIST; ++attempt) {
        const QString temporary = prefix + TemporarySuffix();
        pFd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0644);
        if (pFd >= 0) {
            ::flock(pFd, LOCK_EX | LOCK_NB); // a new file: nobody else holds it
            return temporary;
        }
        pError = errno;
    }
    return QString();
}

} // namespace

QString CreateTemporaryBeside(const QString& finalPath, int* pHeldFd)
{
    const QString mapped = MapPath(finalPath);
    EnsureParentFolder(mapped);
    int fd = -1;
    int error = 0;
    const QString temporary = OpenTemporaryBeside(mapped, fd, error);
    if (fd < 0)
        throw EVxError(QStringLiteral("No se pudo crear el archivo temporal para \"%1\" en la carpeta "
                                      "\"%2\": %3")
                           .arg(mapped, QFileInfo(mapped).absolutePath(), ErrorText(error)));
    if (pHeldFd)
        *pHeldFd = fd;
    else
        ::close(fd);
    return temporary;
}

int RemoveStaleTemporaries(const QString& folder, const QString& finalName)
{
    const QString mapped = MapPath(folder);
    const QDir dir(mapped);
    const QString stem = finalName.isEmpty() ? QString() : TemporaryStem(finalName);
    static const QStringList kCompanions = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    int removed = 0;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        QString main = entry;
        for (const QString& companion : kCompanions)
            if (main.endsWith(companion))
                main.chop(companion.size());
        if (!IsWriterTemporaryName(main) || (!stem.isEmpty() && !main.startsWith(stem)))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(entry));
        // A writer still at work holds the flock of its temporary; a killed one left it free.
        // A companion whose temporary is gone is stale as well.
        bool stale = true;
        const int fd = ::open(QFile::encodeName(dir.filePath(main)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        } else {
            stale = errno == ENOENT;
        }
        if (stale && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

int PublishWithoutReplacing(const QString& temporary, const QString& finalPath)
{
    const QString mapped = MapPath(finalPath);
    const QByteArray origen = QFile::encodeName(temporary);
    const QByteArray destino = QFile::encodeName(mapped);
    if (::renameat2(AT_FDCWD, origen.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // A file system without that flag: a hard link refuses an existing name just the same.
        if (::link(origen.constData(), destino.constData()) != 0)
            return errno;
        ::unlink(origen.constData());
    }
    SyncFolderOf(mapped);
    return 0;
}

namespace {

// At most one byte per UTF-16 unit, written straight after what the bytes hold.
void AppendCp1252(QByteArray& bytes, QStringView text)
{
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    char* out = bytes.data() + start;
    const QChar* units = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = units[i];
        if (c.unicode() < 0x80) {
            *out++ = char(c.unicode());
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate())
            ++i; // one character beyond the page, one "?"
        *out++ = c.isSurrogate() ? '?' : EncodeUnit(c.unicode());
    }
    bytes.resize(out - bytes.constData());
}

} // namespace

QByteArray EncodeCp1252(const QString& text)
{
    QByteArray bytes;
    AppendCp1252(bytes, text);
    return bytes;
}

QString DecodeCp1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

TVxTextWriter::TVxTextWriter() = default;

TVxTextWriter::TVxTextWriter(const QString& path)
{
    Rewrite(path);
}

TVxTextWriter::~TVxTextWriter()
{
    if (m_fd >= 0 && m_append) {
        try {
            Close();
        } catch (const EVxError&) {
            // A destructor cannot report; callers that care call Close() themselves.
        }
    }
    Release();
}

void TVxTextWriter::Rewrite(const QString& path)
{
    Open(path, false);
}

void TVxTextWriter::RewriteScratch(const QString& path)
{
    Open(path, false);
    m_scratch = true;
}

void TVxTextWriter::Append(const QString& path)
{
    Open(path, true);
}

void TVxTextWriter::Open(const QString& path, bool append)
{
    Close();
    IgnoreFileSizeSignal();
    const QString mapped = MapPath(path);
    if (mapped.isEmpty())
        throw EVxError(QStringLiteral("No se indicó el nombre del archivo a escribir"));
    // A name is encoded up to its first NUL: "PAGO.TXT\0B" would be written as "PAGO.TXT".
    if (HasControlCharacter(mapped))
        throw EVxError(QStringLiteral("No se puede escribir el archivo \"%1\": su nombre lleva un carácter de control")
                           .arg(EscapeControls(mapped)));
    if (IsWorkFileName(QFileInfo(mapped).fileName()))
        throw EVxError(QStringLiteral("No se puede escribir el archivo \"%1\": es un archivo de trabajo del programa")
                           .arg(mapped));
    if (IsOpenDatabase(mapped))
        throw EVxError(QStringLiteral("No se puede escribir el archivo \"%1\": es la base de datos en uso").arg(mapped));
    EnsureParentFolder(mapped);
    const QByteArray name = QFile::encodeName(mapped);
    struct stat info{};
    if (::lstat(name.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            throw EVxError(QStringLiteral("No se pudo abrir el archivo \"%1\" para escritura: "
                                          "es una carpeta")
                               .arg(mapped));
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
            throw EVxError(QStringLiteral("No se pudo abrir el archivo \"%1\" para escritura: "
                                          "no es un archivo común")
                               .arg(mapped));
    }

    if (append) {
        const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int error = errno;
            if (error == ELOOP)
                throw EVxError(QStringLiteral("El archivo \"%1\" es un enlace simbólico; no se escribe "
                                              "a través de él")
                                   .arg(mapped));
            throw EVxError(QStringLiteral("No se pudo abrir el archivo \"%1\" para escritura: %2")
                               .arg(mapped, ErrorText(error)));
        }
        m_fd = fd;
        m_append = true;
        m_path = mapped;
        return;
    }

    int error = 0;
    m_temporary = OpenTemporaryBeside(mapped, m_fd, error);
    if (m_fd < 0)
        throw EVxError(QStringLiteral("No se pudo crear el archivo temporal para \"%1\" en la carpeta "
                                      "\"%2\": %3")
                           .arg(mapped, QFileInfo(mapped).absolutePath(), ErrorText(error)));
    m_append = false;
    m_scratch = false;
    m_path = mapped;
}

void TVxTextWriter::Write(const QString& text)
{
    if (m_fd < 0)
        throw EVxError(QStringLiteral("El archivo de texto no está abierto"));
    AppendCp1252(m_buffer, text);
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

void TVxTextWriter::WriteLine(const QString& text)
{
    Write(text);
    m_buffer += "\r\n";
}

void TVxTextWriter::WriteBytes(QByteArrayView bytes)
{
    if (m_fd < 0)
        throw EVxError(QStringLiteral("El archivo de texto no está abierto"));
    if (m_buffer.size() + bytes.size() < kFlushSize) {
        m_buffer.append(bytes);
        return;
    }
    Flush();
    // A large piece goes to the file as it is, not through the buffer.
    if (bytes.size() >= kFlushSize)
        WriteOut(bytes.data(), bytes.size());
    else
        m_buffer.append(bytes);
}

void TVxTextWriter::WriteOut(const char* next, qsizetype left)
{
    while (left > 0) {
        const ssize_t written = ::write(m_fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Fail(written < 0 ? errno : EIO, Stage::Write);
        next += written;
        left -= written;
    }
}

void TVxTextWriter::Flush()
{
    WriteOut(m_buffer.constData(), m_buffer.size());
    m_buffer.resize(0); // the memory stays for the next bytes
}

void TVxTextWriter::Close()
{
    if (m_fd < 0)
        return;
    Flush();
    if (!m_scratch && ::fsync(m_fd) != 0)
        Fail(errno, Stage::Write);
    const int fd = m_fd;
    m_fd = -1;
    // On Linux the descriptor is gone after EINTR too, and the bytes were synced above.
    if (::close(fd) != 0 && errno != EINTR)
        Fail(errno, Stage::Write);
    if (!m_append) {
        if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0)
            Fail(errno, Stage::Replace);
        m_temporary.clear();
        // The rename is what makes the file complete; syncing the folder makes it last. A
        // folder that cannot be synced is not reported: the file is already there, whole.
        if (!m_scratch)
            SyncFolderOf(m_path);
    }
    Release();
}

void TVxTextWriter::Discard()
{
    m_buffer.clear();
    Release();
}

void TVxTextWriter::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_fd = -1;
    m_append = false;
    m_scratch = false;
    m_path.clear();
    m_temporary.clear();
    m_buffer.clear();
}

void TVxTextWriter::Fail(int error, Stage stage)
{
    const QString path = m_path;
    Release();
    if (IsNoSpace(error))
        throw EWriteError(QStringLiteral("No hay espacio en el disco para escribir \"%1\": %2")
                              .arg(path, ErrorText(error)));
    const QString lead = stage == Stage::Replace ? QStringLiteral("No se pudo reemplazar el archivo \"%1\": %2")
                                                 : QStringLiteral("No se pudo escribir en el archivo \"%1\": %2");
    throw EWriteError(lead.arg(path, ErrorText(error)));
}

bool TVxTextWriter::IsOpen() const
{
    return m_fd >= 0;
}

QString TVxTextWriter::Path() const
{
    return m_fd >= 0 ? m_path : QString();
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    TVxTextWriter writer(path);
    writer.WriteBytes(bytes);
    writer.Close();
}

TVxOutputDevice::TVxOutputDevice(const QString& path)
{
    m_writer.Rewrite(path);
    m_path = m_writer.Path();
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TVxOutputDevice::~TVxOutputDevice()
{
    m_writer.Discard();
}

qint64 TVxOutputDevice::writeData(const char* data, qint64 size)
{
    if (m_failure)
        return -1;
    try {
        m_writer.WriteBytes(QByteArrayView(data, qsizetype(size)));
    } catch (const EVxError&) {
        m_failure = std::current_exception(); // the writer has already removed its temporary
        setErrorString(QStringLiteral("No se pudo escribir el archivo \"%1\"").arg(m_path));
        return -1;
    }
    return size;
}

void TVxOutputDevice::Finish()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
    QIODevice::close();
    m_writer.Close();
}

namespace detail {

void SetTemporarySuffixSource(std::function<QString()> source)
{
    SuffixSource() = std::move(source);
}

} // namespace detail

TVxTextReader::TVxTextReader(const QString& path)
{
    const QString mapped = MapPath(path);
    auto file = std::make_unique<QFile>(mapped);
    if (!file->open(QIODevice::ReadOnly))
        throw EVxError(QStringLiteral("No se pudo abrir el archivo \"%1\" para lectura: %2")
                           .arg(mapped, file->errorString()));
    m_file = std::move(file);
}

TVxTextReader::~TVxTextReader() = default;

bool TVxTextReader::Eof() const
{
    return m_file->atEnd();
}

bool TVxTextReader::ReadLine(QString& line)
{
    if (m_file->atEnd())
        return false;
    // One buffer for the lines read on this thread, and the line's own memory kept when it
    // is not shared: a line read costs no allocation.
    thread_local QByteArray buffer(4096, Qt::Uninitialized);
    qsizetype n = 0;
    for (;;) {
        const qint64 got = m_file->readLine(buffer.data() + n, buffer.size() - n);
        if (got <= 0)
            break;
        n += got;
        if (buffer.at(n - 1) == '\n' || n < buffer.size() - 1)
            break;
        buffer.resize(buffer.size() * 2);
    }
    if (n > 0 && buffer.at(n - 1) == '\n')
        n -= n > 1 && buffer.at(n - 2) == '\r' ? 2 : 1;
    if (n == 0 || !line.isDetached())
        line = QString(n, Qt::Uninitialized);
    else
        line.resize(n);
    QChar* out = line.data();
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(buffer.at(i));
        out[i] = byte >= 0x80 && byte < 0xA0 ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return true;
}

QString TVxTextReader::Path() const
{
    return m_file->fileName();
}

QStringList ReadTextLines(const QString& path)
{
    TVxTextReader reader(path);
    QStringList lines;
    QString line;
    while (reader.ReadLine(line))
        lines << line;
    return lines;
}

void WriteTextLines(const QString& path, const QStringList& lines)
{
    TVxTextWriter writer(path);
    for (const QString& line : lines)
        writer.WriteLine(line);
    writer.Close();
}

} // namespace vx
