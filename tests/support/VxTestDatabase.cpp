/*
 * Creates and removes the throwaway database behind each test. On SQLite, a database with content
 * is a copy of a template file built on first use; on PostgreSQL, a new schema is created and
 * filled each time. Either way the result is one address, which OpenServer can open repeatedly for
 * further connections to the same data. The fixture builds the database in SetUp and destroys it
 * in TearDown.
 */
#include "VxTestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace vx::test {

namespace {

QAtomicInt gCounter;

QString PgBaseAddress()
{
    return qEnvironmentVariable("VEXORA_TEST_PG");
}

QString WithSchema(const QString& base, const QString& schema)
{
    // Appends to an existing query string or starts one: a base that already contains "?" gets
    // "&schema=...", otherwise "?schema=...".
    return base + (base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
         + QStringLiteral("schema=") + schema;
}

void Load(TAppServer& server, Content content)
{
    if (content == Content::Empty)
        return;
    server.CreateSchema();
    if (content == Content::SchemaAndDemo)
        server.LoadDemo();
}

// A unique name across the test programs running at the same time.
QString UniqueName(const QString& prefix)
{
    // The process id separates concurrent programs and the counter separates calls within one.
    // Process 812 could get "vxt_812_0_4711" first.
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(gCounter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->generate() % 100000);
}

// SQLite databases with content are built once per program and copied for each test.
QString SqliteTemplate(Content content)
{
    static QMutex mutex;
    static QHash<int, QString> templates;
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vx_template_XXXXXX"));
    // Held while the template is built, so a second thread waits for the finished file instead of
    // copying a partial one.
    QMutexLocker lock(&mutex);
    const auto it = templates.constFind(int(content));
    if (it != templates.constEnd())
        return it.value();
    const QString file = folder.filePath(QStringLiteral("template_%1.db").arg(int(content)));
    {
        TAppServer server;
        server.Open(QStringLiteral("sqlite:") + file);
        Load(server, content);
        // Folds the write-ahead log into the file so that one file is a whole copy.
        server.Query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        server.Close();
    }
    // Recorded only once the server is closed, so an entry found in the table always names a
    // complete file.
    templates.insert(int(content), file);
    return file;
}

} // namespace

std::vector<Engine> AvailableEngines()
{
    return {Engine::SQLite, Engine::PostgreSQL};
}

bool PostgreSQLAvailable()
{
    return !PgBaseAddress().isEmpty();
}

std::string EngineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

TestDatabase::TestDatabase(Engine engine, Content content) : m_engine(engine)
{
    if (engine == Engine::SQLite) {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vx_test_XXXXXX"));
        // The QTemporaryDir object ends with this block, but the folder must last as long as the
        // database. The destructor removes it through m_dir.
        dir.setAutoRemove(false);
        m_dir = dir.path();
        m_file = m_dir + QStringLiteral("/vexora.db");
        if (content != Content::Empty && !QFile::copy(SqliteTemplate(content), m_file))
            throw EDatabaseError(QStringLiteral("No se pudo copiar la base de prueba a %1").arg(m_file));
        m_address = QStringLiteral("sqlite:") + m_file;
        m_server = OpenServer();
        return;
    }
    const QString base = PgBaseAddress();
    if (base.isEmpty())
        throw EDatabaseError(QStringLiteral("VEXORA_TEST_PG no está definida: no hay servidor PostgreSQL de prueba."));
    // PostgreSQL folds unquoted names to lower case, so a lower-case name stays the same in CREATE
    // SCHEMA and in the address.
    m_schema = UniqueName(QStringLiteral("vxt")).toLower();
    {
        TAppServer admin;
        admin.Open(base);
        admin.Execute(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
    }
    m_address = WithSchema(base, m_schema);
    m_server = OpenServer();
    Load(*m_server, content);
}

TestDatabase::~TestDatabase()
{
    // The connection goes first: an open one could keep the SQLite file in use or hold locks that
    // make DROP SCHEMA wait.
    m_server.reset();
    if (!m_dir.isEmpty())
        QDir(m_dir).removeRecursively();
    if (!m_schema.isEmpty()) {
        try {
            TAppServer admin;
            admin.Open(PgBaseAddress());
            admin.Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
        } catch (const EVxError&) {
            // the throwaway server goes away with its schemas anyway
        }
    }
}

TAppServer& TestDatabase::Server()
{
    return *m_server;
}

std::unique_ptr<TAppServer> TestDatabase::OpenServer() const
{
    auto server = std::make_unique<TAppServer>();
    server->Open(m_address);
    return server;
}

void DatabaseTest::SetUp()
{
    // GTEST_SKIP returns from SetUp and the test body does not run, so m_db stays null; TearDown's
    // reset accepts that.
    if (GetParam() == Engine::PostgreSQL && !PostgreSQLAvailable())
        GTEST_SKIP() << "VEXORA_TEST_PG no está definida";
    try {
        // DatabaseContent is virtual and is asked here rather than in a constructor, so that a
        // derived fixture's override takes effect.
        m_db = std::make_unique<TestDatabase>(GetParam(), DatabaseContent());
    } catch (const EVxError& e) {
        FAIL() << "No se pudo preparar la base de prueba: " << e.what();
    }
}

void DatabaseTest::TearDown()
{
    m_db.reset();
}

} // namespace vx::test
