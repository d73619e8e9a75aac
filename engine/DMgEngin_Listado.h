#pragma once
// Part of TDtmMgEngine (see DMgEngin.h): the listing file of a run and the values of the
// listing reports.
//
// A layout run writes one line per included employee, across all definitions, to
// "C:\Vexora\Ruda\nm\wrk\VNmPemag.Lst": 13 values joined by ";" (no quoting, no trailing
// separator), CP1252, CR LF. A run keeps the same lines with its result: CargarDTS loads those
// into CdsListado for the reports, and the payment register reads them too.

#include "runtime/VxLineasTexto.h"
#include "runtime/VxRuntime.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class SClientDataSet;
namespace vx::rpt {
class TFilasReporte;
}
class SDCOMConnection;

// The 13 values of one listing line, as the engine has them for the current employee.
struct TLineaListado
{
    QString ClaCuen;          // 1 account class ("AHORROS")
    vx::extended NI = 0;      // 2 identification number, written with "#"
    QString NC;               // 3 account number
    QString NO;               // 4 given names
    QString AP;               // 5 surnames
    QString NomEnti;          // 6 entity branch name (empty when there is none)
    QString Importe;          // 7 amount, already formatted by FormatearImporte
    QString TipEnti;          // 8 entity type
    int CodEnti = 0;          // 9
    int SC = 0;               // 10 account branch
    QString NroCont;          // 11 contract
    int CodCcos = 0;          // 12 cost centre
    QString TipMone;          // 13 account currency
};

// The line without its line end: always 13 values, since a ";" inside a text value is
// written as "," and a CR or LF as a blank.
QString TextoLineaListado(const TLineaListado& pLinea);
void TextoLineaListado(const TLineaListado& pLinea, QString& pTexto); // replaces pTexto
// Splits a line at every ";" (and at CR or LF) into exactly 13 values: missing ones empty,
// pieces beyond the thirteenth dropped.
QStringList LeerLineaListado(const QString& pLinea);

// What the report value handler needs from the run and the main window.
struct TDatosReporteListado
{
    QString TipoMagnetico;            // kind code: "BAN", "AFC", "AFP"
    vx::TDateTime FechaInicial = 0;   // the run's start date
    QString NominasSeleccionadas;     // CadenaDeNominaSeleccionados
    QString GrupoPrototipos;          // TextoGrupoPrototipos
    QString CodUsua;                  // the main window's CodUsua
    QString CodProg;                  // the main window's CodProg
    std::function<QString()> ObservaNoIncl; // observation of the current not-included row
};

// gStTitRepo: "REPORTE DE ABONOS <MES> - <AÑO>", or the CTS semester for "AFC".
QString TituloReporteListado(const QString& pStTipoMagnetico, vx::TDateTime pDtFechaInicial);
// gStDesRepo: "PLANILLA " + payroll names + " - " + prototype-group text, upper-cased.
QString DescripcionReporteListado(const QString& pStNominas, const QString& pStGrupos);
// The prototype-group text: the chosen name when an entry past "TODOS" (index 0) is chosen,
// else every group name joined by ", ".
QString TextoGrupoPrototipos(int pInIndiceElegido, const QString& pStNombreElegido,
                             const QStringList& pSlTodosLosGrupos);
// The report value handler: gStTitRepo, gStDesRepo, gStCodUsua, gStNomProg,
// gStObservaNoIncl; a null QVariant for any other name.
QVariant ValorReporteListado(const QString& pStVariable, const TDatosReporteListado& pDatos);

class TMgListado
{
public:
    TMgListado();
    virtual ~TMgListado();
    TMgListado(const TMgListado&) = delete;
    TMgListado& operator=(const TMgListado&) = delete;

    // Closes the file if open and binds it to the fixed path.
    void AbrirArchivoListado();
    // Binds and creates (empties) the file, creating the work folder: the start of a run.
    void CrearArchivoListado();
    // Closes the file when it is bound (complete under its name); clears the flag.
    void CerrarArchivoListado();
    // Drops what a run that could not finish wrote; the earlier listing stays.
    void DescartarArchivoListado();
    bool FArchivoListadoAbierto = false;

    // Appends the current employee's line. Needs a created file.
    void GrabarArchivoListado(const TLineaListado& pLinea);
    void GrabarLineaListado(const QString& pStLinea);

    // The rows of CdsListado (its fields, the values it would hold) for listing lines (a run's
    // own, TResultadoCorrida::LineasListado) and, with BoCheque, the employees paid by cheque
    // of the company for the period, kept compact: what the listing reports read.
    std::shared_ptr<const vx::rpt::TFilasReporte> FilasListado(const vx::TLineasTexto& pSlLineas, bool BoCheque,
                                                               int pSmCodEmpr, vx::TDateTime pDtFecInic,
                                                               vx::TDateTime pDtFecFina);
    // Loads those rows into Filas, for the reports that follow.
    void CargarFilas(const vx::TLineasTexto& pSlLineas, bool BoCheque, int pSmCodEmpr, vx::TDateTime pDtFecInic,
                     vx::TDateTime pDtFecFina);
    // What CargarFilas loaded last; null before.
    std::shared_ptr<const vx::rpt::TFilasReporte> Filas;
    // Loads CdsListado with those rows.
    void CargarDTS(const vx::TLineasTexto& pSlLineas, bool BoCheque, int pSmCodEmpr, vx::TDateTime pDtFecInic,
                   vx::TDateTime pDtFecFina);
    // The same from the listing file. A missing file is an error.
    void CargarDTS(bool BoCheque, int pSmCodEmpr, vx::TDateTime pDtFecInic,
                   vx::TDateTime pDtFecFina);

    // Local table: CdsTipo, CdsIdentificacion, CdsNombre, CdsSucursal, CdsCuenta, CdsNeto,
    // CdsMoneda, and the entity branch's codes CdsTipEnti, CdsCodEnti, CdsCodSucu.
    std::unique_ptr<SClientDataSet> CdsListado;
    // Providers DtsPEmplCheques, DtsPValCheEmpPreno, DtsPValCheEmpAcumu.
    std::unique_ptr<SClientDataSet> QryEmplCheques;
    std::unique_ptr<SClientDataSet> QryValCheEmpPreno;
    std::unique_ptr<SClientDataSet> QryValCheEmpAcumu;
    // The connection the three cheque datasets read through (not owned).
    void ConectarListado(SDCOMConnection* pConexion);


private:
    QList<QVariantList> FilasCheques(int pSmCodEmpr, vx::TDateTime pDtFecInic, vx::TDateTime pDtFecFina);
    struct TArchivo;
    std::unique_ptr<TArchivo> FArchivoListado;
};
