#pragma once
// Checks of a magnetic file definition before it is saved, imported or run: what the
// formatter would write differently from what the rows say. The editor and the import refuse
// a definition with errors; a run writes it anyway (the formatter's behaviour for each case is
// fixed) and lists every finding as a warning before its file.

#include "engine/DMgEngin_Definicion.h"

#include <QList>
#include <QString>
#include <QStringList>

struct THallazgoDefinicion
{
    enum class TGravedad { Error, Aviso } Gravedad = TGravedad::Error;
    short OrdRegi = 0;   // 0, 0: the header row
    short OrdCamp = 0;   // 0 with OrdRegi set: the whole group
    QString Mensaje;     // names its row, in Spanish

    bool EsError() const { return Gravedad == TGravedad::Error; }
};

// Every finding, header first, then by group and field order.
QList<THallazgoDefinicion> ChequearDefinicion(const TDefinicionMagnetico& definicion);
bool HayErrores(const QList<THallazgoDefinicion>& hallazgos);
// "Error: ..." / "Aviso: ..." one line per finding, in order.
QStringList TextosHallazgos(const QList<THallazgoDefinicion>& hallazgos);

// The findings a run lists before a definition's file, as warnings. It leaves out what the
// run already reports in its own words (a detail group without fields, fewer than one record
// per line), so that nothing is said twice.
QStringList AvisosDeCorrida(const TDefinicionMagnetico& definicion);
