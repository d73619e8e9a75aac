#pragma once
// Reads back the first sheet of a workbook (.xlsx) for the tests: the cells' values as a
// reader without a calculator sees them (shared and inline strings, numbers, a formula's
// cached result), their formulas and their number formats.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

namespace vx::test {

struct TCeldaLibro
{
    QVariant Valor;     // QString or double
    QString Formula;    // without "="; empty when none
    QString Formato;    // number format code ("General", "#,##0.00")
};

struct THojaLibro
{
    QMap<QPair<int, int>, TCeldaLibro> Celdas; // (row, column), both from 0
    // The values of one row up to its last cell, a null QVariant for an empty cell.
    QList<QVariant> Fila(int pFila) const;
    int Filas() const; // last row + 1
    const TCeldaLibro* Celda(int pFila, int pColumna) const;
};

// Throws std::runtime_error naming what could not be read.
THojaLibro LeerLibro(const QString& ruta);

// The entries of the archive, in their order (to check what else is inside).
QStringList EntradasLibro(const QString& ruta);

} // namespace vx::test
