// Every window the main window opens, laid out on the smallest screen the product supports.
#include "windows/UNmPemag.h"

#include "engine/DMgEngin.h"
#include "windows/DLLUFORM.h"
#include "windows/UDefMagneticos.h"
#include "windows/UDirect.h"
#include "windows/UFiltLis.h"
#include "windows/UFmtFech.h"
#include "windows/UINFOP50.h"
#include "windows/UNoInclud.h"
#include "windows/UParametrosSUNAT.h"
#include "windows/UValidacionSunat.h"
#include "windows/UVerMag.h"
#include "session/Ugnproce.h"
#include "data/SDCOMConnection.h"
#include "ui/VxVentanas.h"
#include "preview/VxVistaPrevia.h"
#include "server/VxAppServer.h"
#include "sunat/DMgSunat.h"

#include <QDialog>

#include <memory>

// Creates the windows one after another with little or no data and gathers in one list what
// vx::ComprobarVentana returns for the size given. Windows whose server or data module is absent
// are skipped without an entry, so an empty list does not prove that they were checked.
QStringList TFrmNmPemag::ComprobarVentanas(QSize pTamano)
{
    QStringList cortados;
    const auto comprobar = [&](QWidget* ventana) {
        // Takes ownership, so each window is destroyed before the next one is built.
        // Delete-on-close is switched off because a window deleting itself would leave this
        // pointer to delete it again.
        std::unique_ptr<QWidget> propia(ventana);
        ventana->setAttribute(Qt::WA_DeleteOnClose, false);
        cortados << vx::ComprobarVentana(*ventana, pTamano);
        ventana->hide();
    };
    const int empresa = CodigoEmpresaSeleccionada().toInt();
    if (vx::TAppServer* servidor = DCOMCnction ? DCOMCnction->AppServer() : nullptr; servidor && DtmMgEngine) {
        // Declared before the editor and alive until the block ends, so it outlasts the editor,
        // which comprobar destroys.
        TPedidoCorrida periodo;
        auto* editor = new TFrmDefMagneticos(*servidor, *DtmMgEngine, short(empresa), periodo, this);
        // Makes the editor a top-level window although it has this window as its parent.
        editor->setWindowFlag(Qt::Window);
        comprobar(editor);
    }
    comprobar(new TFrmInfoP50(this));
    if (DtmMgSunat) {
        // The dialog below expects an open catalogue. Its three options are all true so that the
        // parts for structures 11, 12 and 22 are all requested.
        DtmMgSunat->AbrirCatalogo(empresa);
        comprobar(new TFrmParametrosSunat(*DtmMgSunat->SClntNmMdape, *DtmMgSunat->SClntNmPropa, empresa,
                                          {true, true, true}, this));
    }
    comprobar(new TFrmValidacionSunat({}, this));
    auto hoja = std::make_shared<vx::rpt::TReportePreparado>();
    // One blank page gives the preview something to lay out.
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
