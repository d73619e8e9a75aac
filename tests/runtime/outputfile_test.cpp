// The output writer's guarantee, on the real file system: a file is complete under its final
// name, or the earlier one stays.

#include "runtime/VxError.h"
#include "runtime/VxPaths.h"
#include "runtime/VxTextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vx;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void PutBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool IsLink(const QString& path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsRegular(const QString& path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// A payroll-sized body: enough lines to pass the writer's buffer several times.
QString Linea(int i)
{
    return QString::fromUtf8("000%1 PEÑA QUISPE JOSÉ 1,234.50").arg(i, 6, 10, QLatin1Char('0'));
}
constexpr int kLineasLargas = 5000; // ~180 KB

const QByteArray kAnterior = "archivo anterior\r\n";

class OutputFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetRootFolder(m_dir.path());
        m_final = m_dir.filePath("salida.txt");
    }
    void TearDown() override
    {
        detail::SetTemporarySuffixSource({});
        SetRootFolder(QString());
    }
    QStringList Entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }
    QStringList Temporaries() const { return Entries().filter(QRegularExpression("^\\.salida\\.txt\\.vxtmp\\.......$")); }

    QTemporaryDir m_dir;
    QString m_final;
};

// Runs `body` in a child process; returns its wait status and what it wrote into the pipe.
struct Hijo
{
    pid_t pid = -1;
    int lectura = -1;
};

Hijo Lanzar(const std::function<void(int escritura)>& body)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        try {
            body(tubo[1]);
        } catch (...) {
            ::_exit(90);
        }
        ::_exit(0);
    }
    ::close(tubo[1]);
    return {pid, tubo[0]};
}

QByteArray LeerTodo(int fd)
{
    QByteArray bytes;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

} // namespace

TEST_F(OutputFileTest, CloseReplacesTheEarlierFileAndLeavesNoTemporary)
{
    PutBytes(m_final, kAnterior);
    TVxTextWriter writer("C:\\Vexora\\salida.txt");
    EXPECT_EQ(writer.Path(), m_final);
    QByteArray expected;
    for (int i = 0; i < kLineasLargas; ++i) {
        writer.WriteLine(Linea(i));
        expected += EncodeCp1252(Linea(i)) + "\r\n";
    }
    // Until Close, the bytes are elsewhere and the earlier file is whole.
    EXPECT_EQ(Bytes(m_final), kAnterior);
    EXPECT_EQ(Temporaries().size(), 1) << qPrintable(Entries().join(' '));
    writer.Close();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_TRUE(writer.Path().isEmpty());
    EXPECT_EQ(Bytes(m_final), expected);
    EXPECT_EQ(Entries(), QStringList{"salida.txt"});
}

// A scratch file is not synced to disk, but has the same guarantee under its name.
TEST_F(OutputFileTest, AScratchFileIsCompleteUnderItsNameOrTheEarlierStays)
{
    for (const bool close : {true, false}) {
        PutBytes(m_final, kAnterior);
        TVxTextWriter writer;
        writer.RewriteScratch("C:\\Vexora\\salida.txt");
        EXPECT_EQ(writer.Path(), m_final);
        QByteArray expected;
        for (int i = 0; i < kLineasLargas; ++i) {
            writer.WriteLine(Linea(i));
            expected += EncodeCp1252(Linea(i)) + "\r\n";
        }
        EXPECT_EQ(Bytes(m_final), kAnterior);
        EXPECT_EQ(Temporaries().size(), 1) << qPrintable(Entries().join(' '));
        close ? writer.Close() : writer.Discard();
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(Bytes(m_final), close ? expected : kAnterior) << close;
        EXPECT_EQ(Entries(), QStringList{"salida.txt"}) << close;
    }
}

TEST_F(OutputFileTest, AWriterNotClosedLeavesTheEarlierFileOrNone)
{
    struct Case
    {
        const char* name;
        bool earlier;
        std::function<void(TVxTextWriter&)> end;
    };
    const Case cases[] = {
        {"destructor, earlier file", true, [](TVxTextWriter&) {}},
        {"destructor, no earlier file", false, [](TVxTextWriter&) {}},
        {"Discard, then Discard and Close do nothing", true,
         [](TVxTextWriter& w) {
             w.Discard();
             EXPECT_FALSE(w.IsOpen());
             w.Discard();
             w.Close();
         }},
    };
    for (const Case& c : cases) {
        QFile::remove(m_final);
        if (c.earlier)
            PutBytes(m_final, kAnterior);
        {
            TVxTextWriter writer(m_final);
            for (int i = 0; i < kLineasLargas; ++i)
                writer.WriteLine(Linea(i));
            c.end(writer);
        }
        EXPECT_EQ(Bytes(m_final), c.earlier ? kAnterior : QByteArray("(missing)")) << c.name;
        EXPECT_EQ(Entries(), c.earlier ? QStringList{"salida.txt"} : QStringList{}) << c.name;
    }
}

// A library writing to the device: its pieces reach the temporary as they come (nothing
// waits whole in memory), and only Finish puts them under the final name.
TEST_F(OutputFileTest, TheDeviceWritesItsPiecesAsTheyComeAndPublishesOnlyOnFinish)
{
    for (const bool earlier : {true, false}) {
        for (const bool finish : {true, false}) {
            QFile::remove(m_final);
            if (earlier)
                PutBytes(m_final, kAnterior);
            QByteArray expected;
            {
                TVxOutputDevice device("C:\\Vexora\\salida.txt");
                EXPECT_EQ(device.Path(), m_final);
                for (int i = 0; i < kLineasLargas; ++i) {
                    // Small pieces, an empty one and, now and then, one larger than the buffer.
                    const QByteArray piece = i % 1000 == 7 ? QByteArray(100 * 1024, char('a' + i % 26))
                                                           : QByteArray::number(i) + (i % 3 ? "\r\n" : "");
                    ASSERT_EQ(device.write(piece), piece.size());
                    expected += piece;
                }
                ASSERT_EQ(device.write(QByteArray()), 0);
                EXPECT_EQ(Bytes(m_final), earlier ? kAnterior : QByteArray("(missing)"));
                const QStringList temporaries = Temporaries();
                ASSERT_EQ(temporaries.size(), 1) << qPrintable(Entries().join(' '));
                // All but the last buffer's worth is on disk already.
                EXPECT_GE(QFileInfo(m_dir.filePath(temporaries.first())).size(), expected.size() - 64 * 1024);
                EXPECT_FALSE(device.Failed());
                if (finish)
                    device.Finish();
            }
            const QByteArray left = earlier ? kAnterior : QByteArray("(missing)");
            EXPECT_EQ(Bytes(m_final), finish ? expected : left) << earlier << finish;
            EXPECT_EQ(Temporaries(), QStringList{}) << earlier << finish;
        }
    }
}

TEST_F(OutputFileTest, AFailedCloseRemovesTheTemporaryAndNamesThePath)
{
    TVxTextWriter writer(m_final);
    writer.WriteLine("x");
    // The final name is taken by a folder in the meantime: the rename cannot replace it.
    ASSERT_TRUE(QDir().mkpath(m_final + "/ocupado"));
    try {
        writer.Close();
        ADD_FAILURE() << "closed over a folder";
    } catch (const EVxError& e) {
        EXPECT_TRUE(e.message().startsWith(QString("No se pudo reemplazar el archivo \"%1\"").arg(m_final)))
            << qPrintable(e.message());
    }
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(Entries(), QStringList{"salida.txt"});
    EXPECT_TRUE(QFileInfo(m_final).isDir());
}

TEST_F(OutputFileTest, RewriteRefusesWhatIsNotAFile)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_final).constData(), 0644), 0);
    try {
        TVxTextWriter writer(m_final);
        ADD_FAILURE() << "opened a fifo";
    } catch (const EVxError& e) {
        EXPECT_TRUE(e.message().contains(m_final)) << qPrintable(e.message());
    }
    EXPECT_EQ(Entries(), QStringList{"salida.txt"});
}

TEST_F(OutputFileTest, ALinkAtTheFinalPathIsReplacedNotFollowed)
{
    struct Case
    {
        const char* name;
        bool targetExists;
        std::function<void(const QString&)> write;
    };
    const Case cases[] = {
        {"writer, link to a file", true,
         [](const QString& p) {
             TVxTextWriter w(p);
             w.WriteLine(QString::fromUtf8("nuevo año"));
             w.Close();
         }},
        {"WriteTextLines, dangling link", false,
         [](const QString& p) { WriteTextLines(p, {QString::fromUtf8("nuevo año")}); }},
        {"WriteFileAtomically, link to a file", true,
         [](const QString& p) { WriteFileAtomically(p, "nuevo a\xf1o\r\n"); }},
        {"device, link to a file", true,
         [](const QString& p) {
             TVxOutputDevice d(p);
             d.write("nuevo a\xf1o\r\n");
             d.Finish();
         }},
    };
    const QString target = m_dir.filePath("otra/destino.txt");
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("otra")));
    for (const Case& c : cases) {
        QFile::remove(m_final);
        QFile::remove(target);
        if (c.targetExists)
            PutBytes(target, kAnterior);
        ASSERT_TRUE(QFile::link(target, m_final));
        c.write(m_final);
        EXPECT_TRUE(IsRegular(m_final)) << c.name;
        EXPECT_EQ(Bytes(m_final), QByteArray("nuevo a\xf1o\r\n")) << c.name;
        EXPECT_EQ(Bytes(target), c.targetExists ? kAnterior : QByteArray("(missing)")) << c.name;
        EXPECT_EQ(Temporaries(), QStringList{}) << c.name;
    }
}

TEST_F(OutputFileTest, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough)
{
    const QString victim = m_dir.filePath("victima.txt");
    PutBytes(victim, kAnterior);
    ASSERT_TRUE(QFile::link(victim, m_dir.filePath(".salida.txt.vxtmp.AAAAAA")));
    int calls = 0;
    detail::SetTemporarySuffixSource([&calls] { return ++calls == 1 ? QString("AAAAAA") : QString("BBBBBB"); });
    WriteTextLines(m_final, {"nuevo"});
    EXPECT_EQ(Bytes(m_final), QByteArray("nuevo\r\n"));
    EXPECT_EQ(Bytes(victim), kAnterior);
    EXPECT_TRUE(IsLink(m_dir.filePath(".salida.txt.vxtmp.AAAAAA")));

    // A name that is always taken ends in an error, not in a write through the link.
    detail::SetTemporarySuffixSource([] { return QString("AAAAAA"); });
    try {
        WriteTextLines(m_final, {"otro"});
        ADD_FAILURE() << "wrote with every temporary name taken";
    } catch (const EVxError& e) {
        EXPECT_TRUE(e.message().contains(m_final)) << qPrintable(e.message());
    }
    EXPECT_EQ(Bytes(m_final), QByteArray("nuevo\r\n"));
    EXPECT_EQ(Bytes(victim), kAnterior);
}

TEST_F(OutputFileTest, TheNewFileHasTheUsualModeUnderTheUmask)
{
    struct Case { mode_t umask; mode_t mode; };
    for (const Case c : {Case{022, 0644}, Case{077, 0600}}) {
        const mode_t before = ::umask(c.umask);
        WriteTextLines(m_final, {"x"});
        ::umask(before);
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(m_final).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.mode) << std::oct << c.umask;
    }
}

TEST_F(OutputFileTest, AppendAddsInPlaceAndRefusesALink)
{
    const QString log = m_dir.filePath("banderas.log");
    PutBytes(log, kAnterior);
    {
        TVxTextWriter writer;
        writer.Append(log);
        writer.WriteLine("bandera");
        // A log keeps its lines also when nobody closes it.
    }
    EXPECT_EQ(Bytes(log), kAnterior + "bandera\r\n");

    const QString victim = m_dir.filePath("victima.txt");
    PutBytes(victim, kAnterior);
    const QString link = m_dir.filePath("enlace.log");
    ASSERT_TRUE(QFile::link(victim, link));
    TVxTextWriter writer;
    try {
        writer.Append(link);
        ADD_FAILURE() << "appended through a link";
    } catch (const EVxError& e) {
        EXPECT_TRUE(e.message().contains(link) && e.message().contains(QString::fromUtf8("enlace simbólico")))
            << qPrintable(e.message());
    }
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(Bytes(victim), kAnterior);
}

TEST_F(OutputFileTest, ANameWithAControlCharacterOrOfTheMachineryIsRefused)
{
    struct Case { const char* name; QString path; const char* refusal; };
    const Case cases[] = {
        {"NUL cutting the name", m_final + QChar(0) + "B", "carácter de control"},
        {"line feed", m_dir.filePath("PAGO\n.TXT"), "carácter de control"},
        {"control in a folder", m_dir.filePath("a\x01b/PAGO.TXT"), "carácter de control"},
        {"the run lock", m_dir.filePath(".vexora-run.lock"), "archivo de trabajo"},
        {"a temporary", m_dir.filePath(".salida.txt.vxtmp.AAAAAA"), "archivo de trabajo"},
    };
    PutBytes(m_final, kAnterior);
    const QStringList antes = Entries();
    for (const Case& c : cases) {
        for (const bool append : {false, true}) {
            TVxTextWriter writer;
            try {
                append ? writer.Append(c.path) : writer.Rewrite(c.path);
                ADD_FAILURE() << c.name << ": opened";
            } catch (const EVxError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << c.name << ": " << qPrintable(e.message());
                EXPECT_FALSE(e.message().contains(QChar(0))) << c.name;
            }
        }
    }
    EXPECT_EQ(Entries(), antes);
    EXPECT_EQ(Bytes(m_final), kAnterior);
}

// However a path names it (a linked folder, its journal beside it), an open database is never
// replaced; once closed it is a file like any other.
TEST_F(OutputFileTest, AnOpenDatabaseIsNeverReplaced)
{
    const QString base = m_dir.filePath("vexora.db");
    PutBytes(base, kAnterior);
    ASSERT_TRUE(QFile::link(m_dir.path(), m_dir.filePath("rl")));
    RegisterOpenDatabase(base);
    RegisterOpenDatabase(base); // opened twice
    for (const QString& path : {base, m_dir.filePath("rl/vexora.db"), base + "-wal", m_dir.filePath("./rl/./vexora.db-journal")}) {
        try {
            WriteTextLines(path, {"x"});
            ADD_FAILURE() << qPrintable(path) << ": written";
        } catch (const EVxError& e) {
            EXPECT_TRUE(e.message().contains("es la base de datos en uso")) << qPrintable(e.message());
        }
        try {
            TVxOutputDevice device(path);
            ADD_FAILURE() << qPrintable(path) << ": opened as a device";
        } catch (const EVxError& e) {
            EXPECT_TRUE(e.message().contains("es la base de datos en uso")) << qPrintable(e.message());
        }
    }
    EXPECT_EQ(Bytes(base), kAnterior);
    UnregisterOpenDatabase(base);
    EXPECT_THROW(WriteTextLines(base, {"x"}), EVxError) << "still open once";
    UnregisterOpenDatabase(base);
    WriteTextLines(base, {"x"});
    EXPECT_EQ(Bytes(base), QByteArray("x\r\n"));
}

TEST_F(OutputFileTest, OnlyTheTemporariesNobodyHoldsAreStale)
{
    TVxTextWriter vivo(m_final);
    vivo.WriteLine("vivo");
    const QString muerto = m_dir.filePath(".otro.txt.vxtmp.ZZZZZZ");
    PutBytes(muerto, "restos");
    PutBytes(muerto + "-journal", "restos");
    PutBytes(m_dir.filePath(".base.db.vxtmp.YYYYYY-wal"), "restos de un temporal que ya no está");
    PutBytes(m_dir.filePath(".otro.txt.AAAAAA"), "no es del escritor");
    EXPECT_EQ(RemoveStaleTemporaries(m_dir.path(), "base.db"), 1);
    EXPECT_EQ(RemoveStaleTemporaries(m_dir.path()), 2);
    EXPECT_EQ(Entries(), (QStringList{".otro.txt.AAAAAA", Temporaries().value(0)}));
    EXPECT_EQ(Temporaries().size(), 1);
    vivo.Close();
    EXPECT_EQ(Bytes(m_final), QByteArray("vivo\r\n"));
}

TEST_F(OutputFileTest, AKilledWriterLeavesTheEarlierFileWhole)
{
    PutBytes(m_final, kAnterior);
    const QString path = m_final;
    Hijo hijo = Lanzar([path](int listo) {
        TVxTextWriter writer(path);
        for (int i = 0; i < kLineasLargas; ++i) // past the buffer: bytes are on disk
            writer.WriteLine(Linea(i));
        const char r = 'r';
        if (::write(listo, &r, 1) != 1)
            ::_exit(91);
        for (;;)
            ::pause();
    });
    ASSERT_GT(hijo.pid, 0);
    char r = 0;
    ASSERT_EQ(::read(hijo.lectura, &r, 1), 1);
    ::close(hijo.lectura);
    ASSERT_EQ(::kill(hijo.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(hijo.pid, &status, 0), hijo.pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(Bytes(m_final), kAnterior);
    // The child's bytes are in its temporary, which stays beside the file, never under its name.
    const QStringList left = Temporaries();
    ASSERT_EQ(left.size(), 1) << qPrintable(Entries().join(' '));
    EXPECT_GE(QFileInfo(m_dir.filePath(left.first())).size(), 64 * 1024);
    EXPECT_EQ(Entries().size(), 2);
}

TEST_F(OutputFileTest, AFullDiskIsReportedAndLeavesTheEarlierFileOrNone)
{
    constexpr rlim_t kLimite = 8192;
    struct Case
    {
        const char* name;
        bool earlier;
        int lines; // ~36 bytes each
        bool device = false;
    };
    const Case cases[] = {
        {"no earlier file, the limit is passed at Close", false, 500},
        {"earlier file, the limit is passed at Close", true, 500},
        {"earlier file, the limit is passed while writing", true, kLineasLargas},
        {"device, the limit is passed at Finish", true, 500, true},
        {"device, the limit is passed while writing", false, kLineasLargas, true},
    };
    for (const Case& c : cases) {
        QFile::remove(m_final);
        if (c.earlier)
            PutBytes(m_final, kAnterior);
        const QString path = m_final;
        const int lines = c.lines;
        const bool device = c.device;
        Hijo hijo = Lanzar([path, lines, device](int salida) {
            // The default action of SIGXFSZ would end the process: the writer must prevent it.
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit limite{kLimite, kLimite};
            if (::setrlimit(RLIMIT_FSIZE, &limite) != 0)
                ::_exit(92);
            try {
                if (device) {
                    TVxOutputDevice out(path);
                    bool refused = false;
                    for (int i = 0; i < lines; ++i)
                        refused = out.write(EncodeCp1252(Linea(i)) + "\r\n") < 0 || refused;
                    // A failed write is seen by the writer of the device, and every later one fails.
                    if (refused != out.Failed() || (refused && out.write("x") != -1))
                        ::_exit(95);
                    out.Finish();
                } else {
                    TVxTextWriter writer(path);
                    for (int i = 0; i < lines; ++i)
                        writer.WriteLine(Linea(i));
                    writer.Close();
                }
            } catch (const EWriteError& e) { // a fault of the file: callers stop writing it
                const QByteArray mensaje = e.message().toUtf8();
                if (::write(salida, mensaje.constData(), size_t(mensaje.size())) != mensaje.size())
                    ::_exit(93);
                ::_exit(0);
            }
            ::_exit(94); // written past the limit
        });
        ASSERT_GT(hijo.pid, 0) << c.name;
        const QString mensaje = QString::fromUtf8(LeerTodo(hijo.lectura));
        int status = 0;
        ASSERT_EQ(::waitpid(hijo.pid, &status, 0), hijo.pid) << c.name;
        ASSERT_TRUE(WIFEXITED(status)) << c.name << ": signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
        EXPECT_TRUE(mensaje.startsWith(QString("No hay espacio en el disco para escribir \"%1\"").arg(m_final)))
            << c.name << ": " << qPrintable(mensaje);
        EXPECT_EQ(Bytes(m_final), c.earlier ? kAnterior : QByteArray("(missing)")) << c.name;
        EXPECT_EQ(Temporaries(), QStringList{}) << c.name;
    }
}
