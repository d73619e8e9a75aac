// The windows on the smallest screen the product supports: the main window and every window
// it opens, at 1024x768 offscreen, with each control inside its window and given the room it
// asks for.
#include "support/VentanaPrueba.h"

#include "windows/UNmPemag.h"
#include "ui/VxControles.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include "ui/VxVentanas.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Adds nothing to its base: it gives these tests a suite name of their own, which the engines are
// instantiated for.
class Ventanas : public VentanaPrincipalTest
{
};

TEST_P(Ventanas, CadaVentanaCabeEn1024x768)
{
    // The check returns one text per problem, so an empty list means that everything fits, and a
    // failure prints the list.
    const QStringList principal = vx::ComprobarVentana(Ventana(), vx::kPantallaMinima);
    EXPECT_TRUE(principal.isEmpty()) << principal.join(QLatin1Char('\n')).toStdString();
    const QStringList otras = Ventana().ComprobarVentanas(vx::kPantallaMinima);
    EXPECT_TRUE(otras.isEmpty()) << otras.join(QLatin1Char('\n')).toStdString();
    // After a run too, with its summary under the grid.
    ElegirTipo(0);
    Marcar({"1", "3"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "28/11/2026");
    SeleccionarTodos();
    Ventana().BitBtnAceptaClick();
    // isVisibleTo asks whether the summary would show if the window did, so it works with the
    // window hidden. A hidden summary would make the check that follows a repeat of the first.
    ASSERT_TRUE(Ventana().GrpResumen->isVisibleTo(&Ventana()));
    const QStringList despues = vx::ComprobarVentana(Ventana(), vx::kPantallaMinima);
    EXPECT_TRUE(despues.isEmpty()) << despues.join(QLatin1Char('\n')).toStdString();
}

TEST_P(Ventanas, UnaPantallaPequenaNombraLasVentanasQueNoCaben)
{
    // The counterpart of the test above: a size far below 1024x768 must yield problems, or an
    // empty list there would mean nothing.
    const QStringList otras = Ventana().ComprobarVentanas(QSize(560, 420));
    ASSERT_FALSE(otras.isEmpty());
    EXPECT_TRUE(otras.filter(QStringLiteral("Definiciones de Magnéticos: ")).size() > 0)
        << otras.join(QLatin1Char('\n')).toStdString();
}

// The employee grid speaks words, and its columns are as wide as the rows in view.
TEST_P(Ventanas, LaGrillaDeEmpleadosTieneTitulosEnPalabrasYAnchosQueCaben)
{
    // The grid fits its columns to their contents only while visible, so the window is shown
    // before the query fills it.
    Ventana().resize(vx::kPantallaMinima);
    Ventana().show();
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "28/11/2026");
    SeleccionarTodos();
    // Lets the pending layout and paint events run before the widths are read.
    QApplication::processEvents();
    QAbstractItemModel* modelo = Ventana().DBGrdSeleccion->model();
    // With no rows the width loop below would pass without comparing anything.
    ASSERT_GT(modelo->rowCount(), 0);
    const QFontMetrics medida(Ventana().DBGrdSeleccion->font());
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const QString titulo = modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_FALSE(titulo.contains(QLatin1Char('_'))) << titulo.toStdString();
        // A name such as fec_inic equals its own lower case; a title with a capital does not.
        EXPECT_NE(titulo, titulo.toLower()) << titulo.toStdString(); // a word, not a column name
        const int ancho = Ventana().DBGrdSeleccion->columnWidth(c);
        // Ten rows at most, because the grid measures the rows in view and a longer text further
        // down may be cut.
        for (int f = 0; f < std::min(modelo->rowCount(), 10); ++f) {
            const QString texto = modelo->index(f, c).data().toString();
            EXPECT_GE(ancho, medida.horizontalAdvance(texto)) << titulo.toStdString() << ": " << texto.toStdString();
        }
    }
}

TEST_P(Ventanas, UnaBaseSinEmpresasDiceComoEmpezar)
{
    EXPECT_FALSE(Ventana().LblGuia->isVisibleTo(&Ventana()));
    // The open window has already filled its company list, so FormCreate must run again to find
    // the table empty.
    Server().Execute("DELETE FROM GN_EMPRE");
    Ventana().FormCreate(nullptr);
    ASSERT_TRUE(Ventana().LblGuia->isVisibleTo(&Ventana()));
    for (const char* texto : {"empresa de demostración", "init-db --demo", "catálogo de definiciones"})
        EXPECT_TRUE(Ventana().LblGuia->text().contains(QString::fromUtf8(texto))) << texto;
}

VX_INSTANTIATE_ENGINES(Ventanas);

// A plain TEST: it builds its own small window and needs no database engine.
TEST(ComprobarVentana, NombraLaVentanaQueNoCabeYElControlQueElLayoutAprieta)
{
    struct Caso
    {
        int anchoEtiqueta;     // minimum width of the label
        int altoBoton;         // fixed-by-hand height of the button (no layout over it)
        QStringList esperados; // what the check names
    };
    // The first case is the sound window and expects no text. In the second, a label 1500 wide
    // pushes the window past 1024. In the third, a button 4 high gets less room than it asks for.
    const QList<Caso> casos = {
        {0, 40, {}},
        {1500, 40, {QStringLiteral("Prueba: la ventana pide")}},
        {0, 4, {QStringLiteral("Prueba: BtnAceptar (QPushButton)")}},
    };
    for (const Caso& caso : casos) {
        // Built anew for each case; the widgets made with new below are its children and go with
        // it.
        QWidget ventana;
        ventana.setWindowTitle(QStringLiteral("Prueba"));
        auto* lyt = new QVBoxLayout(&ventana);
        auto* etiqueta = new QLabel(QStringLiteral("una etiqueta"), &ventana);
        etiqueta->setObjectName(QStringLiteral("LblAncha"));
        etiqueta->setMinimumWidth(caso.anchoEtiqueta);
        lyt->addWidget(etiqueta);
        auto* panel = new QWidget(&ventana);
        // Large enough for the 120x40 button of the first case, so that one is not reported as
        // outside its parent.
        panel->setMinimumSize(140, 40);
        lyt->addWidget(panel);
        auto* boton = new QPushButton(QStringLiteral("Aceptar"), panel);
        boton->setObjectName(QStringLiteral("BtnAceptar"));
        // The panel has no layout, so this size stands and the check sees it as given.
        boton->setGeometry(0, 0, 120, caso.altoBoton);
        const QStringList cortados = vx::ComprobarVentana(ventana);
        const QString texto = cortados.join(QLatin1Char('\n'));
        // The count is compared too, so a control named without cause fails the case.
        EXPECT_EQ(cortados.size(), caso.esperados.size()) << caso.anchoEtiqueta << " " << texto.toStdString();
        for (const QString& esperado : caso.esperados)
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << " in " << texto.toStdString();
    }
}

} // namespace
