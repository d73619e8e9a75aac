// What the clerk typed into the main window: kept across the view switch and a run,
// remembered from one start to the next; the date edits edit as edits do, and the calendar's
// start proposes the end of its month.
#include "support/VentanaPrueba.h"

#include "engine/DMgEngin.h"
#include "windows/UNmPemag.h"
#include "session/Ugnproce.h"
#include "data/SClientDataSet.h"
#include "ui/VxControles.h"
#include "ui/VxDBQbe.h"
#include "parameters/DNmGenmg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Fixture of the tests below, which share one pattern: fill in the window, take a snapshot with
// TomarValores, act on the window, and compare a second snapshot through Iguales.
class Valores : public VentanaPrincipalTest
{
protected:
    // A period, two definitions, two payroll boxes, accumulated data.
    void Escribir()
    {
        // The type comes before the dates, since choosing one can fill them in, as
        // SunatProponeElMesAnterior shows for type 3.
        ElegirTipo(0);
        Marcar({"1", "3"});
        Ventana().ChkNomNorm->setChecked(true);
        Ventana().ChkNomVaca->setChecked(true);
        Periodo("01/10/2026", "31/10/2026", "29/10/2026");
        Ventana().RGFuenteDatos->SetItemIndex(1);
        // SetItemIndex does not emit Click, so the handler a user's choice would run is called by
        // hand.
        Ventana().RGFuenteDatosClick();
    }
    static void Iguales(const TValoresVentana& a, const TValoresVentana& b)
    {
        // EXPECT rather than ASSERT, so that one differing value does not hide the others.
        EXPECT_EQ(a.Empresa, b.Empresa);
        EXPECT_EQ(a.Tipo, b.Tipo);
        EXPECT_EQ(a.Proceso, b.Proceso);
        EXPECT_EQ(a.Marcados, b.Marcados);
        EXPECT_EQ(a.Inicial, b.Inicial);
        EXPECT_EQ(a.Final, b.Final);
        EXPECT_EQ(a.Abono, b.Abono);
        EXPECT_EQ(a.Fuente, b.Fuente);
        EXPECT_EQ(a.Nominas, b.Nominas);
        EXPECT_EQ(a.Secuencia, b.Secuencia);
    }
    static void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& texto = {})
    {
        // Only the press is sent. sendEvent delivers it before returning and does not take
        // ownership, so the event can live on the stack.
        QKeyEvent pulsada(QEvent::KeyPress, tecla, mod, texto);
        QApplication::sendEvent(w, &pulsada);
    }
};

TEST_P(Valores, VerSeleccionYVolverAVerDatosLosConserva)
{
    Escribir();
    const TValoresVentana antes = Ventana().TomarValores();
    ASSERT_EQ(antes.Marcados, (QStringList{"1", "3"}));
    // One letter per payroll box: the two boxes ticked by Escribir give S in places 1 and 7, the
    // other six stay N.
    ASSERT_EQ(antes.Nominas, QStringLiteral("SNNNNNSN"));
    // The query made here takes the window to the selection view; the next call brings it back to
    // the data.
    SeleccionarTodos();
    Ventana().SpdBtnVerDatosClick();
    Iguales(Ventana().TomarValores(), antes);
    // The row the run reads says the same.
    SDataSet& fila = *DtmNmGenmg->QryNmPemag1;
    // The text 01/10/2026 must reach the field as 1 October: day first, not month.
    EXPECT_EQ(fila.FieldByName("fec_inic")->AsDateTime(), vx::EncodeDate(2026, 10, 1));
    EXPECT_EQ(fila.FieldByName("fec_fina")->AsDateTime(), vx::EncodeDate(2026, 10, 31));
    EXPECT_EQ(fila.FieldByName("nom_vaca")->AsString(), QStringLiteral("S"));
    // Item 1 of the radio group, set in Escribir, is stored as A.
    EXPECT_EQ(fila.FieldByName("fnt_data")->AsString(), QStringLiteral("A"));
}

TEST_P(Valores, UnaCorridaLosConserva)
{
    Escribir();
    Ventana().RGFuenteDatos->SetItemIndex(0);
    Ventana().RGFuenteDatosClick();
    Periodo("01/11/2026", "30/11/2026", "28/11/2026");
    // Taken after the last edit and before the query, so the comparison covers both the query and
    // the run.
    const TValoresVentana antes = Ventana().TomarValores();
    SeleccionarTodos();
    Ventana().BitBtnAceptaClick();
    // Without a file produced there was no real run, and equal values would prove nothing.
    ASSERT_FALSE(Ventana().UltimoResultado().Archivos.isEmpty());
    Iguales(Ventana().TomarValores(), antes);
}

TEST_P(Valores, SeRecuerdanDeUnInicioAlSiguiente)
{
    gStParEmp.clear(); // no company named by the session: the remembered one is chosen
    Escribir();
    Ventana().EdtSecEmpl->setText(QStringLiteral("41"));
    // setText does not emit editingFinished, so the signal that ends a user's edit is emitted by
    // hand.
    emit Ventana().EdtSecEmpl->editingFinished();
    const TValoresVentana antes = Ventana().TomarValores();
    ASSERT_EQ(antes.Empresa, QStringLiteral("1"));
    // The file must be absent here, or finding it after FormClose would not show that closing
    // wrote it.
    ASSERT_FALSE(QFile::exists(TFrmNmPemag::ArchivoValores()));
    Ventana().RecordarValores();   // a desk's window: nothing to bring back yet
    TCloseAction accion = caFree;
    Ventana().FormClose(nullptr, accion);
    ASSERT_TRUE(QFile::exists(TFrmNmPemag::ArchivoValores()));

    // The next start: a new window over the same root, at its defaults until it remembers.
    Ventana().FormCreate(nullptr);
    // Company 2 and type 3 move the window away from the snapshot (company 1, type 0), so equality
    // at the end can only come from RecordarValores.
    Ventana().SeleccionarEmpresa(QStringLiteral("2"));
    ElegirTipo(3);
    EXPECT_NE(Ventana().TomarValores().Empresa, antes.Empresa);
    Ventana().RecordarValores();
    Iguales(Ventana().TomarValores(), antes);
}

TEST_P(Valores, UnArchivoIlegibleNoRecuerdaNada)
{
    ElegirTipo(0);
    const TValoresVentana antes = Ventana().TomarValores();
    QFile f(TFrmNmPemag::ArchivoValores());
    // Opening a QFile for writing creates the file but not its folder.
    QDir().mkpath(QFileInfo(f).absolutePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 31/02/2026 is no calendar date, and XYZ has neither the letters nor the eight places of a
    // payroll mark. The window must keep what it had.
    f.write("[VNmPemag]\r\nTipo=9\r\nInicial=31/02/2026\r\nDefiniciones=999\r\nNominas=XYZ\r\n");
    // Closing flushes the text to disk before RecordarValores reads it.
    f.close();
    Ventana().RecordarValores();
    Iguales(Ventana().TomarValores(), antes);
}

TEST_P(Valores, SunatProponeElMesAnterior)
{
    ElegirTipo(3);
    const QDate hoy = QDate::currentDate();
    // Taking away the day of the month lands on the last day of the month before: 10/01/2027 less
    // 10 days is 31/12/2026. The year is therefore read from this date, not from today.
    const QDate anterior = hoy.addDays(-hoy.day());
    EXPECT_EQ(Ventana().EdtFecInic->text(), QDate(anterior.year(), anterior.month(), 1).toString("dd/MM/yyyy"));
    EXPECT_EQ(Ventana().EdtFecFina->text(), anterior.toString("dd/MM/yyyy"));
}

TEST_P(Valores, LaFechaSeEditaComoUnaEdicion)
{
    ElegirTipo(0);
    QLineEdit* e = Ventana().EdtFecInic;
    e->setText(QStringLiteral("01/11/2026"));
    e->deselect();
    // Control keys carry their control character as text, as a real keyboard sends them, so the
    // edit's filter of typed characters meets the same input.
    Tecla(e, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(e->selectedText(), QStringLiteral("01/11/2026"));
    Tecla(e, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("01/11/2026"));
    // A different date from the one copied, so that the paste can be told from the text already
    // there.
    QApplication::clipboard()->setText(QStringLiteral("15/12/2026"));
    // Copying left the whole text selected, so the paste replaces it instead of adding to it.
    Tecla(e, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(e->text(), QStringLiteral("15/12/2026"));
    // Typed over a selection: the digits replace it, a letter is still dropped.
    Tecla(e, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    Tecla(e, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    Tecla(e, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    Tecla(e, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    EXPECT_EQ(e->text(), QStringLiteral("02"));
}

TEST_P(Valores, ElCalendarioDelInicioPoneElFinDeSuMes)
{
    struct Caso
    {
        QDate elegida;
        const char* final;
    };
    // Before, inside and after the period in force (which ends 30/11/2026).
    const Caso casos[] = {{QDate(2026, 10, 1), "31/10/2026"},
                          {QDate(2026, 11, 15), "30/11/2026"},
                          {QDate(2027, 2, 1), "28/02/2027"}};
    ElegirTipo(0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.final);
        // Set again for each case, because the one before moved both dates.
        Periodo("01/11/2026", "30/11/2026", "28/11/2026");
        // Answers for the calendar: TVxFecha::Click asks for a dialog of this kind and, on mrOk,
        // reads the date back from "fecha".
        Ui().dialogAnswers.insert(QStringLiteral("TVxFecha"), [&](const vx::UiRequest&, QVariantMap& datos) {
            datos.insert(QStringLiteral("fecha"), c.elegida);
            return int(vx::mrOk);
        });
        Ui().asked.clear();
        Ventana().VxFecInic->Click();
        // 01/02/2027 lies after the old end, 30/11/2026, so a check made between changing the
        // start and the end would see a period the wrong way round. No message may come of it.
        EXPECT_TRUE(Ui().messageTexts().isEmpty()) << Ui().messageTexts().join('|').toStdString();
        EXPECT_EQ(Ventana().EdtFecInic->text(), c.elegida.toString("dd/MM/yyyy"));
        EXPECT_EQ(Ventana().EdtFecFina->text(), QString::fromLatin1(c.final));
        // The date the window keeps must agree with the text it shows.
        EXPECT_EQ(Ventana().FDtFechaFinal, vx::FromQDate(QDate::fromString(QString::fromLatin1(c.final), "dd/MM/yyyy")));
    }
}

TEST_P(Valores, AceptarSinConsultaTomaLaSeleccionDelTipo)
{
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "28/11/2026");
    // Before any query, Accept is disabled and its tooltip tells the clerk what to do first.
    EXPECT_FALSE(Ventana().BitBtnAcepta->isEnabled());
    EXPECT_TRUE(Ventana().BitBtnAcepta->toolTip().startsWith(QStringLiteral("Consulte la selección de empleados")));
    Ventana().SpdBtnVerSeleccionClick();   // no query made
    EXPECT_TRUE(Ventana().BitBtnAcepta->toolTip().isEmpty());
    // With no query made, the handler has to open the employees' dataset itself, which the next
    // line checks.
    Ventana().BitBtnAceptaClick();
    ASSERT_TRUE(DtmNmGenmg->QryEmpleados->Active());
    ASSERT_EQ(Ventana().UltimoResultado().Archivos.size(), 1);
    // A copy, because the second run below gives UltimoResultado new contents.
    const TArchivoCorrida solo = Ventana().UltimoResultado().Archivos.first();
    EXPECT_GT(solo.Seleccionados, 0);
    // The same as a query made with no condition.
    SeleccionarTodos();
    Ventana().BitBtnAceptaClick();
    ASSERT_EQ(Ventana().UltimoResultado().Archivos.size(), 1);
    EXPECT_EQ(Ventana().UltimoResultado().Archivos.first().Seleccionados, solo.Seleccionados);
    EXPECT_EQ(Ventana().UltimoResultado().Archivos.first().Lineas, solo.Lineas);
}

// TEST_P bodies run only through an instantiation; this one repeats them for the engines the macro
// lists.
VX_INSTANTIATE_ENGINES(Valores);

} // namespace
