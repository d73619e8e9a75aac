// The data-aware controls of the process windows, on local in-memory datasets.
#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "data/SDataSource.h"
#include "ui/VxControles.h"
#include "ui/VxDBQbe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <memory>

namespace {

// Widgets need a QApplication before the first of them is built; gtest creates this one before the
// tests and destroys it after them, while main is still running.
class EntornoWidgets : public ::testing::Environment
{
public:
    void SetUp() override { m_app = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    // QApplication keeps references to argc and argv for its whole life, so they are members,
    // declared before m_app and therefore destroyed after it.
    int m_argc = 1;
    char m_nombre[16] = "controles_test";
    char* m_argv[2] = {m_nombre, nullptr};
    std::unique_ptr<QApplication> m_app;
};
// Registered while globals are initialised, before the tests start; gtest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const entorno = ::testing::AddGlobalTestEnvironment(new EntornoWidgets);

// The fields have to be defined before CreateDataSet, which builds the table from them. The result
// is open and has no rows; the caller owns it and must keep it alive while a data source points to
// it.
std::unique_ptr<SClientDataSet> TablaLocal()
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->FieldDefs->Add("cod_empl", ftInteger);
    ds->FieldDefs->Add("nom_empl", ftString, 25);
    ds->FieldDefs->Add("fec_inic", ftDateTime);
    ds->CreateDataSet();
    return ds;
}

TEST(VxCmbCodigo, LosCodigosVanParalelosALosItems)
{
    TVxCmbCodigo combo;
    combo.AgregarItem("TODOS", "0");
    combo.AgregarItem("OPERARIOS", "2");
    EXPECT_EQ(combo.CodigoActual(), QStringLiteral("0"));
    EXPECT_TRUE(combo.SeleccionarCodigo("2"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("OPERARIOS"));
    // An unknown code returns false and leaves the selection where it was.
    EXPECT_FALSE(combo.SeleccionarCodigo("9"));
    EXPECT_EQ(combo.CodigoActual(), QStringLiteral("2"));
    combo.Limpiar();
    EXPECT_EQ(combo.CodigoActual(), QString());
}

TEST(VxRadioGroup, SoloElUsuarioDisparaClick)
{
    TVxRadioGroup grupo("Tipo", {"BANCOS", "CTS", "AFP.Net", "SUNAT"}, 4);
    int clics = 0;
    QObject::connect(&grupo, &TVxRadioGroup::Click, [&] { ++clics; });
    // A choice made by the program moves the index without emitting Click, so code can set up the
    // group without setting off the user's handler.
    grupo.SetItemIndex(2);
    EXPECT_EQ(grupo.ItemIndex(), 2);
    EXPECT_EQ(clics, 0);
    // Buttons are found in the order they were created, so number 1 is "CTS".
    grupo.findChildren<QRadioButton*>().at(1)->click();
    EXPECT_EQ(grupo.ItemIndex(), 1);
    EXPECT_EQ(clics, 1);
}

TEST(VxFecha, LaFechaElegidaVaAlCampoYCreaLaFilaSiFalta)
{
    vx::ScriptedUi ui;
    // The scripted answer takes the place of the dialog: it fills in the data the dialog would
    // return and gives the button pressed.
    ui.dialogAnswers.insert("TVxFecha", [](const vx::UiRequest&, QVariantMap& data) {
        data.insert("fecha", QDate(2026, 11, 30));
        return int(vx::mrOk);
    });
    vx::SetUi(&ui);
    auto ds = TablaLocal();
    SDataSource fuente;
    fuente.SetDataSet(ds.get());
    TVxFecha boton;
    boton.DataSource = &fuente;
    boton.DatField = "fec_inic";
    boton.Click();
    // The table was empty, so the control had to start a new row to write the date; it does not
    // post it.
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(ds->FieldByName("fec_inic")->AsDateTime(), vx::EncodeDate(2026, 11, 30));

    // The default answer counts only when no scripted one exists for the dialog, hence the clear
    // below.
    ui.defaultDialogAnswer = vx::mrCancel;
    ui.dialogAnswers.clear();
    // Back in browse state first, so that staying there after the cancelled click means something.
    ds->Post();
    boton.Click();
    EXPECT_EQ(ds->State(), dsBrowse); // cancelled: nothing written
    // The scripted interface is a local object, so the global pointer must be cleared before it
    // goes away.
    vx::SetUi(nullptr);
}

// A click's failure is the user's message, never an exception out of the event loop (which
// ends the program): a date the field refuses, a condition the query by example refuses.
TEST(ClicDeControl, UnFalloSeMuestraComoMensajeYNoSaleDelClic)
{
    vx::ScriptedUi ui;
    ui.dialogAnswers.insert("TVxFecha", [](const vx::UiRequest&, QVariantMap& data) {
        data.insert("fecha", QDate(2026, 12, 31));
        return int(vx::mrOk);
    });
    ui.dialogAnswers.insert("TVXDBQbe", [](const vx::UiRequest&, QVariantMap& data) {
        data.insert("condiciones", QVariantList{QVariantMap{{"campo", "no_existe"}, {"operador", "="}, {"valor", 1}}});
        return int(vx::mrOk);
    });
    vx::SetUi(&ui);
    auto ds = TablaLocal();
    // The handler throws when the control writes the field, standing in for a dataset that refuses
    // the value.
    QObject::connect(ds.get(), &SDataSet::RecordChanged, [](int) {
        throw vx::EVxError(QStringLiteral("Fecha rechazada"));
    });
    SDataSource fuente;
    fuente.SetDataSet(ds.get());
    TVxFecha fecha;
    fecha.DataSource = &fuente;
    fecha.DatField = "fec_inic";
    TVXDBQbe qbe;
    qbe.SetDataset(ds.get());

    const struct
    {
        const char* nombre;
        // The common base class lets both controls be clicked through the same path a user's click
        // takes.
        QAbstractButton* boton;
        QString mensaje;
    } casos[] = {
        {"FechaRechazadaPorElCampo", &fecha, "Fecha rechazada"},
        {"CondicionSobreUnCampoQueNoEsta", &qbe, "No se puede consultar por el campo \"no_existe\"."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Messages from the case before would otherwise be counted in this one.
        ui.asked.clear();
        EXPECT_NO_THROW(c.boton->click());
        EXPECT_EQ(ui.messageTexts(), QStringList{c.mensaje});
    }
    vx::SetUi(nullptr);
}

TEST(VexoraDBgrid, MuestraLasColumnasPedidasConSusTitulosYSigueAlDataset)
{
    auto ds = TablaLocal();
    for (int i = 1; i <= 3; ++i) {
        ds->Append();
        ds->FieldByName("cod_empl")->SetAsInteger(i * 10);
        ds->FieldByName("nom_empl")->SetAsString(QStringLiteral("E%1").arg(i));
        ds->Post();
    }
    SDataSource fuente;
    fuente.SetDataSet(ds.get());
    TVexoraDBgrid grilla;
    grilla.SetDataSource(&fuente);
    // Only one title is given for two columns: the second falls back to its field name.
    grilla.SetColumnas({"nom_empl", "cod_empl"}, {"Nombre"});
    const QAbstractItemModel* m = grilla.model();
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("cod_empl"));
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("E3"));

    // Record numbers start at 1, so this is the middle row of three, while the model's rows start
    // at 0.
    ds->SetRecNo(2);
    grilla.Refrescar();
    EXPECT_EQ(ds->RecNo(), 2); // reading the rows keeps the dataset's own row
    ds->SetFilter("cod_empl > 10");
    ds->SetFiltered(true);
    // The codes are 10, 20 and 30, so the filter leaves two rows; the model follows with no call
    // to Refrescar.
    EXPECT_EQ(m->rowCount(), 2);
}

} // namespace
