#include "host/ui/Ugnproce_Forma.h"

#include "host/Ugnproce.h"
#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"
#include "host/runtime/VxRuntime.h"
#include "host/ui/VxControles.h"
#include "host/ui/VxDBQbe.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <climits>
#include <optional>

namespace {

const QString kClaveBase = QStringLiteral("Base");
vx::TAppServer* gServidorSesion = nullptr;

// The session's password reaches the PostgreSQL driver through its environment setting for
// the one open call only: it never enters an address, a setting file or a log line.
class PasswordParaDriver
{
public:
    explicit PasswordParaDriver(const QString& password)
    {
        if (password.isEmpty())
            return;
        m_activo = true;
        if (qEnvironmentVariableIsSet("PGPASSWORD"))
            m_anterior = qgetenv("PGPASSWORD");
        qputenv("PGPASSWORD", password.toUtf8());
    }
    ~PasswordParaDriver()
    {
        if (!m_activo)
            return;
        if (m_anterior)
            qputenv("PGPASSWORD", *m_anterior);
        else
            qunsetenv("PGPASSWORD");
    }
    PasswordParaDriver(const PasswordParaDriver&) = delete;
    PasswordParaDriver& operator=(const PasswordParaDriver&) = delete;

private:
    bool m_activo = false;
    std::optional<QByteArray> m_anterior;
};

QString MapearDireccion(const QString& direccion)
{
    static const QString prefijoSqlite = QStringLiteral("sqlite:");
    if (direccion.startsWith(prefijoSqlite, Qt::CaseInsensitive))
        return prefijoSqlite + vx::MapPath(direccion.mid(prefijoSqlite.size()));
    if (direccion.contains(QLatin1String("://")))
        return direccion;
    return vx::MapPath(direccion);
}

bool EsPostgreSQL(const QString& direccion)
{
    return direccion.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || direccion.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

} // namespace

TFrmFormaProcesos::TFrmFormaProcesos(QWidget* parent) : QMainWindow(parent)
{
    MnuArchivo = menuBar()->addMenu(QStringLiteral("Archivo"));

    DCOMCnction = new SDCOMConnection(this);
    DCOMCnction->setObjectName(QStringLiteral("DCOMCnction"));

    CdsTemporal = new SClientDataSet(this);
    CdsTemporal->setObjectName(QStringLiteral("CdsTemporal"));
    CdsTemporal->ProviderName = QStringLiteral("DtsPTemporal");
    CdsTemporal->RemoteServer = DCOMCnction;

    auto* central = new QWidget(this);
    auto* principal = new QVBoxLayout(central);

    auto* barraEmpresa = new QHBoxLayout;
    LblEmpresa = new QLabel(QStringLiteral("Empresa:"), central);
    cmbEmpresa = new TVxCmbCodigo(central);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(280);
    LblEmpresa->setBuddy(cmbEmpresa);
    barraEmpresa->addWidget(LblEmpresa);
    barraEmpresa->addWidget(cmbEmpresa);
    barraEmpresa->addStretch();
    principal->addLayout(barraEmpresa);

    PnlProceso = new QWidget(central);
    PnlProceso->setObjectName(QStringLiteral("PnlProceso"));
    LytProceso = new QVBoxLayout(PnlProceso);
    LytProceso->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(PnlProceso, 1);

    auto* barraBotones = new QHBoxLayout;
    VXDBQbe1 = new TVXDBQbe(central);
    VXDBQbe1->setObjectName(QStringLiteral("VXDBQbe1"));
    BitBtnAcepta = new QPushButton(QStringLiteral("&Aceptar"), central);
    BitBtnAcepta->setObjectName(QStringLiteral("BitBtnAcepta"));
    barraBotones->addWidget(VXDBQbe1);
    barraBotones->addStretch();
    barraBotones->addWidget(BitBtnAcepta);
    principal->addLayout(barraBotones);

    setCentralWidget(central);

    connect(cmbEmpresa, &QComboBox::currentIndexChanged, this, &TFrmFormaProcesos::OnCmbEmpresaIndexChanged);
}

TFrmFormaProcesos::~TFrmFormaProcesos() = default;

QString TFrmFormaProcesos::DireccionDeAlias(const QString& pStAlias)
{
    const QString alias = pStAlias.trimmed();
    if (alias.isEmpty())
        throw vx::EVxError(QStringLiteral("No se ha indicado el alias de conexión a la base de datos."));
    const QString archivo = vx::suite::ConnectionsFile();
    const vx::TIniFile conexiones(archivo);
    const QString direccion = conexiones.ReadString(alias, kClaveBase, QString()).trimmed();
    if (direccion.isEmpty())
        throw vx::EVxError(QStringLiteral("El alias de conexión \"%1\" no está configurado en %2 (clave %3).")
                               .arg(alias, archivo, kClaveBase));
    return MapearDireccion(direccion);
}

void TFrmFormaProcesos::AsignarServidorSesion(vx::TAppServer* servidor)
{
    gServidorSesion = servidor;
}

vx::TAppServer* TFrmFormaProcesos::ServidorSesion()
{
    return gServidorSesion;
}

void TFrmFormaProcesos::FormCreate(QObject* /*Sender*/)
{
    if (gStCodiUsua.isEmpty())
        gStCodiUsua = gStParUsu;
    if (gInSessionID == 0)
        gInSessionID = static_cast<int>(QRandomGenerator::global()->bounded(1, INT_MAX));

    if (gServidorSesion) {
        DCOMCnction->SetAppServer(gServidorSesion);
    } else {
        DCOMCnction->Address = DireccionDeAlias(gStAliasCnx);
        const PasswordParaDriver password(EsPostgreSQL(DCOMCnction->Address) ? gStParPas : QString());
        DCOMCnction->Open();
    }
    LlenarEmpresas();
}

void TFrmFormaProcesos::LlenarEmpresas()
{
    const vx::RowSet empresas = DCOMCnction->AppServer()->Query(
        QStringLiteral("SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR"));
    FLlenandoEmpresas = true;
    cmbEmpresa->Limpiar();
    for (const QVariantList& fila : empresas.rows) {
        const QString codigo = fila.at(0).toString();
        cmbEmpresa->AgregarItem(codigo + QStringLiteral(" - ") + fila.at(1).toString(), codigo);
    }
    FLlenandoEmpresas = false;
    if (empresas.rows.isEmpty())
        return;
    const QString pedida = gStParEmp.trimmed();
    if (pedida.isEmpty() || !SeleccionarEmpresa(pedida))
        SeleccionarEmpresa(cmbEmpresa->Codigos().first());
}

QString TFrmFormaProcesos::CodigoEmpresaSeleccionada() const
{
    return cmbEmpresa->CodigoActual();
}

bool TFrmFormaProcesos::SeleccionarEmpresa(const QString& codigo)
{
    FLlenandoEmpresas = true;
    const bool encontrada = cmbEmpresa->SeleccionarCodigo(codigo);
    FLlenandoEmpresas = false;
    if (encontrada)
        cmbEmpresaChange(cmbEmpresa);
    return encontrada;
}

void TFrmFormaProcesos::OnCmbEmpresaIndexChanged(int /*index*/)
{
    // A user's pick: a failure is shown and goes no further (through the event loop it
    // would end the program). Programmatic choices call cmbEmpresaChange and see it.
    if (!FLlenandoEmpresas)
        vx::AccionDeUsuario([this] { cmbEmpresaChange(cmbEmpresa); });
}

void TFrmFormaProcesos::cmbEmpresaChange(QObject* /*Sender*/)
{
    int codigo = 0;
    Application()->Tag = vx::TryStrToInt(CodigoEmpresaSeleccionada(), codigo) ? codigo : 0;
}

void TFrmFormaProcesos::FormClose(QObject* /*Sender*/, TCloseAction& /*Action*/)
{
    DCOMCnction->Close();
}

void TFrmFormaProcesos::CambiarTamano(int a, int b)
{
    resize(a, b);
}

void TFrmFormaProcesos::CambiarAltura(int a)
{
    resize(width(), a);
}

void TFrmFormaProcesos::LfAsignarRptPreview(const QList<QObject*>& components)
{
    FComponentesPreview.clear();
    for (QObject* componente : components) {
        if (componente)
            FComponentesPreview.append(componente);
    }
}

void TFrmFormaProcesos::closeEvent(QCloseEvent* event)
{
    TCloseAction accion = caHide;
    FormClose(this, accion);
    if (accion == caNone)
        event->ignore();
    else
        event->accept();
}
