/*
 * Answers the UI seam with real windows: messages become a QMessageBox, and dialogs are looked up
 * by name in a registry of functions. Dialogs must be registered before they are requested.
 * SinVentanas has to be called before InstalarUiGrafica to have an effect, as it does not undo an
 * installed seam.
 */
#include "ui/VxUiGui.h"

#include "runtime/VxRuntime.h"

#include <QApplication>
#include <QMap>
#include <QMessageBox>

namespace vx {

namespace {

// A local static is built on first use, so registering works however early it happens.
QMap<QString, DialogRunner>& Registro()
{
    static QMap<QString, DialogRunner> registro;
    return registro;
}

bool& SinVentanasMarcado()
{
    static bool marcado = false;
    return marcado;
}

QMessageBox::Icon Icono(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Confirmation: return QMessageBox::Question;
    case MsgKind::Information: break;
    }
    return QMessageBox::Information;
}

struct BotonSeam
{
    int seam;
    QMessageBox::StandardButton qt;
    int resultado;
};
// Read in both directions: request bits to Qt buttons, then the pressed button to its result.
constexpr BotonSeam kBotones[] = {
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
};

} // namespace

int GuiUi::MessageBox(const UiRequest& request)
{
    QMessageBox box(Icono(request.msgKind), request.caption, request.text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    for (const BotonSeam& b : kBotones)
        if (request.buttons & b.seam)
            box.addButton(b.qt);
    // A request with none of the four known bits still gets a button to close it.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    const auto elegido = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const BotonSeam& b : kBotones)
        if (b.qt == elegido)
            return b.resultado;
    return mrCancel; // closed with the window's own button
}

int GuiUi::ShowDialog(const UiRequest& request, QVariantMap& data)
{
    const auto it = Registro().constFind(request.kind);
    if (it == Registro().constEnd())
        throw EVxError(QStringLiteral("No existe el diálogo \"%1\".").arg(request.kind));
    return it.value()(request, data);
}

void RegistrarDialogo(const QString& name, DialogRunner runner)
{
    Registro().insert(name, std::move(runner));
}

bool DialogoRegistrado(const QString& name)
{
    return Registro().contains(name);
}

void InstalarUiGrafica()
{
    if (SinVentanasMarcado())
        return;
    // Static because SetUi receives its address, which must stay valid after this function
    // returns.
    static GuiUi seam;
    SetUi(&seam);
}

void SinVentanas()
{
    SinVentanasMarcado() = true;
}

bool EsSinVentanas()
{
    return SinVentanasMarcado();
}

} // namespace vx
