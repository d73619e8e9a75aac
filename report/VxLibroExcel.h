#pragma once
// Workbooks (.xlsx) of the listing reports, written with libxlsxwriter: one sheet with the
// title lines on top, a header row, the rows, and a total row with the sum of each amount
// column. The file is complete under its name or absent (vx::WriteFileAtomically).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace vx::rpt {

struct TLibroListado
{
    QStringList Titulos;            // lines on top
    QStringList Columnas;           // the header row
    QList<QVariantList> Filas;      // one value per column: QString or double (null: blank cell)
    // When set, the rows come from here instead of Filas, one at a time, in order, until it
    // answers false; nothing of them is kept, so a big listing needs no room for its rows.
    std::function<bool(QVariantList&)> SiguienteFila;
    QList<int> ColumnasImporte;     // 0-based; shown with two decimals and summed
    QString EtiquetaTotal = QStringLiteral("TOTAL NETO");
    // 0-based column whose value splits the totals (the currency): one total row per value,
    // in the order the values first appear, each summing only its own rows. -1: one total.
    int ColumnaTotales = -1;
};

// Writes the workbook to ruta (suite paths mapped), row after row (libxlsxwriter's constant
// memory mode: texts are stored in their cells). Amounts are numbers with the format
// "#,##0.00"; a total row holds a SUM formula per amount column (SUMIF over its value of
// ColumnaTotales when split) with the computed value as its cached result, so a reader without
// a calculator sees it. EVxError on failure, and then
// no file under ruta changed.
void EscribirLibro(const TLibroListado& pLibro, const QString& ruta);

} // namespace vx::rpt
