#include "engine/DMgEngin_Errores.h"

#include "host/runtime/VxRuntime.h"
#include "library/UGnLibre.h"

TMgErrores::TMgErrores(TGnLibreLog* pLog) : FLog(pLog)
{
}

void TMgErrores::IniciarArchivoDeErrores()
{
    TGnLibreLog* log = FLog ? FLog : static_cast<TGnLibreLog*>(DtmGnLibre);
    if (!log)
        throw vx::EVxError(QStringLiteral("No se puede iniciar el registro de errores: la librería general no está creada."));
    log->InicLog_2();
}
