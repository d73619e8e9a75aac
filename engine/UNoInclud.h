#pragma once
// The not-included comparison ("Selección de Comparación"): which contracts of the company a
// user expected in a bank file, as a statement over QryNoInclud, and the default observation
// of those the run never looked at.

#include "host/runtime/VxRuntime.h"

#include <QString>
#include <QStringList>

class SClientDataSet;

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
