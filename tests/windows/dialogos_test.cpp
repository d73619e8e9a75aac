// The side dialogs: the file-location chooser, the file viewer and the lookup dialog.
#include "support/AplicacionPrueba.h"
#include "support/VxTestDatabase.h"

#include "windows/DLLUFORM.h"
#include "windows/UDirect.h"
#include "windows/UVerMag.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "runtime/VxPaths.h"

#include <QPushButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Builds a row in the shape both dialogs take. The tests read dir_fisi back from the rows to see
// whether a location changed.
QVariantMap Fila(int codigo, const QString& nombre, const QString& ruta)
{
    return {{"cod_magn", codigo}, {"nom_magn", nombre}, {"dir_fisi", ruta}};
}

TEST(FrmDirect, ElBotonDeUnaFilaPideLaRutaDesdeLaCarpetaDeTrabajo)
{
    SeamGuionado seam;
    vx::UiRequest pedido;
    // The answer has to be registered before EditarUbicacion, which asks for the path and uses the
    // reply within the same call. The handler also copies the request so that it can be checked
    // afterwards.
    seam.ui.dialogAnswers.insert("GuardarArchivo", [&](const vx::UiRequest& r, QVariantMap& data) {
        pedido = r;
        data.insert("ruta", "/datos/elegida/AURORA.txt");
        return int(vx::mrOk);
    });
    // The second row is there to show that editing row 0 leaves its neighbour alone.
    TFrmDirect dialogo({Fila(1, "AURORA", "C:\\Vexora\\Ruda\\nm\\wrk\\AURORA.TXT"), Fila(2, "PACIFICO", "C:\\Vexora\\Ruda\\nm\\wrk\\PACIFICO.TXT")});
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Ubicación de Archivos"));
    ASSERT_TRUE(dialogo.EditarUbicacion(0));
    EXPECT_EQ(pedido.caption, QStringLiteral("Generar Magnético en"));
    // The stored path is split at its last backslash: the folder comes without a trailing
    // separator and the file name goes apart.
    EXPECT_EQ(pedido.data.value("carpeta").toString(), QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk"));
    EXPECT_EQ(pedido.data.value("archivo").toString(), QStringLiteral("AURORA.TXT"));
    // The chosen path must reach both the row data and the visible cell, in column 2.
    EXPECT_EQ(dialogo.Filas().at(0).toMap().value("dir_fisi").toString(), QStringLiteral("/datos/elegida/AURORA.txt"));
    EXPECT_EQ(dialogo.GrdUbicaciones->item(0, 2)->text(), QStringLiteral("/datos/elegida/AURORA.txt"));
    EXPECT_EQ(dialogo.Filas().at(1).toMap().value("dir_fisi").toString(), QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\PACIFICO.TXT"));
}

TEST(FrmDirect, CancelarElGuardadoDejaLaFilaComoEstaba)
{
    SeamGuionado seam;
    // No handler is registered here, so the default answer cancels the save dialog.
    // EditarUbicacion then returns false and the old path stays.
    seam.ui.defaultDialogAnswer = vx::mrCancel;
    TFrmDirect dialogo({Fila(1, "AURORA", "C:\\Vexora\\Ruda\\nm\\wrk\\AURORA.TXT")});
    EXPECT_FALSE(dialogo.EditarUbicacion(0));
    EXPECT_EQ(dialogo.Filas().at(0).toMap().value("dir_fisi").toString(), QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\AURORA.TXT"));
}

// Points the root folder at a temporary directory, so that C:\Vexora\Ruda\nm\wrk\UNO.TXT is read
// from Ruda/nm/wrk/UNO.TXT inside it.
class VerMagnetico : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_raiz.isValid());
        vx::SetRootFolder(m_raiz.path());
        // The byte D1 is Ñ in Latin-1, and alone before an O it is not valid UTF-8, so the
        // expected "AÑO" proves the decoding. The escape ends at the O, which is not a hexadecimal
        // digit.
        Escribir("Ruda/nm/wrk/UNO.TXT", "A\xd1O 2026\r\nSEGUNDA\r\n");
        Escribir("Ruda/nm/wrk/DOS.TXT", "OTRO\r\n");
    }
    // The root outlives the fixture, so it is cleared before m_raiz deletes its directory.
    void TearDown() override { vx::SetRootFolder(QString()); }
    // A failed ASSERT leaves only this helper, not SetUp. The file is flushed and closed when f
    // goes out of scope, before a test reads it.
    void Escribir(const QString& relativa, const QByteArray& bytes)
    {
        vx::EnsureParentFolder(m_raiz.filePath(relativa));
        QFile f(m_raiz.filePath(relativa));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_raiz;
};

TEST_F(VerMagnetico, MuestraElArchivoDeLaFilaActualDecodificadoYSeleccionado)
{
    // The last argument names DOS.TXT, yet UNO.TXT is shown first: loading goes by the grid's
    // current row.
    TFrmVerMagnetico visor({Fila(1, "Uno", "C:\\Vexora\\Ruda\\nm\\wrk\\UNO.TXT"),
                            Fila(2, "Dos", "C:\\Vexora\\Ruda\\nm\\wrk\\DOS.TXT")},
                           "C:\\Vexora\\Ruda\\nm\\wrk\\DOS.TXT");
    visor.CargarArchivoActual();
    EXPECT_EQ(visor.MemMagnetico->toPlainText(), QStringLiteral("AÑO 2026\nSEGUNDA\n"));
    // Sizes are compared, not texts, because selectedText gives line breaks as U+2029 where
    // toPlainText gives \n.
    EXPECT_EQ(visor.MemMagnetico->textCursor().selectedText().size(), visor.MemMagnetico->toPlainText().size());
    EXPECT_TRUE(visor.MemMagnetico->isReadOnly());

    visor.GrdMagneticos->setCurrentCell(1, 0);
    visor.GrdMagneticosClick();
    EXPECT_EQ(visor.MemMagnetico->toPlainText(), QStringLiteral("OTRO\n"));
}

// The list is worked with the keyboard: the arrows move and show each file, a typed letter
// neither moves nor edits, Escape and "Cerrar" close.
TEST_F(VerMagnetico, LaListaSeRecorreConLasFlechasYSeCierraConEscapeOCerrar)
{
    TFrmVerMagnetico visor({Fila(1, "Uno", "C:\\Vexora\\Ruda\\nm\\wrk\\UNO.TXT"),
                            Fila(2, "Dos", "C:\\Vexora\\Ruda\\nm\\wrk\\DOS.TXT")},
                           {});
    // The window must be visible first, or the later checks that it closed would prove nothing.
    visor.show();
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and each check can follow its key directly.
    const auto tecla = [](QWidget* w, int k, const QString& texto = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    };
    tecla(visor.GrdMagneticos, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(visor.GrdMagneticos->currentRow(), 0);
    EXPECT_EQ(visor.GrdMagneticos->item(0, 0)->text(), QStringLiteral("Uno"));
    // No handler is called by hand here: moving the current row must load the file by itself.
    tecla(visor.GrdMagneticos, Qt::Key_Down);
    EXPECT_EQ(visor.GrdMagneticos->currentRow(), 1);
    EXPECT_EQ(visor.MemMagnetico->toPlainText(), QStringLiteral("OTRO\n"));
    tecla(visor.GrdMagneticos, Qt::Key_Up);
    EXPECT_EQ(visor.MemMagnetico->toPlainText(), QStringLiteral("AÑO 2026\nSEGUNDA\n"));
    tecla(visor.GrdMagneticos, Qt::Key_Escape);
    EXPECT_FALSE(visor.isVisible());
    EXPECT_EQ(visor.result(), QDialog::Rejected);

    // Closing only hid the dialog, so the same object can be shown again to try the button.
    visor.show();
    ASSERT_NE(visor.BtnCerrar, nullptr);
    visor.BtnCerrar->click();
    EXPECT_FALSE(visor.isVisible());
}

TEST_F(VerMagnetico, EditarAbreElArchivoActualDelMotor)
{
    SeamGuionado seam;
    // The grid's only row is UNO.TXT, but the editor must receive the path given as second
    // argument, DOS.TXT.
    TFrmVerMagnetico visor({Fila(1, "Uno", "C:\\Vexora\\Ruda\\nm\\wrk\\UNO.TXT")}, "C:\\Vexora\\Ruda\\nm\\wrk\\DOS.TXT");
    QString abierto;
    // Takes the place of opening an editor. Returning true reports success, after which no message
    // may be shown.
    visor.AbrirEnEditor = [&](const QString& ruta) {
        abierto = ruta;
        return true;
    };
    visor.BtnEditarClick();
    EXPECT_EQ(abierto, QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\DOS.TXT"));
    EXPECT_TRUE(seam.ui.asked.isEmpty());
}

TEST(Captura, LaSentenciaEmpiezaSinFilas)
{
    // WHERE counts only as a whole word, in either case: "where b = 1" gains " AND 1=0", while
    // NOWHERED contains the letters and still gets its own " WHERE 1=0".
    const struct
    {
        const char* nombre;
        QString sentencia;
        QString vacia;
    } casos[] = {
        {"SinWhere", "SELECT A FROM T", "SELECT A FROM T WHERE 1=0"},
        {"ConWhere", "SELECT A FROM T WHERE B = 1", "SELECT A FROM T WHERE B = 1 AND 1=0"},
        {"WhereEnMinusculas", "select a from t where b = 1", "select a from t where b = 1 AND 1=0"},
        {"WhereDentroDeUnNombre", "SELECT NOWHERED FROM T", "SELECT NOWHERED FROM T WHERE 1=0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TCaptura::SentenciaVacia(c.sentencia), c.vacia) << c.nombre;
}

TEST(Captura, LasListasMalDefinidasSeNombranConSuLinea)
{
    // Each case breaks one list. An entry of blanks counts as empty, and lines are numbered from
    // 1, so the blank second variable is reported as Linea (2).
    const struct
    {
        const char* nombre;
        QStringList variables, destino, titulos;
        QString mensaje;
    } casos[] = {
        {"VariableVacia", {"COD_EMPR", " "}, {"A", "B"}, {"T"}, "[Error en VARIABLES][Linea (2) vacia ]"},
        {"DestinoVacio", {"COD_EMPR"}, {""}, {"T"}, "[Error en DESTINO][Linea (1) vacia ]"},
        {"SinTitulos", {"COD_EMPR"}, {"A"}, {}, "[Error en TITULOS][Falta definicion de titulos]"},
    };
    for (const auto& c : casos) {
        TCaptura captura;
        captura.FVariables = c.variables;
        captura.FDestino = c.destino;
        captura.FTitulos = c.titulos;
        try {
            captura.ValidarDefinicion();
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.nombre << ": sin error";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.mensaje) << c.nombre;
        }
    }
}

TEST(Captura, ElFormatoDeFechaEsElCortoDelEquipoODdMmYyyy)
{
    const struct
    {
        const char* nombre;
        QString corto, esperado;
    } casos[] = {
        {"ElDelEquipo", "yyyy-mm-dd", "yyyy-mm-dd"},
        {"EnBlanco", "  ", "dd/MM/yyyy"},
    };
    for (const auto& c : casos) {
        vx::TFormatSettings ajustes = vx::FormatSettings();
        ajustes.ShortDateFormat = c.corto;
        // It needs a name to last until the end of the loop turn; a temporary would be gone before
        // FormatoFecha is called.
        const vx::ScopedFormatSettings equipo(ajustes);
        EXPECT_EQ(TCaptura::FormatoFecha(), c.esperado) << c.nombre;
    }
}

class CapturaDemo : public vx::test::DemoDatabaseTest
{
};

TEST_P(CapturaDemo, AceptarCopiaLaFilaElegidaAlDestino)
{
    SeamGuionado seam;
    // Plays the user: the condition leaves company 2, and "fila" is the zero-based index among the
    // rows found.
    seam.ui.dialogAnswers.insert("TCaptura", [](const vx::UiRequest&, QVariantMap& data) {
        data.insert("condiciones", QVariantList{QVariantMap{{"campo", "COD_EMPR"}, {"operador", "="}, {"valor", 2}}});
        data.insert("fila", 0);
        return int(vx::mrOk);
    });
    // The connection and the destination are declared before captura, which keeps pointers to
    // them, so they are destroyed after it.
    SDCOMConnection conexion;
    conexion.SetAppServer(&Server());
    SClientDataSet destino;
    destino.FieldDefs->Add("EMPRESA", ftInteger);
    destino.FieldDefs->Add("NOMBRE", ftString, 100);
    destino.CreateDataSet();

    TCaptura captura;
    captura.Conexion = &conexion;
    captura.FSentencia = "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR > 0";
    captura.FTitulos = {"Código", "Nombre"};
    // Variables and destinations pair by position: COD_EMPR goes to EMPRESA and NOM_EMPR to
    // NOMBRE.
    captura.FVariables = {"COD_EMPR", "NOM_EMPR"};
    captura.FDestino = {"EMPRESA", "NOMBRE"};
    captura.FDataSetDestino = &destino;
    ASSERT_EQ(captura.Mostrar(), vx::mrOk);

    // The expected name is read from the database, so the test does not depend on the demo's text.
    const vx::RowSet segunda = Server().Query("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2");
    ASSERT_EQ(segunda.rows.size(), 1);
    // The copied row is still being inserted: accepting does not post it, which is left to the
    // caller.
    EXPECT_EQ(destino.State(), dsInsert); // the empty destination took a new row
    EXPECT_EQ(destino.FieldByName("EMPRESA")->AsInteger(), 2);
    EXPECT_EQ(destino.FieldByName("NOMBRE")->AsString(), segunda.rows.at(0).at(0).toString());
    EXPECT_EQ(captura.FValores.size(), 2);

    // Both lists keep the same length, so the error can only come from the variable the query does
    // not return.
    captura.FVariables = {"NO_ESTA"};
    captura.FDestino = {"NOMBRE"};
    try {
        captura.Aceptar();
        ADD_FAILURE() << "sin error";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("[Error en VARIABLES][no existe variable <NO_ESTA> en Query ]"));
    }
}

// The TEST_P body runs only through this instantiation, once for each engine it lists.
VX_INSTANTIATE_ENGINES(CapturaDemo);

} // namespace
