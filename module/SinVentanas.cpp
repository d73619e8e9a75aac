// The headless mark of the module file: a host (or a test) that loads the module with no
// desk calls it first, and the load keeps the scripted seam. The runner vexora-batch needs
// no module file: it links the floors below the windows itself.
#include "module/DEzOzore.h"

#include "host/ui/VxUiGui.h"

VX_EXPORT void VxSinVentanas(void)
{
    vx::SinVentanas();
}
