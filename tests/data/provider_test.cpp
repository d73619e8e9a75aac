// Client datasets on a provider of a real database, and direct queries: rows read, posted,
// refused; on each engine.

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "data/SDatabase.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

using namespace vx;
using vx::test::DatabaseTest;

namespace {

// The key fields repeat the table's four-column primary key, and two of them are also the
// parameters that limit the rows read.
ProviderDef HistoryProvider()
{
    ProviderDef def;
    def.name = QStringLiteral("SPrvdrTtHiass");
    def.sql = QStringLiteral("SELECT COD_EMPR, COD_EMPL, TIP_REGI, MON_DEVE, FEC_INIC, TXT_NOTA FROM TT_HIASS"
                             " WHERE COD_EMPR = :P_COD_EMPR AND FEC_INIC = :P_FEC_INIC ORDER BY COD_EMPL, TIP_REGI");
    // The order matters: a test reads these parameters by position and expects the dataset to list
    // them the same way.
    def.params = {{QStringLiteral("P_COD_EMPR"), QMetaType::Short}, {QStringLiteral("P_FEC_INIC"), QMetaType::QDateTime}};
    def.table = QStringLiteral("TT_HIASS");
    def.keyFields = QStringLiteral("COD_EMPR;COD_EMPL;TIP_REGI;FEC_INIC");
    return def;
}

// Tests change the dataset through the provider and then check the table through a separate
// connection, so a change held only in the dataset's memory does not pass.
class DataProviderTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Code 11 has a January and a February row. The February one must stay out of what
        // OpenJanuary reads, yet it counts in statements that filter by code alone.
        Server().RunScript(QStringLiteral(
            "CREATE TABLE TT_HIASS (COD_EMPR SMALLINT NOT NULL, COD_EMPL BIGINT NOT NULL, TIP_REGI SMALLINT NOT NULL,"
            " MON_DEVE NUMERIC(18,2), FEC_INIC DATE NOT NULL, TXT_NOTA VARCHAR(20),"
            " PRIMARY KEY (COD_EMPR, COD_EMPL, TIP_REGI, FEC_INIC));\n"
            "INSERT INTO TT_HIASS VALUES (1, 10, 7, 100.25, '2026-01-01', NULL);\n"
            "INSERT INTO TT_HIASS VALUES (1, 11, 7, 50, '2026-01-01', 'X');\n"
            "INSERT INTO TT_HIASS VALUES (1, 11, 7, 60, '2026-02-01', 'OTRO MES');\n"));
        Server().RegisterProvider(HistoryProvider());
        connection.SetAppServer(&Server());
        ds.setObjectName(QStringLiteral("SClntTtHiass"));
        ds.ProviderName = QStringLiteral("SPrvdrTtHiass");
        ds.RemoteServer = &connection;
    }

    // Both parameters are set before opening because the provider's WHERE uses them. With the
    // initial rows this gives codes 10 and 11, with the cursor on 10; some tests edit straight
    // away and rely on that.
    void OpenJanuary()
    {
        ds.Params->ParamByName("P_COD_EMPR")->SetAsInteger(1);
        ds.Params->ParamByName("P_FEC_INIC")->SetAsDateTime(EncodeDate(2026, 1, 1));
        ds.Open();
    }

    // The rows as another connection sees them: "empl/regi/amount".
    QStringList Stored()
    {
        auto other = Database().OpenServer();
        QStringList out;
        for (const QVariantList& row :
             other->Query(QStringLiteral("SELECT COD_EMPL, TIP_REGI, MON_DEVE FROM TT_HIASS WHERE FEC_INIC = '2026-01-01'"
                                         " ORDER BY COD_EMPL, TIP_REGI")).rows)
            out << QStringLiteral("%1/%2/%3").arg(row[0].toInt()).arg(row[1].toInt()).arg(row[2].toDouble());
        return out;
    }

    SDCOMConnection connection;
    SClientDataSet ds;
};

TEST_P(DataProviderTest, ParametersComeFromTheProviderInDeclaredOrder)
{
    // The dataset is still closed here: the parameters have to be known before Open so that they
    // can be given values.
    ASSERT_EQ(ds.Params->Count(), 2);
    EXPECT_EQ(ds.Params->Items(0)->Name, "P_COD_EMPR");
    EXPECT_EQ(ds.Params->Items(0)->DataType, ftSmallint);
    EXPECT_EQ(ds.Params->Items(1)->DataType, ftDateTime);
    OpenJanuary();
    EXPECT_EQ(ds.RecordCount(), 2);
    // Asked for in lower case, as field names are found without regard to case.
    EXPECT_EQ(ds.FieldByName("mon_deve")->DataType(), ftFloat);
    EXPECT_EQ(ds.FieldNames(), (QStringList{"COD_EMPR", "COD_EMPL", "TIP_REGI", "MON_DEVE", "FEC_INIC", "TXT_NOTA"}));
    EXPECT_EQ(ds.FieldByName("FEC_INIC")->AsString(), "01/01/2026");
    // The size is that of the VARCHAR(20) column, not of the values read, which are a null and a
    // single letter.
    EXPECT_EQ(ds.FieldByName("TXT_NOTA")->Size(), 20);
}

TEST_P(DataProviderTest, PostedChangesReachTheTableAtOnce)
{
    OpenJanuary();
    ds.Append();
    ds.FieldByName("COD_EMPR")->SetAsInteger(1);
    ds.FieldByName("COD_EMPL")->SetAsInteger(12);
    ds.FieldByName("TIP_REGI")->SetAsInteger(7);
    ds.FieldByName("MON_DEVE")->SetAsFloat(75.5);
    ds.FieldByName("FEC_INIC")->SetAsDateTime(EncodeDate(2026, 1, 1));
    ds.Post();
    ASSERT_TRUE(ds.Locate("COD_EMPL", 10));
    ds.Edit();
    ds.FieldByName("MON_DEVE")->SetAsFloat(99);
    ds.Post();
    ASSERT_TRUE(ds.Locate("COD_EMPL", 11));
    ds.Delete();
    // No separate step sends the changes: each Post and Delete has already written its own. 10 was
    // edited, 11 deleted and 12 added, which leaves two rows.
    EXPECT_EQ(Stored(), (QStringList{"10/7/99", "12/7/75.5"}));
    EXPECT_EQ(ds.RecordCount(), 2);
}

TEST_P(DataProviderTest, RefusedPostWithoutHandlerIsAnErrorAndKeepsTheRow)
{
    OpenJanuary();
    ds.Append();
    ds.FieldByName("COD_EMPR")->SetAsInteger(1);
    ds.FieldByName("COD_EMPL")->SetAsInteger(10); // the key of an existing row
    ds.FieldByName("TIP_REGI")->SetAsInteger(7);
    ds.FieldByName("FEC_INIC")->SetAsDateTime(EncodeDate(2026, 1, 1));
    EXPECT_THROW(ds.Post(), EDatabaseError);
    // The refused row stays in insert state with its values, so changing one field and posting
    // again is enough.
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName("TIP_REGI")->SetAsInteger(8); // corrected by the user
    ds.Post();
    // The new row's amount was never set and shows as 0.
    EXPECT_EQ(Stored(), (QStringList{"10/7/100.25", "10/8/0", "11/7/50"}));
}

TEST_P(DataProviderTest, ReconcileHandlerDecidesAboutARefusedPost)
{
    struct Case { const char* name; TReconcileAction action; QStringList stored; int records; };
    const Case cases[] = {
        {"skip drops the row", raSkip, {"10/7/100.25", "11/7/50"}, 2},
        {"correct retries the corrected row", raCorrect, {"10/7/100.25", "10/9/1", "11/7/50"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        // Set again on each pass because it captures that pass's case and message list by
        // reference.
        ds.OnReconcileError = [&](SDataSet* d, const EReconcileError& e, TUpdateKind kind, TReconcileAction& action) {
            messages << e.message();
            EXPECT_EQ(kind, ukInsert);
            // The handler corrects the row through the dataset it receives before answering
            // raCorrect; key 10/7 becomes 10/9, which is free.
            if (c.action == raCorrect)
                d->FieldByName("TIP_REGI")->SetAsInteger(9);
            action = c.action;
        };
        // Reopening rereads the table. The skip case must come first: it stores nothing, so the
        // second case still starts from two rows.
        ds.Close();
        OpenJanuary();
        ds.Append();
        ds.FieldByName("COD_EMPR")->SetAsInteger(1);
        ds.FieldByName("COD_EMPL")->SetAsInteger(10);
        ds.FieldByName("TIP_REGI")->SetAsInteger(7);
        ds.FieldByName("MON_DEVE")->SetAsFloat(1);
        ds.FieldByName("FEC_INIC")->SetAsDateTime(EncodeDate(2026, 1, 1));
        ASSERT_NO_THROW(ds.Post());
        EXPECT_EQ(ds.State(), dsBrowse);
        // One message means that the corrected row was accepted on its second try without calling
        // the handler again.
        ASSERT_EQ(messages.size(), 1);
        // Case is ignored because PostgreSQL folds unquoted table names to lower case.
        EXPECT_TRUE(messages[0].contains(QStringLiteral("TT_HIASS"), Qt::CaseInsensitive)) << messages[0].toStdString();
        EXPECT_EQ(ds.RecordCount(), c.records);
        EXPECT_EQ(Stored(), c.stored);
    }
}

TEST_P(DataProviderTest, AbortingHandlerMakesThePostFail)
{
    ds.OnReconcileError = [](SDataSet*, const EReconcileError&, TUpdateKind, TReconcileAction& action) { action = raAbort; };
    OpenJanuary();
    ds.Edit();
    ds.FieldByName("COD_EMPL")->SetAsInteger(11); // becomes the key of the other row
    EXPECT_THROW(ds.Post(), EDatabaseError);
    // An abort leaves the edit open, as with no handler at all; Cancel then brings back the old
    // key, 10.
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("COD_EMPL")->AsInteger(), 10);
}

TEST_P(DataProviderTest, CorrectingHandlerOnAnEditSendsWhatItSet)
{
    ds.OnReconcileError = [](SDataSet* d, const EReconcileError&, TUpdateKind kind, TReconcileAction& action) {
        EXPECT_EQ(kind, ukModify);
        // This undoes the change that caused the refusal, so the retry updates row 10 with only
        // the note changed.
        d->FieldByName("COD_EMPL")->SetAsInteger(10); // back to its own key
        d->FieldByName("TXT_NOTA")->SetAsString("CORREGIDO");
        action = raCorrect;
    };
    OpenJanuary();
    ds.Edit();
    ds.FieldByName("COD_EMPL")->SetAsInteger(11); // the key of the other row: refused
    ds.Post();
    auto other = Database().OpenServer();
    // Read through another connection to show that the handler's value reached the table; the last
    // check shows that the dataset's own row has it too.
    const RowSet rows = other->Query(QStringLiteral("SELECT TXT_NOTA FROM TT_HIASS WHERE COD_EMPL = 10"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0].toString(), "CORREGIDO");
    EXPECT_EQ(ds.FieldByName("TXT_NOTA")->AsString(), "CORREGIDO");
}

// A row that another user deleted meanwhile cannot be deleted or edited here: without a
// handler the post fails and the row stays; a skipping handler hears of it and keeps the row.
TEST_P(DataProviderTest, RowGoneFromTheTableIsRefusedOnDeleteAndEdit)
{
    struct Case { const char* name; bool handler; bool edit; };
    const Case cases[] = {
        {"delete without handler", false, false},
        {"delete with handler", true, false},
        {"edit without handler", false, true},
        {"edit with handler", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TUpdateKind> heard;
        // The handler of an earlier pass refers to that pass's list, which no longer exists, so it
        // is cleared before the dataset is used again.
        ds.OnReconcileError = nullptr;
        if (c.handler)
            ds.OnReconcileError = [&](SDataSet*, const EReconcileError&, TUpdateKind kind, TReconcileAction& action) {
                heard << kind;
                action = raSkip;
            };
        ds.Close();
        OpenJanuary();
        ASSERT_TRUE(ds.Locate("COD_EMPL", 10));
        // Deleted through another connection after the dataset has read the row, so the dataset
        // still shows it and the coming change finds nothing in the table.
        Database().OpenServer()->Execute(QStringLiteral("DELETE FROM TT_HIASS WHERE COD_EMPL = 10"));
        auto act = [&] {
            if (c.edit) {
                ds.Edit();
                ds.FieldByName("MON_DEVE")->SetAsFloat(1);
                ds.Post();
            } else {
                ds.Delete();
            }
        };
        if (c.handler) {
            ASSERT_NO_THROW(act());
            EXPECT_EQ(heard, (QList<TUpdateKind>{c.edit ? ukModify : ukDelete}));
            EXPECT_EQ(ds.State(), dsBrowse);
        } else {
            EXPECT_THROW(act(), EDatabaseError);
            // After a failed edit this drops the pending amount of 1, which is why 100.25 is
            // expected below.
            ds.Cancel();
        }
        EXPECT_EQ(ds.RecordCount(), 2);
        EXPECT_TRUE(ds.Locate("COD_EMPL", 10));
        EXPECT_DOUBLE_EQ(ds.FieldByName("MON_DEVE")->AsFloat(), 100.25);
        // The dataset goes on working: a new row still posts.
        ds.Append();
        // This has the key of the row the dataset still shows. It can be inserted because the
        // table no longer holds it, and it restores the table for the next case.
        ds.FieldByName("COD_EMPR")->SetAsInteger(1);
        ds.FieldByName("COD_EMPL")->SetAsInteger(10);
        ds.FieldByName("TIP_REGI")->SetAsInteger(7);
        ds.FieldByName("MON_DEVE")->SetAsFloat(100.25);
        ds.FieldByName("FEC_INIC")->SetAsDateTime(EncodeDate(2026, 1, 1));
        ds.Post();
        EXPECT_EQ(Stored(), (QStringList{"10/7/100.25", "11/7/50"}));
    }
}

TEST_P(DataProviderTest, KeyNumberedByTheDatabaseComesBackToTheRow)
{
    // Each engine numbers the key in its own way; the rest of the test is the same for both.
    Server().RunScript(QStringLiteral(
        "CREATE TABLE TT_DLOGE (RMT_ERRO {IF SQLITE}INTEGER PRIMARY KEY AUTOINCREMENT{FI}"
        "{IF PG}INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY{FI}, TXT_ERRO VARCHAR(40));"));
    ProviderDef def;
    def.name = QStringLiteral("DtsPTtDloge");
    def.sql = QStringLiteral("SELECT RMT_ERRO, TXT_ERRO FROM TT_DLOGE ORDER BY RMT_ERRO");
    def.table = QStringLiteral("TT_DLOGE");
    def.keyFields = QStringLiteral("RMT_ERRO");
    Server().RegisterProvider(def);
    SClientDataSet log;
    log.ProviderName = def.name;
    log.RemoteServer = &connection;
    log.Open();
    QList<int> numbers;
    for (const char* text : {"primero", "segundo"}) {
        log.Append();
        log.FieldByName("TXT_ERRO")->SetAsString(text);
        log.Post();
        // The test never sets the key, so a value here can only have come back from the database
        // with the Post.
        ASSERT_FALSE(log.FieldByName("RMT_ERRO")->IsNull());
        numbers << log.FieldByName("RMT_ERRO")->AsInteger();
    }
    // The cursor is still on the second row added. Its update has to find the row by the number
    // just received, and the first row must stay as it was.
    log.Edit(); // the row can be found by its new key
    log.FieldByName("TXT_ERRO")->SetAsString("cambiado");
    log.Post();
    auto other = Database().OpenServer();
    const RowSet rows = other->Query(QStringLiteral("SELECT RMT_ERRO, TXT_ERRO FROM TT_DLOGE ORDER BY RMT_ERRO"));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0][0].toInt(), numbers[0]);
    EXPECT_EQ(rows.rows[1][0].toInt(), numbers[1]);
    EXPECT_EQ(rows.rows[1][1].toString(), "cambiado");
}

TEST_P(DataProviderTest, DirectQueryAndDatabaseWithTransactions)
{
    SDatabase db;
    db.SetAppServer(&Server());
    // The driver name was not set by the test; it follows from the server assigned.
    EXPECT_EQ(db.DriverName, IsPostgreSQL() ? "PG" : "SQLITE");
    db.StartTransaction();
    // Two rows are changed, the January and February ones of code 11. EMPL is passed with no
    // declared type.
    EXPECT_EQ(db.ExecSQL(QStringLiteral("UPDATE TT_HIASS SET TXT_NOTA = :NOTA WHERE COD_EMPL = :EMPL"),
                         {{"NOTA", QMetaType::QString, "TX"}, {"EMPL", QMetaType::UnknownType, 11}}),
              2);
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());

    SQuery query;
    query.Database = &db;
    // The two pieces have no space between them, so the query has to separate its lines when it
    // joins them.
    query.SQL << "SELECT COD_EMPL, TXT_NOTA FROM TT_HIASS" << "WHERE COD_EMPL = :EMPL AND TXT_NOTA IS NOT NULL";
    query.ParamByName("EMPL")->SetValue(11);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    // "X" and not "TX" also shows that the rollback undid the update.
    EXPECT_EQ(query.FieldByName("TXT_NOTA")->AsString(), "X");
    query.Close();
    // Replacing the text replaces the parameters too: OTRO can be given a value although the
    // earlier text had only EMPL.
    query.SQL = QStringList{"DELETE FROM TT_HIASS WHERE COD_EMPL = :OTRO"};
    query.ParamByName("OTRO")->SetValue(10);
    EXPECT_EQ(query.ExecSQL(), 1);

    SDatabase suite;
    // A driver name set by hand, with no server assigned, is refused on opening.
    suite.DriverName = "MSSQL";
    EXPECT_THROW(suite.Open(), EDatabaseError);
}

VX_INSTANTIATE_ENGINES(DataProviderTest);

} // namespace
