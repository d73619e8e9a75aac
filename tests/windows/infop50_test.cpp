// The progress window follows its model and its buttons act on it.
#include "windows/UINFOP50.h"

#include "support/AplicacionPrueba.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// A clock that moves only when the test says so.
struct Reloj
{
    vx::TDateTime ahora = 46000.0;
};

// The model keeps a reference to the clock, not a copy. The Reloj must therefore outlive the
// window that owns the model, which is why the tests declare it first.
std::unique_ptr<TProgreso> ModeloCon(Reloj& reloj)
{
    return std::make_unique<TProgreso>(nullptr, [&reloj] { return reloj.ahora; });
}

TEST(FrmInfoP50, MuestraElItemElTotalYLosCaptionsDelModelo)
{
    Reloj reloj;
    TFrmInfoP50 ventana(nullptr, ModeloCon(reloj));
    ventana.Progreso().Inicializar(10, true);
    ventana.Progreso().EmpleadoActual(QStringLiteral("PEREZ JUAN"), 4512.0);
    ventana.Progreso().MensajeDelProceso(QStringLiteral("Procesando"));

    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Información del Proceso"));
    // The code arrives as a double and is shown without decimals, three spaces after the name.
    EXPECT_EQ(ventana.LblItem->text(), QStringLiteral("PEREZ JUAN   4512"));
    // The expected text is asked of the model, so this checks that the label follows it and leaves
    // the wording to the model.
    EXPECT_EQ(ventana.LblNumeroItem->text(), ventana.Progreso().TextoItem());
    EXPECT_EQ(ventana.PrgBarra->maximum(), 10);
    EXPECT_EQ(ventana.LblMensaje->text(), QStringLiteral("Procesando"));
    EXPECT_TRUE(ventana.isVisible()); // Inicializar shows it, not modal
    EXPECT_FALSE(ventana.isModal());
    EXPECT_FALSE(ventana.BtnSalir->isEnabled());
    EXPECT_TRUE(ventana.BtnDetener->isEnabled());
}

TEST(FrmInfoP50, LaBarraTomaElColorDelModelo)
{
    Reloj reloj;
    TFrmInfoP50 ventana(nullptr, ModeloCon(reloj));
    ventana.Progreso().Inicializar(10, true);
    // An item is named and then finished, and the bar moves on the finish: five of ten items leave
    // it at 5.
    for (int i = 0; i < 5; ++i) {
        ventana.Progreso().NombreItemActual(QStringLiteral("item"));
        ventana.Progreso().ItemActualTerminado();
    }
    EXPECT_EQ(ventana.PrgBarra->value(), 5);
    const TColorBarra color = ventana.Progreso().ColorBarra;
    // The style sheet is searched for the colour as plain text, so it must be written without
    // spaces after the commas.
    EXPECT_TRUE(ventana.PrgBarra->styleSheet().contains(
        QStringLiteral("rgb(%1,%2,%3)").arg(color.Rojo).arg(color.Verde).arg(color.Azul)));
}

TEST(FrmInfoP50, DetenerPideParaYSalirQuedaParaElFinal)
{
    Reloj reloj;
    TFrmInfoP50 ventana(nullptr, ModeloCon(reloj));
    ventana.Progreso().Inicializar(3, true);
    ventana.BtnDetenerClick();
    EXPECT_FALSE(ventana.Progreso().ContinuarProceso());
    EXPECT_EQ(ventana.LblMensaje->text(), QStringLiteral("DETENIENDO EL PROCESO..."));

    // Finishing swaps the two buttons but keeps the stopping message, so the user can still read
    // why the run ended.
    ventana.Progreso().Finalizar();
    EXPECT_EQ(ventana.LblMensaje->text(), QStringLiteral("DETENIENDO EL PROCESO..."));
    EXPECT_TRUE(ventana.BtnSalir->isEnabled());
    EXPECT_FALSE(ventana.BtnDetener->isEnabled());

    ventana.BtnSalirClick();
    EXPECT_FALSE(ventana.isVisible());
}

TEST(FrmInfoP50, VerDetallesEncogeYAgrandaPorLosDosPaneles)
{
    Reloj reloj;
    TFrmInfoP50 ventana(nullptr, ModeloCon(reloj));
    const int altoVentana = ventana.height();
    const int altoGrupo = ventana.GrpEstadisticas->height();
    // The heights are taken before anything is hidden, because the window and the group must each
    // shrink by the sum of both panels and later return to these exact values.
    const int paneles = ventana.PnlDetalleErrores->height() + ventana.PnlDetalleTiempos->height();

    ventana.BtnVerDetallesClick();
    EXPECT_FALSE(ventana.Progreso().FVerDetalles);
    EXPECT_EQ(ventana.height(), altoVentana - paneles);
    EXPECT_EQ(ventana.GrpEstadisticas->height(), altoGrupo - paneles);
    // This window was never shown, so isVisible would be false in any case. isHidden tells whether
    // the panel itself was hidden.
    EXPECT_TRUE(ventana.PnlDetalleErrores->isHidden());

    ventana.BtnVerDetallesClick();
    EXPECT_EQ(ventana.height(), altoVentana);
    EXPECT_EQ(ventana.GrpEstadisticas->height(), altoGrupo);
    EXPECT_FALSE(ventana.PnlDetalleTiempos->isHidden());
}

TEST(FrmInfoP50, ErroresCuentanSoloConTexto)
{
    Reloj reloj;
    TFrmInfoP50 ventana(nullptr, ModeloCon(reloj));
    ventana.Progreso().Inicializar(2, true);
    ventana.Progreso().NombreItemActual(QStringLiteral("AURORA"));
    ventana.Progreso().UltimoError(QStringLiteral("Sin cuenta"));
    // An empty error leaves the counter at 1 but still replaces the last text, so the label ends
    // up blank.
    ventana.Progreso().UltimoError(QString());
    EXPECT_EQ(ventana.LblNumeroErrores->text(), QStringLiteral("1"));
    EXPECT_EQ(ventana.LblUltimoError->text(), QString());
}

} // namespace
