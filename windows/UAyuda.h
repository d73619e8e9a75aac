#pragma once
// The help of the main window: the Spanish help page F1 shows (docs/ayuda.html, built into
// the module) and the "Acerca de" text.

#include <QString>

class QWidget;

// The help page, as HTML.
QString TextoAyuda();
// Shows the help page through the UI seam (dialog "Ayuda", data "html").
void MostrarAyuda();
// Registers the windowed answer of "Ayuda": the page in a window of its own with "Cerrar".
void RegistrarDialogoAyuda();

// Product, version, database and root folder, one per line.
QString TextoAcercaDe(const QString& pStBaseDatos, const QString& pStCarpetaRaiz);
