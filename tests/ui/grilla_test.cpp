// The grid over a dataset reads only the rows it shows, each once per reload, and never
// moves the dataset.
#include "data/SClientDataSet.h"
#include "data/SDataSource.h"
#include "ui/VxControles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class EntornoWidgets : public ::testing::Environment
{
public:
    void SetUp() override { m_app = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_nombre[16] = "grilla_test";
    char* m_argv[2] = {m_nombre, nullptr};
    std::unique_ptr<QApplication> m_app;
};
[[maybe_unused]] ::testing::Environment* const entorno = ::testing::AddGlobalTestEnvironment(new EntornoWidgets);

// A local table of n rows with a calculated field that counts how often it is worked out.
struct TTablaContada
{
    std::unique_ptr<SClientDataSet> ds = std::make_unique<SClientDataSet>();
    int calculos = 0;
    int movimientos = 0;

    explicit TTablaContada(int n)
    {
        ds->FieldDefs->Add("cod_empl", ftInteger);
        ds->FieldDefs->Add("nom_empl", ftString, 25);
        ds->FieldDefs->AddCalculated("DtfNomLugar", ftString, 40);
        ds->CreateDataSet();
        for (int i = 1; i <= n; ++i) {
            ds->Append();
            ds->FieldByName("cod_empl")->SetAsInteger(i);
            ds->FieldByName("nom_empl")->SetAsString(QStringLiteral("E%1").arg(i));
            ds->Post();
        }
        ds->First();
        ds->OnCalcFields = [this](SDataSet* d) {
            ++calculos;
            d->FieldByName("DtfNomLugar")->SetAsString(QStringLiteral("LUGAR ") + d->FieldByName("nom_empl")->AsString());
        };
        ds->AfterScroll = [this](SDataSet*) { ++movimientos; };
    }
};

TEST(VexoraDBgrid, UnaRecargaNoLeeLasFilasQueNoSeMuestran)
{
    TTablaContada t(5000);
    t.ds->SetRecNo(7);
    t.calculos = t.movimientos = 0;
    SDataSource fuente;
    fuente.SetDataSet(t.ds.get());
    TVexoraDBgrid grilla;
    grilla.SetColumnas({"cod_empl", "DtfNomLugar"});
    grilla.SetDataSource(&fuente);
    for (int i = 0; i < 3; ++i)
        grilla.Refrescar();
    const QAbstractItemModel* m = grilla.model();
    ASSERT_EQ(m->rowCount(), 5000);
    EXPECT_EQ(t.calculos, 0);

    // A row is read when shown, its calculated field worked out once for all its columns.
    EXPECT_EQ(m->index(4321, 0).data().toString(), QStringLiteral("4322"));
    EXPECT_EQ(m->index(4321, 1).data().toString(), QStringLiteral("LUGAR E4322"));
    EXPECT_EQ(m->index(4321, 1).data().toString(), QStringLiteral("LUGAR E4322"));
    EXPECT_EQ(t.calculos, 1);
    // The dataset stays on its row, and the row the cursor is on keeps its own values.
    EXPECT_EQ(t.movimientos, 0);
    EXPECT_EQ(t.ds->RecNo(), 7);
    EXPECT_EQ(t.ds->FieldByName("cod_empl")->AsInteger(), 7);
    EXPECT_EQ(m->index(6, 1).data().toString(), QStringLiteral("LUGAR E7"));

    // A filter is followed at once; the rows shown are those the filter leaves.
    t.ds->SetFilter("cod_empl > 4990");
    t.ds->SetFiltered(true);
    ASSERT_EQ(m->rowCount(), 10);
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("LUGAR E4991"));
    EXPECT_FALSE(m->index(10, 0).data().isValid());
}

TEST(VexoraDBgrid, MientrasLaFuenteCallaNoLeeElDatasetYAlVolverLoSigue)
{
    TTablaContada t(50);
    SDataSource fuente;
    fuente.SetDataSet(t.ds.get());
    TVexoraDBgrid grilla;
    grilla.SetColumnas({"nom_empl"});
    grilla.SetDataSource(&fuente);
    const QAbstractItemModel* m = grilla.model();
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("E1"));

    // A run holds the changes back while it filters and walks the rows: the grid shows the
    // rows it had read and reads no others until it is told again.
    fuente.SetEnabled(false);
    t.ds->SetFilter("cod_empl > 40");
    t.ds->SetFiltered(true);
    t.calculos = 0;
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("E1"));
    EXPECT_FALSE(m->index(30, 0).data().isValid());
    EXPECT_EQ(t.calculos, 0);
    fuente.SetEnabled(true);
    ASSERT_EQ(m->rowCount(), 10);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("E41"));
}

TEST(DataSet, LosValoresDeUnaFilaVisibleSinMoverse)
{
    TTablaContada t(20);
    t.ds->SetFilter("cod_empl > 10");
    t.ds->SetFiltered(true);
    t.ds->SetIndexFieldNames("nom_empl"); // "E11" < "E12" ... < "E20"
    t.ds->SetRecNo(2);
    t.movimientos = 0;
    const QVariantList fila = t.ds->VisibleValues(9);
    ASSERT_EQ(fila.size(), 3);
    EXPECT_EQ(fila.at(0).toInt(), 20);
    EXPECT_EQ(fila.at(2).toString(), QStringLiteral("LUGAR E20"));
    EXPECT_TRUE(t.ds->VisibleValues(10).isEmpty());
    EXPECT_TRUE(t.ds->VisibleValues(-1).isEmpty());
    EXPECT_EQ(t.ds->RecNo(), 2);
    EXPECT_EQ(t.movimientos, 0);
    EXPECT_EQ(t.ds->FieldByName("DtfNomLugar")->AsString(), QStringLiteral("LUGAR E12"));
}

} // namespace
