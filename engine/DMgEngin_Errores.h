#pragma once
// Part of TDtmMgEngine (see DMgEngin.h): the error report of a run.

#include "library/UGnLibre_Reportes.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class SClientDataSet;
class SDCOMConnection;
struct TResultadoCorrida;

class TMgErrores
{
public:
    TMgErrores();
    virtual ~TMgErrores();
    TMgErrores(const TMgErrores&) = delete;
    TMgErrores& operator=(const TMgErrores&) = delete;

    // The connection SClntGnDloge reads through (not owned).
    void ConectarErrores(SDCOMConnection* pConexion);

    // Provider SPrvdrGnDloge (P_COD_EMPR, P_RMT_LOGP): the server's error-log rows of a
    // company and session, which this module only reads.
    std::unique_ptr<SClientDataSet> SClntGnDloge;

    // The report RptErrores: its first band and the error-log rows of the company and
    // session. Given a layout run with files, the first band covers every definition of it,
    // one group each ("Definición <code>: <name>"): where its employees went when some were
    // left out, the definition's warnings and its errors. Given a SUNAT run, its error lines.
    // The run's lines are plain: the report marks their keys. Without a run the first band
    // is empty.
    std::shared_ptr<const vx::rpt::TReportePreparado>
    PrepararRptError(short pSmCodEmpr, qint32 pInSessionID, const TEmpresaReporte& pEmpresa,
                     const TResultadoCorrida* pCorrida = nullptr);
    // Prepares it and shows it in the preview.
    void GenerarRptError(short pSmCodEmpr, qint32 pInSessionID, const TEmpresaReporte& pEmpresa,
                         const TResultadoCorrida* pCorrida = nullptr);
    // gStCodUsua, gStNomProg, gStTituloReporte ("Reporte errores proceso"), gStRptDefinicion
    // ("Nómina-Magnéticos Perú"); a null value for any other name.
    QVariant RptErroresGetValue(const QString& pStNombre) const;
    QString FStCodUsua;   // the main window's user code
    QString FStNomProg;   // its program identifier

};
