#pragma once
// The not-included comparison ("Selección de Comparación"): which contracts of the company a
// user expected in a bank file, as a statement over QryNoInclud, and the default observation
// of those the run never looked at.

#include "runtime/VxRuntime.h"

#include <QString>
#include <QStringList>

class SClientDataSet;
struct TArchivoCorrida;

struct TCriteriosNoIncluidos
{
    bool ActivosOPensionados = true;
    bool PagoPorConsignacion = true;
    bool CuentaEnLaEntidad = true;
    bool CuentaActivaAlAbono = true;
};

// What the comparison needs from the current generation row.
struct TFilaComparacion
{
    QString TipEnti;                  // "BAN", "COR", ...
    int CodEnti = 0;
    vx::TDateTime FecApli = 0;        // pay date: the account must be open by then
};

struct TComparacionNoIncluidos
{
    QString Sentencia;      // every value is a parameter
    QString Observacion;    // "No seleccionado" and a phrase per unticked criterion
    bool UsaCuentas = false;
    TCriteriosNoIncluidos Criterios; // what the statement asks, so its parameters
};

// "banco" for "BAN", "corporación" for "COR", else empty.
QString PalabraEntidad(const QString& pStTipEnti);
// The captions of the four check boxes, in order.
QStringList TextosCriteriosNoIncluidos(const QString& pStTipEnti);

TComparacionNoIncluidos ComparacionNoIncluidos(const TCriteriosNoIncluidos& pCriterios);
// Closes the dataset, gives it the statement and its parameters (company, and the row's
// entity values the statement uses) and opens it.
void AbrirComparacion(SClientDataSet& pQryNoInclud, const TComparacionNoIncluidos& pComparacion,
                      int pSmCodEmpr, const TFilaComparacion& pFila);

// The rows the not-included report prints, one group per definition of the run: DEFINICION
// (its heading, TituloDefinicion), COD_EMPL, NRO_CONT, NOM_EMPL, APE_EMPL, MOTIVO.
void CrearTablaNoIncluidos(SClientDataSet& pTabla);
// Appends, under pArchivo's definition, the contracts of pQryNoInclud (open on that
// definition's comparison) that its file did not write: with the run's reason for those it
// left out, pStObservacion for those it never took up. A definition with none gets one row
// without an employee saying so. Returns the employees appended.
int AgregarNoIncluidos(SClientDataSet& pTabla, SClientDataSet& pQryNoInclud, const TArchivoCorrida& pArchivo,
                       const QString& pStObservacion);
