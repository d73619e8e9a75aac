// The application server on each engine: providers, posting, methods, scripts.

#include "support/VxTestDatabase.h"

#include "server/VxAppServer.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>

using namespace vx;
using vx::test::DatabaseTest;

namespace {

const char* const kTable =
    "CREATE TABLE TT_EMPLE (COD_EMPR SMALLINT NOT NULL, COD_EMPL BIGINT NOT NULL, NOM_EMPL VARCHAR(40),"
    " SUE_BASI NUMERIC(18,2), FEC_INGR DATE, ACT_HORA TIMESTAMP, PRIMARY KEY (COD_EMPR, COD_EMPL));\n"
    "INSERT INTO TT_EMPLE VALUES (1, 10, 'ROSA', 1500.50, '2020-03-01', '2024-01-05 08:30:00');\n"
    "INSERT INTO TT_EMPLE VALUES (1, 20, 'JUAN', 2000, '2021-07-15', NULL);\n"
    "INSERT INTO TT_EMPLE VALUES (2, 10, 'ANA', 900, '2019-01-31', NULL);\n";

ProviderDef EmployeesProvider()
{
    ProviderDef def;
    def.name = QStringLiteral("DtsPTtEmple");
    def.sql = QStringLiteral("SELECT COD_EMPR, COD_EMPL, NOM_EMPL, SUE_BASI, FEC_INGR, ACT_HORA FROM TT_EMPLE"
                             " WHERE COD_EMPR = :PSM_COD_EMPR AND FEC_INGR >= :PDT_FEC_INGR ORDER BY COD_EMPL");
    def.params = {{QStringLiteral("PSM_COD_EMPR"), QMetaType::Short},
                  {QStringLiteral("PDT_FEC_INGR"), QMetaType::QDateTime}};
    def.table = QStringLiteral("TT_EMPLE");
    def.keyFields = QStringLiteral("COD_EMPR;COD_EMPL");
    def.acceptsClientSql = true;
    return def;
}

class AppServerTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Server().RunScript(QString::fromUtf8(kTable));
        Server().RegisterProvider(EmployeesProvider());
    }

    RowSet Employees(TAppServer& server, const QVariant& company, const QVariant& since)
    {
        return server.OpenProvider(QStringLiteral("DtsPTtEmple"),
                                   {{QStringLiteral("PSM_COD_EMPR"), QMetaType::UnknownType, company},
                                    {QStringLiteral("PDT_FEC_INGR"), QMetaType::UnknownType, since}});
    }
};

TEST_P(AppServerTest, ProviderBindsTypedParametersAndReportsColumnTypes)
{
    // The company arrives as text and the date as a day number: both take the declared type.
    const RowSet rows = Employees(Server(), QStringLiteral("1"), FromQDate(QDate(2020, 3, 1)));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0][2].toString(), QStringLiteral("ROSA"));
    EXPECT_EQ(rows.rows[1][1].toLongLong(), 20);
    EXPECT_DOUBLE_EQ(rows.rows[0][3].toDouble(), 1500.50);
    EXPECT_EQ(rows.rows[0][4].toDateTime(), QDateTime(QDate(2020, 3, 1), QTime(0, 0)));
    EXPECT_EQ(rows.rows[0][5].toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(8, 30)));
    EXPECT_TRUE(rows.rows[1][5].isNull());
    const QList<QMetaType::Type> expected = {QMetaType::Int, QMetaType::LongLong, QMetaType::QString,
                                             QMetaType::Double, QMetaType::QDateTime, QMetaType::QDateTime};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows.columns[i].type, expected[i]) << rows.columns[i].name.toStdString();
    EXPECT_EQ(rows.columns[2].size, 40);
}

TEST_P(AppServerTest, ProviderRefusesValueOfWrongTypeAndUnknownName)
{
    EXPECT_THROW(Employees(Server(), QStringLiteral("uno"), 0.0), EDatabaseError);
    EXPECT_THROW(Server().OpenProvider(QStringLiteral("DtsPNoExiste"), {}), EDatabaseError);
}

TEST_P(AppServerTest, ClientStatementRunsWhenProviderAcceptsIt)
{
    const RowSet rows = Server().OpenProvider(QStringLiteral("DtsPTtEmple"),
                                              {{QStringLiteral("NOMBRE"), QMetaType::QString, QStringLiteral("ANA")}},
                                              QStringLiteral("SELECT COD_EMPR FROM TT_EMPLE WHERE NOM_EMPL = :NOMBRE"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0].toInt(), 2);
}

// Each engine runs its own section: the other engine's function would not even prepare.
TEST_P(AppServerTest, DialectSectionsAreExpandedForTheEngineInUse)
{
    ProviderDef def;
    def.name = QStringLiteral("DtsPTtMotor");
    def.sql = QStringLiteral("SELECT COUNT(*) AS N,"
                             " {IF SQLITE}'SQLITE' AS MOTOR, sqlite_version() AS V{FI}"
                             "{IF PG}'PG' AS MOTOR, version() AS V{FI}"
                             "{IF MSSQL}'MSSQL' AS MOTOR, @@VERSION AS V{FI}"
                             " FROM TT_EMPLE WHERE COD_EMPR = :E");
    def.params = {{QStringLiteral("E"), QMetaType::Short}};
    Server().RegisterProvider(def);
    const RowSet rows = Server().OpenProvider(def.name, {{QStringLiteral("E"), QMetaType::UnknownType, 1}});
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0].toInt(), 2);
    EXPECT_EQ(rows.rows[0][1].toString(), IsPostgreSQL() ? QStringLiteral("PG") : QStringLiteral("SQLITE"));

    QVariant resultado;
    QString mensaje;
    ASSERT_EQ(Server().EjecutarSQL({QStringLiteral("UPDATE TT_EMPLE SET NOM_EMPL = {IF SQLITE}'S'{FI}{IF PG}'P'{FI}"
                                                   " WHERE COD_EMPR = :E"),
                                    2},
                                   resultado, mensaje),
              1)
        << mensaje.toStdString();
    EXPECT_EQ(Server().Query(QStringLiteral("SELECT NOM_EMPL FROM TT_EMPLE WHERE COD_EMPR = 2")).rows[0][0].toString(),
              IsPostgreSQL() ? QStringLiteral("P") : QStringLiteral("S"));
}

TEST_P(AppServerTest, PostedRowsAreSeenThroughAnotherConnection)
{
    const QString provider = QStringLiteral("DtsPTtEmple");
    Server().ApplyUpdate(provider, UpdateKind::Insert,
                         {{QStringLiteral("cod_empr"), 1}, {QStringLiteral("COD_EMPL"), 30},
                          {QStringLiteral("NOM_EMPL"), QStringLiteral("O'BRIEN; DROP TABLE TT_EMPLE")},
                          {QStringLiteral("FEC_INGR"), QDateTime(QDate(2022, 2, 2), QTime(0, 0))},
                          {QStringLiteral("CAMPO_CALCULADO"), QStringLiteral("no es de la tabla")}},
                         {});
    Server().ApplyUpdate(provider, UpdateKind::Modify, {{QStringLiteral("SUE_BASI"), 1234.56}},
                         {{QStringLiteral("COD_EMPR"), 1}, {QStringLiteral("COD_EMPL"), 20}});
    Server().ApplyUpdate(provider, UpdateKind::Delete, {},
                         {{QStringLiteral("COD_EMPR"), 1}, {QStringLiteral("COD_EMPL"), 10}});

    auto other = Database().OpenServer();
    other->RegisterProvider(EmployeesProvider());
    const RowSet rows = Employees(*other, 1, 0.0);
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0][1].toInt(), 20);
    EXPECT_DOUBLE_EQ(rows.rows[0][3].toDouble(), 1234.56);
    EXPECT_EQ(rows.rows[1][2].toString(), QStringLiteral("O'BRIEN; DROP TABLE TT_EMPLE"));
    EXPECT_EQ(rows.rows[1][4].toDateTime().date(), QDate(2022, 2, 2));
}

TEST_P(AppServerTest, RefusedPostsAreErrors)
{
    const QString provider = QStringLiteral("DtsPTtEmple");
    const QVariantHash duplicate = {{QStringLiteral("COD_EMPR"), 1}, {QStringLiteral("COD_EMPL"), 10}};
    EXPECT_THROW(Server().ApplyUpdate(provider, UpdateKind::Insert, duplicate, {}), EDatabaseError);
    const QVariantHash missing = {{QStringLiteral("COD_EMPR"), 9}, {QStringLiteral("COD_EMPL"), 99}};
    EXPECT_THROW(Server().ApplyUpdate(provider, UpdateKind::Modify, {{QStringLiteral("NOM_EMPL"), QStringLiteral("X")}},
                                      missing),
                 EDatabaseError);
    EXPECT_THROW(Server().ApplyUpdate(provider, UpdateKind::Delete, {}, missing), EDatabaseError);
}

TEST_P(AppServerTest, RefusedPostInsideUnitOfWorkKeepsTheOtherChanges)
{
    {
        UnitOfWork work(Server());
        Server().ApplyUpdate(QStringLiteral("DtsPTtEmple"), UpdateKind::Insert,
                             {{QStringLiteral("COD_EMPR"), 3}, {QStringLiteral("COD_EMPL"), 1}}, {});
        EXPECT_THROW(Server().ApplyUpdate(QStringLiteral("DtsPTtEmple"), UpdateKind::Insert,
                                          {{QStringLiteral("COD_EMPR"), 1}, {QStringLiteral("COD_EMPL"), 10}}, {}),
                     EDatabaseError);
        work.Commit();
    }
    EXPECT_EQ(Server().Query(QStringLiteral("SELECT COUNT(*) FROM TT_EMPLE WHERE COD_EMPR = 3")).rows[0][0].toInt(), 1);
}

TEST_P(AppServerTest, UnitOfWorkRollsBackUnlessCommitted)
{
    {
        UnitOfWork work(Server());
        Server().Execute(QStringLiteral("DELETE FROM TT_EMPLE"));
    }
    EXPECT_EQ(Server().Query(QStringLiteral("SELECT COUNT(*) FROM TT_EMPLE")).rows[0][0].toInt(), 3);
}

TEST_P(AppServerTest, EjecutarSqlRunsWithValuesInOrderOfFirstAppearance)
{
    QVariant resultado;
    QString mensaje;
    ASSERT_EQ(Server().EjecutarSQL({QStringLiteral("UPDATE TT_EMPLE SET NOM_EMPL = :NOMBRE WHERE COD_EMPR = :EMPRESA"
                                                   " AND (COD_EMPL = :EMPLEADO OR NOM_EMPL = :NOMBRE)"),
                                    QStringLiteral("PEDRO"), 1, 20},
                                   resultado, mensaje),
              1)
        << mensaje.toStdString();
    EXPECT_EQ(resultado.toInt(), 1);

    ASSERT_EQ(Server().EjecutarSQL({QStringLiteral("SELECT COD_EMPL, NOM_EMPL FROM TT_EMPLE WHERE COD_EMPR = :E"
                                                   " ORDER BY COD_EMPL"),
                                    1},
                                   resultado, mensaje),
              1);
    const QVariantList rows = resultado.toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toList().value(1).toString(), QStringLiteral("PEDRO"));
}

// Inside a unit of work a refused statement is only that statement's: the others of the
// unit still commit (PostgreSQL would otherwise refuse everything after it).
TEST_P(AppServerTest, EjecutarSqlRefusedInsideAUnitOfWorkKeepsTheOthers)
{
    QVariant resultado;
    QString mensaje;
    {
        UnitOfWork trabajo(Server());
        ASSERT_EQ(Server().EjecutarSQL({QStringLiteral("UPDATE TT_EMPLE SET NOM_EMPL = :N WHERE COD_EMPR = 1 AND COD_EMPL = 10"),
                                        QStringLiteral("ANTES")},
                                       resultado, mensaje),
                  1)
            << mensaje.toStdString();
        EXPECT_EQ(Server().EjecutarSQL({QStringLiteral("UPDATE NO_EXISTE SET X = :X"), 1}, resultado, mensaje), 0);
        EXPECT_FALSE(mensaje.isEmpty());
        ASSERT_EQ(Server().EjecutarSQL({QStringLiteral("UPDATE TT_EMPLE SET NOM_EMPL = :N WHERE COD_EMPR = 1 AND COD_EMPL = 20"),
                                        QStringLiteral("DESPUES")},
                                       resultado, mensaje),
                  1)
            << mensaje.toStdString();
        trabajo.Commit();
    }
    const RowSet filas = Server().Query(QStringLiteral("SELECT NOM_EMPL FROM TT_EMPLE WHERE COD_EMPR = 1 AND COD_EMPL IN (10, 20)"
                                                       " ORDER BY COD_EMPL"));
    ASSERT_EQ(filas.rows.size(), 2);
    EXPECT_EQ(filas.rows[0][0].toString(), QStringLiteral("ANTES"));
    EXPECT_EQ(filas.rows[1][0].toString(), QStringLiteral("DESPUES"));
}

TEST_P(AppServerTest, EjecutarSqlFailsWithTheServersText)
{
    QVariant resultado;
    QString mensaje;
    EXPECT_EQ(Server().EjecutarSQL({QStringLiteral("DELETE FROM TT_NOEXISTE WHERE COD_EMPR = :E"), 1}, resultado, mensaje), 0);
    EXPECT_TRUE(mensaje.contains(QStringLiteral("tt_noexiste"), Qt::CaseInsensitive)) << mensaje.toStdString();
    EXPECT_EQ(Server().EjecutarSQL({QStringLiteral("DELETE FROM TT_EMPLE WHERE COD_EMPR = :E")}, resultado, mensaje), 0);
    EXPECT_FALSE(mensaje.isEmpty());
}

// The process's time zone for a test's length (the database server runs in UTC).
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
        : m_saved(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

// The process runs in a zone hours away from the database server's: the server's date is
// this process's wall clock, and a posted time reads back as the same wall time.
TEST_P(AppServerTest, TimesAreThisProcesssWallClockWhateverTheDatabaseZone)
{
    const ScopedTimeZone lima("America/Lima");
    const auto server = Database().OpenServer();
    server->RegisterProvider(EmployeesProvider());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    const QDateTime now = ToQDateTime(server->BuscarFechaServidor());
    EXPECT_GT(now, before);
    EXPECT_LT(now, before.addSecs(120));

    const QDateTime evening(QDate(2026, 11, 30), QTime(21, 15));
    server->ApplyUpdate(QStringLiteral("DtsPTtEmple"), UpdateKind::Insert,
                        {{QStringLiteral("COD_EMPR"), 1}, {QStringLiteral("COD_EMPL"), 40},
                         {QStringLiteral("FEC_INGR"), evening}, {QStringLiteral("ACT_HORA"), evening}},
                        {});
    const RowSet rows = server->Query(QStringLiteral("SELECT FEC_INGR, ACT_HORA FROM TT_EMPLE WHERE COD_EMPL = 40"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0].toDateTime().date(), QDate(2026, 11, 30));
    EXPECT_EQ(rows.rows[0][1].toDateTime(), evening);
}

TEST_P(AppServerTest, ScriptIsOneTransaction)
{
    const QString script = QStringLiteral("-- two statements, the second fails\n"
                                          "DELETE FROM TT_EMPLE;\n"
                                          "INSERT INTO TT_NOEXISTE VALUES (1);\n");
    EXPECT_THROW(Server().RunScript(script), EDatabaseError);
    EXPECT_EQ(Server().Query(QStringLiteral("SELECT COUNT(*) FROM TT_EMPLE")).rows[0][0].toInt(), 3);
}

class LocalizacionTest : public AppServerTest
{
protected:
    void SetUp() override
    {
        AppServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Server().RunScript(QStringLiteral(
            "CREATE TABLE GN_DEPTO (COD_PAIS SMALLINT, COD_DPTO SMALLINT, NOM_DPTO VARCHAR(40));\n"
            "CREATE TABLE GN_MUNIC (COD_PAIS SMALLINT, COD_DPTO SMALLINT, COD_MPIO SMALLINT, NOM_MPIO VARCHAR(40));\n"
            "CREATE TABLE GN_LOCAL (COD_PAIS SMALLINT, COD_DPTO SMALLINT, COD_MPIO SMALLINT, COD_LOCA SMALLINT,"
            " NOM_LOCA VARCHAR(40));\n"
            "INSERT INTO GN_DEPTO VALUES (51, 15, 'LIMA');\n"
            "INSERT INTO GN_MUNIC VALUES (51, 15, 1, 'LIMA METROPOLITANA');\n"
            "INSERT INTO GN_LOCAL VALUES (51, 15, 1, 22, 'MIRAFLORES');\n"));
    }
};

TEST_P(LocalizacionTest, AnswersNamesFromIndexOne)
{
    struct Case { const char* name; QVariantList codes; QStringList names; };
    const Case cases[] = {
        {"all levels", {51, 15, 1, 22}, {"LIMA", "LIMA METROPOLITANA", "MIRAFLORES"}},
        {"codes as texts", {"51", "15", "1", "22"}, {"LIMA", "LIMA METROPOLITANA", "MIRAFLORES"}},
        {"locality not given", {51, 15, 1, QVariant()}, {"LIMA", "LIMA METROPOLITANA", ""}},
        {"no address codes", {51, QVariant(), QVariant(), QVariant()}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        QVariantList salida;
        QString mensaje;
        ASSERT_EQ(Server().ExecRemoteFunction(QStringLiteral("Localizacion"), c.codes, salida, mensaje), 1)
            << c.name << ": " << mensaje.toStdString();
        ASSERT_EQ(salida.size(), 4) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(salida[i + 1].toString(), c.names[i]) << c.name;
    }
}

TEST_P(LocalizacionTest, FailsWithMessageForUnknownCodeOrFunction)
{
    QVariantList salida;
    QString mensaje;
    EXPECT_EQ(Server().ExecRemoteFunction(QStringLiteral("Localizacion"), {51, 15, 7, 22}, salida, mensaje), 0);
    EXPECT_TRUE(mensaje.contains(QStringLiteral("municipio"))) << mensaje.toStdString();
    EXPECT_EQ(Server().DiviPol({51, 99}, salida, mensaje), 0);
    EXPECT_TRUE(mensaje.contains(QStringLiteral("departamento"))) << mensaje.toStdString();
    EXPECT_EQ(Server().ExecRemoteFunction(QStringLiteral("NoExiste"), {}, salida, mensaje), 0);
    EXPECT_TRUE(mensaje.contains(QStringLiteral("NoExiste")));
}

VX_INSTANTIATE_ENGINES(AppServerTest);
VX_INSTANTIATE_ENGINES(LocalizacionTest);

TEST(DialectSections, ExpandForEachEngine)
{
    struct Case { const char* name; const char* text; const char* sqlite; const char* pg; };
    const Case cases[] = {
        {"no sections", "SELECT 1", "SELECT 1", "SELECT 1"},
        {"one section per engine", "A{IF SQLITE}S{FI}{IF PG}P{FI}B", "ASB", "APB"},
        {"suite servers always dropped", "X{IF MSSQL}M{FI}{IF ORA}O{FI}Y", "XY", "XY"},
        {"any case and spacing", "a{ if sqlite }s{ fi }{If Pg}p{Fi}", "as", "ap"},
        {"nested same engine kept", "{IF PG}1{IF PG}2{FI}3{FI}", "", "123"},
        {"nested other engine dropped", "{IF PG}1{IF SQLITE}2{FI}3{FI}", "", "13"},
        {"multi-line section", "SELECT\n{IF SQLITE}datetime('now')\n{FI}{IF PG}now()\n{FI}", "SELECT\ndatetime('now')\n",
         "SELECT\nnow()\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandDialectSections(QString::fromUtf8(c.text), QStringLiteral("SQLITE")), QString::fromUtf8(c.sqlite))
            << c.name;
        EXPECT_EQ(ExpandDialectSections(QString::fromUtf8(c.text), QStringLiteral("PG")), QString::fromUtf8(c.pg)) << c.name;
    }
}

TEST(DialectSections, MalformedSectionsAreErrors)
{
    const char* const texts[] = {"{IF MYSQL}x{FI}", "{IF PG}never closed", "closed {FI} without opening",
                                 "{IF PG}{IF SQLITE}one close{FI}"};
    for (const char* text : texts)
        EXPECT_THROW(ExpandDialectSections(QString::fromUtf8(text), QStringLiteral("PG")), EDatabaseError) << text;
}

TEST(DialectSections, EngineAnswers)
{
    const auto sqlite = SqlDialect::Create(QStringLiteral("sqlite"));
    const auto pg = SqlDialect::Create(QStringLiteral("PG"));
    ASSERT_TRUE(sqlite && pg);
    EXPECT_TRUE(sqlite->ForUpdate().isEmpty());
    EXPECT_EQ(pg->ForUpdate(), QStringLiteral(" FOR UPDATE"));
    EXPECT_EQ(SqlDialect::Create(QStringLiteral("MSSQL")), nullptr);
}

TEST(StatementText, ParametersInOrderOfFirstAppearance)
{
    struct Case { const char* name; const char* sql; QStringList names; };
    const Case cases[] = {
        {"repeated name once", "WHERE A = :P1 AND B = :P2 OR C = :p1", {"P1", "P2"}},
        {"quoted colon is text", "WHERE A = ':NO' AND B = :SI", {"SI"}},
        {"doubled quote inside text", "WHERE A = 'it''s :NO' AND B = :SI", {"SI"}},
        {"cast is not a parameter", "SELECT x::text FROM t WHERE y = :Y", {"Y"}},
        {"comment is skipped", "SELECT 1 -- :NO\nWHERE z = :Z", {"Z"}},
    };
    for (const Case& c : cases) {
        const QStringList names = StatementParamNames(QString::fromUtf8(c.sql));
        EXPECT_EQ(names.size(), c.names.size()) << c.name;
        for (int i = 0; i < qMin(names.size(), c.names.size()); ++i)
            EXPECT_EQ(names[i].toUpper(), c.names[i].toUpper()) << c.name;
    }
}

TEST(StatementText, ScriptSplitsAtSemicolonsAtLineEnd)
{
    const QStringList statements = SplitScript(QStringLiteral(
        "-- header comment\n"
        "CREATE TABLE A (X INTEGER);\r\n"
        "INSERT INTO A VALUES (1); -- trailing comment\n"
        "INSERT INTO B VALUES ('a;\n-- not a comment\nb');\n"
        "\n"
        "SELECT 1"));
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[1], QStringLiteral("INSERT INTO A VALUES (1)"));
    EXPECT_EQ(statements[2], QStringLiteral("INSERT INTO B VALUES ('a;\n-- not a comment\nb')"));
    EXPECT_EQ(statements[3], QStringLiteral("SELECT 1"));
}

TEST(ServerAddress, PasswordInAddressIsRefusedWithoutShowingIt)
{
    TAppServer server;
    try {
        server.Open(QStringLiteral("postgresql://usuario:s3cr3t0@localhost:5432/vexora"));
        FAIL() << "opened with a password in the address";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("s3cr3t0")));
    }
}

} // namespace

namespace {

class LocalizacionDemoTest : public vx::test::DemoDatabaseTest
{
};

// Every employee's address codes give, through the server function, the names that the
// geography tables hold for them.
TEST_P(LocalizacionDemoTest, NamesOfEveryEmployeesAddress)
{
    const RowSet rows = Server().Query(QStringLiteral(
        "SELECT e.PAI_RESI, e.DTO_RESI, e.MPI_RESI, e.LOC_RESI, d.NOM_DPTO, m.NOM_MPIO, l.NOM_LOCA"
        " FROM BI_EMPLE e"
        " JOIN GN_DEPTO d ON d.COD_PAIS = e.PAI_RESI AND d.COD_DPTO = e.DTO_RESI"
        " JOIN GN_MUNIC m ON m.COD_PAIS = e.PAI_RESI AND m.COD_DPTO = e.DTO_RESI AND m.COD_MPIO = e.MPI_RESI"
        " JOIN GN_LOCAL l ON l.COD_PAIS = e.PAI_RESI AND l.COD_DPTO = e.DTO_RESI AND l.COD_MPIO = e.MPI_RESI"
        " AND l.COD_LOCA = e.LOC_RESI"));
    ASSERT_FALSE(rows.rows.isEmpty()) << "the demo has no employee with a full address";
    for (const QVariantList& row : rows.rows) {
        QVariantList salida;
        QString mensaje;
        ASSERT_EQ(Server().ExecRemoteFunction(QStringLiteral("Localizacion"), row.mid(0, 4), salida, mensaje), 1)
            << mensaje.toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(salida.value(i + 1).toString(), row[4 + i].toString().trimmed());
    }
}

VX_INSTANTIATE_ENGINES(LocalizacionDemoTest);

} // namespace

// While a server has the file open, the product's writer cannot replace it; an empty or
// foreign file is never taken for a database (nothing is written into it).
TEST(SqliteFile, AnOpenDatabaseIsKeptFromTheWriterAndAForeignFileIsRefusedUntouched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("vexora.db");
    {
        vx::TAppServer servidor;
        servidor.CreateDatabase(QStringLiteral("sqlite:") + file, false);
        EXPECT_THROW(vx::WriteTextLines(file, {"x"}), vx::EVxError);
        EXPECT_TRUE(vx::IsOpenDatabase(file));
    }
    EXPECT_FALSE(vx::IsOpenDatabase(file)) << "released when the server closes";

    const QString vacia = dir.filePath("vacia.db");
    for (const QByteArray& contenido : {QByteArray(), QByteArray("no soy una base")}) {
        QFile f(vacia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        f.close();
        for (const auto modo : {vx::TAppServer::OpenMode::ExistingOnly, vx::TAppServer::OpenMode::CreateIfMissing}) {
            vx::TAppServer servidor;
            try {
                servidor.Open(QStringLiteral("sqlite:") + vacia, modo);
                ADD_FAILURE() << "opened";
            } catch (const vx::EVxError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("no es una base de datos de Vexora"))) << qPrintable(e.message());
            }
            QFile leida(vacia);
            ASSERT_TRUE(leida.open(QIODevice::ReadOnly));
            EXPECT_EQ(leida.readAll(), contenido);
        }
    }
}
