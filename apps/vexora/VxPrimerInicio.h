#pragma once
// The host's first start: the alias "Local" of the embedded database, written when the
// settings lack it; the question that a missing database raises (asked through the UI
// seam); its creation behind a progress window; the look of every window.

#include "host/runtime/VxPaths.h"

#include <QString>

#include <memory>

class QApplication;
class QMessageBox;
class QWidget;

namespace vx::host {

// The alias that a start without --alias uses, and the database it names.
inline constexpr char16_t kAliasLocal[] = u"Local";
inline QString BaseLocal() { return QStringLiteral("sqlite:") + suite::DatabaseFile(); }

// Writes [Local] Base=<the embedded database> into Conexiones.ini when that alias has no
// address there; any other section stays as it was. True when it wrote it.
bool AsegurarAliasLocal();

// The database file of an address when it is an embedded (SQLite) one; empty for
// PostgreSQL. EDatabaseError for an address the server refuses.
QString ArchivoEmbebido(const QString& direccion);

// What to do about a missing embedded database.
enum class TBaseNueva { Cancelar, Vacia, Demo };
// "demo", "vacia" or "cancelar", in any case; *ok is false for any other text.
TBaseNueva BaseNuevaDeTexto(const QString& texto, bool* ok);

// The name of the question in the UI seam; its answer comes back in data["base"] as
// "demo" or "vacia" with mrOk, or mrCancel.
inline constexpr char16_t kDialogoPrimerInicio[] = u"TPrimerInicio";
// The question as the windowed seam shows it, for the database file given.
std::unique_ptr<QMessageBox> PreguntaPrimerInicio(const QString& archivo);
// Registers the windowed answer of the question (the box above, run modally).
void RegistrarPreguntaPrimerInicio();
// Asks through the seam in force.
TBaseNueva PreguntarBaseNueva(const QString& archivo);

// Creates the database (schema, and the demo company when demo is set) while a progress
// window shows what is happening. EModulo with the server's text on failure.
void CrearBaseConProgreso(const QString& direccion, bool demo);

// Fusion style with its own palette and the suite's font: the windows look the same on
// every desktop.
void AplicarAspecto(QApplication& app);

} // namespace vx::host
