// What the result buttons print and record after a bank run of the main window: the run's own
// payments, those of the files it produced only, whatever another run does to the shared
// listing file afterwards; the page set-up and the listing message in the reports.
#include "support/VentanaPrueba.h"

#include "engine/DMgEngin.h"
#include "engine/DNmRpema.h"
#include "windows/UFiltLis.h"
#include "windows/UNmPemag.h"
#include "parameters/DNmGenmg.h"
#include "data/SClientDataSet.h"
#include "runtime/VxRunLock.h"
#include "report/VxReporte.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace {

using vx::rpt::TReportePreparado;
using vx::rpt::TTipoBanda;

class ReportesDeLaCorrida : public VentanaPrincipalTest
{
protected:
    void SetUp() override
    {
        VentanaPrincipalTest::SetUp();
        hojaAntes = vx::rpt::HojaDeSesion();
    }
    void TearDown() override
    {
        vx::rpt::HojaDeSesion() = hojaAntes;
        VentanaPrincipalTest::TearDown();
    }
    void Correr(const QStringList& definiciones)
    {
        ElegirTipo(0);
        Marcar(definiciones);
        Ventana().ChkNomNorm->setChecked(true);
        Periodo(QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"), QStringLiteral("28/11/2026"));
        SeleccionarTodos();
        Ventana().BitBtnAceptaClick();
    }
    // The listing button with these options: the report it showed.
    std::shared_ptr<const TReportePreparado> Listado(TClaseListado clase, const QString& mensaje = QString())
    {
        TOpcionesListado pedidas;
        pedidas.Listado = clase;
        pedidas.Mensaje = mensaje;
        Ui().dialogAnswers.insert(QStringLiteral("TFrmFiltList"), [pedidas](const vx::UiRequest&, QVariantMap& datos) {
            datos.insert(TFrmFiltList::DatosDeOpciones(pedidas));
            return int(vx::mrOk);
        });
        Ui().asked.clear();
        Ventana().BtnListadoClick();
        Ui().dialogAnswers.remove(QStringLiteral("TFrmFiltList"));
        for (const vx::UiRequest& r : Ui().asked)
            if (r.kind == QLatin1String("VistaPreviaReporte"))
                return r.data.value(QStringLiteral("reporte")).value<std::shared_ptr<const TReportePreparado>>();
        ADD_FAILURE() << "the listing showed no report";
        return {};
    }
    // The register button, confirmed.
    void Registrar()
    {
        Ui().asked.clear();
        Ui().messageAnswers = {vx::mrYes};
        Ventana().BtnRegistroClick();
        Ui().messageAnswers.clear();
    }
    // (company, employee) of every register row.
    QSet<QString> FilasRegistro()
    {
        QSet<QString> filas;
        for (const QVariantList& f : Server().Query(QStringLiteral("SELECT COD_EMPR, COD_EMPL FROM NM_CHEGI")).rows)
            filas << QStringLiteral("%1|%2").arg(f.value(0).toInt()).arg(qint64(f.value(1).toDouble()));
        return filas;
    }
    // (company, employee) of the listing lines with an account.
    static QSet<QString> Pagos(int empresa, const QStringList& lineas)
    {
        QSet<QString> pagos;
        for (const QString& linea : lineas) {
            const QStringList v = LeerLineaListado(linea);
            if (!v.at(2).trimmed().isEmpty())
                pagos << QStringLiteral("%1|%2").arg(empresa).arg(v.at(1));
        }
        return pagos;
    }
    static QStringList Identificaciones(const TReportePreparado& p, int filas)
    {
        QStringList ids;
        const QStringList celdas = p.Textos(TTipoBanda::Datos);
        for (int i = 0; i < filas; ++i)
            ids << celdas.value(i * 8 + 2);
        return ids;
    }
    QString ArchivoListado() const { return Raiz() + QStringLiteral("/Ruda/nm/wrk/VNmPemag.Lst"); }
    vx::rpt::THojaSesion hojaAntes;
};

TEST_P(ReportesDeLaCorrida, UnArchivoNoProducidoDejaFueraASusEmpleadosDelListadoYDelRegistro)
{
    // The header of definition 1 reads the company's RUC, which cannot be read: that file is
    // not produced once its employees are all written; definition 3 is.
    SClientDataSet empresaQueFalla;
    empresaQueFalla.ProviderName = QStringLiteral("DtsPNoExiste");
    empresaQueFalla.RemoteServer = DtmMgEngine->QryNmCaban->RemoteServer;
    DtmMgEngine->AsignarEmpresaVentana(&empresaQueFalla);
    Correr({QStringLiteral("1"), QStringLiteral("3")});
    DtmMgEngine->AsignarEmpresaVentana(nullptr);
    const TResultadoCorrida& r = Ventana().UltimoResultado();
    ASSERT_NE(r.Archivo(1), nullptr);
    ASSERT_NE(r.Archivo(3), nullptr);
    ASSERT_FALSE(r.Archivo(1)->Producido);
    ASSERT_GE(r.Archivo(1)->NoIncluidos.size(), 27);
    const TArchivoCorrida& producido = *r.Archivo(3);
    ASSERT_TRUE(producido.Producido);
    ASSERT_FALSE(producido.Listado.isEmpty());

    // The listing file, the listing report and its total hold the produced file's only.
    EXPECT_EQ(vx::ReadTextLines(ArchivoListado()), producido.Listado);
    EXPECT_EQ(r.LineasListado(), producido.Listado);
    QStringList esperados, monedas;
    QList<double> sumas; // per currency word, in the order they appear
    for (const QString& linea : producido.Listado) {
        const QStringList v = LeerLineaListado(linea);
        esperados << vx::FormatFloat(QStringLiteral("00000000"), v.at(1).toDouble());
        const QString moneda = PalabraMoneda(v.at(12));
        if (!monedas.contains(moneda)) {
            monedas << moneda;
            sumas << 0;
        }
        sumas[monedas.indexOf(moneda)] += v.at(6).toDouble();
    }
    QStringList totales;
    for (double suma : std::as_const(sumas))
        totales << vx::FormatFloat(QStringLiteral("#,##0.00"), suma);
    const auto detallado = Listado(TClaseListado::Detallado);
    ASSERT_TRUE(detallado);
    EXPECT_EQ(Identificaciones(*detallado, int(esperados.size())), esperados);
    EXPECT_EQ(detallado->Textos(TTipoBanda::Datos, QStringLiteral("TotalNeto")), totales);
    EXPECT_EQ(detallado->Textos(TTipoBanda::Datos, QStringLiteral("TotalMoneda")), monedas);
    EXPECT_EQ(detallado->Textos(TTipoBanda::Datos).size(), esperados.size() * 8 + monedas.size() * 3);

    // The register asks with the count of payments and the pay day, and writes those.
    const QSet<QString> pagos = Pagos(1, producido.Listado.Lista());
    Registrar();
    ASSERT_FALSE(Ui().asked.isEmpty());
    EXPECT_EQ(Ui().asked.first().msgKind, vx::MsgKind::Confirmation);
    EXPECT_TRUE(Ui().asked.first().text.startsWith(
        QStringLiteral("Se registrarán %1 pagos con fecha de abono 28/11/2026").arg(pagos.size())))
        << Ui().asked.first().text.toStdString();
    EXPECT_TRUE(Ui().messageTexts().last().contains(QStringLiteral("Se grabaron %1 filas").arg(pagos.size())))
        << Ui().messageTexts().last().toStdString();
    EXPECT_EQ(FilasRegistro(), pagos);
}

TEST_P(ReportesDeLaCorrida, SinConfirmarNoSeGrabaElRegistro)
{
    Correr({QStringLiteral("3")});
    Ui().asked.clear();
    Ui().messageAnswers = {vx::mrNo};
    Ventana().BtnRegistroClick();
    Ui().messageAnswers.clear();
    EXPECT_EQ(Ui().messageTexts().size(), 1) << "the question alone";
    EXPECT_TRUE(FilasRegistro().isEmpty());
}

// Another process's run on the same root rewrites the shared listing file between this run
// and its follow-ups: the listing and the register are still this run's.
TEST_P(ReportesDeLaCorrida, LaCorridaDeOtroProcesoNoEntraEnElRegistroDeEsta)
{
    Correr({QStringLiteral("1")});
    const QStringList propias = Ventana().UltimoResultado().LineasListado().Lista();
    ASSERT_FALSE(propias.isEmpty());

    const auto otraCorrida = [this] {
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.remove(QStringLiteral("VEXORA_ROOT"));
        entorno.remove(QStringLiteral("VEXORA_DB"));
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proceso.setProcessEnvironment(entorno);
        proceso.start(QStringLiteral(VX_BIN_DIR "/vexora-batch"),
                      QStringList{"run", "--root", Raiz(), "--db", Database().Address(), "--quiet", "--company", "2", "--kind", "BANCOS",
                       "--items", "all", "--from", "2026-11-01", "--to", "2026-11-30", "--pay-date", "2026-11-28",
                       "--payroll", "N"});
        EXPECT_TRUE(proceso.waitForFinished(60000));
        return proceso.exitCode();
    };
    // While a run holds the work folder's lock, the other process cannot write there.
    {
        vx::TRunLock bloqueo;
        QString titular;
        ASSERT_TRUE(bloqueo.Acquire(Raiz() + QStringLiteral("/Ruda/nm/wrk"), QStringLiteral("PRUEBA"), 0, titular));
        EXPECT_EQ(otraCorrida(), 2);
        EXPECT_EQ(vx::ReadTextLines(ArchivoListado()), propias);
    }
    // Once released, it runs and leaves its own payments in the shared file.
    ASSERT_EQ(otraCorrida(), 0);
    const QStringList ajenas = vx::ReadTextLines(ArchivoListado());
    ASSERT_FALSE(ajenas.isEmpty());
    ASSERT_NE(ajenas, propias);

    const auto detallado = Listado(TClaseListado::Detallado);
    ASSERT_TRUE(detallado);
    QStringList ids;
    for (const QString& linea : propias)
        ids << vx::FormatFloat(QStringLiteral("00000000"), LeerLineaListado(linea).at(1).toDouble());
    EXPECT_EQ(Identificaciones(*detallado, int(propias.size())), ids);
    // Definition 1 pays soles only: the rows and one total line.
    EXPECT_EQ(detallado->Textos(TTipoBanda::Datos).size(), propias.size() * 8 + 3);
    Registrar();
    EXPECT_EQ(FilasRegistro(), Pagos(1, propias));
    for (const QString& ajena : Pagos(2, ajenas))
        EXPECT_FALSE(FilasRegistro().contains(ajena)) << ajena.toStdString();
}

// The page set-up's answer is the sheet of the reports that follow, down to the PDF.
TEST_P(ReportesDeLaCorrida, LaHojaDePrepararPaginaLlegaAlListadoYASuPdfYElMensajeSeImprime)
{
    Correr({QStringLiteral("1")});
    Ui().dialogAnswers.insert(QStringLiteral("PrepararPagina"), [](const vx::UiRequest&, QVariantMap& datos) {
        datos.insert(QStringLiteral("papel"), QStringLiteral("A4"));
        return int(vx::mrOk);
    });
    Ventana().MnuPrepararPaginaClick();
    Ui().dialogAnswers.remove(QStringLiteral("PrepararPagina"));
    const auto detallado = Listado(TClaseListado::Detallado, QStringLiteral("Abono de noviembre"));
    ASSERT_TRUE(detallado);
    EXPECT_EQ(detallado->Pagina.Papel, QPageSize::A4);
    EXPECT_EQ(detallado->Textos(0, TTipoBanda::TituloReporte), QStringList{QStringLiteral("Abono de noviembre")});
    const QString ruta = Raiz() + QStringLiteral("/listado.pdf");
    vx::rpt::ExportarPdf(*detallado, ruta);
    QFile pdf(ruta);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QRegularExpression caja(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const QRegularExpressionMatch m = caja.match(QString::fromLatin1(pdf.readAll()));
    ASSERT_TRUE(m.hasMatch());
    // A4 landscape, the detailed listing's own orientation: 842 × 595 points.
    EXPECT_NEAR(m.captured(1).toDouble(), 842, 1);
    EXPECT_NEAR(m.captured(2).toDouble(), 595, 1);

    // A page set-up cancelled leaves the sheet as it was.
    Ui().dialogAnswers.insert(QStringLiteral("PrepararPagina"), [](const vx::UiRequest&, QVariantMap& datos) {
        datos.insert(QStringLiteral("papel"), QStringLiteral("Letter"));
        return int(vx::mrCancel);
    });
    Ventana().MnuPrepararPaginaClick();
    Ui().dialogAnswers.remove(QStringLiteral("PrepararPagina"));
    EXPECT_EQ(vx::rpt::HojaDeSesion().Papel, QPageSize::A4);
}

TEST_P(ReportesDeLaCorrida, ErroresAgrupaLaCorridaDeBancosPorDefinicionYNoLaDelSunat)
{
    const auto reporteDeErrores = [this] {
        Ui().asked.clear();
        Ventana().BtnErroresClick();
        for (const vx::UiRequest& r : Ui().asked)
            if (r.kind == QLatin1String("VistaPreviaReporte"))
                return r.data.value(QStringLiteral("reporte")).value<std::shared_ptr<const TReportePreparado>>();
        return std::shared_ptr<const TReportePreparado>();
    };
    Correr({QStringLiteral("1"), QStringLiteral("7")});
    const auto bancos = reporteDeErrores();
    ASSERT_TRUE(bancos);
    QStringList titulos;
    for (const TArchivoCorrida& a : Ventana().UltimoResultado().Archivos)
        titulos << TituloDefinicion(a.Codigo, a.Nombre);
    ASSERT_EQ(titulos.size(), 2);
    EXPECT_EQ(bancos->Textos(TTipoBanda::EncabezadoGrupo), titulos);

    ElegirTipo(3);
    Marcar({QStringLiteral("4")});
    Periodo(QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"), QStringLiteral("30/11/2026"));
    SeleccionarTodos();
    Ventana().BitBtnAceptaClick();
    const auto sunat = reporteDeErrores();
    ASSERT_TRUE(sunat);
    EXPECT_TRUE(sunat->Textos(TTipoBanda::EncabezadoGrupo).isEmpty()) << "a SUNAT run's report is the library's list";
    // Also once the kind shown is a layout kind again: the report is the last run's.
    ElegirTipo(0);
    const auto despues = reporteDeErrores();
    ASSERT_TRUE(despues);
    EXPECT_TRUE(despues->Textos(TTipoBanda::EncabezadoGrupo).isEmpty());
}

VX_INSTANTIATE_ENGINES(ReportesDeLaCorrida);

} // namespace
