// Local datasets: locate, editing states, calculated fields, order and bookmarks.

#include "data/support/LocalTable.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace vx::test;
using vx::EDatabaseError;

namespace {

// Four rows whose order the tests count on. Code 101 comes twice, told apart by NRO_CONT A1 and
// A2; TIP_MONE is null only in the last row, and FEC_INGR is filled only in the first.
std::unique_ptr<SClientDataSet> Sample()
{
    return MakeEmployees({
        {101, "A1", "PEN", "F", 1, "ROSA", "2020-01-01"},
        {101, "A2", "USD", "F", 2, "ROSA", nullptr},
        {102, "A1", "USD", "P", 2, "Luis", nullptr},
        {103, "B1", nullptr, "F", 3, "MARIA", nullptr},
    });
}

TEST(DataLocate, FindsOneOrSeveralFieldsAndKeepsPositionWhenMissing)
{
    // The record number counts from 1; 0 means the search must fail.
    struct Case { const char* name; const char* fields; QVariantList values; int options; int recNo; };
    const Case cases[] = {
        {"one field, first of two", "COD_EMPL", {101}, 0, 1},
        {"two fields", "COD_EMPL;NRO_CONT", {101, "A2"}, 0, 2},
        {"number given as text", "cod_empl;nro_cont", {"102", "A1"}, 0, 3},
        {"case-insensitive text", "NOM_EMPL", {"luis"}, loCaseInsensitive, 3},
        {"case matters by default", "NOM_EMPL", {"luis"}, 0, 0},
        {"partial key", "NOM_EMPL", {"MAR"}, loPartialKey, 4},
        {"partial and case-insensitive", "NOM_EMPL", {"lu"}, loPartialKey | loCaseInsensitive, 3},
        {"null value", "TIP_MONE", {QVariant()}, 0, 4},
        {"not there", "COD_EMPL;NRO_CONT", {103, "A1"}, 0, 0},
        {"whole number given as a float", "ORD_REGI", {3.0}, 0, 4},
        {"fraction is not rounded onto a whole number", "ORD_REGI", {2.5}, 0, 0},
    };
    auto ds = Sample();
    for (const Case& c : cases) {
        // Each search starts on row 2, which also holds code 101. Finding 101 at row 1 therefore
        // shows that the search begins at the top, and a failed one must leave the cursor on 2.
        ds->SetRecNo(2);
        const bool found = ds->Locate(QString::fromUtf8(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.recNo > 0) << c.name;
        EXPECT_EQ(ds->RecNo(), c.recNo > 0 ? c.recNo : 2) << c.name;
    }
}

// Searches are repeated between changes, so that anything remembered from an earlier search would
// show up as a stale answer.
TEST(DataLocate, SeesRowsAddedChangedAndDeleted)
{
    auto ds = Sample();
    ASSERT_TRUE(ds->Locate("COD_EMPL;NRO_CONT", {103, "B1"}));
    AppendEmployee(*ds, {104, "C1", "PEN", "F", 1, "NUEVO", nullptr});
    EXPECT_TRUE(ds->Locate("COD_EMPL;NRO_CONT", {104, "C1"}));
    ds->Edit();
    ds->FieldByName("NRO_CONT")->SetAsString("C9");
    ds->Post();
    // The key was C1 until the post, so the old one must no longer lead to the row.
    EXPECT_FALSE(ds->Locate("COD_EMPL;NRO_CONT", {104, "C1"}));
    EXPECT_TRUE(ds->Locate("COD_EMPL;NRO_CONT", {104, "C9"}));
    ASSERT_TRUE(ds->Locate("COD_EMPL", 101));
    ds->Delete();
    // With A1 gone, the same search has to fall through to the second row of 101.
    ASSERT_TRUE(ds->Locate("COD_EMPL", 101));
    EXPECT_EQ(ds->FieldByName("NRO_CONT")->AsString(), "A2");
    EXPECT_TRUE(ds->Locate("COD_EMPL;NRO_CONT", {104, "C9"}));
    // The row was the fifth; the delete above it moved it up to 4.
    EXPECT_EQ(ds->RecNo(), 4);
}

TEST(DataLocate, OnlyVisibleRowsAreFound)
{
    auto ds = Sample();
    ds->SetFilter("TIP_MONE = 'USD'");
    ds->SetFiltered(true);
    // This row exists but is in PEN, so the filter hides it. Searching by 101 alone then reaches
    // the USD row, A2.
    EXPECT_FALSE(ds->Locate("COD_EMPL;NRO_CONT", {101, "A1"}));
    ASSERT_TRUE(ds->Locate("COD_EMPL", 101));
    EXPECT_EQ(ds->FieldByName("NRO_CONT")->AsString(), "A2");
    EXPECT_EQ(ds->Lookup("COD_EMPL", {102}, "NOM_EMPL").toString(), "Luis");
    // Two fields with one value is an error, not a search by the first field.
    EXPECT_THROW(ds->Locate("COD_EMPL;NRO_CONT", QVariantList{101}), EDatabaseError);
}

TEST(DataStates, AppendEditCancelDelete)
{
    auto ds = Sample();
    // The handler runs inside Append, when the new row can already be written; fields it leaves
    // alone start as null.
    ds->OnNewRecord = [](SDataSet* d) { d->FieldByName("TIP_CONT")->SetAsString("F"); };
    EXPECT_EQ(ds->State(), dsBrowse);
    ds->Append();
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(ds->FieldByName("TIP_CONT")->AsString(), "F");
    EXPECT_TRUE(ds->FieldByName("COD_EMPL")->IsNull());
    ds->FieldByName("COD_EMPL")->SetAsInteger(200);
    ds->FieldByName("NOM_EMPL")->SetAsString("UN NOMBRE MUCHO MAS LARGO QUE VEINTE");
    ds->Post();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_EQ(ds->RecNo(), 5);
    // The twentieth character is the space after MAS, and it is kept: the cut does not trim.
    EXPECT_EQ(ds->FieldByName("NOM_EMPL")->AsString(), "UN NOMBRE MUCHO MAS "); // cut to the field's size

    ds->First();
    ds->Edit();
    ds->FieldByName("NOM_EMPL")->SetAsString("CAMBIADO");
    EXPECT_EQ(ds->State(), dsEdit);
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("NOM_EMPL")->AsString(), "ROSA");

    ds->Edit();
    ds->FieldByName("NOM_EMPL")->SetAsString("CAMBIADO");
    ds->Next(); // moving posts the pending edit
    ds->First();
    EXPECT_EQ(ds->FieldByName("NOM_EMPL")->AsString(), "CAMBIADO");

    // The cursor is on the first row; after the delete the next one, A2, takes its place and
    // becomes current.
    ds->Delete();
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->FieldByName("NRO_CONT")->AsString(), "A2");
    ds->EmptyDataSet();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Eof());
}

// Unlike Append, which adds at the end, Insert takes the current position: on row 2 the new row
// becomes 2 and the old one moves to 3.
TEST(DataStates, InsertPlacesTheRowBeforeTheCurrentOne)
{
    auto ds = Sample();
    ds->SetRecNo(2);
    ds->Insert();
    ds->FieldByName("COD_EMPL")->SetAsInteger(500);
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(VisibleCodes(*ds), (std::vector<int>{101, 500, 101, 102, 103}));
    EXPECT_TRUE(ds->Locate("COD_EMPL", 500));
    EXPECT_EQ(ds->RecNo(), 2);
    // A cancelled insert leaves no row behind, so the count stays at the four samples plus code
    // 500.
    ds->Insert();
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 5);
}

TEST(DataStates, WritesOutsideEditingAndBadValuesAreErrors)
{
    auto ds = Sample();
    // The dataset is still browsing here; a field accepts values only after Edit, Insert or
    // Append.
    EXPECT_THROW(ds->FieldByName("NOM_EMPL")->SetAsString("X"), EDatabaseError);
    // The two lookups differ on an unknown name: FieldByName throws, FindField returns null.
    EXPECT_THROW(ds->FieldByName("NO_EXISTE"), EDatabaseError);
    EXPECT_EQ(ds->FindField("no_existe"), nullptr);
    ds->Edit();
    // A rejected value does not end the edit: after both errors the row still takes a good date
    // and posts.
    EXPECT_THROW(ds->FieldByName("COD_EMPL")->SetAsString("doce"), EDatabaseError);
    // February has no day 31; the date is refused rather than carried over into March. Text dates
    // are read day first.
    EXPECT_THROW(ds->FieldByName("FEC_INGR")->SetAsString("31/02/2020"), EDatabaseError);
    ds->FieldByName("FEC_INGR")->SetAsString("15/03/2021");
    ds->Post();
    EXPECT_EQ(vx::ToQDate(ds->FieldByName("FEC_INGR")->AsDateTime()), QDate(2021, 3, 15));
    ds->Close();
    EXPECT_EQ(ds->State(), dsInactive);
    EXPECT_THROW(ds->Edit(), EDatabaseError);
}

TEST(DataFields, TypedReadsOfValuesAndNulls)
{
    auto ds = Sample();
    // The field pointers are taken once and follow the cursor: after Last they read the fourth
    // row, whose currency and date are null.
    TField* cod = ds->FieldByName("cod_empl");
    TField* fec = ds->FieldByName("FEC_INGR");
    TField* mone = ds->FieldByName("TIP_MONE");
    EXPECT_EQ(cod->AsString(), "101");
    EXPECT_EQ(cod->AsInteger(), 101);
    EXPECT_EQ(fec->AsString(), "01/01/2020");
    EXPECT_DOUBLE_EQ(fec->AsDateTime(), vx::EncodeDate(2020, 1, 1));
    ds->Last();
    EXPECT_TRUE(mone->IsNull());
    EXPECT_EQ(mone->AsString(), "");
    EXPECT_EQ(fec->AsDateTime(), 0);
    // A null may come back either as an invalid variant or as a valid one that is null.
    EXPECT_FALSE(mone->AsVariant().isValid() && !mone->AsVariant().isNull());
}

TEST(DataCalculated, HandlerFillsCalculatedFieldsPerRow)
{
    SClientDataSet ds;
    ds.FieldDefs->Add("IMPORTE", ftFloat);
    ds.FieldDefs->AddCalculated("DOBLE", ftFloat);
    int calls = 0;
    ds.OnCalcFields = [&](SDataSet* d) {
        ++calls;
        d->FieldByName("DOBLE")->SetAsFloat(d->FieldByName("IMPORTE")->AsFloat() * 2);
    };
    ds.CreateDataSet();
    for (double v : {1.5, 10.0, 3.0}) {
        ds.Append();
        ds.FieldByName("IMPORTE")->SetAsFloat(v);
        ds.Post();
    }
    std::vector<double> doubles;
    // Each move fills DOBLE for the row it lands on, in the order added: 1.5 gives 3, 10 gives 20
    // and 3 gives 6.
    for (ds.First(); !ds.Eof(); ds.Next())
        doubles.push_back(double(ds.FieldByName("DOBLE")->AsFloat()));
    EXPECT_EQ(doubles, (std::vector<double>{3.0, 20.0, 6.0}));
    EXPECT_GT(calls, 0);
    // The filter can use a calculated field: 20 and 6 pass, 3 does not.
    ds.SetFilter("DOBLE > 5");
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.First();
    ds.Edit();
    // The first visible row is the one with 10, so DOBLE falls from 20 to 1 at once, before the
    // post. Only the post takes the row out of the view.
    ds.FieldByName("IMPORTE")->SetAsFloat(0.5); // an edit recalculates the row
    EXPECT_DOUBLE_EQ(double(ds.FieldByName("DOBLE")->AsFloat()), 1.0);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1); // the row left the filter
}

// Rows whose calculated fields follow their own data: worked out once per row however often
// the rows are walked or shown, again after the row's data change; the same values as
// without. The first row that cannot be calculated stops the pass with its error.
TEST(DataCalculated, OncePerRowKeepsEachRowsValuesUntilItsDataChange)
{
    // Both modes go through the same steps and must give the same values; only the number of
    // handler calls may differ.
    for (const bool once : {false, true}) {
        SClientDataSet ds;
        ds.FieldDefs->Add("IMPORTE", ftFloat);
        ds.FieldDefs->AddCalculated("DOBLE", ftFloat);
        int calls = 0;
        bool strict = false;
        ds.OnCalcFields = [&](SDataSet* d) {
            ++calls;
            const double importe = d->FieldByName("IMPORTE")->AsFloat();
            if (strict && importe < 0)
                throw vx::EVxError(QStringLiteral("importe negativo"));
            d->FieldByName("DOBLE")->SetAsFloat(importe * 2);
        };
        ds.CalcOncePerRow = once;
        ds.CreateDataSet();
        for (double v : {1.5, 10.0, 3.0}) {
            ds.Append();
            ds.FieldByName("IMPORTE")->SetAsFloat(v);
            ds.Post();
        }
        ds.CalcVisibleRows();
        // Calls up to here are the baseline; what reading adds is measured against it.
        const int afterPass = calls;
        std::vector<double> shown, walked;
        // Reads rows by position without moving the cursor; value 1 is DOBLE, the second field
        // defined.
        for (int i = 0; i < ds.RecordCount(); ++i)
            shown.push_back(ds.VisibleValues(i).value(1).toDouble());
        for (int pass = 0; pass < 2; ++pass)
            for (ds.First(); !ds.Eof(); ds.Next())
                walked.push_back(double(ds.FieldByName("DOBLE")->AsFloat()));
        EXPECT_EQ(shown, (std::vector<double>{3.0, 20.0, 6.0})) << once;
        EXPECT_EQ(walked, (std::vector<double>{3.0, 20.0, 6.0, 3.0, 20.0, 6.0})) << once;
        // Once per row, neither the listing nor the two walks may call the handler again.
        // Otherwise the walks alone visit 3 rows twice, and the total must rise by more than 6.
        if (once)
            EXPECT_EQ(calls, afterPass);
        else
            EXPECT_GT(calls, afterPass + 6);
        ds.First();
        ds.Edit();
        ds.FieldByName("IMPORTE")->SetAsFloat(4.0);
        ds.Post();
        // Leaving the row and coming back makes the check read the stored result, 4 doubled to 8,
        // not what the edit left on screen.
        ds.Last();
        ds.First();
        EXPECT_DOUBLE_EQ(double(ds.FieldByName("DOBLE")->AsFloat()), 8.0) << once;
        EXPECT_EQ(ds.VisibleValues(0).value(1).toDouble(), 8.0) << once;

        ds.First();
        ds.Next();
        ds.Edit();
        ds.FieldByName("IMPORTE")->SetAsFloat(-1.0);
        ds.Post();
        ds.Last();
        // Switched on only after the post, so that the edit goes through and the error can come
        // from the pass alone. In once-per-row mode this also proves that the changed row was
        // marked for a new calculation.
        strict = true;
        try {
            ds.CalcVisibleRows();
            ADD_FAILURE() << "the negative row was not calculated again";
        } catch (const vx::EVxError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("importe negativo"));
        }
    }
}

TEST(DataOrder, IndexFieldNamesOrdersAndKeepsOrderOnAppend)
{
    auto ds = Sample();
    ds->SetIndexFieldNames("NOM_EMPL;NRO_CONT");
    AppendEmployee(*ds, {150, "Z1", "PEN", "F", 1, "ANA", nullptr});
    std::vector<int> codes = VisibleCodes(*ds);
    // By name: ANA, Luis, MARIA, then the two ROSA rows, which NRO_CONT settles. The row appended
    // last goes straight to the front.
    EXPECT_EQ(codes, (std::vector<int>{150, 102, 103, 101, 101}));
    ASSERT_TRUE(ds->Locate("COD_EMPL", 101));
    // Record numbers follow the order shown, so the first 101 is at 4 although it was added first.
    EXPECT_EQ(ds->RecNo(), 4);
    ds->SetIndexFieldNames("");
    // Ordering arranges only the view: the rows are back as they were added, with 150 at the end.
    EXPECT_EQ(VisibleCodes(*ds), (std::vector<int>{101, 101, 102, 103, 150}));
}

TEST(DataBookmarks, ReturnToARowAfterMoving)
{
    auto ds = Sample();
    ds->SetRecNo(3);
    // The mark belongs to the row, not to position 3: it outlives moves and an append, and stops
    // being valid once its row is deleted.
    const TBookmark mark = ds->GetBookmark();
    ds->First();
    AppendEmployee(*ds, {300, "X", "PEN", "F", 1, "X", nullptr});
    ASSERT_TRUE(ds->BookmarkValid(mark));
    ds->GotoBookmark(mark);
    EXPECT_EQ(ds->FieldByName("COD_EMPL")->AsInteger(), 102);
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(mark));
    EXPECT_THROW(ds->GotoBookmark(mark), EDatabaseError);
}

TEST(DataNavigation, EofAndBofAtTheEnds)
{
    auto ds = Sample();
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    // Moving past the end stays on the last row.
    ds->Next();
    EXPECT_EQ(ds->RecNo(), 4);
    ds->Prior();
    EXPECT_EQ(ds->RecNo(), 3);
    // The result is the distance really covered: from row 3 only two steps back are possible,
    // hence -2.
    EXPECT_EQ(ds->MoveBy(-10), -2);
    EXPECT_TRUE(ds->Bof());
    ds->SetFilter("COD_EMPL = 999");
    ds->SetFiltered(true);
    // With no visible rows both ends are true at once and the record number is 0.
    EXPECT_TRUE(ds->Eof() && ds->Bof() && ds->IsEmpty());
    EXPECT_EQ(ds->RecNo(), 0);
}

} // namespace

#include "data/SDataSource.h"

namespace {

TEST(DataSource, TellsChangesOnceAfterControlsComeBackAndNotMereMoves)
{
    auto ds = Sample();
    SDataSource source;
    source.SetDataSet(ds.get());
    int changes = 0;
    // Connected after the dataset is attached, so the count starts with the first change made
    // below.
    QObject::connect(&source, &SDataSource::DataChange, [&](TField*) { ++changes; });

    // Walking with controls disabled changes no data, so enabling them again has nothing to tell.
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
    }
    ds->EnableControls();
    EXPECT_EQ(changes, 0);

    // An append, a move and a delete are held back and told as a single change when the controls
    // return.
    ds->DisableControls();
    AppendEmployee(*ds, {400, "Y", "PEN", "F", 1, "Y", nullptr});
    ds->First();
    ds->Delete();
    EXPECT_EQ(changes, 0);
    ds->EnableControls();
    EXPECT_EQ(changes, 1);

    // A disabled source stays silent on a move, then tells once when enabled. With everything
    // enabled a plain move counts too, which brings the total to 3.
    source.SetEnabled(false);
    ds->Next();
    EXPECT_EQ(changes, 1);
    source.SetEnabled(true); // the controls catch up
    EXPECT_EQ(changes, 2);
    ds->Next();
    EXPECT_EQ(changes, 3);
}

} // namespace
