// The general library's dataset helpers: ReConsultar and the statement and grid helpers.

#include "library/UGnLibre_Datasets.h"

#include "session/Ugnproce.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "data/SDatabase.h"
#include "data/SGridColumns.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

using namespace vx;
using vx::test::DatabaseTest;

namespace {

class ReConsultarTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Server().RunScript(QStringLiteral(
            "CREATE TABLE TT_DEBAN (COD_EMPR SMALLINT, COD_MAGN SMALLINT, ORD_REGI SMALLINT, NOM_CAMP VARCHAR(10));\n"
            "INSERT INTO TT_DEBAN VALUES (1, 5, 1, 'A');\n"
            "INSERT INTO TT_DEBAN VALUES (1, 5, 2, 'B');\n"
            "INSERT INTO TT_DEBAN VALUES (1, 6, 1, 'C');\n"
            "INSERT INTO TT_DEBAN VALUES (2, 5, 1, 'D');\n"));
        ProviderDef def;
        def.name = QStringLiteral("DtsPTtDeban");
        def.sql = QStringLiteral("SELECT ORD_REGI, NOM_CAMP FROM TT_DEBAN WHERE COD_EMPR = :PSM_COD_EMPR"
                                 " AND COD_MAGN = :PSM_COD_MAGN ORDER BY ORD_REGI");
        def.params = {{QStringLiteral("PSM_COD_EMPR"), QMetaType::Short}, {QStringLiteral("PSM_COD_MAGN"), QMetaType::Short}};
        Server().RegisterProvider(def);
        connection.SetAppServer(&Server());
        ds.setObjectName(QStringLiteral("QryNmDeban"));
        ds.ProviderName = def.name;
        ds.RemoteServer = &connection;
        ds.AfterOpen = [this](SDataSet*) { ++opens; };
    }

    QString Names()
    {
        QStringList names;
        for (ds.First(); !ds.Eof(); ds.Next())
            names << ds.FieldByName("NOM_CAMP")->AsString();
        return names.join(QLatin1Char(','));
    }

    SDCOMConnection connection;
    SClientDataSet ds;
    TGnLibreDatasets lib;
    int opens = 0;
};

TEST_P(ReConsultarTest, SameValuesReuseTheOpenDatasetButGoBackToTheFirstRow)
{
    lib.ReConsultar(&ds, QVariantList{1, 5});
    EXPECT_EQ(Names(), "A,B");
    ds.Last();
    lib.ReConsultar(&ds, QVariantList{"1", 5.0}); // equal once converted to the parameters' types
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(ds.RecNo(), 1);
    lib.ReConsultar(&ds, QVariantList{1, 6});
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(Names(), "C");
}

TEST_P(ReConsultarTest, NullValueReopensAndKeepsThePreviousValue)
{
    lib.ReConsultar(&ds, QVariantList{2, 5});
    lib.ReConsultar(&ds, QVariantList{QVariant(), 5});
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(Names(), "D");
    lib.ReConsultar(&ds, QVariantList{1}); // a missing trailing value keeps its parameter too
    EXPECT_EQ(Names(), "A,B");
}

TEST_P(ReConsultarTest, ParameterNeverAssignedFailsWithItsNumberAndTheDataset)
{
    try {
        lib.ReConsultar(&ds, QVariantList{1, QVariant()});
        FAIL() << "opened with a parameter never assigned";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No se ha asignado el parámetro 2 de la consulta QryNmDeban"));
    }
    EXPECT_FALSE(ds.Active());
    EXPECT_THROW(lib.ReConsultar(&ds, QVariantList{"uno", 5}), EDatabaseError);
}

TEST_P(ReConsultarTest, OverloadsAndDirectQueries)
{
    const QVariant values[] = {1, 6};
    lib.ReConsultar(&ds, values, 2);
    EXPECT_EQ(Names(), "C");
    ds.Close();
    lib.ReConsultar(&ds, QVariant(2)); // first parameter only; the second keeps 6
    EXPECT_TRUE(ds.IsEmpty());

    SDatabase db;
    db.SetAppServer(&Server());
    SQuery query;
    query.setObjectName(QStringLiteral("QryDirecta"));
    query.Database = &db;
    query.SQL << "SELECT NOM_CAMP FROM TT_DEBAN WHERE COD_EMPR = :EMPR ORDER BY NOM_CAMP";
    lib.ReConsultar(&query, QVariantList{1});
    EXPECT_EQ(query.RecordCount(), 3);
    lib.VerOrden(&query, QStringLiteral("NOM_CAMP DESC"));
    EXPECT_EQ(query.FieldByName("NOM_CAMP")->AsString(), "C");
    EXPECT_TRUE(query.Text().endsWith(" ORDER BY NOM_CAMP DESC"));
    EXPECT_THROW(lib.VerOrden(&query, QStringLiteral("1; DELETE FROM TT_DEBAN")), EDatabaseError);
    lib.VerOrden(&query, QString());
    EXPECT_FALSE(query.Text().contains("ORDER BY", Qt::CaseInsensitive));
}

VX_INSTANTIATE_ENGINES(ReConsultarTest);

TEST(SentenciaWhere, ConditionPartOfTheStatement)
{
    struct Case { const char* name; const char* sql; const char* where; };
    const Case cases[] = {
        {"without WHERE", "SELECT * FROM NM_CABAN", ""},
        {"up to the blank before ORDER BY", "SELECT * FROM T WHERE A = 1 ORDER BY B", "WHERE A = 1"},
        {"GROUP BY and ORDER BY end before ORDER BY", "SELECT A FROM T where A > 0 GROUP BY A ORDER BY A",
         "where A > 0 GROUP BY A"},
        {"two blanks before GROUP BY keep one", "SELECT A FROM T WHERE A > 0  GROUP BY A", "WHERE A > 0 "},
        {"to the end but one", "SELECT * FROM T WHERE A = 1;", "WHERE A = 1"},
    };
    TGnLibreDatasets lib;
    SClientDataSet ds;
    for (const Case& c : cases) {
        ds.SetCommandText(QString::fromUtf8(c.sql));
        EXPECT_EQ(lib.SentenciaWhere(&ds), QString::fromUtf8(c.where)) << c.name;
    }
}

class Columns : public IGridColumns
{
public:
    explicit Columns(QStringList names) : m_names(std::move(names)) {}
    int ColumnCount() const override { return int(m_names.size()); }
    QString ColumnFieldName(int index) const override { return m_names[index]; }

private:
    QStringList m_names;
};

TEST(NumeroColumna, FirstColumnShowingTheFieldOrMinusOne)
{
    TGnLibreDatasets lib;
    const Columns grid({"COD_EMPL", "NOM_EMPL", "COD_EMPL"});
    EXPECT_EQ(lib.NumeroColumna(grid, "NOM_EMPL"), 1);
    EXPECT_EQ(lib.NumeroColumna(grid, "COD_EMPL"), 0);
    EXPECT_EQ(lib.NumeroColumna(grid, "cod_empl"), -1); // the name must match exactly
    EXPECT_EQ(lib.NumeroColumna(grid, "NRO_CONT"), -1);
}

TEST(BuscarDataset, LiveCopyOfTheOwnerOrTheDatasetItself)
{
    TGnLibreDatasets lib;
    QObject original;
    original.setObjectName("DtmNmGenmg_1");
    auto* dataset = new SClientDataSet(&original);
    dataset->setObjectName("QryEmpleados");
    auto* copy = new QObject(Application());
    copy->setObjectName("DtmNmGenmg_1");
    auto* live = new SClientDataSet(copy);
    live->setObjectName("QryEmpleados");
    EXPECT_EQ(lib.BuscarDataset(dataset), live);
    original.setObjectName("DtmNmGenmg");
    EXPECT_EQ(lib.BuscarDataset(dataset), dataset);
    delete copy;
    original.setObjectName("DtmSinCopia_2");
    EXPECT_EQ(lib.BuscarDataset(dataset), dataset);
}

} // namespace
