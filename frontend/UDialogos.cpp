#include "frontend/UDialogos.h"

#include "frontend/DLLUFORM.h"
#include "frontend/UDirect.h"
#include "frontend/UFiltLis.h"
#include "frontend/UNoInclud.h"
#include "frontend/UParametrosSUNAT.h"
#include "frontend/UValidacionSunat.h"
#include "frontend/UVerMag.h"
#include "host/VxUi.h"
#include "host/ui/VxUiGui.h"
#include "report/VxVistaPrevia.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

// The error lines of the last run, until the printable error report takes over.
int MostrarErrores(const vx::UiRequest& request, QVariantMap& data)
{
    QDialog dialogo;
    dialogo.setWindowTitle(request.caption);
    auto* texto = new QPlainTextEdit(&dialogo);
    texto->setReadOnly(true);
    texto->setPlainText(data.value(QStringLiteral("lineas")).toStringList().join(QLatin1Char('\n')));
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, &dialogo);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialogo);
    layout->addWidget(texto);
    layout->addWidget(botones);
    dialogo.resize(640, 360);
    dialogo.exec();
    return vx::mrOk;
}

int PrepararPagina(const vx::UiRequest&, QVariantMap&)
{
    static QPrinter impresora;
    QPageSetupDialog dialogo(&impresora);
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
    vx::RegistrarDialogo(QStringLiteral("RptErrores"), MostrarErrores);
    vx::RegistrarDialogo(QStringLiteral("PrepararPagina"), PrepararPagina);
    vx::InstalarUiGrafica();
}
