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

#include <QApplication>
#include <QPointer>

namespace vx {

namespace {

// The main window as the resize entry points see it.
QPointer<TFrmNmPemag> gFrmRedimension;

template <typename T>
void Liberar(T*& objeto)
{
    T* liberado = objeto;
    objeto = nullptr;
    delete liberado;
}

bool HayModulosCreados()
{
    return DtmGnLibre || DtmNmGenmg || DtmMgEngine || DtmMgSunat || DtmNmRpema || FrmNmPemag || gFrmRedimension || Captura;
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
    // The desk's separators and formats, before any window or data module writes a value.
    if (const QString aviso = LoadRegionalSettings().Error; !aviso.isEmpty())
        MessageDlg(aviso, MsgKind::Warning, mbOK);
    TVxApplication* aplicacion = Application();
    DtmGnLibre = new TDtmGnLibre(aplicacion);
    DtmNmGenmg = new TDtmNmGenmg(aplicacion);
    DtmMgEngine = new TDtmMgEngine(aplicacion, DtmNmGenmg);
    DtmMgSunat = new TDtmMgSunat(aplicacion, *DtmMgEngine);
    DtmNmRpema = new TDtmNmRpema(aplicacion);
    // A window cannot have a non-window parent: the main window belongs to the module's
    // lifetime and is freed by LiberarModulos.
    FrmNmPemag = new TFrmNmPemag();
    gFrmRedimension = FrmNmPemag;
    Captura = new TCaptura(FrmNmPemag);
}

void LiberarModulos()
{
    Liberar(DtmGnLibre);
    Liberar(DtmNmRpema);
    Liberar(DtmMgSunat);
    Liberar(DtmMgEngine);
    Liberar(DtmNmGenmg);
    Liberar(Captura);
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
