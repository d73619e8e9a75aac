#include "windows/UDialogos.h"

#include "windows/DLLUFORM.h"
#include "windows/UAyuda.h"
#include "windows/UDirect.h"
#include "windows/UFiltLis.h"
#include "windows/UNoInclud.h"
#include "windows/UParametrosSUNAT.h"
#include "windows/UValidacionSunat.h"
#include "windows/UVerMag.h"
#include "session/VxUi.h"
#include "ui/VxUiGui.h"
#include "preview/VxVistaPrevia.h"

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
