// The date format dialog: loads the saved fields into its controls, rebuilds the example on
// every change, saves on OK only; the library's server-date text then uses the saved format.

#include "windows/UFmtFech.h"

#include "runtime/VxRuntime.h"
#include "ui/VxControles.h"
#include "library/UGnLibre_Utilidades.h"
#include "support/AplicacionPrueba.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

namespace {

// Thursday 5 March 2026.
constexpr vx::TDateTime kHoy = 46086;

// Each test gets its own empty temporary root and a fixed clock, so no texts file exists until a
// test saves one and the expected examples can be written out as 5 March 2026.
class FrmFmtFechaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_raiz.isValid());
        vx::SetRootFolder(m_raiz.path());
        // The 0.4 is a fraction of a day, 09:36, so the dialog sees a moment with a time part and
        // its example must still show the date alone.
        vx::SetClock([] { return kHoy + 0.4; });
    }
    void TearDown() override
    {
        // The clock and the root are set through free functions and would outlive the test. They
        // are put back here, before m_raiz is destroyed and its folder removed.
        vx::SetClock(nullptr);
        vx::SetRootFolder(QString());
    }
    QString RutaTextos() const { return vx::MapPath(vx::suite::TextsFile()); }
    QByteArray BytesTextos() const
    {
        // A file that cannot be opened reads as an empty array, so a content check fails normally
        // instead of stopping the test.
        QFile archivo(RutaTextos());
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    SeamGuionado m_seam;
    QTemporaryDir m_raiz;
};

// A user's click on a radio item (through the group's own signal).
void Elegir(TVxRadioGroup* grupo, int indice)
{
    // The index counts the radio buttons in the order findChildren returns them, which must be the
    // order of the items. An index beyond the last button breaks at().
    grupo->findChildren<QRadioButton*>().at(indice)->click();
}

TEST_F(FrmFmtFechaTest, CargaLosCamposGuardadosEnLosControles)
{
    TFormatoFecha guardado;
    guardado.ImprimirMes = false;
    guardado.Orden = QStringLiteral("MAD");
    guardado.FormatoDia = QStringLiteral("dddd");
    guardado.FormatoMes = QStringLiteral("mmm");
    guardado.FormatoAno = QStringLiteral("yyyy");
    guardado.PrimerSeparador = QStringLiteral(".");
    guardado.SegundoSeparador = QString();
    // The save has to come before the dialog is built, because the constructor is what loads the
    // controls.
    guardado.Escribir();

    TFrmFmtFecha dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Generador de Formatos de Fecha"));
    EXPECT_EQ(dialogo.RgAnos->Items().at(1), QStringLiteral("Cuatro Cifras (1901 - 2026)"));
    EXPECT_TRUE(dialogo.ChkDia->isChecked());
    EXPECT_FALSE(dialogo.ChkMes->isChecked());
    EXPECT_TRUE(dialogo.ChkAno->isChecked());
    EXPECT_EQ(dialogo.RgOrden->ItemIndex(), 3);
    EXPECT_EQ(dialogo.RgDias->ItemIndex(), 3);
    EXPECT_EQ(dialogo.RgMeses->ItemIndex(), 2);
    EXPECT_EQ(dialogo.RgAnos->ItemIndex(), 1);
    // A point is not among the fixed separators, so the group falls on esOtro and the text goes to
    // the edit box. The empty second separator maps to esNinguno, with its box disabled.
    EXPECT_EQ(dialogo.RgPrimerSeparador->ItemIndex(), int(esOtro));
    EXPECT_EQ(dialogo.EdtPrimerSeparador->text(), QStringLiteral("."));
    EXPECT_TRUE(dialogo.EdtPrimerSeparador->isEnabled());
    EXPECT_EQ(dialogo.RgSegundoSeparador->ItemIndex(), int(esNinguno));
    EXPECT_FALSE(dialogo.EdtSegundoSeparador->isEnabled());
    EXPECT_TRUE(dialogo.EdtEjemplo->isReadOnly());
    // MAD without the month leaves year and day. One separator goes with the missing part and the
    // first one, the point, joins the two that remain: 2026, then jueves.
    EXPECT_EQ(dialogo.EdtEjemplo->text(), QStringLiteral("2026.jueves"));
}

TEST_F(FrmFmtFechaTest, CadaCambioRearmaElFormatoYElEjemplo)
{
    struct Caso
    {
        const char* nombre;
        std::function<void(TFrmFmtFecha&)> cambio;
        const char* ejemplo; // from the defaults d"/"m"/"yy
    };
    const Caso casos[] = {
        {"sin dia", [](TFrmFmtFecha& d) { d.ChkDia->click(); }, "3/26"},
        {"orden AMD", [](TFrmFmtFecha& d) { Elegir(d.RgOrden, 4); }, "26/3/5"},
        {"dia con cero", [](TFrmFmtFecha& d) { Elegir(d.RgDias, 1); }, "05/3/26"},
        {"mes con nombre completo", [](TFrmFmtFecha& d) { Elegir(d.RgMeses, 3); }, "5/marzo/26"},
        {"año de cuatro cifras", [](TFrmFmtFecha& d) { Elegir(d.RgAnos, 1); }, "5/3/2026"},
        {"primer separador guion", [](TFrmFmtFecha& d) { Elegir(d.RgPrimerSeparador, esGuion); },
         "5-3/26"},
        {"primer separador ninguno", [](TFrmFmtFecha& d) { Elegir(d.RgPrimerSeparador, esNinguno); },
         "53/26"},
        {"segundo separador otro mientras se escribe",
         [](TFrmFmtFecha& d) {
             // The handler is called by hand after setText, so the case does not depend on which
             // edit signal the dialog listens to.
             Elegir(d.RgSegundoSeparador, esOtro);
             d.EdtSegundoSeparador->setText(QStringLiteral(" de "));
             d.EdtSegundoSeparadorChange();
         },
         "5/3 de 26"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new dialog for each case starts again from the defaults, since no case accepts and
        // nothing is saved between them.
        TFrmFmtFecha dialogo;
        ASSERT_EQ(dialogo.EdtEjemplo->text(), QStringLiteral("5/3/26"));
        caso.cambio(dialogo);
        EXPECT_EQ(dialogo.EdtEjemplo->text(), QString::fromUtf8(caso.ejemplo));
    }
}

TEST_F(FrmFmtFechaTest, DejarOtroVaciaYDeshabilitaSuTexto)
{
    TFrmFmtFecha dialogo;
    Elegir(dialogo.RgPrimerSeparador, esOtro);
    EXPECT_TRUE(dialogo.EdtPrimerSeparador->isEnabled());
    dialogo.EdtPrimerSeparador->setText(QStringLiteral("."));
    dialogo.EdtPrimerSeparadorChange();
    Elegir(dialogo.RgPrimerSeparador, esSlash);
    EXPECT_FALSE(dialogo.EdtPrimerSeparador->isEnabled());
    EXPECT_TRUE(dialogo.EdtPrimerSeparador->text().isEmpty());
    EXPECT_EQ(dialogo.FFormatoFecha.PrimerSeparador, QStringLiteral("/"));
    EXPECT_EQ(dialogo.EdtPrimerSeparador->maxLength(), 5);
}

TEST_F(FrmFmtFechaTest, CancelarNoEscribeNada)
{
    TFrmFmtFecha dialogo;
    Elegir(dialogo.RgAnos, 1);
    dialogo.BtnCancelarClick();
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
    // The file was not there before the dialog opened, so its absence proves that cancelling wrote
    // nothing, not even defaults.
    EXPECT_FALSE(QFile::exists(RutaTextos()));
}

TEST_F(FrmFmtFechaTest, AceptarGuardaElFormatoQueUsaLaFechaDeServidor)
{
    // With no format saved yet the server date has nothing to build from and throws. This must be
    // checked before the accept below writes the file.
    EXPECT_THROW(TGnLibreUtilidades::FechaServidor(kHoy), vx::EVxError);

    TFrmFmtFecha dialogo;
    Elegir(dialogo.RgDias, 1);
    Elegir(dialogo.RgMeses, 1);
    Elegir(dialogo.RgAnos, 1);
    Elegir(dialogo.RgSegundoSeparador, esGuion);
    dialogo.BtnAceptarClick();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    // The line breaks on both sides pin the whole line, and the separators are stored in quotes as
    // literal text.
    EXPECT_TRUE(BytesTextos().contains("\r\nFormato=dd\"/\"mm\"-\"yyyy\r\n"));
    // 1 December gives 01, slash, 12, hyphen, 2026: the padded day and both separators come from
    // the saved format.
    EXPECT_EQ(TGnLibreUtilidades::FechaServidor(vx::EncodeDate(2026, 12, 1)),
              QStringLiteral("01/12-2026"));

    TFrmFmtFecha reabierto;
    EXPECT_EQ(reabierto.RgSegundoSeparador->ItemIndex(), int(esGuion));
    EXPECT_EQ(reabierto.EdtEjemplo->text(), QStringLiteral("05/03-2026"));
}

TEST_F(FrmFmtFechaTest, SeAbrePorLaInterfazConSuNombre)
{
    m_seam.ui.defaultDialogAnswer = vx::mrCancel;
    EXPECT_EQ(MostrarFormatoFechaServidor(nullptr), int(vx::mrCancel));
    ASSERT_EQ(m_seam.ui.asked.size(), 1);
    EXPECT_EQ(m_seam.ui.asked.at(0).kind, QStringLiteral("TFrmFmtFecha"));
    EXPECT_EQ(m_seam.ui.asked.at(0).caption, QStringLiteral("Generador de Formatos de Fecha"));
}

} // namespace
