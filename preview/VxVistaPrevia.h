#pragma once
// The preview window of the reports: page through, zoom, print, save as PDF; no editing.
// It answers the UI seam's "VistaPreviaReporte" under the windowed seam (MostrarVistaPrevia
// in VxReporte.h asks for it). Widgets stay in the .cpp: this header only names them.

#include "report/VxReporte.h"

#include <memory>

class QDialog;
class QPrinter;
class QWidget;

namespace vx::rpt {

// Registers the window under "VistaPreviaReporte" (with vx::RegistrarDialogo).
void RegistrarVistaPrevia();

// The window itself, not shown, for the seam's answer and the tests. Its controls carry
// object names: "primera", "anterior", "siguiente", "ultima", "pagina" (the "Página n de m"
// label), "zoom", "imprimir", "guardarPdf", "cerrar", "hoja" (the label with the page).
QDialog* CrearVistaPrevia(std::shared_ptr<const TReportePreparado> reporte, const QString& titulo,
                          QWidget* padre = nullptr);

// The printer the reports print on: the one the page set-up dialog ("Preparar Página")
// chooses and the preview's print dialog starts from.
QPrinter& ImpresoraDeReportes();

// Prints the pages the printer's range asks for (all when it asks for none), with the
// sheet filling the paper. A printer set to write a PDF file gets it through ExportarPdf,
// so that file too is complete under its name or absent.
void Imprimir(QPrinter& impresora, const TReportePreparado& reporte);

} // namespace vx::rpt
