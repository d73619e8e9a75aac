// One run at a time per work folder, between processes and within one.

#include "runtime/VxError.h"
#include "runtime/VxPaths.h"
#include "runtime/VxRunLock.h"
#include "runtime/VxTextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vx;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class RunLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetRootFolder(m_dir.path());
        m_folder = m_dir.filePath("Ruda/nm/wrk");
    }
    void TearDown() override { SetRootFolder(QString()); }

    QTemporaryDir m_dir;
    QString m_folder;
};

const QString kCarpetaSuite = QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk");

} // namespace

TEST_F(RunLockTest, ASecondProcessIsRefusedUntilTheHolderDies)
{
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(tubo[0]);
        TRunLock lock;
        QString holder;
        const char listo = lock.Acquire(kCarpetaSuite, "BATCH", 0, holder) ? '1' : '0';
        if (::write(tubo[1], &listo, 1) != 1)
            ::_exit(91);
        for (;;)
            ::pause();
    }
    ::close(tubo[1]);
    char listo = 0;
    ASSERT_EQ(::read(tubo[0], &listo, 1), 1);
    ::close(tubo[0]);
    ASSERT_EQ(listo, '1');

    TRunLock mine;
    QString holder;
    EXPECT_FALSE(mine.Acquire(kCarpetaSuite, "NOMINA", 0, holder));
    EXPECT_FALSE(mine.Held());
    const QRegularExpression quien(
        QStringLiteral("^usuario BATCH, proceso %1, desde \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$").arg(pid));
    EXPECT_TRUE(quien.match(holder).hasMatch()) << qPrintable(holder);
    EXPECT_EQ(RunLockRefusal(kCarpetaSuite, holder),
              QString::fromUtf8("Otra generación está en curso en %1 (%2).").arg(m_folder, holder));

    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // No release ran in the child: the system let go of the lock with the process.
    EXPECT_TRUE(mine.Acquire(kCarpetaSuite, "NOMINA", 0, holder));
    EXPECT_TRUE(mine.Held());
    const QString texto = QString::fromUtf8(Bytes(m_folder + "/.vexora-run.lock"));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("usuario NOMINA, proceso %1, desde ").arg(::getpid())))
        << qPrintable(texto);
}

TEST_F(RunLockTest, TwoHoldersInOneProcessExcludeEachOther)
{
    QString holder;
    TRunLock other;
    {
        TRunLock first;
        ASSERT_TRUE(first.Acquire(kCarpetaSuite, "PRIMERO", 0, holder));
        EXPECT_FALSE(other.Acquire(kCarpetaSuite, "OTRO", 0, holder));
        EXPECT_TRUE(holder.startsWith("usuario PRIMERO, proceso ")) << qPrintable(holder);
        // The refused attempt closed its own descriptor; the first holder still holds.
        EXPECT_FALSE(other.Acquire(kCarpetaSuite, "OTRO", 0, holder));
        EXPECT_FALSE(other.Held());
        first.Release();
        EXPECT_FALSE(first.Held());
        EXPECT_EQ(Bytes(m_folder + "/.vexora-run.lock"), QByteArray()); // no stale holder text
        ASSERT_TRUE(other.Acquire(kCarpetaSuite, "OTRO", 0, holder));
        EXPECT_FALSE(first.Acquire(kCarpetaSuite, "PRIMERO", 0, holder));
        other.Release();
        ASSERT_TRUE(first.Acquire(kCarpetaSuite, "PRIMERO", 0, holder));
    } // the destructor releases
    EXPECT_TRUE(other.Acquire(kCarpetaSuite, "OTRO", 0, holder));
}

TEST_F(RunLockTest, AWaiterGetsTheLockWhenTheHolderReleasesIt)
{
    TRunLock first;
    QString holder;
    ASSERT_TRUE(first.Acquire(kCarpetaSuite, "PRIMERO", 0, holder));
    std::promise<bool> rechazado;
    bool obtenido = false;
    std::thread espera([&] {
        TRunLock second;
        QString quien;
        const bool refused = !second.Acquire(kCarpetaSuite, "SEGUNDO", 0, quien);
        rechazado.set_value(refused);
        if (refused) // long enough never to run out here; the release below ends the wait
            obtenido = second.Acquire(kCarpetaSuite, "SEGUNDO", 600000, quien);
    });
    const bool refused = rechazado.get_future().get();
    first.Release();
    espera.join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(obtenido);
}

TEST_F(RunLockTest, ALinkAtTheLockFileIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    const QString victim = m_dir.filePath("victima.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("intacto");
    }
    ASSERT_TRUE(QFile::link(victim, m_folder + "/.vexora-run.lock"));
    TRunLock lock;
    QString holder;
    try {
        lock.Acquire(kCarpetaSuite, "BATCH", 0, holder);
        ADD_FAILURE() << "locked through a link";
    } catch (const EVxError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("enlace simbólico"))) << qPrintable(e.message());
    }
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(Bytes(victim), QByteArray("intacto"));
}

// A writer killed in the middle leaves its temporary; the next holder of the lock removes it,
// and leaves alone the temporary of a writer still at work and every other file.
TEST_F(RunLockTest, TheHolderRemovesTheTemporariesOfKilledWriters)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(tubo[0]);
        try {
            TVxTextWriter writer(m_folder + "/PAGOS.TXT");
            writer.Write(QString(200000, QLatin1Char('x'))); // past the buffer: bytes on disk
            const char listo = '1';
            if (::write(tubo[1], &listo, 1) != 1)
                ::_exit(91);
            for (;;)
                ::pause();
        } catch (...) {
            ::_exit(92);
        }
    }
    ::close(tubo[1]);
    char listo = 0;
    ASSERT_EQ(::read(tubo[0], &listo, 1), 1);
    ::close(tubo[0]);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    const auto temporales = [this] {
        return QDir(m_folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("\\.vxtmp\\."));
    };
    ASSERT_EQ(temporales().size(), 1) << "the killed writer left its temporary";
    const QString sqliteWal = m_folder + "/" + temporales().first() + "-wal";
    QFile wal(sqliteWal);
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.close();
    QFile ajeno(m_folder + "/.notas.txt.backup");
    ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
    ajeno.close();

    TVxTextWriter vivo(m_folder + "/OTRO.TXT");
    vivo.WriteLine("en curso");
    TRunLock lock;
    QString holder;
    ASSERT_TRUE(lock.Acquire(kCarpetaSuite, "BATCH", 0, holder));
    const QStringList quedan = temporales();
    ASSERT_EQ(quedan.size(), 1) << qPrintable(quedan.join(", "));
    EXPECT_TRUE(quedan.first().startsWith(".OTRO.TXT.vxtmp.")) << qPrintable(quedan.first());
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/.notas.txt.backup"));
    vivo.Close();
    EXPECT_EQ(Bytes(m_folder + "/OTRO.TXT"), QByteArray("en curso\r\n"));
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/PAGOS.TXT"));
}
