// The client filter language over a local table: what passes, and texts that are refused.

#include "data/support/LocalTable.h"

#include <gtest/gtest.h>

using namespace vx::test;

namespace {

std::unique_ptr<SClientDataSet> Sample()
{
    return MakeEmployees({
        {0, "0", nullptr, "F", 0, "", nullptr},
        {101, "A1", "PEN", "F", 1, "O'NEIL", "2020-01-01"},
        {102, "A2", "USD", "F", 2, "ANA", nullptr},
        {103, "B1", "USD", "P", 2, "luis", "2021-06-30"},
        {104, "B2", nullptr, "F", 3, "MARIA", "2019-12-31"},
    });
}

TEST(DataFilter, TextsSelectTheExpectedRows)
{
    struct Case { const char* filter; std::vector<int> codes; };
    const Case cases[] = {
        {"ORD_REGI=2", {102, 103}},
        {"cod_empl > 0 and tip_mone = 'USD'", {102, 103}},
        {"COD_EMPL > 0 AND TIP_CONT = 'F' AND TIP_MONE = 'PEN'", {101}},
        {"   cod_empl   =   103  ", {103}},
        {"COD_EMPL = 101.0", {101}},
        {"TIP_MONE IS NULL", {0, 104}},
        {"tip_mone is not null and not (ord_regi = 2)", {101}},
        {"NOM_EMPL = 'O''NEIL'", {101}},
        {"ORD_REGI <> 2 OR COD_EMPL < 102", {0, 101, 104}},
        {"TIP_MONE <> 'USD'", {101}},
        {"TIP_MONE = 'usd'", {}},
        {"(ORD_REGI = 1 OR ORD_REGI = 3) AND TIP_MONE IS NULL", {104}},
        {"FEC_INGR < '2020-06-01'", {101, 104}},
        {"ORD_REGI >= 2 AND ORD_REGI <= 2 AND ORD_REGI = 3", {}},
        {"COD_EMPL > -1 AND NRO_CONT = 'B1'", {103}},
        {"NOT TIP_MONE = 'USD'", {101}},                       // a null stays unknown under NOT
        {"NOT (TIP_MONE = 'USD' AND ORD_REGI = 9)", {101, 102, 103, 104}}, // false AND unknown is false
        {"NOT (TIP_MONE = 'PEN' OR ORD_REGI = 3)", {102, 103}},
        {"'USD' = TIP_MONE", {102, 103}},
        {"NOM_EMPL = ''", {0}},
        {"ORD_REGI=2 OR ORD_REGI=1 AND TIP_MONE='PEN'", {101, 102, 103}},
        {"NOT NOT ORD_REGI = 2", {102, 103}},
        {"ORD_REGI > 1.5", {102, 103, 104}},                   // a fraction is not rounded to the field
        {"ORD_REGI = 2.5", {}},
    };
    auto ds = Sample();
    for (const Case& c : cases) {
        ds->SetFilter(QString::fromUtf8(c.filter));
        ds->SetFiltered(true);
        EXPECT_EQ(VisibleCodes(*ds), c.codes) << c.filter;
        EXPECT_EQ(ds->RecordCount(), int(c.codes.size())) << c.filter;
        ds->SetFiltered(false);
    }
}

TEST(DataFilter, MalformedTextsAreErrorsThatNameTheText)
{
    const char* const texts[] = {
        "COD_EMPL >",                 // operand missing
        "COD_EMPL = 'abc'",           // text for a number field
        "NO_EXISTE = 1",              // unknown field
        "TIP_MONE = 'USD",            // unclosed text
        "(ORD_REGI = 2",              // unclosed parenthesis
        "ORD_REGI = 2)",              // stray parenthesis
        "ORD_REGI == 2",              // doubled operator
        "AND ORD_REGI = 2",           // starts with a keyword
        "ORD_REGI 2",                 // no operator
        "TIP_MONE IS 'X'",            // IS without NULL
        "ORD_REGI = 2 ;",             // stray character
        "ORD_REGI = 2 AND",
        "NOT",
        "()",
        "ORD_REGI = 2 OR OR ORD_REGI = 3",
        "TIP_MONE = \"USD\"",
        "ORD_REGI = 2 ORD_REGI = 3",
        "   ",                        // blank while filtering
    };
    auto ds = Sample();
    ds->SetFiltered(true);
    ds->SetFilter(QStringLiteral("ORD_REGI = 2"));
    for (const char* text : texts) {
        try {
            ds->SetFilter(QString::fromUtf8(text));
            if (QString::fromUtf8(text).trimmed().isEmpty())
                continue; // a blank filter shows every row
            ADD_FAILURE() << "accepted: " << text;
        } catch (const vx::EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(text))) << e.what();
            // The filter in force is still the last good one.
            EXPECT_EQ(VisibleCodes(*ds), (std::vector<int>{102, 103})) << text;
        }
    }
}

TEST(DataFilter, MalformedTextIsReportedWhenFilteringStarts)
{
    auto ds = Sample();
    ds->SetFilter(QStringLiteral("COD_EMPL >> 1"));
    EXPECT_THROW(ds->SetFiltered(true), vx::EDatabaseError);
    EXPECT_FALSE(ds->Filtered());
    EXPECT_EQ(ds->RecordCount(), 5);
}

TEST(DataFilter, RowsAddedOrChangedFollowTheFilter)
{
    auto ds = Sample();
    ds->SetFilter(QStringLiteral("TIP_MONE = 'USD'"));
    ds->SetFiltered(true);
    AppendEmployee(*ds, {105, "C1", "USD", "F", 1, "NUEVO", nullptr});
    AppendEmployee(*ds, {106, "C2", "PEN", "F", 1, "OTRO", nullptr});
    EXPECT_EQ(VisibleCodes(*ds), (std::vector<int>{102, 103, 105}));
    ASSERT_TRUE(ds->Locate("COD_EMPL", 102));
    ds->Edit();
    ds->FieldByName("TIP_MONE")->SetAsString("PEN");
    ds->Post();
    EXPECT_EQ(VisibleCodes(*ds), (std::vector<int>{103, 105}));
}

// Setting the text the selection is already filtered with again: the rows the edits left,
// the cursor on the first of them, and the data sources told, as with any new filter.
TEST(DataFilter, TheSameTextAgainKeepsTheRowsTheEditsLeft)
{
    auto ds = Sample();
    ds->SetFilter(QStringLiteral("TIP_MONE = 'USD'"));
    ds->SetFiltered(true);
    ASSERT_TRUE(ds->Locate("COD_EMPL", 102));
    ds->Edit();
    ds->FieldByName("TIP_MONE")->SetAsString("PEN");
    ds->Post();
    AppendEmployee(*ds, {105, "C1", "USD", "F", 1, "NUEVO", nullptr});
    ds->Last();
    int avisos = 0;
    QObject::connect(ds.get(), &SDataSet::DataChanged, [&avisos] { ++avisos; });
    ds->SetFilter(QStringLiteral("TIP_MONE = 'USD'"));
    EXPECT_GE(avisos, 1);
    EXPECT_EQ(ds->FieldByName("COD_EMPL")->AsInteger(), 103);
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(VisibleCodes(*ds), (std::vector<int>{103, 105}));
}

} // namespace
