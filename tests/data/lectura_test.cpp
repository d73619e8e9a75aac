// A client dataset stores a provider's rows as the server reads them: the same rows and
// types as the whole result, and a statement failing after some rows leaves it closed.

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

using namespace vx;
using vx::test::DatabaseTest;

namespace {

// Each test starts with a three-row table, a provider that reads it and a closed dataset joined to
// that provider. Tests open the dataset themselves, some after replacing its SQL.
class DataLecturaTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rows go in as 3, 1, 2, so the order the tests expect can only come from ORDER BY.
        // The nulls and the repeated name give the stored rows something to differ on.
        Server().RunScript(QStringLiteral(
            "CREATE TABLE TT_LECTU (COD_EMPL BIGINT NOT NULL PRIMARY KEY, NOM_EMPL VARCHAR(20), MON_SUEL NUMERIC(18,2),"
            " FEC_INGR DATE);\n"
            "INSERT INTO TT_LECTU VALUES (3, 'ROSA', 1500.5, '2020-03-01');\n"
            "INSERT INTO TT_LECTU VALUES (1, 'JUAN', 2000, NULL);\n"
            "INSERT INTO TT_LECTU VALUES (2, 'ROSA', NULL, '2019-01-31');\n"));
        ProviderDef def;
        def.name = QStringLiteral("DtsPTtLectu");
        // The last three columns are computed, so their types come from expressions and not from a
        // table column. The {IF ...}{FI} parts give each engine its own way of writing the date
        // expression.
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

    // Declared before the dataset so that it is destroyed after it: the dataset holds a pointer to
    // this connection.
    SDCOMConnection connection;
    SClientDataSet ds;
};

TEST_P(DataLecturaTest, StoredRowsAreThoseOfTheWholeResult)
{
    // Read before Open as the reference: the same statement taken as one whole result, against
    // which the stored rows are compared cell by cell.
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
            // Types are compared apart from values because QVariant equality converts between
            // numeric types: an int 2 equals a double 2.0.
            EXPECT_EQ(v.typeId(), entero.rows[r][i].typeId()) << r << "/" << i;
            EXPECT_EQ(v, entero.rows[r][i]) << r << "/" << i;
        }
    // Fixed values, so that two readings wrong in the same way do not pass: the last code is 3,
    // and the first row's DOBLE is 1 * 2.
    EXPECT_EQ(entero.rows[2][0].toLongLong(), 3);
    EXPECT_EQ(entero.rows[0][4].toLongLong(), 2);
}

TEST_P(DataLecturaTest, StatementFailingAfterSomeRowsLeavesTheDataSetClosed)
{
    // N runs from 1 to 5 and the expression fails at 3. In SQLite, -9223372036854775805 - 3 is the
    // lowest 64-bit integer, whose abs overflows; in PostgreSQL, 10 / (3 - 3) divides by zero.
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
    // Seven columns, not the N and V of the failed statement.
    EXPECT_EQ(ds.FieldCount(), 7);
}

// Values that repeat (numbers, texts, dates) are stored once however they come: numbers
// kept once and then mostly distinct, more distinct dates than a reading keeps at once,
// nulls between them; each row still holds its own values, of its column's type.
TEST_P(DataLecturaTest, RepeatedAndDistinctValuesComeBackAsWritten)
{
    constexpr int kFilas = 9000;
    Server().RunScript(QStringLiteral(
        "CREATE TABLE TT_MUCHOS (N INTEGER NOT NULL PRIMARY KEY, R INTEGER, D NUMERIC(18,2), T VARCHAR(20),"
        " U VARCHAR(20), F DATE, G NUMERIC(18,2));"));
    // N runs from 0 to 8999, matching kFilas. For N = 7 the row is R 0, D 1.25, T 'ÑO-7', U 'U7',
    // F 2000-01-08 and G 1. Each date occurs twice, 4500 rows apart, and G changes at 600 from
    // only 0 and 1 to distinct values such as 601.5.
    Server().Execute(QStringLiteral(
        "INSERT INTO TT_MUCHOS WITH RECURSIVE S(N) AS (SELECT 0 UNION ALL SELECT N + 1 FROM S WHERE N < 8999)"
        " SELECT N, N % 7, CASE WHEN N % 5 = 0 THEN N % 4 ELSE N % 3 + 0.25 END, 'ÑO-' || (N % 11), 'U' || N,"
        " {IF SQLITE}date('2000-01-01', '+' || (N % 4500) || ' days'){FI}{IF PG}DATE '2000-01-01' + (N % 4500){FI},"
        " CASE WHEN N % 3 = 0 THEN NULL WHEN N < 600 THEN N % 2 ELSE N + 0.5 END FROM S"));
    ds.SetCommandText(QStringLiteral("SELECT N, R, D, T, U, F, G FROM TT_MUCHOS ORDER BY N"));
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), kFilas);
    const RowSet entero = ds.FetchAll();
    ASSERT_EQ(entero.rows.size(), kFilas);
    const QDate inicio(2000, 1, 1);
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++n) {
        // The SQL formulas worked out again in C++; they must change together with the INSERT.
        // Dates are expected as a date and time at midnight.
        const QVariantList esperado = {
            n, n % 7, n % 5 == 0 ? double(n % 4) : n % 3 + 0.25,
            QStringLiteral("ÑO-%1").arg(n % 11), QStringLiteral("U%1").arg(n),
            QDateTime(inicio.addDays(n % 4500), QTime(0, 0)),
            n % 3 == 0 ? QVariant() : n < 600 ? QVariant(double(n % 2)) : QVariant(n + 0.5)};
        for (int i = 0; i < esperado.size(); ++i) {
            const QVariant v = ds.Fields(i)->Value();
            // Nulls are settled first, since an invalid value has no type or text to compare.
            ASSERT_EQ(v.isValid(), esperado[i].isValid()) << n << "/" << i;
            if (!v.isValid())
                continue;
            // Field types are compared, not metatypes, so two metatypes that map to the same field
            // type count as equal.
            ASSERT_EQ(FieldTypeOf(QMetaType::Type(v.typeId())), FieldTypeOf(QMetaType::Type(esperado[i].typeId())))
                << n << "/" << i;
            ASSERT_EQ(v.toString(), esperado[i].toString()) << n << "/" << i;
            ASSERT_EQ(v, entero.rows[n][i]) << n << "/" << i;
        }
    }
}

} // namespace

// The TEST_P bodies run only through an instantiation, so a new fixture needs its own.
VX_INSTANTIATE_ENGINES(DataLecturaTest);
