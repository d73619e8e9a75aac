#pragma once
// Part of TDtmGnLibre (see UGnLibre.h): row counters per company and table (GN_CORMT),
// free names for numbered output files, and the process flags of GN_DLOGF.
//
// GenerarRMT reads and writes its counter inside one transaction that locks the counter
// row (BEGIN IMMEDIATE on SQLite, SELECT ... FOR UPDATE on PostgreSQL), so two processes
// never hand out the same number. Database and file errors reach the caller unchanged.

#include "runtime/VxRuntime.h"
#include "server/VxAppServer.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class SDatabase;
class TGnLibreLog;

class TGnLibreSecuencias
{
public:
    TGnLibreSecuencias();
    virtual ~TGnLibreSecuencias();
    TGnLibreSecuencias(const TGnLibreSecuencias&) = delete;
    TGnLibreSecuencias& operator=(const TGnLibreSecuencias&) = delete;

    // pDataIn = (company, table name, name of the table's number column): the next number
    // for that company and table, never below the greatest number the table holds.
    qint32 GenerarRMT(const QVariantList& pDataIn);

    // folder/base_001.ext, _002 ... : the first that does not exist (or, with pBoUseExist,
    // that exists and is not in use).
    QString GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist);
    // pStFileName + a random "00#" number + "." + pStFileExt that is free or can be written.
    // pStArchivoError receives the reason when no name could be found.
    QString GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                    QString& pStArchivoError);
    // The file exists and cannot be opened for reading and writing (this platform has no
    // exclusive opens: a file another process holds open is not "in use" here).
    static bool ArchivoenUso(const QString& pStFileName);

    // Prepares the flags of a process: opens (appends to) the flag file pStArchivoBanderas,
    // creating its folder, and binds the flag statements to pDataBase.
    void InicBanderas(const QString& pStArchivoBanderas, SDatabase* pDataBase,
                      const QString& pStCodUsua, vx::TDateTime pDtFecProc);
    // A line in the flag file and a GN_DLOGF row numbered by GenerarRMT(gDataIB).
    void GenerarBandera(const QString& pStMenBand);
    void CerrarBanderas(vx::TDateTime pDtHorInic, vx::TDateTime pDtHorFina);

    // (company of the log, "GN_DLOGF", "RMT_FLAG") once InicBanderas ran.
    QVariantList gDataIB;

    // Table and column names go into the statement text: they must be plain identifiers.
    static void ValidarIdentificador(const QString& nombre);

private:
    qint32 SiguienteNumero(vx::TAppServer& servidor, qint16 empresa, const QString& tabla,
                           const QString& columna);
    // The log part of the same library object (TDtmGnLibre): user, program, company, log
    // number, process date and the direct connection DBGnLibre are shared with it.
    TGnLibreLog& Log();

    std::unique_ptr<vx::TVxTextWriter> FArchivoBanderas;
};
