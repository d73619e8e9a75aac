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

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>

namespace {

// The printer set-up of the module: the printer the reports' preview prints on, and the
// paper and orientation it answers with (every report of the session takes them).
int PrepararPagina(const vx::UiRequest&, QVariantMap& datos)
{
    QPrinter& impresora = vx::rpt::ImpresoraDeReportes();
    QPageSetupDialog dialogo(&impresora);
    if (dialogo.exec() != QDialog::Accepted)
        return vx::mrCancel;
    const QPageLayout hoja = impresora.pageLayout();
    // A custom paper has no name the reports know: they keep the paper they had.
    if (hoja.pageSize().id() != QPageSize::Custom)
        datos.insert(QStringLiteral("papel"), QPageSize::key(hoja.pageSize().id()));
    datos.insert(QStringLiteral("orientacion"), hoja.orientation() == QPageLayout::Landscape
                                                    ? QStringLiteral("horizontal")
                                                    : QStringLiteral("vertical"));
    return vx::mrOk;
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
