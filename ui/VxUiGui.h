#pragma once
// The windowed answer of the UI seam: real QMessageBox for messages, and for dialogs the
// window registered under the dialog's name. Installed only by the GUI host path; the batch
// runner and the tests keep a scripted seam.

#include "session/VxUi.h"

#include <functional>

namespace vx {

using DialogRunner = std::function<int(const UiRequest& request, QVariantMap& data)>;

class GuiUi : public UiSeam
{
public:
    int MessageBox(const UiRequest& request) override;
    // Runs the dialog registered under request.kind; an unknown name is an error.
    int ShowDialog(const UiRequest& request, QVariantMap& data) override;
};

// Registers the window that answers a dialog name under the windowed seam.
void RegistrarDialogo(const QString& name, DialogRunner runner);
bool DialogoRegistrado(const QString& name);

// Installs the windowed seam, unless SinVentanas() was called first (batch runner).
void InstalarUiGrafica();
// Marks the process headless: InstalarUiGrafica() then leaves the seam alone.
void SinVentanas();
bool EsSinVentanas();

} // namespace vx

namespace vx {
// Registers the windowed answers of the host controls' own dialogs ("TVXDBQbe", "TVxFecha").
void RegistrarDialogosHost();
} // namespace vx
