// The SUNAT parameters dialog: titles and enabling from the structure catalogue, the
// values handed to the run, the provision lookup into the holder row and the seam's answers.
#include "support/AplicacionPrueba.h"
#include "support/VxTestDatabase.h"

#include "windows/DLLUFORM.h"
#include "windows/UParametrosSUNAT.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "ui/VxControles.h"
#include "ui/VxDBQbe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

const QString kNombre11 = QStringLiteral("Períodos");
const QString kNombre12 = QStringLiteral("Rentas de quinta categoría de otros empleadores");
const QString kNombre22 = QStringLiteral("Bases de cálculo del SCTR");

// A local catalogue with the given structures (other rows around them, as in the real one).
void LlenarCatalogo(SClientDataSet& catalogo, const QList<int>& estructuras)
{
    catalogo.FieldDefs->Add("COD_DAIM", ftSmallint);
    catalogo.FieldDefs->Add("NOM_DAIM", ftString, 255);
    catalogo.CreateDataSet();
    const QMap<int, QString> nombres{{4, "Datos de identificación del trabajador"}, {11, kNombre11},
                                     {12, kNombre12}, {18, "Remuneraciones"}, {22, kNombre22}};
    for (int n : estructuras) {
        catalogo.Append();
        catalogo.FieldByName("COD_DAIM")->SetAsInteger(n);
        catalogo.FieldByName("NOM_DAIM")->SetAsString(nombres.value(n));
        catalogo.Post();
    }
    catalogo.First();
}

TOpcionesParametrosSunat Opciones(bool g11, bool g12, bool g22)
{
    TOpcionesParametrosSunat o;
    o.Genera011 = g11;
    o.Genera012 = g12;
    o.Genera022 = g22;
    return o;
}

TEST(ParametrosSunat, ControlesAlCrearse)
{
    SClientDataSet catalogo, propa;
    LlenarCatalogo(catalogo, {11, 12, 22});
    TFrmParametrosSunat dialogo(catalogo, propa, 1, Opciones(true, true, true));
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Parámetros SUNAT"));
    EXPECT_EQ(dialogo.minimumSize(), dialogo.maximumSize());
    EXPECT_FALSE(dialogo.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialogo.windowFlags() & Qt::WindowSystemMenuHint);
    QStringList textos;
    for (int i = 0; i < dialogo.VxCmbCdgoReporte11->count(); ++i)
        textos << dialogo.VxCmbCdgoReporte11->itemText(i);
    EXPECT_EQ(textos, QStringList({"1-Altas", "2-Bajas", "3-Actualización"}));
    EXPECT_EQ(dialogo.VxCmbCdgoReporte11->Codigos(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(dialogo.RdGrpReporte12->Items(),
              QStringList({"Rentas y retenciones del ejercicio (*.or5)",
                           "Rentas de 5ta Categoría otros empleadores (regularización)(*.REG)"}));
    EXPECT_EQ(dialogo.BitBtn1->text(), QStringLiteral("aceptar"));
    EXPECT_EQ(dialogo.BitBtn2->text(), QStringLiteral("Cancelar"));
    EXPECT_TRUE(dialogo.DBECOD_PROV->isReadOnly());
    EXPECT_TRUE(dialogo.DBEADJ_GUID->isReadOnly());

    const TEleccionParametrosSunat eleccion = dialogo.Eleccion();
    EXPECT_EQ(eleccion.CodigoReporte11, QStringLiteral("1"));
    EXPECT_EQ(eleccion.OpcionReporte12, 0);
    EXPECT_TRUE(eleccion.Provision.isNull()); // the holder is closed
}

TEST(ParametrosSunat, TitulosYHabilitacionSegunCatalogoYEstructurasMarcadas)
{
    const QList<int> completo{4, 11, 12, 18, 22};
    const struct
    {
        const char* nombre;
        QList<int> catalogo;
        TOpcionesParametrosSunat opciones;
        bool combo, grupo, busqueda;
    } casos[] = {
        {"Todas", completo, Opciones(true, true, true), true, true, true},
        {"SoloLa12", completo, Opciones(false, true, false), false, true, false},
        {"SoloLa11", completo, Opciones(true, false, false), true, false, false},
        {"SoloLa22", completo, Opciones(false, false, true), false, false, true},
        {"Ninguna", completo, Opciones(false, false, false), false, false, false},
        {"SinLa22", {4, 11, 12, 18}, Opciones(true, true, true), true, true, false},
        {"SinLa11", {4, 12, 18, 22}, Opciones(true, true, true), false, true, true},
        {"SinLa12", {4, 11, 18, 22}, Opciones(true, true, true), true, false, true},
        {"CatalogoSinEstas", {4, 18}, Opciones(true, true, true), false, false, false},
    };
    for (const auto& c : casos) {
        SClientDataSet catalogo, propa;
        LlenarCatalogo(catalogo, c.catalogo);
        catalogo.Last();
        const int fila = catalogo.RecNo();
        TFrmParametrosSunat dialogo(catalogo, propa, 1, c.opciones);
        dialogo.FormShow();
        EXPECT_EQ(dialogo.VxCmbCdgoReporte11->isEnabled(), c.combo) << c.nombre;
        EXPECT_EQ(dialogo.RdGrpReporte12->isEnabled(), c.grupo) << c.nombre;
        EXPECT_EQ(dialogo.VPFldCodProv->isEnabled(), c.busqueda) << c.nombre;
        EXPECT_EQ(dialogo.LblReporte11->text(), c.catalogo.contains(11) ? "11-" + kNombre11 : QString()) << c.nombre;
        EXPECT_EQ(dialogo.RdGrpReporte12->title(), c.catalogo.contains(12) ? "12-" + kNombre12 : QString()) << c.nombre;
        EXPECT_EQ(dialogo.LblReporte22->text(), c.catalogo.contains(22) ? "22-" + kNombre22 : QString()) << c.nombre;
        EXPECT_EQ(catalogo.RecNo(), fila) << c.nombre << ": the catalogue moved";
    }
}

TEST(ParametrosSunat, SoloLa12ElegirLaSegundaOpcionDaUno)
{
    SClientDataSet catalogo, propa;
    LlenarCatalogo(catalogo, {11, 12, 22});
    TFrmParametrosSunat dialogo(catalogo, propa, 1, Opciones(false, true, false));
    dialogo.FormShow();
    const QList<QRadioButton*> opciones = dialogo.RdGrpReporte12->findChildren<QRadioButton*>();
    ASSERT_EQ(opciones.size(), 2);
    opciones.at(1)->click();
    dialogo.BitBtn1->click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(dialogo.Eleccion().OpcionReporte12, 1);
    EXPECT_EQ(dialogo.Eleccion().CodigoReporte11, QStringLiteral("1"));
}

TEST(ParametrosSunat, CancelarConservaLoElegido)
{
    SClientDataSet catalogo, propa;
    LlenarCatalogo(catalogo, {11, 12, 22});
    TFrmParametrosSunat dialogo(catalogo, propa, 1, Opciones(true, true, false));
    dialogo.FormShow();
    dialogo.VxCmbCdgoReporte11->setCurrentIndex(1); // "2-Bajas"
    dialogo.RdGrpReporte12->SetItemIndex(1);
    dialogo.BitBtn2->click();
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
    EXPECT_EQ(dialogo.Eleccion().CodigoReporte11, QStringLiteral("2"));
    EXPECT_EQ(dialogo.Eleccion().OpcionReporte12, 1);
}

// --- With the demo company: the holder SClntNmPropa and the provisions list ---------------

class ParametrosSunatDemo : public vx::test::DemoDatabaseTest
{
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conexion.SetAppServer(&Server());
        propa.setObjectName("SClntNmPropa");
        propa.ProviderName = "SPrvdrNmPropa";
        propa.RemoteServer = &conexion;
        LlenarCatalogo(catalogo, {11, 12, 22});
    }
    void TearDown() override
    {
        propa.Close();
        DemoDatabaseTest::TearDown();
    }
    // The provision the seam's lookup takes: the list narrowed to that code, first row.
    static void ResponderCaptura(SeamGuionado& seam, int codigo)
    {
        seam.ui.dialogAnswers.insert("TCaptura", [codigo](const vx::UiRequest&, QVariantMap& data) {
            data.insert("condiciones", QVariantList{QVariantMap{{"campo", "COD_PROV"}, {"operador", "="}, {"valor", codigo}}});
            data.insert("fila", 0);
            return int(vx::mrOk);
        });
    }

    SDCOMConnection conexion;
    SClientDataSet catalogo;
    SClientDataSet propa;
};

// The list holds the company's provisions of kind 'P' only, with the company and the kind
// bound: the demo company 1 has 2 and 3 of that kind and 1 of kind 'B'; company 2 has only 2.
TEST_P(ParametrosSunatDemo, LaListaEsLaDeLasProvisionesDeLaEmpresa)
{
    const struct
    {
        const char* nombre;
        int empresa;
        QList<int> codigos;
    } casos[] = {
        {"Empresa1", 1, {2, 3}},
        {"Empresa2", 2, {2}},
    };
    for (const auto& c : casos) {
        SeamGuionado seam;
        seam.ui.dialogAnswers.insert("TCaptura", [](const vx::UiRequest&, QVariantMap& data) {
            data.insert("fila", 0);
            return int(vx::mrOk);
        });
        propa.Close();
        const std::unique_ptr<TCaptura> modulo(Captura = new TCaptura);
        TFrmParametrosSunat dialogo(catalogo, propa, c.empresa, Opciones(false, false, true));
        dialogo.VPFldCodProvClick();

        SClientDataSet& lista = *modulo->CdsCaptura;
        EXPECT_EQ(lista.CommandText(), TFrmParametrosSunat::kSentenciaProvisiones) << c.nombre;
        ASSERT_EQ(lista.RecNo(), 1) << c.nombre;
        EXPECT_EQ(propa.FieldByName("COD_PROV")->Value(), lista.FieldByName("COD_PROV")->Value()) << c.nombre;
        EXPECT_EQ(propa.FieldByName("ADJ_GUID")->AsString(), lista.FieldByName("NOM_PROV")->AsString()) << c.nombre;
        QList<int> codigos;
        for (lista.First(); !lista.Eof(); lista.Next())
            codigos << lista.FieldByName("COD_PROV")->AsInteger();
        std::sort(codigos.begin(), codigos.end());
        EXPECT_EQ(codigos, c.codigos) << c.nombre;
    }
}

TEST_P(ParametrosSunatDemo, LaBusquedaEscribeLaProvisionElegidaEnLaFilaTitular)
{
    const struct
    {
        const char* nombre;
        int empresa, pedida;
        QString nombreProvision;
    } casos[] = {
        {"Vacaciones", 1, 3, "VACACIONES"},
        {"SctrSalud", 1, 2, "SCTR SALUD"},
        {"LaDeLaOtraEmpresa", 2, 2, "SCTR SALUD"},
    };
    for (const auto& c : casos) {
        SeamGuionado seam;
        ResponderCaptura(seam, c.pedida);
        propa.Close();
        TFrmParametrosSunat dialogo(catalogo, propa, c.empresa, Opciones(false, false, true));
        dialogo.FormShow();
        dialogo.VPFldCodProvClick();

        // The holder is the first stored row (company 1, provision 2, no ADJ_GUID), in edit.
        ASSERT_EQ(propa.State(), dsEdit) << c.nombre;
        EXPECT_EQ(propa.FieldByName("RMT_PROP")->AsInteger(), 1) << c.nombre;
        EXPECT_EQ(propa.FieldByName("COD_PROV")->AsInteger(), c.pedida) << c.nombre;
        EXPECT_EQ(propa.FieldByName("ADJ_GUID")->AsString(), c.nombreProvision) << c.nombre;
        EXPECT_EQ(dialogo.DBECOD_PROV->text(), QString::number(c.pedida)) << c.nombre;
        EXPECT_EQ(dialogo.DBEADJ_GUID->text(), c.nombreProvision) << c.nombre;
        EXPECT_EQ(dialogo.Eleccion().Provision.toInt(), c.pedida) << c.nombre;
        ASSERT_EQ(seam.ui.asked.size(), 1) << c.nombre;
        EXPECT_EQ(seam.ui.asked.at(0).kind, QStringLiteral("TCaptura")) << c.nombre;
        EXPECT_EQ(seam.ui.asked.at(0).caption, QStringLiteral(" Lista de Valores ")) << c.nombre;
        // Never posted: the stored row keeps its provision and has no name.
        const vx::RowSet guardada = Server().Query("SELECT COD_PROV, ADJ_GUID FROM NM_PROPA WHERE COD_EMPR = 1 AND RMT_PROP = 1");
        ASSERT_EQ(guardada.rows.size(), 1) << c.nombre;
        EXPECT_EQ(guardada.rows.at(0).at(0).toInt(), 2) << c.nombre;
        EXPECT_TRUE(guardada.rows.at(0).at(1).isNull()) << c.nombre;
    }
}

TEST_P(ParametrosSunatDemo, ConLaTablaVaciaLaBusquedaAgregaUnaFilaQueNoSeGuarda)
{
    Server().Execute("DELETE FROM NM_PROPA");
    SeamGuionado seam;
    ResponderCaptura(seam, 3);
    TFrmParametrosSunat dialogo(catalogo, propa, 1, Opciones(false, false, true));
    dialogo.FormShow();
    dialogo.VPFldCodProvClick();
    EXPECT_EQ(propa.State(), dsInsert);
    EXPECT_EQ(propa.FieldByName("COD_PROV")->AsInteger(), 3);
    EXPECT_EQ(dialogo.DBEADJ_GUID->text(), QStringLiteral("VACACIONES"));
    EXPECT_EQ(dialogo.Eleccion().Provision.toInt(), 3);
    EXPECT_TRUE(Server().Query("SELECT COD_PROV FROM NM_PROPA").rows.isEmpty());
}

// A holder row already being edited is the one the choice goes to: it is not reread.
TEST_P(ParametrosSunatDemo, UnaFilaTitularEnEdicionNoSeReabre)
{
    SeamGuionado seam;
    seam.ui.dialogAnswers.insert("TCaptura", [](const vx::UiRequest&, QVariantMap&) { return int(vx::mrCancel); });
    propa.Open();
    propa.Last();
    propa.Edit();
    propa.FieldByName("ADJ_GUID")->SetAsString("ELEGIDA ANTES");
    TFrmParametrosSunat dialogo(catalogo, propa, 1, Opciones(false, false, true));
    dialogo.VPFldCodProvClick();
    EXPECT_EQ(propa.State(), dsEdit);
    EXPECT_EQ(propa.FieldByName("RMT_PROP")->AsInteger(), 5);
    EXPECT_EQ(propa.FieldByName("ADJ_GUID")->AsString(), QStringLiteral("ELEGIDA ANTES"));
    EXPECT_EQ(dialogo.DBEADJ_GUID->text(), QStringLiteral("ELEGIDA ANTES"));
}

// The module's lookup dialog is shared: after the call it no longer points at this holder.
TEST_P(ParametrosSunatDemo, LaBusquedaUsaElDialogoDelModuloYLoDevuelveComoEstaba)
{
    SeamGuionado seam;
    ResponderCaptura(seam, 3);
    SDCOMConnection otra;
    Captura = new TCaptura;
    Captura->Conexion = &otra;
    {
        TFrmParametrosSunat dialogo(catalogo, propa, 1, Opciones(false, false, true));
        dialogo.VPFldCodProvClick();
        EXPECT_EQ(propa.FieldByName("COD_PROV")->AsInteger(), 3);
    }
    EXPECT_EQ(Captura->FTitulo, QStringLiteral(" Lista de Valores "));
    EXPECT_EQ(Captura->Conexion, &otra);
    EXPECT_EQ(Captura->FDataSetDestino, nullptr);
    EXPECT_FALSE(Captura->VXDBQbeCaptura->OnSetupParametros);
    delete Captura;
    EXPECT_EQ(Captura, nullptr);
}

TEST_P(ParametrosSunatDemo, PedirParametrosDevuelveLoRespondido)
{
    const struct
    {
        const char* nombre;
        TOpcionesParametrosSunat opciones;
        QVariantMap respuesta;
        int resultado;
        QString reporte11;
        int reporte12;
        QVariant provision;
    } casos[] = {
        {"TodoRespondido", Opciones(true, true, true), {{"reporte11", "3"}, {"reporte12", 1}, {"provision", 3}},
         vx::mrOk, "3", 1, 3},
        {"CanceladoConservaLoElegido", Opciones(true, true, true), {{"reporte11", "2"}}, vx::mrCancel, "2", 0, {}},
        {"SinRespuestasLoInicial", Opciones(true, true, true), {}, vx::mrOk, "1", 0, {}},
        // Disabled controls take no answer, as a user could not change them.
        {"SoloLa12", Opciones(false, true, false), {{"reporte11", "3"}, {"reporte12", 1}, {"provision", 3}},
         vx::mrOk, "1", 1, {}},
    };
    for (const auto& c : casos) {
        SeamGuionado seam;
        propa.Close();
        seam.ui.dialogAnswers.insert("TFrmParametrosSunat", [&c](const vx::UiRequest&, QVariantMap& data) {
            data.insert(c.respuesta);
            return c.resultado;
        });
        const TEleccionParametrosSunat eleccion = PedirParametrosSunat(catalogo, propa, 1, c.opciones);
        EXPECT_EQ(eleccion.CodigoReporte11, c.reporte11) << c.nombre;
        EXPECT_EQ(eleccion.OpcionReporte12, c.reporte12) << c.nombre;
        EXPECT_EQ(eleccion.Provision, c.provision) << c.nombre;
        ASSERT_EQ(seam.ui.asked.size(), 1) << c.nombre;
        const vx::UiRequest& pedido = seam.ui.asked.at(0);
        EXPECT_EQ(pedido.kind, QStringLiteral("TFrmParametrosSunat")) << c.nombre;
        EXPECT_EQ(pedido.caption, QStringLiteral("Parámetros SUNAT")) << c.nombre;
        EXPECT_EQ(pedido.data.value("genera011").toBool(), c.opciones.Genera011) << c.nombre;
        EXPECT_EQ(pedido.data.value("genera012").toBool(), c.opciones.Genera012) << c.nombre;
        EXPECT_EQ(pedido.data.value("genera022").toBool(), c.opciones.Genera022) << c.nombre;
        EXPECT_EQ(pedido.data.value("titulo22").toString(), "22-" + kNombre22) << c.nombre;
    }
    // The answered provision went into the holder with its name, as the lookup does it.
    SeamGuionado seam;
    seam.ui.dialogAnswers.insert("TFrmParametrosSunat", [](const vx::UiRequest&, QVariantMap& data) {
        data.insert("provision", 2);
        return int(vx::mrOk);
    });
    propa.Close();
    EXPECT_EQ(PedirParametrosSunat(catalogo, propa, 1, Opciones(false, false, true)).Provision.toInt(), 2);
    EXPECT_EQ(propa.State(), dsEdit);
    EXPECT_EQ(propa.FieldByName("ADJ_GUID")->AsString(), QStringLiteral("SCTR SALUD"));
}

TEST_P(ParametrosSunatDemo, UnaRespuestaQueElDialogoNoAdmiteSeRechaza)
{
    const struct
    {
        const char* nombre;
        QVariantMap respuesta;
        QString mensaje;
    } casos[] = {
        {"Reporte11", {{"reporte11", "4"}}, "El reporte \"4\" de la estructura 11 no existe: se elige entre 1, 2 y 3."},
        {"Reporte12", {{"reporte12", 2}}, "La opción \"2\" de la estructura 12 no existe: se elige entre 0 y 1."},
        {"ProvisionDeOtroTipo", {{"provision", 1}}, "La provisión 1 no está en la lista de provisiones de la empresa 1."},
    };
    for (const auto& c : casos) {
        SeamGuionado seam;
        seam.ui.dialogAnswers.insert("TFrmParametrosSunat", [&c](const vx::UiRequest&, QVariantMap& data) {
            data.insert(c.respuesta);
            return int(vx::mrOk);
        });
        try {
            PedirParametrosSunat(catalogo, propa, 1, Opciones(true, true, true));
            ADD_FAILURE() << c.nombre << ": sin error";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.mensaje) << c.nombre;
        }
    }
}

VX_INSTANTIATE_ENGINES(ParametrosSunatDemo);

} // namespace
