#pragma once
// What a PLAME run declared, kept per employee and period: the summary rows (NM_HIASS), the
// declared concepts (NM_DHASS) and the suspensions (NM_DHSDN). A new run of a structure for
// the same period first deletes the employee's rows of that structure, then appends the new
// ones.
//
// - New rows get the audit columns, the current employee (company, code, contract; NM_HIASS
//   also REL_EMPL) and the period from the run values below.
// - A summary row that the server refuses is dropped, an error of the run under the employee
//   with the prefix of the structure being written, shown as the last error; the run goes on.
//   A refused detail row, an unknown column or a bad value is an exception for the caller;
//   the half-built row is cancelled first, so the next append does not post it.

#include "runtime/VxRuntime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class SClientDataSet;
class SDCOMConnection;
class IProgreso;

// The worker the history rows are about (the current employee of the structure).
struct TEmpleadoHistoria
{
    int CodEmpr = 0;
    double CodEmpl = 0;
    QString NroCont;
    QString RelEmpl;
};

class TMgHistoriaSunat
{
public:
    TMgHistoriaSunat();
    ~TMgHistoriaSunat();
    TMgHistoriaSunat(const TMgHistoriaSunat&) = delete;
    TMgHistoriaSunat& operator=(const TMgHistoriaSunat&) = delete;

    void Conectar(SDCOMConnection* pConexion);
    // Closes each of the three datasets when open, then opens them (they open empty).
    void Abrir();

    // Run values, set by the SUNAT run before a structure runs / per employee.
    vx::TDateTime FecInic = 0, FecFina = 0; // the period
    QString ActUsua;                        // audit user of new rows (ACT_USUA)
    // Where a refused row's error goes: its key (the employee) and its message.
    std::function<void(const QVariant&, const QString&)> AnotarError;
    IProgreso* Progreso = nullptr;          // its UltimoError shows the refusal
    QString Prefijo;                        // prefix of the structure being written
    TEmpleadoHistoria Empleado;             // the current employee

    // Delete the current employee's rows of the period for the structure, plan type "N".
    // True when the server ran the statement; a failure (also no connection) gives false
    // and is not reported: the old rows stay and the new ones are appended anyway.
    bool BorrarNmHiass(int pInEstructura);
    bool BorrarNmDhass(int pInEstructura);
    bool BorrarNmDhsdn(int pInEstructura);
    // An NM_HIASS row with TIP_REGI = structure and TIP_PLAN = "N", posted.
    void AgregarNmHiassBase(int pInEstructura);
    // One row with column i = value i, posted. Lists of different sizes: EVxError.
    void AgregarNmHiass(const QStringList& pColumnas, const QVariantList& pValores);
    void AgregarNmDhass(const QStringList& pColumnas, const QVariantList& pValores);
    void AgregarNmDhsdn(const QStringList& pColumnas, const QVariantList& pValores);
    // Several NM_DHASS rows of the same columns in one go, all or none: false, with none
    // written and nothing reported, when they cannot go together or one of them fails; the
    // caller then appends them one by one, each with its own refusal.
    // Inside a batch they are kept with it and the call is true: a row the server refuses
    // when the batch is written is then logged as the row's own and the others go in.
    bool AgregarNmDhassJuntas(const QStringList& pColumnas, const QList<QVariantList>& pFilas);

    // A batch, for a structure whose history goes in one transaction: between IniciarLote and
    // EscribirLote the deletes and the summary and concept rows are kept (a delete is then
    // true) and written some hundred workers at a time, one delete per table and period for
    // those workers and rows several to a statement. The rows are those the calls one by one
    // would leave: a worker met again, or a row that only goes one by one (a detail row
    // whose refusal the caller handles, or one the dataset posts), first writes what is kept;
    // when anything of a batch is refused, the batch is taken back and written one call at a
    // time as without it. TerminarLote leaves the batch and drops what was not written.
    void IniciarLote();
    void EscribirLote();
    void TerminarLote();

    std::unique_ptr<SClientDataSet> SClntNmHiass, SClntNmDhass, SClntNmDhsdn;

private:
    struct TTabla;
    struct TLote;
    int TrabajadorDelLote();
    void InsertarFila(TTabla& pTabla, const QVariantList& pFila);
    void InsertarJuntas(TTabla& pTabla, const QList<QVariantList>& pFilas);
    void EscribirJuntos(TLote& pLote);
    void EscribirUnoAUno(TLote& pLote);
    bool Borrar(TTabla& pTabla, const QString& pStTabla, int pInEstructura);
    void Agregar(TTabla& pTabla, const QStringList& pColumnas, const QVariantList& pValores);
    QVariantList Fila(TTabla& pTabla, const QStringList& pColumnas, const QVariantList& pValores);
    void AgregarPorElDataset(SClientDataSet* pDataset, const QStringList& pColumnas, const QVariantList& pValores);
    bool Preparar(TTabla& pTabla);
    const QDateTime& Fecha(vx::TDateTime pDtValor, int pInCual);
    void ValoresNuevos(SClientDataSet* pDataset, bool pBoRelacion);

    SDCOMConnection* FConexion = nullptr;
    // The rows go straight to the server, one prepared statement per shape; the datasets
    // lend their columns and types (and take the rows only where the server is missing).
    std::unique_ptr<TTabla> FHiass, FDhass, FDhsdn;
    std::unique_ptr<TLote> FLote; // while a batch is open
    // Dates as last converted: the audit time, the period start and end.
    vx::TDateTime FFechaValor[3] = {0, 0, 0};
    QDateTime FFecha[3];
    // The period as the deletes bind it, and the values it was converted from.
    vx::TDateTime FPeriodoConvertido[2] = {0, 0};
    QDateTime FInicio, FFin;
};
