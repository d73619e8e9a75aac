// Closing and helping from the keyboard: the definition editor asks before unsaved changes
// go on every way it can close; F1 shows the shipped help page, "Acerca de" names the
// version, the database and the root.
#include "support/VentanaPrueba.h"

#include "windows/UDefMagneticos.h"
#include "windows/UNmPemag.h"
#include "session/Ugnproce.h"
#include "runtime/VxPaths.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>

namespace {

// The answer the current case gives to the question (the main window stays open on a No).
bool gConservaCambios = false;

class Teclado : public VentanaPrincipalTest
{
protected:
    // The editor is looked up among the main window's children after the menu action runs, so the
    // result is null if none was opened.
    TFrmDefMagneticos* AbrirEditor()
    {
        Ventana().findChild<QAction*>(QStringLiteral("MnuDefinicionesMagneticos"))->trigger();
        return Ventana().findChild<TFrmDefMagneticos*>();
    }
    QAction* Accion(const char* nombre) { return Ventana().findChild<QAction*>(QString::fromLatin1(nombre)); }
};

// Each way of closing is tried with a No and then a Yes: the first must leave the editor open with
// its changes, the second must destroy it.
TEST_P(Teclado, CerrarElEditorConCambiosPreguntaPorCadaCamino)
{
    struct Camino
    {
        const char* nombre;
        std::function<void(TFrmNmPemag&, TFrmDefMagneticos&)> cerrar;
    };
    const QList<Camino> caminos = {
        {"botón de la ventana o Alt+F4", [](TFrmNmPemag&, TFrmDefMagneticos& e) { e.close(); }},
        {"Escape",
         [](TFrmNmPemag&, TFrmDefMagneticos& e) {
             // The shortcut's signal is emitted directly, so the case needs no keyboard focus. If
             // the editor had no Escape shortcut nothing would close, and the count of questions
             // below would fail.
             for (QShortcut* atajo : e.findChildren<QShortcut*>())
                 if (atajo->key() == QKeySequence(Qt::Key_Escape))
                     emit atajo->activated();
         }},
        {"Salir", [](TFrmNmPemag& v, TFrmDefMagneticos&) { v.CerrarEditores(); }},
        // Last: once it goes ahead the main window is closed.
        {"cierre de la ventana principal",
         [](TFrmNmPemag& v, TFrmDefMagneticos&) {
             // Starts as something other than caNone, so a caNone afterwards can only have been
             // set by FormClose, to refuse closing.
             TCloseAction accion = caHide;
             v.FormClose(&v, accion);
             EXPECT_EQ(accion == caNone, gConservaCambios);
         }},
    };
    for (const Camino& c : caminos) {
        // Keeping comes first, so the last case closes the main window only in its final round.
        for (const bool descartar : {false, true}) {
            gConservaCambios = !descartar;
            SCOPED_TRACE(std::string(c.nombre) + (descartar ? ", descartando" : ", conservando"));
            // The pointer turns null when the editor is destroyed, which is how the test tells a
            // closed editor from one that was kept.
            QPointer<TFrmDefMagneticos> editor = AbrirEditor();
            ASSERT_TRUE(editor);
            editor->show();
            editor->AsignarCabecera(QStringLiteral("NOM_MAGN"), QStringLiteral("CAMBIADA"));
            ASSERT_TRUE(editor->HayCambios());
            Ui().asked.clear();
            Ui().messageAnswers = {descartar ? int(vx::mrYes) : int(vx::mrNo)};
            c.cerrar(Ventana(), *editor);
            // Deferred deletions wait for an event loop and the test runs none. Without this call
            // an editor that had been closed would still exist, and the null check would fail.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Exactly one question: a path that closes without asking fails here, and so does one
            // that asks twice.
            ASSERT_EQ(Ui().messageTexts().size(), 1);
            EXPECT_TRUE(Ui().messageTexts().first().contains(QStringLiteral("cambios sin guardar")));
            EXPECT_EQ(editor.isNull(), descartar);
            if (editor) {
                EXPECT_TRUE(editor->isVisible());
                EXPECT_TRUE(editor->HayCambios());
                // The changes are dropped and the editor deleted by hand, so that the next round's
                // search among the children cannot find this one, already modified.
                editor->DescartarClick();
                delete editor.data();
            }
        }
    }
}

TEST_P(Teclado, SinCambiosElEditorSeCierraSinPreguntar)
{
    QPointer<TFrmDefMagneticos> editor = AbrirEditor();
    ASSERT_TRUE(editor);
    editor->show();
    Ui().asked.clear();
    // No answer is scripted, since no question is expected; the empty list of requests below
    // proves that none was made.
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Ui().asked.isEmpty());
    EXPECT_TRUE(editor.isNull());
}

TEST_P(Teclado, F1MuestraLaAyudaDelProducto)
{
    QAction* ayuda = Accion("MnuAyuda");
    ASSERT_NE(ayuda, nullptr);
    EXPECT_EQ(ayuda->shortcut(), QKeySequence(QKeySequence::HelpContents));
    Ui().asked.clear();
    // Triggers the action itself, with the key binding checked separately above, so no window
    // needs the focus.
    ayuda->trigger();
    ASSERT_EQ(Ui().asked.size(), 1);
    EXPECT_EQ(Ui().asked.first().kind, QStringLiteral("Ayuda"));
    const QString html = Ui().asked.first().data.value(QStringLiteral("html")).toString();
    for (const char* tema : {"BANCOS", "CTS", "AFP.Net", "SUNAT", "Ruda/nm/wrk", "Códigos de salida"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(tema))) << tema;
    // The exit codes are sought as whole table cells, because a bare digit could turn up anywhere
    // in the page.
    for (const char* codigo : {"<td>0</td>", "<td>1</td>", "<td>2</td>", "<td>3</td>"})
        EXPECT_TRUE(html.contains(QString::fromLatin1(codigo))) << codigo;
}

TEST_P(Teclado, AcercaDeNombraVersionBaseYCarpeta)
{
    Ui().asked.clear();
    Accion("MnuAcercaDe")->trigger();
    ASSERT_EQ(Ui().messageTexts().size(), 1);
    const QString texto = Ui().messageTexts().first();
    EXPECT_TRUE(texto.contains(QStringLiteral("Versión ")));
    EXPECT_TRUE(texto.contains(vx::RootFolder())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(Server().Address())) << texto.toStdString();
    // Every text contains the empty string, so an empty address would make the check above pass
    // without proving anything.
    EXPECT_FALSE(Server().Address().isEmpty());
}

VX_INSTANTIATE_ENGINES(Teclado);

} // namespace
