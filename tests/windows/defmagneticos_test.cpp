// The definition editor over the demo company, opened from the main window's menu: a
// definition made from nothing previews the bytes its run writes, a moved field moves in the
// grid and in the lines, a save the checks refuse leaves the database as it was, and the
// window is drawn for a person to look at.
// With VX_IMAGEN_DEFINICIONES set, the picture is written to that path (docs/definiciones.png).
#include "support/VentanaPrueba.h"

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "windows/UDefMagneticos.h"
#include "windows/UNmPemag.h"
#include "parameters/DNmGenmg.h"
#include "runtime/VxRuntime.h"
#include "runtime/VxTextFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>

namespace {

class DefMagneticos : public VentanaPrincipalTest
{
protected:
    // The editor as the menu entry opens it.
    TFrmDefMagneticos& Abrir()
    {
        QAction* accion = Ventana().findChild<QAction*>(QStringLiteral("MnuDefinicionesMagneticos"));
        EXPECT_NE(accion, nullptr);
        if (accion)
            accion->trigger();
        TFrmDefMagneticos* editor = Ventana().findChild<TFrmDefMagneticos*>();
        EXPECT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Definiciones de Magnéticos"));
        return *editor;
    }

    // The period of the demo payroll, every employee of the selection.
    static void Periodo(TFrmDefMagneticos& e)
    {
        e.EdtPrvInicial->setText(QStringLiteral("01/11/2026"));
        e.EdtPrvFinal->setText(QStringLiteral("30/11/2026"));
        e.EdtPrvAbono->setText(QStringLiteral("28/11/2026"));
        for (int i = 0; i < e.ChkPrvNominas.size(); ++i)
            e.ChkPrvNominas.at(i)->setChecked(i == 0);
        e.SpnPrvEmpleados->setValue(500);
        e.RefrescarVistaPrevia();
    }

    // The file a run of the request writes for one stored definition.
    QByteArray Correr(short codigo, const QString& archivo)
    {
        TPedidoCorrida p;
        p.Empresa = 1;
        p.Tipo = QStringLiteral("BAN");
        p.Salidas = {{codigo, QString()}};
        p.FecInic = vx::EncodeDate(2026, 11, 1);
        p.FecFina = vx::EncodeDate(2026, 11, 30);
        p.FecApli = vx::EncodeDate(2026, 11, 28);
        p.Nominas = QStringLiteral("N");
        p.Usuario = QStringLiteral("PRUEBA");
        TProgreso progreso;
        TUbicacionPorSeam ubicacion;
        const TResultadoCorrida r = DtmMgEngine->Generar(p, progreso, ubicacion);
        EXPECT_TRUE(r.Mensaje.isEmpty()) << r.Mensaje.toStdString();
        EXPECT_EQ(r.Archivos.size(), 1);
        for (const TArchivoCorrida& a : r.Archivos)
            EXPECT_TRUE(a.Producido) << a.Motivo.toStdString() << " " << a.Errores.join(QLatin1Char('|')).toStdString();
        QFile f(vx::MapPath(vx::suite::WorkFolder() + archivo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(DefMagneticos, DesdeCeroLaVistaPreviaEsElArchivoYUnCampoMovidoCambiaEnAmbas)
{
    TFrmDefMagneticos& e = Abrir();
    e.NuevaClick();
    e.AsignarCabecera(QStringLiteral("NOM_MAGN"), QStringLiteral("BANCO AURORA DESDE EL EDITOR"));
    e.AsignarCabecera(QStringLiteral("TIP_ENTI"), QStringLiteral("BAN"));
    e.AsignarCabecera(QStringLiteral("COD_ENTI"), 1);
    e.AsignarCabecera(QStringLiteral("NOM_FISI"), QStringLiteral("EDITOR.TXT"));
    e.AsignarCabecera(QStringLiteral("TIP_MONE"), QStringLiteral("PEN"));
    const short codigo = short(e.ValorCabecera(QStringLiteral("COD_MAGN")).toInt());
    EXPECT_EQ(codigo, 8);   // after the demo company's seven

    EXPECT_EQ(e.AgregarGrupo(), 1);   // header: "1", payment date, employees, total
    e.AgregarCampo(QStringLiteral("FA"), 8, QStringLiteral("D"), QStringLiteral("0"));
    e.AgregarCampo(QStringLiteral("CE"), 6, QStringLiteral("D"), QStringLiteral("0"));
    e.AgregarCampo(QStringLiteral("SN"), 15, QStringLiteral("D"), QStringLiteral("0"));
    EXPECT_EQ(e.AgregarGrupo(), 2);   // detail: "2", account, net, name
    e.AgregarCampo(QStringLiteral("NC"), 20, QStringLiteral("D"), QStringLiteral("0"));
    e.AgregarCampo(QStringLiteral("NE"), 12, QStringLiteral("D"), QStringLiteral("0"));
    e.AgregarCampo(QStringLiteral("AN"), 30, QStringLiteral("I"), QStringLiteral("S"));
    EXPECT_EQ(e.AgregarGrupo(), 3);   // totals: "3", total
    e.AgregarCampo(QStringLiteral("SN"), 15, QStringLiteral("D"), QStringLiteral("0"));
    Periodo(e);

    const QStringList lineas = e.LineasVistaPrevia();
    ASSERT_GE(lineas.size(), 3) << e.LblVistaPrevia->text().toStdString();
    EXPECT_TRUE(e.VistaPrevia().Mensaje.isEmpty()) << e.VistaPrevia().Mensaje.toStdString();
    EXPECT_EQ(lineas.first().size(), 30);
    EXPECT_TRUE(lineas.first().startsWith(QStringLiteral("128112026")));
    EXPECT_EQ(e.TxtVistaPrevia->toPlainText(), lineas.join(QLatin1Char('\n')));

    Ui().asked.clear();
    ASSERT_TRUE(e.GuardarClick()) << Ui().messageTexts().join(QLatin1Char('|')).toStdString();
    const QByteArray archivo = Correr(codigo, QStringLiteral("EDITOR.TXT"));
    ASSERT_FALSE(archivo.isEmpty());
    EXPECT_EQ(e.VistaPrevia().Bytes(), archivo);

    // The cursor on the header's payment date selects that row; on an account, the account.
    e.UbicarCursorVistaPrevia(0, 3);
    EXPECT_EQ(e.GrupoActual(), 1);
    EXPECT_EQ(e.FilaActual(), 1);
    e.UbicarCursorVistaPrevia(1, 5);
    EXPECT_EQ(e.GrupoActual(), 2);
    EXPECT_EQ(e.FilaActual(), 1);
    // That row's columns are marked on every detail line.
    const int detalles = int(lineas.size()) - 2;
    const QList<std::tuple<int, int, int>> marcas = e.ColumnasMarcadas();
    ASSERT_EQ(marcas.size(), detalles);
    EXPECT_EQ(marcas.first(), std::make_tuple(1, 1, 20));

    // The net amount moved before the account: the grid's positions and the lines follow.
    e.SeleccionarFila(2);
    e.SubirCampo();
    EXPECT_EQ(e.FilaActual(), 1);
    const QList<QVariantMap> campos = e.CamposGrupo();
    ASSERT_EQ(campos.size(), 4);
    EXPECT_EQ(campos.at(1).value(QStringLiteral("TIP_INFO")).toString(), QStringLiteral("NE"));
    EXPECT_EQ(campos.at(1).value(QStringLiteral("POS_INIC")).toInt(), 2);
    EXPECT_EQ(campos.at(1).value(QStringLiteral("POS_FINA")).toInt(), 13);
    EXPECT_EQ(campos.at(2).value(QStringLiteral("POS_INIC")).toInt(), 14);
    EXPECT_TRUE(e.TmrVistaPrevia->isActive());   // the preview follows, debounced
    e.RefrescarVistaPrevia();
    const QStringList movidas = e.LineasVistaPrevia();
    ASSERT_EQ(movidas.size(), lineas.size());
    for (int i = 1; i <= detalles; ++i) {
        const QString& l = lineas.at(i);
        EXPECT_EQ(movidas.at(i), l.left(1) + l.mid(21, 12) + l.mid(1, 20) + l.mid(33)) << i;
    }
    EXPECT_EQ(movidas.first(), lineas.first());
    EXPECT_EQ(e.ColumnasMarcadas().first(), std::make_tuple(1, 1, 12));
    EXPECT_TRUE(e.HayCambios());
}

// A save the checks refuse, or that finds the stored rows changed by someone else since they
// were loaded, leaves the database as it was.
TEST_P(DefMagneticos, UnGuardadoRechazadoNoCambiaLaBase)
{
    TFrmDefMagneticos& e = Abrir();
    ASSERT_TRUE(e.SeleccionarDefinicion(1));
    TAlmacenDefiniciones almacen(Server());
    const std::optional<TRegistroDefinicion> antes = almacen.Leer(1, 1);
    ASSERT_TRUE(antes);

    // An employee's code in the header record: an error of the checks.
    e.MostrarGrupo(1);
    e.AsignarCampo(0, QStringLiteral("TIP_INFO"), QStringLiteral("NC"));
    e.AsignarCabecera(QStringLiteral("NOM_MAGN"), QStringLiteral("CAMBIADA"));
    Ui().asked.clear();
    EXPECT_FALSE(e.GuardarClick());
    ASSERT_FALSE(Ui().messageTexts().isEmpty());
    EXPECT_TRUE(Ui().messageTexts().last().contains(QStringLiteral("no se guardó"))) << Ui().messageTexts().last().toStdString();
    EXPECT_GT(e.LstHallazgos->count(), 0);
    EXPECT_TRUE(e.LstHallazgos->item(0)->text().startsWith(QStringLiteral("Error: ")));
    // The finding leads to its row.
    e.MostrarGrupo(2);
    e.LstHallazgos->setCurrentRow(0);
    EXPECT_EQ(e.GrupoActual(), 1);
    EXPECT_EQ(e.FilaActual(), 0);
    std::optional<TRegistroDefinicion> ahora = almacen.Leer(1, 1);
    ASSERT_TRUE(ahora);
    EXPECT_TRUE(MismosDatos(*ahora, *antes));

    // A clean edit over rows someone else changed meanwhile: refused, their change stays.
    e.DescartarClick();
    e.AsignarCabecera(QStringLiteral("NOM_MAGN"), QStringLiteral("CAMBIADA"));
    Server().Execute(QStringLiteral("UPDATE NM_CABAN SET NOM_FISI = 'OTRO.TXT' WHERE COD_EMPR = 1 AND COD_MAGN = 1"));
    const std::optional<TRegistroDefinicion> ajena = almacen.Leer(1, 1);
    Ui().asked.clear();
    EXPECT_FALSE(e.GuardarClick());
    EXPECT_TRUE(Ui().messageTexts().last().startsWith(QStringLiteral("No se guardó la definición")));
    ahora = almacen.Leer(1, 1);
    ASSERT_TRUE(ahora && ajena);
    EXPECT_TRUE(MismosDatos(*ahora, *ajena));
}

// A file name that cannot name a file of the work folder is not saved.
TEST_P(DefMagneticos, UnNombreDeArchivoConControlOSeparadorNoSeGuarda)
{
    TFrmDefMagneticos& e = Abrir();
    ASSERT_TRUE(e.SeleccionarDefinicion(1));
    TAlmacenDefiniciones almacen(Server());
    const std::optional<TRegistroDefinicion> antes = almacen.Leer(1, 1);
    ASSERT_TRUE(antes);
    for (const QString& nombre : {QStringLiteral("PAGO\t.TXT"), QStringLiteral("PAGO.TXT") + QChar(0) + QStringLiteral("B"),
                                  QStringLiteral("wrk/PAGO.TXT")}) {
        e.DescartarClick();
        e.AsignarCabecera(QStringLiteral("NOM_FISI"), nombre);
        Ui().asked.clear();
        EXPECT_FALSE(e.GuardarClick()) << nombre.toStdString();
        EXPECT_TRUE(e.LstHallazgos->count() > 0 && e.LstHallazgos->item(0)->text().contains(QStringLiteral("NOM_FISI")));
        const std::optional<TRegistroDefinicion> ahora = almacen.Leer(1, 1);
        ASSERT_TRUE(ahora);
        EXPECT_TRUE(MismosDatos(*ahora, *antes));
    }
}

// The deletion names the definition and asks; a "No" keeps it.
TEST_P(DefMagneticos, BorrarPreguntaNombrandolaYNoBorraSinUnSi)
{
    TFrmDefMagneticos& e = Abrir();
    ASSERT_TRUE(e.SeleccionarDefinicion(4));
    TAlmacenDefiniciones almacen(Server());
    Ui().messageAnswers = {vx::mrNo};
    e.BorrarClick();
    ASSERT_FALSE(Ui().asked.isEmpty());
    EXPECT_EQ(Ui().asked.last().msgKind, vx::MsgKind::Confirmation);
    EXPECT_TRUE(Ui().asked.last().text.contains(QStringLiteral("4 \"COOPERATIVA SAN CRISTOBAL\"")))
        << Ui().asked.last().text.toStdString();
    EXPECT_TRUE(almacen.Leer(1, 4));
    Ui().messageAnswers = {vx::mrYes};
    e.BorrarClick();
    EXPECT_FALSE(almacen.Leer(1, 4));
    EXPECT_EQ(e.GrdDefiniciones->rowCount(), 6);
}

// A definition exported, deleted and imported back is the one it was; the import says what
// it changes before it writes, and a second import finds nothing to do. A copy goes to
// another company under the code asked.
TEST_P(DefMagneticos, ExportarImportarYCopiarPorElSeam)
{
    TFrmDefMagneticos& e = Abrir();
    ASSERT_TRUE(e.SeleccionarDefinicion(4));
    TAlmacenDefiniciones almacen(Server());
    const std::optional<TRegistroDefinicion> original = almacen.Leer(1, 4);
    ASSERT_TRUE(original);
    const QString ruta = Raiz() + QStringLiteral("/cooperativa.json");
    const auto responder = [&](const vx::UiRequest&, QVariantMap& datos) {
        datos.insert(QStringLiteral("ruta"), ruta);
        return int(vx::mrOk);
    };
    Ui().dialogAnswers.insert(QStringLiteral("GuardarArchivo"), responder);
    Ui().dialogAnswers.insert(QStringLiteral("AbrirArchivo"), responder);
    e.ExportarClick();
    ASSERT_TRUE(QFile::exists(ruta));

    Ui().messageAnswers = {vx::mrYes};
    e.BorrarClick();
    ASSERT_FALSE(almacen.Leer(1, 4));
    Ui().asked.clear();
    Ui().messageAnswers = {vx::mrYes};
    e.ImportarClick();
    QStringList textos = Ui().messageTexts();
    ASSERT_GE(textos.size(), 2);
    EXPECT_TRUE(textos.at(0).contains(QStringLiteral("Es nueva en la empresa 1"))) << textos.at(0).toStdString();
    EXPECT_TRUE(textos.at(0).endsWith(QStringLiteral("¿Importar la definición?")));
    const std::optional<TRegistroDefinicion> importada = almacen.Leer(1, 4);
    ASSERT_TRUE(importada);
    EXPECT_TRUE(MismosDatos(*importada, *original));
    EXPECT_EQ(e.Registro().CodMagn(), 4);

    Ui().asked.clear();
    e.ImportarClick();
    textos = Ui().messageTexts();
    ASSERT_EQ(textos.size(), 1);
    EXPECT_TRUE(textos.first().contains(QStringLiteral("ya está guardada igual"))) << textos.first().toStdString();

    Ui().dialogAnswers.insert(QStringLiteral("TCopiarDefinicion"), [](const vx::UiRequest&, QVariantMap& datos) {
        datos.insert(QStringLiteral("empresa"), 2);
        datos.insert(QStringLiteral("codigo"), 9);
        return int(vx::mrOk);
    });
    e.CopiarClick();
    const std::optional<TRegistroDefinicion> copia = almacen.Leer(2, 9);
    ASSERT_TRUE(copia);
    EXPECT_EQ(copia->NomMagn(), original->NomMagn());
    EXPECT_EQ(copia->Campos.size(), original->Campos.size());
}

// The stored bank definition with its preview and a field row selected, drawn whole.
TEST_P(DefMagneticos, ImagenDelEditorConSuVistaPrevia)
{
    TFrmDefMagneticos& e = Abrir();
    ASSERT_TRUE(e.SeleccionarDefinicion(1));
    Periodo(e);
    e.MostrarGrupo(2);
    e.SeleccionarFila(3);
    e.resize(1280, 800);
    e.show();
    ASSERT_FALSE(e.LineasVistaPrevia().isEmpty());
    EXPECT_EQ(e.ColumnasMarcadas().size(), e.LineasVistaPrevia().size() - 2);
    const QImage imagen = e.grab().toImage();
    ASSERT_EQ(imagen.size(), e.size());
    QSet<QRgb> colores;
    for (int y = 0; y < imagen.height(); y += 7)
        for (int x = 0; x < imagen.width(); x += 7)
            colores.insert(imagen.pixel(x, y));
    EXPECT_GT(colores.size(), 8);
    const QString destino = qEnvironmentVariable("VX_IMAGEN_DEFINICIONES");
    if (!destino.isEmpty() && GetParam() == vx::test::Engine::SQLite) {
        EXPECT_TRUE(imagen.save(destino, "PNG")) << destino.toStdString();
    }
}

// The catalogue through the editor into the demo's bank company emptied of its definitions:
// the entry and the code are asked, the changes confirmed, and the definition, with the
// company's charge account typed in and saved, writes the bytes of its golden file.
TEST_P(DefMagneticos, ImportarDelCatalogoYCorrer)
{
    qputenv("VEXORA_CATALOGO", QByteArray(VX_TESTS_DIR "/../catalogo"));
    Server().Execute(QStringLiteral("DELETE FROM NM_DEBAN WHERE COD_EMPR = 5"));
    Server().Execute(QStringLiteral("DELETE FROM NM_CABAN WHERE COD_EMPR = 5"));
    TPedidoCorrida periodo;
    periodo.FecInic = vx::EncodeDate(2026, 11, 1);
    periodo.FecFina = vx::EncodeDate(2026, 11, 30);
    periodo.FecApli = vx::EncodeDate(2026, 11, 28);
    periodo.MascaraIdentificacion = QStringLiteral("00000000");   // company 5's country: IDE_NDIG 8
    TFrmDefMagneticos e(Server(), *DtmMgEngine, 5, periodo);
    struct TCaso { const char* nombre; short codigo; const char* cargo; const char* archivo; const char* golden; };
    const TCaso casos[] = {{"bcp-haberes", 1, "1911000152155", "BCP_HABERES.TXT", "bcp_haberes.txt"},
                           {"bbva-haberes", 2, "00110987650100112233", "BBVAHABE.TXT", "bbva_haberes.txt"}};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QVariantList ofrecidas;
        Ui().dialogAnswers.insert(QStringLiteral("TElegirCatalogo"), [&](const vx::UiRequest&, QVariantMap& datos) {
            ofrecidas = datos.value(QStringLiteral("entradas")).toList();
            datos.insert(QStringLiteral("nombre"), QString::fromLatin1(c.nombre));
            datos.insert(QStringLiteral("codigo"), int(c.codigo));
            return int(vx::mrOk);
        });
        Ui().asked.clear();
        Ui().messageAnswers = {vx::mrYes};
        e.ImportarCatalogoClick();
        EXPECT_EQ(ofrecidas.size(), 8);
        const QStringList textos = Ui().messageTexts();
        ASSERT_GE(textos.size(), 2);
        EXPECT_TRUE(textos.at(0).contains(QStringLiteral("Es nueva en la empresa 5"))) << textos.at(0).toStdString();
        EXPECT_TRUE(textos.at(0).contains(QStringLiteral("CTA_CARG"))) << textos.at(0).toStdString();
        ASSERT_EQ(e.Registro().CodMagn(), c.codigo);

        auto* cuenta = e.findChild<QLineEdit*>(QStringLiteral("EdtCtaCarg"));
        ASSERT_NE(cuenta, nullptr);
        cuenta->setText(QString::fromLatin1(c.cargo));
        emit cuenta->textEdited(cuenta->text());
        Ui().messageAnswers = {vx::mrOk};
        e.GuardarClick();

        TPedidoCorrida p = periodo;
        p.Empresa = 5;
        p.Tipo = QStringLiteral("BAN");
        p.Salidas = {{c.codigo, QString()}};
        p.Nominas = QStringLiteral("N");
        p.Usuario = QStringLiteral("PRUEBA");
        TProgreso progreso;
        TUbicacionPorSeam ubicacion;
        const TResultadoCorrida r = DtmMgEngine->Generar(p, progreso, ubicacion);
        ASSERT_EQ(r.Archivos.size(), 1);
        EXPECT_TRUE(r.Archivos.first().Producido) << r.Archivos.first().Motivo.toStdString();
        QFile archivo(vx::MapPath(vx::suite::WorkFolder() + QString::fromLatin1(c.archivo)));
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        QFile golden(QStringLiteral(VX_TESTS_DIR "/engine/golden/") + QString::fromLatin1(c.golden));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        EXPECT_EQ(archivo.readAll(), golden.readAll());
    }
    qunsetenv("VEXORA_CATALOGO");
}

// Each value code is listed with its description, and the chosen one says it in its tooltip.
TEST_P(DefMagneticos, CadaCodigoSeListaConSuDescripcion)
{
    TFrmDefMagneticos& e = Abrir();
    ASSERT_GT(e.GrdCampos->rowCount(), 0);
    auto* codigo = qobject_cast<QComboBox*>(e.GrdCampos->cellWidget(0, TFrmDefMagneticos::ccCodigo));
    ASSERT_NE(codigo, nullptr);
    ASSERT_GT(codigo->count(), 5);
    for (int k = 0; k < codigo->count(); ++k) {
        const QString dato = codigo->itemData(k).toString();
        const QString texto = codigo->itemText(k);
        EXPECT_TRUE(texto.startsWith(dato + QStringLiteral(" - "))) << texto.toStdString();
        EXPECT_GT(texto.size(), dato.size() + 4) << texto.toStdString();
        EXPECT_EQ(texto.mid(dato.size() + 3), codigo->itemData(k, Qt::ToolTipRole).toString());
    }
    EXPECT_EQ(codigo->toolTip(), e.GrdCampos->item(0, TFrmDefMagneticos::ccDescripcion)->text());
}

VX_INSTANTIATE_ENGINES(DefMagneticos);

} // namespace
