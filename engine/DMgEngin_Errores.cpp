#include "engine/DMgEngin_Errores.h"

#include "engine/DMgEngin_Corrida.h"
#include "data/SClientDataSet.h"
#include "runtime/VxRuntime.h"

TMgErrores::TMgErrores()
{
    SClntGnDloge = std::make_unique<SClientDataSet>();
    SClntGnDloge->setObjectName(QStringLiteral("SClntGnDloge"));
    SClntGnDloge->ProviderName = QStringLiteral("SPrvdrGnDloge");
}

TMgErrores::~TMgErrores() = default;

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
                             const TResultadoCorrida* pCorrida)
{
    SClntGnDloge->Close();
    SClntGnDloge->ParamByName(QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(pSmCodEmpr);
    SClntGnDloge->ParamByName(QStringLiteral("P_RMT_LOGP"))->SetAsInteger(pInSessionID);
    SClntGnDloge->Open();

    // The first band reads a copy: the layout run's files one by one, or the SUNAT run's lines.
    const bool porDefinicion = pCorrida && !pCorrida->Tipo.isEmpty() && !pCorrida->Archivos.isEmpty();
    SClientDataSet lista;
    lista.FieldDefs->Add(QStringLiteral("DEFINICION"), ftString, 120);
    lista.FieldDefs->Add(QStringLiteral("TXT_ERRO"), ftMemo);
    lista.CreateDataSet();
    const auto agregar = [&lista](const QString& grupo, const QString& linea) {
        lista.Append();
        lista.FieldByName(QStringLiteral("DEFINICION"))->SetAsString(grupo);
        lista.FieldByName(QStringLiteral("TXT_ERRO"))->SetAsString(linea);
        lista.Post();
    };
    if (porDefinicion) {
        for (const TArchivoCorrida& a : pCorrida->Archivos) {
            const QString grupo = TituloDefinicion(a.Codigo, a.Nombre);
            QStringList lineas;
            if (FaltanEmpleados(a))
                lineas << CuentaDeEmpleados(a);
            lineas += a.AvisosDefinicion;
            for (const QString& error : a.Errores)
                lineas << LineaErrorMarcada(error);
            if (lineas.isEmpty())
                lineas << QStringLiteral("Sin errores.");
            for (const QString& linea : std::as_const(lineas))
                agregar(grupo, linea);
        }
    } else if (pCorrida) {
        for (const QString& error : pCorrida->Errores)
            agregar(QString(), LineaErrorMarcada(error));
    }
    vx::rpt::TReporte reporte;
    DefinirReporteErrores(reporte, pEmpresa, &lista, SClntGnDloge.get(),
                          [this](const QString& nombre) { return RptErroresGetValue(nombre); },
                          porDefinicion ? QStringLiteral("DEFINICION") : QString());
    auto preparado = std::make_shared<const vx::rpt::TReportePreparado>(reporte.Preparar());
    SClntGnDloge->Close();
    return preparado;
}

void TMgErrores::GenerarRptError(short pSmCodEmpr, qint32 pInSessionID, const TEmpresaReporte& pEmpresa,
                                 const TResultadoCorrida* pCorrida)
{
    vx::rpt::MostrarVistaPrevia(PrepararRptError(pSmCodEmpr, pInSessionID, pEmpresa, pCorrida),
                                QStringLiteral("Reporte de Errores"));
}
