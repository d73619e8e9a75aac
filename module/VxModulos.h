#pragma once
// Creation and release of the module's objects, and the session hand-over of the load.

#include "session/Ugnproce.h"

#include <QString>

class TFrmNmPemag;

namespace vx {

// Writes the session into the host framework's globals, creates the module's objects and
// returns the main window's native handle. Throws on failure; objects created before the
// failure remain until LiberarModulos.
quint32 CargarModulo(const TSesionCarga& sesion);

// Creates the module's objects, in order, owned by the application object (the windows are
// freed by LiberarModulos). Needs a QApplication (throws when the host has none).
void CrearModulos();
// Frees the objects in order, then closes and frees the main window. Safe when nothing is
// loaded.
void LiberarModulos();

// The main window the resize entry points act on (nullptr when not loaded).
TFrmNmPemag* FormaRedimension();

} // namespace vx
