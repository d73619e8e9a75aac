// The end of a run in the main window: the summary's rows say what the run's result says
// (and what is on disk), the progress window stays open with every item counted and its
// bar green or red, and "Abrir carpeta" opens the folder of the files.
#include "support/VentanaPrueba.h"

#include "engine/DMgEngin.h"
#include "windows/UINFOP50.h"
#include "windows/UNmPemag.h"
#include "parameters/DNmGenmg.h"
#include "ui/VxControles.h"
#include "ui/VxDBQbe.h"
#include "library/UGnLibre.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

class Resumen : public VentanaPrincipalTest
{
protected:
    // The order matters: Marcar looks the codes up in the list of the kind shown, so the kind, and
    // for SUNAT its process, come first. With no employees given, the query runs without a
    // condition and takes everyone.
    void Correr(int tipo, const QStringList& codigos, const QList<QVariant>& empleados = {})
    {
        ElegirTipo(tipo);
        if (tipo == 3) {
            Ventana().RdGrpProcesoSunat->SetItemIndex(1);
            Ventana().RdGrpProcesoSunatClick();
        }
        Marcar(codigos);
        if (tipo != 3)
            Ventana().ChkNomNorm->setChecked(true);
        Periodo("01/11/2026", "30/11/2026", "28/11/2026");
        Ventana().SpdBtnVerSeleccionClick();
        // Set between opening the selection and running the query, so the run gets only these
        // people: {41520367, 42687105} becomes cod_empl IN those two.
        if (!empleados.isEmpty())
            Ventana().VXDBQbe1->SetCondiciones({{"cod_empl", "IN", QVariantList(empleados)}});
        Ventana().VXDBQbe1->Ejecutar();
        Ventana().BitBtnAceptaClick();
    }
    // Counts CRLF pairs, so a last line without its ending would not be counted. A file that
    // cannot be opened gives -1, which cannot be mistaken for an empty file's 0.
    static int LineasEnDisco(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("\r\n")) : -1;
    }
};

TEST_P(Resumen, LasFilasDicenLoQueLaCorridaEscribio)
{
    // A definition with faulty employees and one without detail rows, beside a clean one.
    Correr(0, {"1", "3", "7"});
    const TResultadoCorrida& r = Ventana().UltimoResultado();
    ASSERT_EQ(r.Archivos.size(), 3);
    // Rows come in two blocks: one per file, in the order of Archivos, then one per observation.
    // That is why index i below serves both lists, and why the observation rows are compared only
    // against the grid.
    const QList<QStringList> filas = TFrmNmPemag::FilasResumen(r);
    ASSERT_EQ(filas.size(), r.Archivos.size() + r.Observaciones.size());
    bool algunoEscrito = false;
    for (int i = 0; i < r.Archivos.size(); ++i) {
        const TArchivoCorrida& a = r.Archivos.at(i);
        const QStringList& f = filas.at(i);
        SCOPED_TRACE(a.Nombre.toStdString());
        EXPECT_EQ(f.at(0), a.Nombre);
        if (a.Producido) {
            algunoEscrito = true;
            EXPECT_EQ(f.at(1), a.Ruta);
            EXPECT_EQ(f.at(2).toInt(), LineasEnDisco(f.at(1)));
            // Included over selected: 25 written out of 27 chosen reads "25 de 27".
            EXPECT_EQ(f.at(3), QStringLiteral("%1 de %2").arg(a.Incluidos.size()).arg(a.Seleccionados));
            EXPECT_TRUE(f.at(4).startsWith(QStringLiteral("Escrito"))) << f.at(4).toStdString();
            // Checked both ways: the state mentions missing employees when the result has some,
            // and must not mention them when it has none.
            EXPECT_EQ(f.at(4).contains(QStringLiteral("faltan")), FaltanEmpleados(a));
        } else {
            // The row leaves the path blank although the result still holds the one the file would
            // have had; that path is used to check that nothing was left on disk.
            EXPECT_TRUE(f.at(1).isEmpty());
            EXPECT_FALSE(QFileInfo::exists(a.Ruta)) << a.Ruta.toStdString();
            EXPECT_EQ(f.at(4), QStringLiteral("No producido: ") + a.Motivo);
        }
    }
    // Without this, a run that produced no file at all would pass the loop through its other
    // branch alone.
    EXPECT_TRUE(algunoEscrito);
    // What the window shows is those rows and the counts.
    ASSERT_TRUE(Ventana().GrpResumen->isVisibleTo(&Ventana()));
    // Has to stop the test on a mismatch: item() returns null for a row that does not exist, and
    // the loop below dereferences it.
    ASSERT_EQ(Ventana().GrdResumen->rowCount(), filas.size());
    for (int i = 0; i < filas.size(); ++i)
        for (int c = 0; c < filas.at(i).size(); ++c)
            EXPECT_EQ(Ventana().GrdResumen->item(i, c)->text(), filas.at(i).at(c)) << i << "," << c;
    EXPECT_EQ(Ventana().LblResumen->text(), TFrmNmPemag::TextoResumen(r));
    EXPECT_EQ(Ventana().BtnVerErrores->isEnabled(), r.HuboErrores());
}

TEST_P(Resumen, ElProgresoQuedaAbiertoConTodoContadoYSuColor)
{
    // One run to make and the people it covers. The codes of the SUNAT case are left empty here,
    // because they are read from the window once its list is filled.
    struct Caso
    {
        const char* nombre;
        int tipo;
        QStringList codigos;
        QList<QVariant> empleados;   // empty: all of the selection
    };
    const QList<Caso> casos = {
        {"banco limpio", 0, {"1"}, {41520367, 42687105}},
        {"banco con empleados fallidos", 0, {"1", "7"}, {}},
        {"PLAME entero", 3, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QStringList codigos = c.codigos;
        if (c.tipo == 3) {
            // The list of codes depends on the kind and the process, so both are chosen before it
            // is copied. Correr then chooses them again and ticks every code copied.
            ElegirTipo(3);
            Ventana().RdGrpProcesoSunat->SetItemIndex(1);
            Ventana().RdGrpProcesoSunatClick();
            codigos = *Ventana().FListCode;
        }
        // Accepts the SUNAT parameters dialog with its data untouched, so the run goes on with the
        // values it was offered.
        Ui().dialogAnswers[QStringLiteral("TFrmParametrosSunat")] = [](const vx::UiRequest&, QVariantMap&) {
            return int(vx::mrOk);
        };
        Correr(c.tipo, codigos, c.empleados);
        // After a run the window no longer holds a progress form as the current one; the form that
        // stayed open is reached through FrmInfoTerminado.
        EXPECT_EQ(Ventana().FrmInfoP50, nullptr);
        TFrmInfoP50* progreso = Ventana().FrmInfoTerminado();
        ASSERT_NE(progreso, nullptr);
        const TProgreso& p = progreso->Progreso();
        EXPECT_TRUE(p.SalirHabilitado);
        EXPECT_FALSE(p.DetenerHabilitado);
        EXPECT_EQ(p.FItemActual, p.FItemsAProcesar);
        EXPECT_EQ(p.BarraPosicion, p.BarraMaximo);
        // A SUNAT run counts one item per code ticked, so the total is known beforehand; for the
        // bank cases only the match between done and total is checked.
        if (c.tipo == 3)
            EXPECT_EQ(p.FItemsAProcesar, codigos.size());
        // Success needs both a result without errors and a disabled errors button. The check on
        // the button further down therefore still has something to prove: if the result had errors
        // and the button stayed off, exito would be false and that check would fail.
        const bool exito = !Ventana().UltimoResultado().HuboErrores()
                           && !Ventana().BtnErrores->isEnabled();
        EXPECT_EQ(p.ColorBarra, exito ? (TColorBarra{0, 255, 0}) : (TColorBarra{255, 0, 0}));
        EXPECT_EQ(Ventana().BtnErrores->isEnabled(), !exito);
        // Closed by the user, or replaced by the next run's window.
        progreso->BtnSalirClick();
    }
}

TEST_P(Resumen, AbrirCarpetaAbreLaDeLosArchivos)
{
    Correr(0, {"1"});
    QStringList abiertas;
    // Replaces the step that opens the folder, so no file manager starts during the test;
    // returning true reports that it opened.
    Ventana().AbrirCarpeta = [&](const QString& carpeta) {
        abiertas << carpeta;
        return true;
    };
    Ventana().AbrirCarpetaClick();
    ASSERT_EQ(abiertas.size(), 1);
    // Checked before the paths are compared, because only a produced file shows that its folder
    // was really written to.
    ASSERT_TRUE(Ventana().UltimoResultado().Archivos.first().Producido);
    EXPECT_EQ(abiertas.first(), QFileInfo(Ventana().UltimoResultado().Archivos.first().Ruta).absolutePath());
    EXPECT_TRUE(QFileInfo(abiertas.first()).isDir());
}

VX_INSTANTIATE_ENGINES(Resumen);

} // namespace
