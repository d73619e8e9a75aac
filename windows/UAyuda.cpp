/*
 * Supplies the help page and the about text, and shows the page through the UI layer: MostrarAyuda
 * sends a request named Ayuda with the HTML in its data, and the handler from
 * RegistrarDialogoAyuda answers it with a modal window.
 */
#include "windows/UAyuda.h"

#include "UAyuda_Texto.h"
#include "session/VxUi.h"
#include "ui/VxUiGui.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

QString TextoAyuda()
{
    return QString::fromUtf8(kAyudaHtml);
}

void MostrarAyuda()
{
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("Ayuda");
    pedido.caption = QStringLiteral("Ayuda de Generación de Magnéticos");
    pedido.data = {{QStringLiteral("html"), TextoAyuda()}};
    QVariantMap datos = pedido.data;
    vx::Ui().ShowDialog(pedido, datos);
}

void RegistrarDialogoAyuda()
{
    vx::RegistrarDialogo(QStringLiteral("Ayuda"), [](const vx::UiRequest& pedido, QVariantMap& datos) {
        QDialog dialogo;
        dialogo.setWindowTitle(pedido.caption);
        auto* lyt = new QVBoxLayout(&dialogo);
        auto* pagina = new QTextBrowser(&dialogo);
        pagina->setObjectName(QStringLiteral("TxtAyuda"));
        pagina->setHtml(datos.value(QStringLiteral("html")).toString());
        lyt->addWidget(pagina, 1);
        auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, &dialogo);
        botones->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Cerrar"));
        // The standard Close button has the reject role, so rejected is the signal that ends the
        // dialog.
        QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
        lyt->addWidget(botones);
        dialogo.resize(720, 600);
        dialogo.exec();
        return int(vx::mrOk);
    });
}

QString TextoAcercaDe(const QString& pStBaseDatos, const QString& pStCarpetaRaiz)
{
    // The three values go in with one arg call, which fills the markers in a single pass; a "%3"
    // inside a database name is not replaced again.
    return QStringLiteral("DEzOzore: Generación de Magnéticos para Perú\rVersión %1\rBase de datos: %2\r"
                          "Carpeta raíz: %3")
        .arg(QStringLiteral(VX_VERSION_PRODUCTO), pStBaseDatos, pStCarpetaRaiz);
}
