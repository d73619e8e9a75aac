// Every window the main window opens, laid out on the smallest screen the product supports.
#include "frontend/UNmPemag.h"

#include "engine/DMgEngin.h"
#include "frontend/DLLUFORM.h"
#include "frontend/UDefMagneticos.h"
#include "frontend/UDirect.h"
#include "frontend/UFiltLis.h"
#include "frontend/UFmtFech.h"
#include "frontend/UINFOP50.h"
#include "frontend/UNoInclud.h"
#include "frontend/UParametrosSUNAT.h"
#include "frontend/UValidacionSunat.h"
#include "frontend/UVerMag.h"
#include "host/Ugnproce.h"
#include "host/data/SDCOMConnection.h"
#include "host/ui/VxVentanas.h"
#include "report/VxVistaPrevia.h"
#include "server/VxAppServer.h"
#include "sunat/DMgSunat.h"

#include <QDialog>

#include <memory>

// Builds each window in turn, has it checked at the given size and returns all the reported
// messages together. Windows whose server, engine or SUNAT module is absent are left out.
QStringList TFrmNmPemag::ComprobarVentanas(QSize pTamano)
{
    QStringList cortados;
    const auto comprobar = [&](QWidget* ventana) {
        // The pointer deletes the window at the end of each check, so deletion on close is turned
        // off to keep it from being deleted twice.
        std::unique_ptr<QWidget> propia(ventana);
        ventana->setAttribute(Qt::WA_DeleteOnClose, false);
        cortados << vx::ComprobarVentana(*ventana, pTamano);
        ventana->hide();
    };
    const int empresa = CodigoEmpresaSeleccionada().toInt();
    if (vx::TAppServer* servidor = DCOMCnction ? DCOMCnction->AppServer() : nullptr; servidor && DtmMgEngine) {
        TPedidoCorrida periodo;
        auto* editor = new TFrmDefMagneticos(*servidor, *DtmMgEngine, short(empresa), periodo, this);
        // Having a parent, a plain widget would be embedded in the main window; the flag makes it
        // a window of its own.
        editor->setWindowFlag(Qt::Window);
        comprobar(editor);
    }
    comprobar(new TFrmInfoP50(this));
    if (DtmMgSunat) {
        // The dialog takes its titles from the catalogue and disables controls without one, so the
        // catalogue is opened first.
        DtmMgSunat->AbrirCatalogo(empresa);
        comprobar(new TFrmParametrosSunat(*DtmMgSunat->SClntNmMdape, *DtmMgSunat->SClntNmPropa, empresa,
                                          {true, true, true}, this));
    }
    comprobar(new TFrmValidacionSunat({}, this));
    // One blank page gives the preview something to lay out.
    auto hoja = std::make_shared<vx::rpt::TReportePreparado>();
    hoja->Paginas.append(vx::rpt::TPaginaPreparada());
    comprobar(vx::rpt::CrearVistaPrevia(hoja, QStringLiteral("Vista previa"), this));
    comprobar(new TFrmVerMagnetico(FilasGeneracion(), QString(), this));
    comprobar(new TFrmDirect(FilasGeneracion(), this));
    comprobar(new TFrmFiltList(TipoMagnetico(), this));
    comprobar(new TFrmNoInclud(QStringLiteral("BAN"), this));
    comprobar(new TFrmFmtFecha(this));
    comprobar(new TCaptura(this));
    return cortados;
}
