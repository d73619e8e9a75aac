// A client dataset stores a provider's rows as the server reads them: the same rows and
// types as the whole result, and a statement failing after some rows leaves it closed.

#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

using namespace vx;
using vx::test::DatabaseTest;

namespace {

// Reads one provider two ways and compares them: FetchAll returns the whole RowSet, while Open
// fills the dataset's own records. SetUp creates a small table, registers a provider over it and
// ties the dataset to the server through the connection, so a test starts with a closed dataset.
// One test walks both results cell by cell; the other sends a statement that fails and then goes
// back to the provider's own.
class DataLecturaTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it must
        // be tested here before the server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Server().RunScript(QStringLiteral(
            "CREATE TABLE TT_LECTU (COD_EMPL BIGINT NOT NULL PRIMARY KEY, NOM_EMPL VARCHAR(20), MON_SUEL NUMERIC(18,2),"
            " FEC_INGR DATE);\n"
            "INSERT INTO TT_LECTU VALUES (3, 'ROSA', 1500.5, '2020-03-01');\n"
            "INSERT INTO TT_LECTU VALUES (1, 'JUAN', 2000, NULL);\n"
            "INSERT INTO TT_LECTU VALUES (2, 'ROSA', NULL, '2019-01-31');\n"));
        ProviderDef def;
        def.name = QStringLiteral("DtsPTtLectu");
        def.sql = QStringLiteral("SELECT COD_EMPL, NOM_EMPL, MON_SUEL, FEC_INGR, COD_EMPL * 2 AS DOBLE,"
                                 " MON_SUEL + 0.5 AS MEDIO, {IF SQLITE}FEC_INGR{FI}{IF PG}CAST(FEC_INGR AS DATE){FI}"
                                 " || '' AS TEXTO FROM TT_LECTU ORDER BY COD_EMPL");
        def.acceptsClientSql = true;
        Server().RegisterProvider(def);
        connection.SetAppServer(&Server());
        ds.setObjectName(QStringLiteral("SClntTtLectu"));
        ds.ProviderName = QStringLiteral("DtsPTtLectu");
        ds.RemoteServer = &connection;
    }

    SDCOMConnection connection;
    SClientDataSet ds;
};

TEST_P(DataLecturaTest, StoredRowsAreThoseOfTheWholeResult)
{
    const RowSet entero = ds.FetchAll();
    ds.Open();
    ASSERT_EQ(ds.FieldCount(), entero.columns.size());
    for (int i = 0; i < ds.FieldCount(); ++i)
        EXPECT_EQ(ds.Fields(i)->DataType(), FieldTypeOf(entero.columns[i].type)) << i;
    ASSERT_EQ(ds.RecordCount(), 3);
    int r = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++r)
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const QVariant v = ds.Fields(i)->Value();
            // QVariant equality can convert between numeric types, so equal values alone would not
            // show a changed type.
            EXPECT_EQ(v.typeId(), entero.rows[r][i].typeId()) << r << "/" << i;
            EXPECT_EQ(v, entero.rows[r][i]) << r << "/" << i;
        }
    // Fixed values guard against both readings being wrong alike: rows inserted as 3, 1, 2 come
    // back sorted, and code 1 gives DOBLE 2.
    EXPECT_EQ(entero.rows[2][0].toLongLong(), 3);
    EXPECT_EQ(entero.rows[0][4].toLongLong(), 2);
}

TEST_P(DataLecturaTest, StatementFailingAfterSomeRowsLeavesTheDataSetClosed)
{
    // N runs from 1 to 5 and V cannot be computed at 3: PostgreSQL divides 10 by 3 - 3, and SQLite
    // takes abs of -9223372036854775808, which has no positive 64-bit counterpart.
    ds.SetCommandText(QStringLiteral(
        "WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < 5) SELECT N,"
        " {IF SQLITE}CASE WHEN N < 3 THEN N ELSE abs(-9223372036854775805 - N) END{FI}"
        "{IF PG}10 / (3 - N){FI} AS V FROM S ORDER BY N"));
    QString mensaje;
    try {
        ds.Open();
    } catch (const EDatabaseError& e) {
        mensaje = e.message();
    }
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Error al abrir el proveedor «DtsPTtLectu»: "))) << mensaje.toStdString();
    EXPECT_FALSE(ds.Active());
    // The provider's own statement opens as usual afterwards.
    ds.SetCommandText(QString());
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 3);
    // The failed statement had two columns, so seven show that the provider's own is back.
    EXPECT_EQ(ds.FieldCount(), 7);
}

} // namespace

VX_INSTANTIATE_ENGINES(DataLecturaTest);
