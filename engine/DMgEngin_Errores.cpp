#include "engine/DMgEngin_Errores.h"

#include "host/data/SClientDataSet.h"
#include "host/runtime/VxRuntime.h"
#include "library/UGnLibre.h"

TMgErrores::TMgErrores(TGnLibreLog* pLog) : FLog(pLog)
{
    SClntGnDloge = std::make_unique<SClientDataSet>();
    SClntGnDloge->setObjectName(QStringLiteral("SClntGnDloge"));
    SClntGnDloge->ProviderName = QStringLiteral("SPrvdrGnDloge");
}

TMgErrores::~TMgErrores() = default;

TGnLibreLog& TMgErrores::Log() const
{
    TGnLibreLog* log = FLog ? FLog : static_cast<TGnLibreLog*>(DtmGnLibre);
    if (!log)
        throw vx::EVxError(QStringLiteral("No se puede iniciar el registro de errores: la librería general no está creada."));
    return *log;
}

void TMgErrores::IniciarArchivoDeErrores()
{
    Log().InicLog_2();
}

void TMgErrores::ConectarErrores(SDCOMConnection* pConexion)
{
    SClntGnDloge->RemoteServer = pConexion;
}

QVariant TMgErrores::RptErroresGetValue(const QString& pStNombre) const
{
    if (pStNombre == QLatin1String("gStCodUsua"))
        return FStCodUsua;
    if (pStNombre == QLatin1String("gStNomProg"))
        return FStNomProg;
    if (pStNombre == QLatin1String("gStTituloReporte"))
        return QStringLiteral("Reporte errores proceso");
    if (pStNombre == QLatin1String("gStRptDefinicion"))
        return QStringLiteral("Nómina-Magnéticos Perú");
    return QVariant();
}

std::shared_ptr<const vx::rpt::TReportePreparado>
TMgErrores::PrepararRptError(short pSmCodEmpr, qint32 pInSessionID, const TEmpresaReporte& pEmpresa,
                             const QStringList& pSlCuentas)
{
    SClntGnDloge->Close();
    SClntGnDloge->ParamByName(QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(pSmCodEmpr);
    SClntGnDloge->ParamByName(QStringLiteral("P_RMT_LOGP"))->SetAsInteger(pInSessionID);
    SClntGnDloge->Open();

    // The first band reads a copy: the run's counts, then the library's list as it stands.
    SClientDataSet lista;
    lista.FieldDefs->Add(QStringLiteral("TXT_ERRO"), ftMemo);
    lista.CreateDataSet();
    QStringList lineas = pSlCuentas;
    lineas += Log().LineasError();
    for (const QString& linea : lineas) {
        lista.Append();
        lista.FieldByName(QStringLiteral("TXT_ERRO"))->SetAsString(linea);
        lista.Post();
    }
    vx::rpt::TReporte reporte;
    DefinirReporteErrores(reporte, pEmpresa, &lista, SClntGnDloge.get(),
                          [this](const QString& nombre) { return RptErroresGetValue(nombre); });
    auto preparado = std::make_shared<const vx::rpt::TReportePreparado>(reporte.Preparar());
    SClntGnDloge->Close();
    return preparado;
}

void TMgErrores::GenerarRptError(short pSmCodEmpr, qint32 pInSessionID, const TEmpresaReporte& pEmpresa,
                                 const QStringList& pSlCuentas)
{
    vx::rpt::MostrarVistaPrevia(PrepararRptError(pSmCodEmpr, pInSessionID, pEmpresa, pSlCuentas),
                                QStringLiteral("Reporte de Errores"));
}
