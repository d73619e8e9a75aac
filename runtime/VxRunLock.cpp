#include "VxRunLock.h"

#include "VxDateTime.h"
#include "VxError.h"
#include "VxFormat.h"
#include "VxPaths.h"
#include "VxTextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vx {

namespace {

const QLatin1String kLockName("/.vexora-run.lock");
constexpr int kPausa = 50; // milliseconds between attempts

bool TryLock(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

QString ReadHolder(int fd)
{
    QByteArray bytes(512, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    const QString text = got > 0 ? QString::fromUtf8(bytes.left(got)).trimmed() : QString();
    // Empty between the holder's lock and its first write.
    return text.isEmpty() ? QStringLiteral("no se sabe quién la ejecuta") : text;
}

void WriteHolder(int fd, const QString& user)
{
    const QByteArray text = QStringLiteral("usuario %1, proceso %2, desde %3")
                                .arg(user.trimmed())
                                .arg(qint64(::getpid()))
                                .arg(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Now()))
                                .toUtf8();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.constData(), size_t(text.size()), 0) < 0) {
        // Only informative: a failure here must not stop the run that holds the lock.
    }
}

} // namespace

TRunLock::TRunLock() = default;

TRunLock::~TRunLock()
{
    Release();
}

bool TRunLock::Acquire(const QString& folder, const QString& user, int waitMs, QString& holder)
{
    Release();
    holder.clear();
    const QString mapped = MapPath(folder);
    if (!ForceDirectories(mapped))
        throw EVxError(QStringLiteral("No se pudo crear la carpeta \"%1\"").arg(mapped));
    const QString path = mapped + kLockName;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            throw EVxError(QStringLiteral("El archivo de bloqueo \"%1\" es un enlace simbólico; no se usa")
                               .arg(path));
        throw EVxError(QStringLiteral("No se pudo abrir el archivo de bloqueo \"%1\": %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    QElapsedTimer reloj;
    reloj.start();
    while (!TryLock(fd)) {
        if (errno != EWOULDBLOCK) {
            const int error = errno;
            ::close(fd);
            throw EVxError(QStringLiteral("No se pudo bloquear el archivo \"%1\": %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
        if (reloj.elapsed() >= waitMs) {
            holder = ReadHolder(fd);
            ::close(fd);
            return false;
        }
        QThread::msleep(kPausa);
    }
    WriteHolder(fd, user);
    m_fd = fd;
    // What a killed writer left in the folder goes now. No other run can be writing it: every
    // run holds this lock for as long as it writes here. Any other writer that saved into
    // this folder meanwhile (a report) holds the flock of its temporary, and
    // RemoveStaleTemporaries leaves a held one alone.
    RemoveStaleTemporaries(mapped);
    return true;
}

void TRunLock::Release()
{
    if (m_fd < 0)
        return;
    // Emptied first, so that nobody reads a finished run as the holder; should it fail, the
    // next holder rewrites the text anyway.
    [[maybe_unused]] const int emptied = ::ftruncate(m_fd, 0);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool TRunLock::Held() const
{
    return m_fd >= 0;
}

QString RunLockRefusal(const QString& folder, const QString& holder)
{
    return QStringLiteral("Otra generación está en curso en %1 (%2).").arg(MapPath(folder), holder);
}

} // namespace vx
