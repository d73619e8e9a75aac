// The main window rendered offscreen after a run: a picture a person can look at.
// With VX_IMAGEN_VENTANA set, the picture is also written to that path (docs/main-window.png).
#include "support/VentanaPrueba.h"

#include "windows/UNmPemag.h"
#include "ui/VxDBQbe.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QSet>

namespace {

using ImagenVentana = VentanaPrincipalTest;

TEST_P(ImagenVentana, LaVentanaConSuSeleccionSeDibujaEntera)
{
    ElegirTipo(0);
    Marcar({"1", "3"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "28/11/2026");
    SeleccionarTodos();
    // A finished run, its summary under the grid, at a laptop's screen size.
    Ventana().BitBtnAceptaClick();
    ASSERT_TRUE(Ventana().GrpResumen->isVisibleTo(&Ventana()));
    Ventana().resize(1280, 800);
    Ventana().show();
    const QImage imagen = Ventana().grab().toImage();
    ASSERT_EQ(imagen.size(), Ventana().size());
    QSet<QRgb> colores;
    for (int y = 0; y < imagen.height(); y += 7)
        for (int x = 0; x < imagen.width(); x += 7)
            colores.insert(imagen.pixel(x, y));
    EXPECT_GT(colores.size(), 8); // text, frames, the grid's tint: not a blank surface
    const QString destino = qEnvironmentVariable("VX_IMAGEN_VENTANA");
    if (!destino.isEmpty() && GetParam() == vx::test::Engine::SQLite) {
        EXPECT_TRUE(imagen.save(destino, "PNG")) << destino.toStdString();
    }
}

VX_INSTANTIATE_ENGINES(ImagenVentana);

} // namespace
