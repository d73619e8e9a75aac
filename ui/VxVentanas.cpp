#include "ui/VxVentanas.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace vx {

namespace {

bool PantallaReal()
{
    const QString plataforma = QGuiApplication::platformName();
    return plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal");
}

QString Nombre(const QWidget& control)
{
    // A control without a name is named by what it shows.
    QString texto;
    if (const auto* etiqueta = qobject_cast<const QLabel*>(&control))
        texto = etiqueta->text();
    else if (const auto* boton = qobject_cast<const QAbstractButton*>(&control))
        texto = boton->text();
    else if (const auto* grupo = qobject_cast<const QGroupBox*>(&control))
        texto = grupo->title();
    texto = texto.simplified().left(40);
    const QString nombre = !control.objectName().isEmpty() ? control.objectName()
                           : texto.isEmpty()               ? QStringLiteral("(sin nombre)")
                                                           : QStringLiteral("\"%1\"").arg(texto);
    return QStringLiteral("%1 (%2)").arg(nombre, QString::fromLatin1(control.metaObject()->className()));
}

} // namespace

QSize TamanoEnPantalla(const QWidget& pVentana, QSize pTamano)
{
    if (const QScreen* pantalla = pVentana.screen(); pantalla && PantallaReal())
        return pTamano.boundedTo(pantalla->availableSize());
    return pTamano;
}

QStringList ControlesQueNoCaben(const QWidget& pVentana)
{
    QStringList cortados;
    const QRect dentro = pVentana.rect();
    for (const QWidget* control : pVentana.findChildren<QWidget*>()) {
        // A window of its own (a dialog the window owns) is checked on its own.
        if (!control->isVisibleTo(&pVentana) || control->isWindow() || control->window() != pVentana.window())
            continue;
        // Qt's own parts of a control (a spin box's edit, a tab bar's scroll buttons) are
        // laid out by the control.
        if (control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        bool desplazable = false;
        for (const QWidget* p = control->parentWidget(); p && p != &pVentana && !desplazable; p = p->parentWidget())
            desplazable = qobject_cast<const QAbstractScrollArea*>(p) != nullptr;
        if (desplazable)
            continue;
        const QRect donde(control->mapTo(&pVentana, QPoint(0, 0)), control->size());
        bool corto = !dentro.contains(donde);
        // With room enough a layout gives every control at least what it asks for; less
        // means the window is squeezing it (a text elided, a button cut). A list, a text
        // area or a panel of controls scrolls or shares its room: for them only the least
        // they can work with counts.
        // A control the form placed by hand (no layout over it) has the size it was given on
        // purpose; it only must not go below the least it can show.
        const bool aMano = control->parentWidget() && !control->parentWidget()->layout();
        const bool contenedor = aMano || qobject_cast<const QAbstractScrollArea*>(control) || control->layout()
                                || QLatin1String(control->metaObject()->className()) == QLatin1String("QSplitter")
                                || QLatin1String(control->metaObject()->className()) == QLatin1String("QStackedWidget");
        const auto* etiqueta = qobject_cast<const QLabel*>(control);
        const bool partible = etiqueta && etiqueta->wordWrap(); // it grows downwards
        const QSize pedido = (contenedor ? control->minimumSizeHint() : control->sizeHint())
                                 .boundedTo(control->maximumSize()); // a width the form fixed
        const QSizePolicy politica = control->sizePolicy();
        if (pedido.isValid()) {
            if (!partible && politica.horizontalPolicy() != QSizePolicy::Ignored && control->width() < pedido.width())
                corto = true;
            const int alto = partible ? etiqueta->heightForWidth(control->width()) : pedido.height();
            if (politica.verticalPolicy() != QSizePolicy::Ignored && control->height() < alto)
                corto = true;
        }
        if (corto)
            cortados << Nombre(*control);
    }
    return cortados;
}

QStringList ComprobarVentana(QWidget& pVentana, QSize pTamano)
{
    const QString titulo = pVentana.windowTitle().isEmpty() ? Nombre(pVentana) : pVentana.windowTitle();
    QStringList resultado;
    // Room for the title bar and the frame a window manager adds.
    const QSize util = pTamano - QSize(0, 32);
    pVentana.show();
    if (QLayout* lyt = pVentana.layout())
        lyt->activate();
    pVentana.resize(pVentana.size().boundedTo(util));
    QApplication::processEvents();
    if (QLayout* lyt = pVentana.layout(); lyt && (lyt->minimumSize().width() > util.width()
                                                 || lyt->minimumSize().height() > util.height()))
        resultado << QStringLiteral("%1: la ventana pide %2x%3").arg(titulo).arg(lyt->minimumSize().width())
                         .arg(lyt->minimumSize().height());
    for (const QString& c : ControlesQueNoCaben(pVentana))
        resultado << QStringLiteral("%1: %2").arg(titulo, c);
    return resultado;
}

} // namespace vx
