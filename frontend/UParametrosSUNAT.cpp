#include "frontend/UParametrosSUNAT.h"

#include "frontend/DLLUFORM.h"
#include "host/VxUi.h"
#include "run/USesionCorrida.h"
#include "host/data/SClientDataSet.h"
#include "host/data/SDataSource.h"
#include "host/runtime/VxError.h"
#include "host/ui/VxControles.h"
#include "host/ui/VxDBQbe.h"
#include "host/ui/VxUiGui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <memory>

const QString TFrmParametrosSunat::kSentenciaProvisiones = TSesionCorrida::SentenciaProvisiones();

namespace {

constexpr int kAncho = 480;
const QString kDialogo = QStringLiteral("TFrmParametrosSunat");

// The module's lookup dialog lends itself to this one call: what it is given here points
// into this dialog's datasets, so it gets back what it had when the call ends.
class TCapturaPrestada
{
public:
    explicit TCapturaPrestada(QWidget* parent)
    {
        FCaptura = Captura;
        if (!FCaptura) {
            // Tests and the batch runner have no module loaded: a lookup of their own.
            FPropia = std::make_unique<TCaptura>(parent);
            FCaptura = FPropia.get();
        }
        FConexion = FCaptura->Conexion;
        FDestino = FCaptura->FDataSetDestino;
        FParametros = FCaptura->VXDBQbeCaptura->OnSetupParametros;
    }
    ~TCapturaPrestada()
    {
        FCaptura->Conexion = FConexion;
        FCaptura->FDataSetDestino = FDestino;
        FCaptura->VXDBQbeCaptura->OnSetupParametros = FParametros;
    }
    TCapturaPrestada(const TCapturaPrestada&) = delete;
    TCapturaPrestada& operator=(const TCapturaPrestada&) = delete;
    TCaptura& operator*() const { return *FCaptura; }
    TCaptura* operator->() const { return FCaptura; }

private:
    TCaptura* FCaptura = nullptr;
    std::unique_ptr<TCaptura> FPropia;
    SDCOMConnection* FConexion = nullptr;
    SClientDataSet* FDestino = nullptr;
    std::function<void(SClientDataSet*)> FParametros;
};

QLabel* Etiqueta(QWidget* parent, int x, int y)
{
    auto* label = new QLabel(parent);
    label->setGeometry(x, y, kAncho - 2 * x, 18);
    return label;
}

bool EnEdicion(const SClientDataSet& ds)
{
    return ds.State() == dsEdit || ds.State() == dsInsert;
}

} // namespace

TFrmParametrosSunat::TFrmParametrosSunat(SClientDataSet& pCatalogo, SClientDataSet& pPropa, int pEmpresa,
                                         const TOpcionesParametrosSunat& pOpciones, QWidget* parent)
    : QDialog(parent), FCatalogo(pCatalogo), FPropa(pPropa), FEmpresa(pEmpresa), FOpciones(pOpciones)
{
    setObjectName(QStringLiteral("FrmParametrosSunat"));
    setWindowTitle(QStringLiteral("Parámetros SUNAT"));
    // Title bar only: no system menu, no minimise, maximise or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    LblReporte11 = Etiqueta(this, 10, 10);
    LblReporte11->setObjectName(QStringLiteral("LblReporte11"));
    VxCmbCdgoReporte11 = new TVxCmbCodigo(this);
    VxCmbCdgoReporte11->setObjectName(QStringLiteral("VxCmbCdgoReporte11"));
    VxCmbCdgoReporte11->setGeometry(10, 30, 220, 24);
    VxCmbCdgoReporte11->AgregarItem(QStringLiteral("1-Altas"), QStringLiteral("1"));
    VxCmbCdgoReporte11->AgregarItem(QStringLiteral("2-Bajas"), QStringLiteral("2"));
    VxCmbCdgoReporte11->AgregarItem(QStringLiteral("3-Actualización"), QStringLiteral("3"));
    VxCmbCdgoReporte11->setCurrentIndex(0);

    RdGrpReporte12 = new TVxRadioGroup(
        QString(),
        {QStringLiteral("Rentas y retenciones del ejercicio (*.or5)"),
         QStringLiteral("Rentas de 5ta Categoría otros empleadores (regularización)(*.REG)")},
        1, this);
    RdGrpReporte12->setObjectName(QStringLiteral("RdGrpReporte12"));
    RdGrpReporte12->setGeometry(10, 64, kAncho - 20, 88);
    RdGrpReporte12->SetItemIndex(0);

    LblReporte22 = Etiqueta(this, 10, 162);
    LblReporte22->setObjectName(QStringLiteral("LblReporte22"));
    DBECOD_PROV = new QLineEdit(this);
    DBECOD_PROV->setObjectName(QStringLiteral("DBECOD_PROV"));
    DBECOD_PROV->setGeometry(10, 182, 60, 24);
    DBEADJ_GUID = new QLineEdit(this);
    DBEADJ_GUID->setObjectName(QStringLiteral("DBEADJ_GUID"));
    DBEADJ_GUID->setGeometry(76, 182, kAncho - 76 - 44, 24);
    for (QLineEdit* edit : {DBECOD_PROV, DBEADJ_GUID}) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    VPFldCodProv = new QToolButton(this);
    VPFldCodProv->setObjectName(QStringLiteral("VPFldCodProv"));
    VPFldCodProv->setText(QStringLiteral("..."));
    VPFldCodProv->setToolTip(QStringLiteral("Lista de provisiones"));
    VPFldCodProv->setGeometry(kAncho - 40, 182, 30, 24);
    connect(VPFldCodProv, &QToolButton::clicked, this,
            [this] { vx::AccionDeUsuario([this] { VPFldCodProvClick(); }); });

    BitBtn1 = new QPushButton(QStringLiteral("aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(kAncho - 210, 222, 95, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(kAncho - 105, 222, 95, 28);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(kAncho, 262);

    FDtsPropa = new SDataSource(this);
    FDtsPropa->SetDataSet(&FPropa);
    connect(FDtsPropa, &SDataSource::DataChange, this, [this] { MostrarTitular(); });
    connect(FDtsPropa, &SDataSource::StateChange, this, [this] { MostrarTitular(); });
    MostrarTitular();
}

TFrmParametrosSunat::~TFrmParametrosSunat() = default;

void TFrmParametrosSunat::showEvent(QShowEvent* event)
{
    if (const QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    FormShow();
    QDialog::showEvent(event);
}

// "%1-%2" with the structure's number and name; empty when the catalogue has no such row.
// Lookup leaves the catalogue on its row: the main window's grid is on it.
QString TFrmParametrosSunat::Titulo(int estructura) const
{
    if (!FCatalogo.Active())
        return {};
    const QVariant nombre = FCatalogo.Lookup(QStringLiteral("COD_DAIM"), {estructura}, QStringLiteral("NOM_DAIM"));
    if (nombre.isNull())
        return {};
    return QStringLiteral("%1-%2").arg(estructura).arg(nombre.toString());
}

void TFrmParametrosSunat::FormShow()
{
    const QString titulo11 = Titulo(11);
    LblReporte11->setText(titulo11);
    VxCmbCdgoReporte11->setEnabled(!titulo11.isEmpty() && FOpciones.Genera011);

    const QString titulo22 = Titulo(22);
    LblReporte22->setText(titulo22);
    VPFldCodProv->setEnabled(!titulo22.isEmpty() && FOpciones.Genera022);

    const QString titulo12 = Titulo(12);
    RdGrpReporte12->setTitle(titulo12);
    RdGrpReporte12->setEnabled(!titulo12.isEmpty() && FOpciones.Genera012);
}

// The holder row: reread unless a choice is already being kept in it, then put in edit
// state. An empty table gets a new row (insert state), which is never posted either.
void TFrmParametrosSunat::PrepararTitular()
{
    if (EnEdicion(FPropa))
        return;
    if (FPropa.Active())
        FPropa.Close();
    FPropa.Open();
    if (FPropa.IsEmpty())
        FPropa.Append();
    else
        FPropa.Edit();
}

void TFrmParametrosSunat::ConfigurarCaptura(TCaptura& captura)
{
    captura.FProvider.clear(); // the scratch provider, which takes the statement
    captura.FSentencia = kSentenciaProvisiones;
    captura.FTitulo = QStringLiteral(" Lista de Valores ");
    captura.FTitulos = {QStringLiteral("Provisión"), QStringLiteral("Nombre")};
    captura.FVariables = {QStringLiteral("COD_PROV"), QStringLiteral("NOM_PROV")};
    captura.FDestino = {QStringLiteral("COD_PROV"), QStringLiteral("ADJ_GUID")};
    captura.FDataSetDestino = &FPropa;
    captura.Conexion = FPropa.RemoteServer;
    const int empresa = FEmpresa;
    captura.VXDBQbeCaptura->OnSetupParametros = [empresa](SClientDataSet* ds) {
        ds->Params->CreateParam(ftInteger, QStringLiteral("P_COD_EMPR"))->SetValue(empresa);
        ds->Params->CreateParam(ftString, QStringLiteral("P_TIP_PROV"))->SetValue(QStringLiteral("P"));
    };
}

void TFrmParametrosSunat::VPFldCodProvClick()
{
    PrepararTitular();
    TCapturaPrestada captura(this);
    ConfigurarCaptura(*captura);
    captura->Mostrar();
}

// A provision answered by code is taken from the same list the lookup shows.
void TFrmParametrosSunat::AsignarProvision(const QVariant& codigo)
{
    TCapturaPrestada captura(this);
    ConfigurarCaptura(*captura);
    captura->Preparar();
    captura->VXDBQbeCaptura->SetCondiciones({TCondicionQbe{QStringLiteral("COD_PROV"), QStringLiteral("="), codigo}});
    captura->VXDBQbeCaptura->Ejecutar();
    if (captura->CdsCaptura->IsEmpty())
        throw vx::EVxError(QStringLiteral("La provisión %1 no está en la lista de provisiones de la empresa %2.")
                               .arg(codigo.toString())
                               .arg(FEmpresa));
    PrepararTitular();
    captura->Aceptar();
}

void TFrmParametrosSunat::MostrarTitular()
{
    const bool conFila = FPropa.Active() && (EnEdicion(FPropa) || !FPropa.IsEmpty());
    const TField* codigo = conFila ? FPropa.FindField(QStringLiteral("COD_PROV")) : nullptr;
    const TField* nombre = conFila ? FPropa.FindField(QStringLiteral("ADJ_GUID")) : nullptr;
    DBECOD_PROV->setText(codigo ? codigo->AsString() : QString());
    DBEADJ_GUID->setText(nombre ? nombre->AsString() : QString());
}

TEleccionParametrosSunat TFrmParametrosSunat::Eleccion() const
{
    TEleccionParametrosSunat eleccion;
    eleccion.CodigoReporte11 = VxCmbCdgoReporte11->CodigoActual();
    eleccion.OpcionReporte12 = RdGrpReporte12->ItemIndex();
    if (FPropa.Active() && (EnEdicion(FPropa) || !FPropa.IsEmpty()))
        if (const TField* codigo = FPropa.FindField(QStringLiteral("COD_PROV")); codigo && !codigo->IsNull())
            eleccion.Provision = codigo->Value();
    return eleccion;
}

void TFrmParametrosSunat::AplicarRespuestas(const QVariantMap& respuestas)
{
    const QVariant reporte11 = respuestas.value(QStringLiteral("reporte11"));
    if (!reporte11.isNull() && VxCmbCdgoReporte11->isEnabled()
        && !VxCmbCdgoReporte11->SeleccionarCodigo(reporte11.toString()))
        throw vx::EVxError(QStringLiteral("El reporte \"%1\" de la estructura 11 no existe: se elige entre 1, 2 y 3.")
                               .arg(reporte11.toString()));
    const QVariant reporte12 = respuestas.value(QStringLiteral("reporte12"));
    if (!reporte12.isNull() && RdGrpReporte12->isEnabled()) {
        bool ok = false;
        const int indice = reporte12.toInt(&ok);
        if (!ok || indice < 0 || indice >= RdGrpReporte12->Items().size())
            throw vx::EVxError(QStringLiteral("La opción \"%1\" de la estructura 12 no existe: se elige entre 0 y 1.")
                                   .arg(reporte12.toString()));
        RdGrpReporte12->SetItemIndex(indice);
    }
    const QVariant provision = respuestas.value(QStringLiteral("provision"));
    if (!provision.isNull() && VPFldCodProv->isEnabled())
        AsignarProvision(provision);
}

QVariantMap TFrmParametrosSunat::DatosPedido() const
{
    return {{QStringLiteral("genera011"), FOpciones.Genera011},
            {QStringLiteral("genera012"), FOpciones.Genera012},
            {QStringLiteral("genera022"), FOpciones.Genera022},
            {QStringLiteral("titulo11"), LblReporte11->text()},
            {QStringLiteral("titulo12"), RdGrpReporte12->title()},
            {QStringLiteral("titulo22"), LblReporte22->text()}};
}

void TFrmParametrosSunat::RegistrarDialogo()
{
    vx::RegistrarDialogo(kDialogo, [](const vx::UiRequest&, QVariantMap& data) {
        auto* dialogo = qobject_cast<TFrmParametrosSunat*>(data.value(QStringLiteral("dialogo")).value<QObject*>());
        if (!dialogo)
            return int(vx::mrCancel);
        const int resultado = dialogo->exec() == QDialog::Accepted ? vx::mrOk : vx::mrCancel;
        data.insert(QStringLiteral("mostrado"), true);
        return resultado;
    });
}

TEleccionParametrosSunat PedirParametrosSunat(SClientDataSet& pCatalogo, SClientDataSet& pPropa, int pEmpresa,
                                              const TOpcionesParametrosSunat& pOpciones)
{
    TFrmParametrosSunat dialogo(pCatalogo, pPropa, pEmpresa, pOpciones);
    dialogo.FormShow();
    vx::UiRequest pedido;
    pedido.kind = kDialogo;
    pedido.caption = dialogo.windowTitle();
    pedido.data = dialogo.DatosPedido();
    QVariantMap datos = pedido.data;
    datos.insert(QStringLiteral("dialogo"), QVariant::fromValue(static_cast<QObject*>(&dialogo)));
    vx::Ui().ShowDialog(pedido, datos);
    // Either button keeps what was chosen; a scripted answer chose it from its data.
    if (!datos.value(QStringLiteral("mostrado")).toBool())
        dialogo.AplicarRespuestas(datos);
    return dialogo.Eleccion();
}
