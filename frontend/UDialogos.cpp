#include "frontend/UDialogos.h"

#include "frontend/DLLUFORM.h"
#include "frontend/UAyuda.h"
#include "frontend/UDirect.h"
#include "frontend/UFiltLis.h"
#include "frontend/UNoInclud.h"
#include "frontend/UParametrosSUNAT.h"
#include "frontend/UValidacionSunat.h"
#include "frontend/UVerMag.h"
#include "host/VxUi.h"
#include "host/ui/VxUiGui.h"
#include "report/VxVistaPrevia.h"

#include <QPageSetupDialog>
#include <QPrinter>

namespace {

// The printer set-up of the module: the printer the reports' preview prints on.
int PrepararPagina(const vx::UiRequest&, QVariantMap&)
{
    QPageSetupDialog dialogo(&vx::rpt::ImpresoraDeReportes());
    return dialogo.exec() == QDialog::Accepted ? vx::mrOk : vx::mrCancel;
}

} // namespace

void InstalarVentanasModulo()
{
    if (vx::EsSinVentanas())
        return;
    vx::RegistrarDialogosHost();
    TFrmDirect::RegistrarDialogos();
    TFrmVerMagnetico::RegistrarDialogo();
    TFrmFiltList::RegistrarDialogo();
    TFrmNoInclud::RegistrarDialogo();
    TCaptura::RegistrarDialogo();
    TFrmParametrosSunat::RegistrarDialogo();
    TFrmValidacionSunat::RegistrarDialogo();
    vx::rpt::RegistrarVistaPrevia();
    vx::RegistrarDialogo(QStringLiteral("PrepararPagina"), PrepararPagina);
    RegistrarDialogoAyuda();
    vx::InstalarUiGrafica();
}
