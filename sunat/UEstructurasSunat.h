#pragma once
// The structure routines of the product, one family per unit; each unit adds the routines
// of its numbers to the table the SUNAT run dispatches on.

#include "sunat/DMgSunat.h"

#include <QSet>

using TTablaRutinas = QHash<int, TRutinaEstructura>;

void AgregarEstructurasRemuneraciones(TTablaRutinas& pTabla); // PLAME 18 ".rem", 19 ".pen"
void AgregarEstructurasPlame(TTablaRutinas& pTabla);          // PLAME 7, 12, 14, 15, 20
void AgregarEstructurasPlame2(TTablaRutinas& pTabla);         // PLAME 21, 22, 25-28
void AgregarEstructurasTrabajador(TTablaRutinas& pTabla);     // T-REGISTRO 4, 5, 13, 30
void AgregarEstructurasRegistro(TTablaRutinas& pTabla);       // T-REGISTRO 1-3, 6, 9-11, 17, 23, 24, 29

// A person is declared once per PLAME file, at the first of its selected contracts, with what
// all of them bring; the other contracts write no line. Built before the structure runs.
class TPrimerContrato
{
public:
    TPrimerContrato(TDtmMgSunat& s, const QString& filtro);
    // The current worker's selected contracts, the declared one first.
    QStringList Contratos() const;
    bool EsPrimero() const;
    // The worker's line was built at its first contract (so the others' history goes).
    bool Declarado() const;
    void Declarar();

private:
    qint64 Codigo() const;
    TDtmMgSunat& FSunat;
    QHash<qint64, QStringList> FContratos;
    QSet<qint64> FDeclarados;
};
