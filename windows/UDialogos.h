#pragma once
// The windows that answer the module's dialogs under the windowed seam.

// Registers every dialog of the module and of the host controls, then installs the
// windowed seam (unless the process was marked headless with vx::SinVentanas()). The GUI
// host path calls this once at load; the batch runner and the tests never do.
void InstalarVentanasModulo();
