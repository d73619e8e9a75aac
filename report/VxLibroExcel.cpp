/*
 * Writes a listing to an .xlsx workbook in one pass from top to bottom: titles, header, data rows,
 * totals. The sums are added up while the rows go by, because the rows cannot be revisited when
 * the total formulas need their values. TLibro owns the library's workbook and turns its error
 * codes into EVxError, and EscribirLibro does the rest. The workbook must be closed before its
 * bytes are copied to the destination, and the destination's writer is closed last.
 */
#include "report/VxLibroExcel.h"

#include "data/SClientDataSet.h"
#include "runtime/VxError.h"
#include "runtime/VxTextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

namespace vx::rpt {

namespace {

// The workbook under construction: written by Cerrar, dropped unwritten otherwise.
class TLibro
{
public:
    // The tmpdir option is a plain pointer, so the folder's bytes are held in a member, not a
    // temporary, and stay valid as long as this object. If creation fails the destructor does not
    // run, but FLibro is null then and there is nothing to free.
    TLibro(const QByteArray& archivo, const QByteArray& carpeta, const QString& ruta)
        : FCarpeta(carpeta), FRuta(ruta)
    {
        lxw_workbook_options opciones = {};
        opciones.tmpdir = FCarpeta.data();
        // Each row goes to disk when the next begins: the rows are written in order.
        opciones.constant_memory = LXW_TRUE;
        FLibro = workbook_new_opt(archivo.constData(), &opciones);
        if (!FLibro)
            Falla(QStringLiteral("no se pudo crear el libro"));
    }
    // Reached with a workbook only when Cerrar was not called, usually because an exception is
    // passing; freeing it writes no file.
    ~TLibro()
    {
        if (FLibro)
            lxw_workbook_free(FLibro);
    }
    // A copy would free the same workbook a second time.
    TLibro(const TLibro&) = delete;
    TLibro& operator=(const TLibro&) = delete;

    lxw_workbook* operator->() const { return FLibro; }
    lxw_workbook* Get() const { return FLibro; }

    void Cerrar()
    {
        // workbook_close frees the workbook even when it fails, so the pointer is cleared first;
        // otherwise the destructor would free it again after Exigir throws. The object is of no
        // use afterwards.
        lxw_workbook* libro = FLibro;
        FLibro = nullptr;
        Exigir(workbook_close(libro));
    }
    // Any error stops the whole workbook: a text over Excel's 32,767 characters or a row past the
    // sheet's limit throws instead of being dropped in silence.
    void Exigir(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            Falla(QString::fromUtf8(lxw_strerror(error)));
    }
    [[noreturn]] void Falla(const QString& causa) const
    {
        throw vx::EVxError(QStringLiteral("No se pudo escribir el libro \"%1\": %2").arg(FRuta, causa));
    }

private:
    QByteArray FCarpeta;
    QString FRuta;
    lxw_workbook* FLibro = nullptr;
};

// "A", "B", ... "Z", "AA": the column's letters in a cell reference.
QString LetrasColumna(int pColumna)
{
    QString letras;
    // There is no zero digit in this numbering, hence the n - 1 in both places. Column 27 starts
    // with n = 28: 27 % 26 = 1 gives "B", then n = 27 / 26 = 1 gives "A", so "AB".
    for (int n = pColumna + 1; n > 0; n = (n - 1) / 26)
        letras.prepend(QLatin1Char(char('A' + (n - 1) % 26)));
    return letras;
}

// Goes by the stored type, not the look of the value: a QString "0012" is written as text, keeps
// its zeros and enters no sum.
bool EsNumero(const QVariant& valor)
{
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

// The folder is declared first so that it is destroyed last, after the files inside it are closed.
void EscribirLibro(const TLibroListado& pLibro, const QString& ruta)
{
    // libxlsxwriter 1.1.4 only writes to a file name: the workbook is made in a private
    // folder (removed in every case) and its bytes published by the output writer.
    QTemporaryDir carpeta(QDir::tempPath() + QStringLiteral("/vx-libro-XXXXXX"));
    if (!carpeta.isValid())
        throw vx::EVxError(QStringLiteral("No se pudo escribir el libro \"%1\": no se pudo crear la carpeta "
                                          "temporal (%2).")
                               .arg(ruta, carpeta.errorString()));
    const QString archivo = carpeta.filePath(QStringLiteral("libro.xlsx"));
    // The path is checked (and its temporary made) before the work: a refused one costs nothing.
    vx::TVxTextWriter escritor(ruta);
    {
        TLibro libro(QFile::encodeName(archivo), QFile::encodeName(carpeta.path()), ruta);
        lxw_worksheet* hoja = workbook_add_worksheet(libro.Get(), "Listado");
        if (!hoja)
            libro.Falla(QStringLiteral("no se pudo crear la hoja"));
        lxw_format* negrita = workbook_add_format(libro.Get());
        format_set_bold(negrita);
        lxw_format* importe = workbook_add_format(libro.Get());
        format_set_num_format(importe, "#,##0.00");
        // A cell takes a single format, so a bold amount needs one that joins both.
        lxw_format* totalImporte = workbook_add_format(libro.Get());
        format_set_num_format(totalImporte, "#,##0.00");
        format_set_bold(totalImporte);

        const int columnas = int(pLibro.Columnas.size());
        const auto esImporte = [&pLibro](int c) { return pLibro.ColumnasImporte.contains(c); };
        // Longest content per column, in characters. Rows may hold more values than there are
        // headers; those cells are written but not measured.
        QList<int> anchos(columnas, 0);
        const auto medir = [&anchos](int c, int largo) {
            if (c >= 0 && c < anchos.size())
                anchos[c] = std::max(anchos[c], largo);
        };

        lxw_row_t fila = 0;
        for (const QString& titulo : pLibro.Titulos)
            libro.Exigir(worksheet_write_string(hoja, fila++, 0, titulo.toUtf8().constData(), negrita));
        // Leaves a blank row under the titles. Two titles fill rows 0 and 1, the header lands on
        // row 3 and the data starts at row 4.
        if (!pLibro.Titulos.isEmpty())
            ++fila;

        for (int c = 0; c < columnas; ++c) {
            libro.Exigir(worksheet_write_string(hoja, fila, lxw_col_t(c), pLibro.Columnas[c].toUtf8().constData(),
                                                negrita));
            medir(c, int(pLibro.Columnas[c].size()));
        }
        ++fila;

        const lxw_row_t primera = fila;
        // The sums per value of the split column, in the order the values first appear; one
        // sum when there is no split.
        const int corte = pLibro.ColumnaTotales >= 0 && pLibro.ColumnaTotales < columnas ? pLibro.ColumnaTotales : -1;
        // valoresCorte and sumas run in parallel: sumas[g] holds the sums, one per column, for
        // valoresCorte[g]. A split column out of range counts as no split, and then only sumas[0]
        // is used.
        QStringList valoresCorte;
        QList<QList<double>> sumas;
        qsizetype cuenta = 0;
        const auto escribirFila = [&](const QVariantList& valores) {
            qsizetype grupo = 0;
            if (corte >= 0) {
                const QString v = valores.value(corte).toString();
                grupo = valoresCorte.indexOf(v);
                if (grupo < 0) {
                    grupo = valoresCorte.size();
                    valoresCorte << v;
                    sumas << QList<double>(columnas, 0.0);
                }
            } else if (sumas.isEmpty()) {
                sumas << QList<double>(columnas, 0.0);
            }
            for (int c = 0; c < int(valores.size()); ++c) {
                const QVariant& v = valores[c];
                // The cell stays blank, and the row still counts.
                if (v.isNull() || !v.isValid())
                    continue;
                if (EsNumero(v)) {
                    const double numero = v.toDouble();
                    libro.Exigir(worksheet_write_number(hoja, fila, lxw_col_t(c), numero,
                                                        esImporte(c) ? importe : nullptr));
                    // Only numbers are added; a text in an amount column is written but not
                    // summed, just as SUM passes over it in the sheet.
                    if (esImporte(c) && c < columnas)
                        sumas[grupo][c] += numero;
                    // An amount is seen through its format, 1234567.5 as 1,234,567.50, so it gets
                    // a flat 14 characters instead of the bare number's length.
                    medir(c, esImporte(c) ? 14 : int(QString::number(numero).size()));
                } else {
                    const QString texto = v.toString();
                    libro.Exigir(worksheet_write_string(hoja, fila, lxw_col_t(c), texto.toUtf8().constData(), nullptr));
                    medir(c, int(texto.size()));
                }
            }
            ++fila;
            ++cuenta;
        };
        // When both are given, SiguienteFila wins and Filas is ignored. The same list is passed to
        // each call, so the source has to replace the previous row's values.
        if (pLibro.SiguienteFila) {
            QVariantList valores;
            while (pLibro.SiguienteFila(valores))
                escribirFila(valores);
        } else {
            for (const QVariantList& valores : pLibro.Filas)
                escribirFila(valores);
        }

        // The total rows: the label in the first column that holds no amount; split by the
        // values of ColumnaTotales when it is set, so no total mixes them.
        if (valoresCorte.isEmpty())
            valoresCorte << QString();
        const lxw_row_t ultima = fila; // one past the last data row
        for (qsizetype g = 0; g < valoresCorte.size(); ++g) {
            const QString& valorCorte = valoresCorte.at(g);
            // Stops at the first suitable column. If every column is an amount or the split one,
            // the row has no label.
            for (int c = 0; c < columnas; ++c) {
                if (esImporte(c) || c == corte)
                    continue;
                libro.Exigir(worksheet_write_string(hoja, fila, lxw_col_t(c), pLibro.EtiquetaTotal.toUtf8().constData(),
                                                    negrita));
                break;
            }
            if (corte >= 0)
                libro.Exigir(worksheet_write_string(hoja, fila, lxw_col_t(corte), valorCorte.toUtf8().constData(), negrita));
            for (int c : pLibro.ColumnasImporte) {
                if (c < 0 || c >= columnas)
                    continue;
                // Without rows the range would run backwards: with primera and ultima both 4 it
                // would be C5:C4, which takes in the header and the total cell itself, a circular
                // reference. A plain zero is written instead.
                if (cuenta == 0) {
                    libro.Exigir(worksheet_write_number(hoja, fila, lxw_col_t(c), 0.0, totalImporte));
                    continue;
                }
                // Formulas count rows from 1, so ultima, one past the end from 0, is already the
                // last row's number. Three rows from primera 4 give ultima 7 and, for column 2,
                // "C5:C7".
                const QString rango = QStringLiteral("%1%2:%1%3").arg(LetrasColumna(c)).arg(primera + 1).arg(ultima);
                const double suma = sumas.value(g).value(c);
                QString formula;
                if (corte < 0) {
                    formula = QStringLiteral("=SUM(%1)").arg(rango);
                } else {
                    QString criterio = valorCorte;
                    // Inside a formula's text a quote is written twice.
                    criterio.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                    // For "USD" in column 1 and amounts in column 2 this gives
                    // =SUMIF(B5:B7,"USD",C5:C7). The last two values go in with a single arg call,
                    // so a "%5" inside the criterion is not taken for a placeholder.
                    formula = QStringLiteral("=SUMIF(%1%2:%1%3,\"%4\",%5)")
                                  .arg(LetrasColumna(corte))
                                  .arg(primera + 1)
                                  .arg(ultima)
                                  .arg(criterio, rango);
                }
                libro.Exigir(worksheet_write_formula_num(hoja, fila, lxw_col_t(c), formula.toUtf8().constData(),
                                                         totalImporte, suma));
            }
            ++fila;
        }

        // Two characters of air, within 8 to 60: a longest content of 14 gives 16, 3 gives 8 and
        // 200 gives 60. Widths are not part of the row data, so they can wait until every row has
        // been measured.
        for (int c = 0; c < columnas; ++c)
            libro.Exigir(worksheet_set_column(hoja, lxw_col_t(c), lxw_col_t(c), std::clamp(anchos[c] + 2, 8, 60),
                                              nullptr));
        // Only now does libro.xlsx exist as a whole, ready to be opened below.
        libro.Cerrar();
    }

    // Copied in pieces: a big workbook is never whole in memory.
    QFile hecho(archivo);
    if (!hecho.open(QIODevice::ReadOnly))
        throw vx::EVxError(QStringLiteral("No se pudo escribir el libro \"%1\": %2").arg(ruta, hecho.errorString()));
    // One mebibyte, left unfilled because read overwrites it; only the leidos bytes of each turn
    // are passed on.
    QByteArray pieza(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 leidos = hecho.read(pieza.data(), pieza.size());
        if (leidos < 0)
            throw vx::EVxError(QStringLiteral("No se pudo escribir el libro \"%1\": %2").arg(ruta, hecho.errorString()));
        if (leidos == 0)
            break;
        escritor.WriteBytes(QByteArrayView(pieza.constData(), qsizetype(leidos)));
    }
    escritor.Close();
}

} // namespace vx::rpt
