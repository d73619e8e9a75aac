#include "module/VxModulos.h"

#include "engine/DMgEngin.h"
#include "engine/DNmRpema.h"
#include "frontend/DLLUFORM.h"
#include "frontend/genmg/DNmGenmg.h"
#include "frontend/UDialogos.h"
#include "frontend/UNmPemag.h"
#include "host/Ugnproce.h"
#include "host/VxUi.h"
#include "host/runtime/VxFormat.h"
#include "library/UGnLibre.h"
#include "sunat/DMgSunat.h"
#include "run/UModulosCorrida.h"

#include <QApplication>
#include <QPointer>

namespace vx {

namespace {

// The main window as the resize entry points see it.
QPointer<TFrmNmPemag> gFrmRedimension;

bool HayModulosCreados()
{
    return HayModulosDatos() || FrmNmPemag || gFrmRedimension || Captura;
}

} // namespace

quint32 CargarModulo(const TSesionCarga& sesion)
{
    // A second load would orphan the objects of the first one.
    if (HayModulosCreados())
        throw EVxError(QStringLiteral("El módulo ya está cargado: descárguelo antes de cargarlo de nuevo."));
    AsignarSesion(sesion);
    CrearModulos();
    if (!gFrmRedimension)
        throw EVxError(QStringLiteral("El módulo no creó su ventana principal."));
    // The host keeps 32 bits of the handle; the platforms here number windows within them.
    return static_cast<quint32>(gFrmRedimension->winId());
}

void CrearModulos()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw EVxError(QStringLiteral("El programa anfitrión debe crear la aplicación de ventanas (QApplication) "
                                      "antes de cargar el módulo."));
    // An alias the settings do not know fails before any object exists.
    if (!TFrmFormaProcesos::ServidorSesion())
        TFrmFormaProcesos::DireccionDeAlias(gStAliasCnx);
    InstalarVentanasModulo();
    CrearModulosDatos();
    // A window cannot have a non-window parent: the main window belongs to the module's
    // lifetime and is freed by LiberarModulos.
    FrmNmPemag = new TFrmNmPemag();
    gFrmRedimension = FrmNmPemag;
    Captura = new TCaptura(FrmNmPemag);
}

void LiberarModulos()
{
    LiberarModulosDatos();
    TCaptura* captura = Captura;
    Captura = nullptr;
    delete captura;
    if (TFrmNmPemag* forma = gFrmRedimension.data()) {
        gFrmRedimension.clear();
        FrmNmPemag = nullptr;
        forma->close();
        delete forma;
    }
}

TFrmNmPemag* FormaRedimension()
{
    return gFrmRedimension.data();
}

} // namespace vx
