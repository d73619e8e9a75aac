#pragma once
// Part of TDtmGnLibre (see UGnLibre.h): the local error list, the database error log on
// GN_DLOGE and the error indicator.
//
// The local list (InicLog_2, GrabarLogCli, GrabarLogQ2Cli, CopiarErrores) is what the
// library's own error report prints; this module's runs keep their errors in their results
// (TextoClave and LimpiarMensaje give them the same key and text). The database log writes over the library's direct connection
// DBGnLibre; with the cache on (InicLogCache) rows are kept in memory and written 50 at a
// time in one transaction, or by AplicarLogCache; a failed write keeps them pending.
//
// Every logging call first removes the driver tags ("[ODBC]", "[Microsoft]", "dbo." ...)
// from the message, sets gBoIndErro, and cuts what it stores to 1024 characters.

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
class SDCOMConnection;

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

    // --- Database log ------------------------------------------------------------------
    void InicLog(const QString& pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                 SDatabase* pDataBase, const QString& pStCodUsua, vx::TDateTime pDtFecProc,
                 const QString& pStSqlQbe, qint32 pInThreadID);
    void InicLogCache(const QString& pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                      SDatabase* pDataBase, const QString& pStCodUsua, vx::TDateTime pDtFecProc,
                      const QString& pStSqlQbe, qint32 pInThreadID);
    void GrabarLog(const QVariant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2(const QString& pStMenErro);
    // Writes the pending cached rows in one transaction; on failure rolls back and keeps them.
    void AplicarLogCache();
    // Rows of the cache not yet written.
    int FilasPendientesCache() const;
    // Writes pStMenErro + " " as a line of gTxArcErro when that file is open.
    void GrabarTitulo(const QString& pStMenErro);
    void CerrarLog(vx::TDateTime pDtHorInic, vx::TDateTime& pDtHorFina);

    // Deletions of a session's rows through the application server's EjecutarSQL.
    void LimpiarLogErrores(SDCOMConnection* pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                           const QString& pStCodUsua, const QString& pStCodProg);
    void LimpiarRegistroProc(SDCOMConnection* pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                             const QString& pStCodUsua, const QString& pStCodProg);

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

    // Key "MSSQL" of section "VERSION" of "C:\Vexora\Version\Textos.ini"; 65 when missing.
    qint16 VersionMSSQL() const;

    // Statements run right after DBGnLibre connects, for a driver name ("MSSQL", "ORA",
    // "SQLITE", "PG"; compared upper-cased).
    static QStringList SentenciasConexion(const QString& pStDriver);
    // Runs SentenciasConexion on a connected database.
    static void PrepararConexion(SDatabase* pDataBase);

    // Removes the driver tags, everywhere and regardless of case.
    static QString LimpiarMensaje(const QString& pStMensaje);
    // A key as the lines write it: a number as a whole number, an empty text "0", null empty.
    static QString TextoClave(const QVariant& pVaCodigo);
    // The keyed line, not trimmed and not cut: "<b>" + key + ":</b>  " + message.
    static QString LineaConClave(const QVariant& pVaCodigo, const QString& pStMensaje);

    // --- State ---------------------------------------------------------------------------
    bool gBoIndErro = false;
    bool gBoCacheLogErrores = false;
    qint16 gSmCodigoEmpresa = 0;
    qint32 gInRmtLogP = 0;
    qint32 gInRmtThrd = 0;
    QString gStCodUsua;
    QString gStCodProg;
    vx::TDateTime gDtFecProc = 0;
    QString gStTituloRpt;
    QString gStRptDefinicion;
    // Plain-text log file behind GrabarTitulo: opened by its caller, not owned here.
    vx::TVxTextWriter* gTxArcErro = nullptr;

    // The library's direct connection (bound by InicLog / InicBanderas; not owned).
    SDatabase* DBGnLibre = nullptr;

protected:
    // Creates or empties the local list.
    void PrepararListaLocal();

private:
    struct FilaLog;
    void AgregarLinea(const QString& linea);
    void GrabarFilaLog(const QString& texto);
    void GrabarFilaDirecta(const QString& texto);
    void ConstruirSentencias(const QString& driver);
    vx::SqlParams ParametrosClave() const;
    SDatabase& BaseLog() const;
    static void EjecutarLimpieza(SDCOMConnection* pDcomCnction, const QVariantList& sentencia,
                                 const QString& prefijoError);

    std::unique_ptr<SClientDataSet> FCdsRptErrores;
    std::unique_ptr<SClientDataSet> FCdsRptErrorAux;
    std::unique_ptr<QList<FilaLog>> FCache; // rows not yet written, while the cache is on
    QString FSqlAgregar;   // appends a line to the session's row
    QString FSqlInsertar;  // inserts the session's first row
    QString FSqlContar;    // counts the session's rows
};
