/*
 * Shows the progress of a running process in a window that does not block the others. The
 * TProgreso model owned by the window holds the state; each Cambio signal makes Mostrar copy it to
 * the controls, and the stop and details buttons act on the model. The window remembers only what
 * it last displayed (colour, error count, details open or closed), so that costly or relative
 * updates happen just on a real change.
 */
#include "windows/UINFOP50.h"

#include "engine/Progreso.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kAncho = 460;
constexpr int kAltoDetalleErrores = 70;
constexpr int kAltoDetalleTiempos = 56;

// The position is relative to parent, which also owns the label. No layout is used, so a text
// wider than ancho is cut off.
QLabel* Etiqueta(const QString& texto, QWidget* parent, int x, int y, int ancho)
{
    auto* label = new QLabel(texto, parent);
    label->setGeometry(x, y, ancho, 18);
    return label;
}

// Colours just the filled part of the bar; red 255 with green and blue 0 gives "rgb(255,0,0)".
QString HojaDeEstilo(const TColorBarra& color)
{
    return QStringLiteral("QProgressBar::chunk { background-color: rgb(%1,%2,%3); }")
        .arg(color.Rojo)
        .arg(color.Verde)
        .arg(color.Azul);
}

} // namespace

// Takes ownership of modelo, or creates a fresh model when it is null, so FProgreso is never null
// afterwards. The controls come first because Mostrar writes to them, and the closing call shows
// the state the model already has.
TFrmInfoP50::TFrmInfoP50(QWidget* parent, std::unique_ptr<TProgreso> modelo)
    : QDialog(parent), FProgreso(modelo ? std::move(modelo) : std::make_unique<TProgreso>())
{
    CrearControles();
    connect(FProgreso.get(), &TProgreso::Cambio, this, &TFrmInfoP50::Mostrar);
    Mostrar();
}

// Defined where TProgreso is a complete type, which the unique_ptr needs to delete it.
TFrmInfoP50::~TFrmInfoP50() = default;

void TFrmInfoP50::CrearControles()
{
    setObjectName(QStringLiteral("FrmInfoP50"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(false);

    LblItem = Etiqueta({}, this, 10, 10, kAncho - 20);
    LblNumeroItem = Etiqueta({}, this, 10, 30, kAncho - 20);
    PrgBarra = new QProgressBar(this);
    PrgBarra->setGeometry(10, 52, kAncho - 20, 20);
    PrgBarra->setTextVisible(false);

    GrpEstadisticas = new QGroupBox(QStringLiteral(" Estadísticas "), this);
    PnlDetalleErrores = new QWidget(GrpEstadisticas);
    PnlDetalleErrores->setGeometry(8, 20, kAncho - 36, kAltoDetalleErrores);
    Etiqueta(QStringLiteral("Mensaje del Proceso:"), PnlDetalleErrores, 0, 0, 190);
    LblMensaje = Etiqueta({}, PnlDetalleErrores, 190, 0, kAncho - 226);
    Etiqueta(QStringLiteral("Último Error:"), PnlDetalleErrores, 0, 24, 190);
    LblUltimoError = Etiqueta({}, PnlDetalleErrores, 190, 24, kAncho - 226);
    Etiqueta(QStringLiteral("Número de errores producidos:"), PnlDetalleErrores, 0, 48, 190);
    LblNumeroErrores = Etiqueta({}, PnlDetalleErrores, 190, 48, 80);

    PnlDetalleTiempos = new QWidget(GrpEstadisticas);
    PnlDetalleTiempos->setGeometry(8, 20 + kAltoDetalleErrores, kAncho - 36, kAltoDetalleTiempos);
    Etiqueta(QStringLiteral("Último tiempo Registrado:"), PnlDetalleTiempos, 0, 8, 190);
    LblUltimoTiempo = Etiqueta({}, PnlDetalleTiempos, 190, 8, 160);
    Etiqueta(QStringLiteral("Tiempo Transcurrido:"), PnlDetalleTiempos, 0, 32, 190);
    LblTiempoTranscurrido = Etiqueta({}, PnlDetalleTiempos, 190, 32, 160);

    BtnDetener = new QPushButton(QStringLiteral("Detener Proceso"), this);
    BtnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    BtnVerDetalles = new QPushButton(QStringLiteral("&Ver Detalles"), this);
    connect(BtnDetener, &QPushButton::clicked, this, &TFrmInfoP50::BtnDetenerClick);
    connect(BtnSalir, &QPushButton::clicked, this, &TFrmInfoP50::BtnSalirClick);
    connect(BtnVerDetalles, &QPushButton::clicked, this, &TFrmInfoP50::BtnVerDetallesClick);

    // Everything is laid out with the details open: the group is 28 + 70 + 56 = 154 high, the
    // buttons sit at 244 and the window is 282 high. AplicarDetalles works from these sizes by
    // adding or subtracting.
    const int altoGrupo = 28 + kAltoDetalleErrores + kAltoDetalleTiempos;
    GrpEstadisticas->setGeometry(10, 80, kAncho - 20, altoGrupo);
    const int yBotones = 80 + altoGrupo + 10;
    BtnDetener->setGeometry(10, yBotones, 140, 28);
    BtnVerDetalles->setGeometry(kAncho / 2 - 60, yBotones, 120, 28);
    BtnSalir->setGeometry(kAncho - 130, yBotones, 120, 28);
    setFixedSize(kAncho, yBotones + 38);
}

void TFrmInfoP50::Mostrar()
{
    const TProgreso& p = *FProgreso;
    setWindowTitle(p.Caption);
    LblItem->setText(p.NombreItem);
    LblNumeroItem->setText(p.TextoItem());
    // The maximum goes first because QProgressBar ignores a value outside its range. For the same
    // reason the position is capped: 120 of 100 shows a full bar instead of leaving the old value.
    PrgBarra->setMaximum(p.BarraMaximo);
    PrgBarra->setValue(qMin(p.BarraPosicion, p.BarraMaximo));
    // A style sheet re-polishes the bar: set only when the colour really changed.
    if (!FColorAplicado || !(p.ColorBarra == FColorMostrado)) {
        PrgBarra->setStyleSheet(HojaDeEstilo(p.ColorBarra));
        FColorMostrado = p.ColorBarra;
        FColorAplicado = true;
    }
    LblMensaje->setText(p.Mensaje);
    LblUltimoError->setText(p.TextoUltimoError);
    // The empty label marks the first pass, so a count of 0 is written even if it equals the
    // remembered one.
    if (FErroresMostrados != p.FNumeroDeErroresProducidos || LblNumeroErrores->text().isEmpty()) {
        FErroresMostrados = p.FNumeroDeErroresProducidos;
        LblNumeroErrores->setText(QString::number(FErroresMostrados));
    }
    LblUltimoTiempo->setText(p.UltimoTiempo);
    LblTiempoTranscurrido->setText(p.TiempoTranscurrido);
    BtnSalir->setEnabled(p.SalirHabilitado);
    BtnDetener->setEnabled(p.DetenerHabilitado);
    // Done before the window is centred and shown, so that the centring uses the final height.
    if (p.FVerDetalles != FDetallesMostrados)
        AplicarDetalles();
    if (p.Visible && !isVisible()) {
        if (const QScreen* pantalla = screen())
            move(pantalla->availableGeometry().center() - rect().center());
        show();
    }
}

// Only passes the request on; the buttons change when the model reports its new state through
// Mostrar.
void TFrmInfoP50::BtnDetenerClick()
{
    FProgreso->DetenerProceso();
}

void TFrmInfoP50::BtnSalirClick()
{
    close();
}

void TFrmInfoP50::BtnVerDetallesClick()
{
    FProgreso->AlternarDetalles();
    // If AlternarDetalles emits Cambio, Mostrar has already applied the change. The test avoids a
    // second resize, which would shift the sizes twice.
    if (FProgreso->FVerDetalles != FDetallesMostrados)
        AplicarDetalles();
}

// The window and the statistics group grow or shrink by the two detail panels' heights;
// the buttons move with the window's bottom.
void TFrmInfoP50::AplicarDetalles()
{
    // Recorded first because the sign of delta follows it. The panels add up to 70 + 56 = 126, so
    // closing takes the window from 282 to 156 and the group from 154 to 28. Calling this without
    // a change of state would add or remove the 126 again.
    FDetallesMostrados = FProgreso->FVerDetalles;
    const int delta = (PnlDetalleErrores->height() + PnlDetalleTiempos->height())
                      * (FDetallesMostrados ? 1 : -1);
    PnlDetalleErrores->setVisible(FDetallesMostrados);
    PnlDetalleTiempos->setVisible(FDetallesMostrados);
    GrpEstadisticas->resize(GrpEstadisticas->width(), GrpEstadisticas->height() + delta);
    for (QPushButton* boton : {BtnDetener, BtnSalir, BtnVerDetalles})
        boton->move(boton->x(), boton->y() + delta);
    // The window has a fixed size, so the limits themselves must move; resize alone would be held
    // to the old height.
    setFixedSize(width(), height() + delta);
}
