#pragma once
// Part of TDtmGnLibre (see UGnLibre.h): the local error list, the error indicator the runs
// read, the plain-text log file and the library's error report (which also shows the
// GN_DLOGE rows other programs of the suite write for the session).
//
// The local list (InicLog_2, GrabarLogCli, GrabarLogQ2Cli, CopiarErrores) is what this
// module's runs use. Every logging call first removes the driver tags ("[ODBC]",
// "[Microsoft]", "dbo." ...) from the message, sets gBoIndErro, and cuts what it stores to
// 1024 characters.

#include "host/runtime/VxRuntime.h"
#include "server/VxAppServer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class SClientDataSet;
namespace vx::rpt {
struct TReportePreparado;
}
class SDatabase;

class TGnLibreLog
{
public:
    TGnLibreLog();
    virtual ~TGnLibreLog();
    TGnLibreLog(const TGnLibreLog&) = delete;
    TGnLibreLog& operator=(const TGnLibreLog&) = delete;

    static constexpr int kLongitudMaximaError = 1024;

    // --- Local list --------------------------------------------------------------------
    // Starts a new local log: indicator and cache flag clear, list empty.
    void InicLog_2();
    // "<b>" + key + ":</b>  " + trimmed message (a numeric key written as a whole number).
    void GrabarLogCli(const QVariant& pVaCodigo, const QString& pStMenErro);
    // The cleaned, trimmed message.
    void GrabarLogQ2Cli(const QString& pStMenErro);
    // Appends, in order, the TEX_EROR rows of a list handed over by another module (the
    // packet SerializarListaErrores writes: a JSON array of {"TEX_EROR": text} rows). A
    // text that is not such a packet is kept whole as one row, so nothing is lost.
    void CopiarErrores(const QString& pStErrores);
    static QString SerializarListaErrores(const QStringList& lineas);

    // The local list, alias "CdsRptErrores" (one text column TXT_ERRO); nullptr before the
    // first start of a log.
    SClientDataSet* CdsRptErrores() const { return FCdsRptErrores.get(); }
    // The lines of the local list, in order of arrival.
    QStringList LineasError() const;

    // --- Log file ------------------------------------------------------------------------
    // Writes pStMenErro + " " as a line of gTxArcErro when that file is open.
    void GrabarTitulo(const QString& pStMenErro);

    // Value handler of the library's error report: true and the value for the variables
    // gStCodUsua, gStNomProg, gStTituloReporte ("Reporte Errores" when no title is set) and
    // gStRptDefinicion; false for any other name.
    bool RptErroresGetValue(const QString& pStNombre, QVariant& pVaValor) const;
    // The library's own error report: company data from pQryGnEmpre's current row, the local
    // list, and the GN_DLOGE rows of (gSmCodigoEmpresa, pInSessionID) read through the
    // provider "DtsPGnDloge" on pQryGnEmpre's connection. Prepared, then shown in the preview.
    // pBoCliente is kept for the callers' shape.
    void GenerarRptError(qint32 pInSessionID, SClientDataSet& pQryGnEmpre, bool pBoCliente);
    std::shared_ptr<const vx::rpt::TReportePreparado> PrepararRptError(qint32 pInSessionID,
                                                                       SClientDataSet& pQryGnEmpre);

    // Removes the driver tags, everywhere and regardless of case.
    static QString LimpiarMensaje(const QString& pStMensaje);
    // The keyed line, not trimmed and not cut: "<b>" + key + ":</b>  " + message.
    static QString LineaConClave(const QVariant& pVaCodigo, const QString& pStMensaje);

    // --- State ---------------------------------------------------------------------------
    bool gBoIndErro = false;
    qint16 gSmCodigoEmpresa = 0;
    qint32 gInRmtLogP = 0;
    QString gStCodUsua;
    QString gStCodProg;
    vx::TDateTime gDtFecProc = 0;
    QString gStTituloRpt;
    QString gStRptDefinicion;
    // Plain-text log file behind GrabarTitulo: opened by its caller, not owned here.
    vx::TVxTextWriter* gTxArcErro = nullptr;

    // The library's direct connection (bound by InicBanderas; not owned).
    SDatabase* DBGnLibre = nullptr;

protected:
    // Creates or empties the local list.
    void PrepararListaLocal();

private:
    void AgregarLinea(const QString& linea);

    std::unique_ptr<SClientDataSet> FCdsRptErrores;
    std::unique_ptr<SClientDataSet> FCdsRptErrorAux;
};
