// The drivers' client libraries are found once a connection has loaded them: the rows are
// then read and written on the driver's handles, not through its per-value path.

#include "support/VxTestDatabase.h"

#include "server/VxDriverApi.h"

using namespace vx;
using vx::test::DatabaseTest;

namespace {

class DriverApi : public DatabaseTest
{
};

TEST_P(DriverApi, LaBibliotecaDelDriverSeEncuentraConLaConexionAbierta)
{
    Server().Query(QStringLiteral("SELECT 1"));
    if (IsPostgreSQL())
        EXPECT_NE(LibPq(), nullptr);
    else
        EXPECT_NE(SqliteApi(), nullptr);
}

TEST(DriverApi, UnHandleQueNoEsDeSqliteNoDaSentencia)
{
    EXPECT_EQ(SqliteStatement(QVariant()), nullptr);
    EXPECT_EQ(SqliteStatement(QVariant::fromValue(static_cast<void*>(nullptr))), nullptr);
    EXPECT_EQ(SqliteStatement(QVariant(42)), nullptr);
}

VX_INSTANTIATE_ENGINES(DriverApi);

} // namespace
