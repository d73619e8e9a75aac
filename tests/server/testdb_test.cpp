// The test-database fixture: each database is fresh, its own, and gone afterwards.

#include "support/VxTestDatabase.h"

#include <QFileInfo>

using namespace vx;
using vx::test::Content;
using vx::test::Engine;
using vx::test::TestDatabase;

namespace {

class TestDatabaseTest : public ::testing::TestWithParam<Engine>
{
protected:
    // The skip for PostgreSQL sits in SetUp because GoogleTest then leaves the test body out, so
    // no TestDatabase is created for an engine that cannot be reached.
    void SetUp() override
    {
        if (GetParam() == Engine::PostgreSQL && !vx::test::PostgreSQLAvailable())
            GTEST_SKIP() << "VEXORA_TEST_PG no está definida";
    }

    static int Count(TAppServer& server, const QString& table)
    {
        // A result without rows gives 0 through the defaults of value(0), while a missing table
        // throws from Query; the EXPECT_THROW checks below depend on that difference.
        return server.Query(QStringLiteral("SELECT COUNT(*) FROM ") + table).rows.value(0).value(0).toInt();
    }
};

TEST_P(TestDatabaseTest, DemoCopiesAreIndependent)
{
    TestDatabase first(GetParam(), Content::SchemaAndDemo);
    const int companies = Count(first.Server(), QStringLiteral("GN_EMPRE"));
    ASSERT_GT(companies, 0);
    // The first copy is emptied before the second exists, so two fixtures sharing one database
    // would leave NM_DEBAN empty in the second as well.
    first.Server().Execute(QStringLiteral("DELETE FROM NM_DEBAN"));
    TestDatabase second(GetParam(), Content::SchemaAndDemo);
    EXPECT_GT(Count(second.Server(), QStringLiteral("NM_DEBAN")), 0);
    EXPECT_EQ(Count(second.Server(), QStringLiteral("GN_EMPRE")), companies);
    EXPECT_NE(first.Address(), second.Address());
}

TEST_P(TestDatabaseTest, SchemaOnlyHasEmptyTablesAndEmptyHasNone)
{
    TestDatabase schema(GetParam(), Content::Schema);
    EXPECT_EQ(Count(schema.Server(), QStringLiteral("GN_EMPRE")), 0);
    TestDatabase empty(GetParam(), Content::Empty);
    EXPECT_THROW(Count(empty.Server(), QStringLiteral("GN_EMPRE")), EDatabaseError);
}

TEST_P(TestDatabaseTest, DatabaseIsGoneAfterTheTest)
{
    QString address;
    {
        // The inner block destroys db before the checks, and only its address is carried out.
        TestDatabase db(GetParam());
        db.Server().Execute(QStringLiteral("CREATE TABLE TT_X (A INTEGER)"));
        address = db.Address();
    }
    if (GetParam() == Engine::SQLite) {
        EXPECT_FALSE(QFileInfo::exists(address.mid(QStringLiteral("sqlite:").size())));
    } else {
        TAppServer server;
        server.Open(address); // a search path may name a schema that is gone
        // The 7 is the length of "schema=". Everything after it is taken as the name, so the
        // schema has to come last in the address.
        const QString schema = address.mid(address.indexOf(QStringLiteral("schema=")) + 7);
        EXPECT_EQ(server.Query(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = :S"),
                               {{QStringLiteral("S"), QMetaType::QString, schema}})
                      .rows[0][0].toInt(),
                  0);
        // TT_X is named without a schema, so it is looked up through the search path of the
        // address.
        EXPECT_THROW(Count(server, QStringLiteral("TT_X")), EDatabaseError);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TestDatabaseTest, ::testing::ValuesIn(vx::test::AvailableEngines()),
                         vx::test::EngineName);

} // namespace
