// The result buttons of the main window that print or record what a run wrote: the error
// report, the listing, the not-included comparison and the payment register.
#include "windows/UNmPemag.h"

#include "engine/DMgEngin.h"
#include "engine/DNmRpema.h"
#include "engine/Progreso.h"
#include "engine/UNoInclud_Reglas.h"
#include "windows/UFiltLis.h"
#include "windows/UINFOP50.h"
#include "windows/UNoInclud.h"
#include "parameters/DNmGenmg.h"
#include "session/Ugnproce.h"
#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "ui/VxControles.h"
#include "library/UGnLibre.h"
#include "run/UInformesCorrida.h"

#include <QApplication>
#include <QScopeGuard>

// Collects by value the settings that the listing and the not-included comparison both take, so
// BtnListadoClick and BtnNoIncluidosClick describe the run alike. The group text is built from the
// group fields kept in this window plus the names held by DtmNmGenmg, so that module has to exist
// before either button is used.
TDatosReporteListado TFrmNmPemag::DatosReporte() const
{
    TDatosReporteListado d;
    d.TipoMagnetico = TipoMagnetico();
    d.FechaInicial = FDtFechaInicial;
    d.NominasSeleccionadas = FStNominasSeleccionadas;
    d.GrupoPrototipos = TextoGrupoPrototipos(FInGrupoCorrida, FStGrupoCorrida, DtmNmGenmg->NombresGruposPrototipo());
    d.CodUsua = CodUsua();
    d.CodProg = CodProg();
    return d;
}

void TFrmNmPemag::BtnErroresClick(QObject*)
{
    // Works from the result held in FResultado. The "Ver errores" button of the summary panel
    // calls this same handler.
    InformeErrores(FResultado, Application()->Tag, CodUsua(), CodProg());
}

void TFrmNmPemag::BtnListadoClick(QObject*)
{
    const QString tipo = TipoMagnetico();
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TFrmFiltList");
    pedido.caption = QStringLiteral("Propiedades de Listado");
    pedido.data = {{QStringLiteral("tipo"), tipo}};
    QVariantMap datos = pedido.data;
    // An answer other than mrOk leaves before anything is prepared, exported or shown.
    if (vx::Ui().ShowDialog(pedido, datos) != vx::mrOk)
        return;
    const TOpcionesListado opciones = OpcionesElegidasListado(tipo, TFrmFiltList::OpcionesDeDatos(datos));
    // Preparation comes first because the export and the display below receive neither FResultado
    // nor the options.
    PrepararInformeListado(FResultado, opciones, Application()->Tag, FDtFechaInicial, FDtFechaFinal, DatosReporte());
    // Exporting does not replace the display: with ExportarExcel set, the user gets the message
    // with the written path and then the listing as well.
    if (opciones.ExportarExcel) {
        const QString ruta = EscribirLibroListado(QString());
        vx::MessageDlg(QStringLiteral("El listado se exportó a \"%1\".").arg(ruta), vx::MsgKind::Information, vx::mbOK);
    }
    MostrarInformeListado(opciones.Listado, Application()->Tag);
}

void TFrmNmPemag::BtnNoIncluidosClick(QObject*)
{
    SClientDataSet& corrida = *DtmNmGenmg->QryNmPemag;
    TFilaComparacion primera;
    // The entity type comes from the first row, so this moves the cursor of the shared dataset.
    // With a closed or empty dataset TipEnti keeps its default and the dialog still opens.
    if (corrida.Active() && !corrida.IsEmpty()) {
        corrida.First();
        primera.TipEnti = corrida.FieldByName(QStringLiteral("tip_enti"))->AsString();
    }
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TFrmNoInclud");
    pedido.caption = QStringLiteral("Selección de Comparación");
    pedido.data = {{QStringLiteral("tip_enti"), primera.TipEnti}};
    // A working copy that goes in with the request and comes back with the answers;
    // CriteriosDeDatos reads them from here below.
    QVariantMap datos = pedido.data;
    if (vx::Ui().ShowDialog(pedido, datos) != vx::mrOk)
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor however the handler is left, including by an exception from the report.
    const auto alSalir = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (!InformeNoIncluidos(FResultado, TFrmNoInclud::CriteriosDeDatos(datos), corrida, Application()->Tag,
                            DatosReporte())) {
        DtmNmGenmg->gErro = true;
        QApplication::restoreOverrideCursor();
        vx::MessageDlg(QStringLiteral("No Hay Datos Para Generar"), vx::MsgKind::Error, vx::mbOK);
        return;
    }
}

void TFrmNmPemag::BtnRegistroClick(QObject*)
{
    // The run's own payments, never the listing file another run may have rewritten since.
    const vx::TLineasTexto lineas = FResultado.LineasListado();
    // Counted from the same lines that GenerarRegistro receives below, so the number in the
    // question refers to what is handed over.
    const int pagos = TDtmNmGenmg::PagosDelListado(lineas);
    SClientDataSet& corrida = *DtmNmGenmg->QryNmPemag;
    // The question needs a payment count above zero and a row to read fec_apli from. Otherwise no
    // question is asked and control goes straight to GenerarRegistro.
    if (pagos > 0 && corrida.Active() && !corrida.IsEmpty()) {
        const QString abono = vx::FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                                 corrida.FieldByName(QStringLiteral("fec_apli"))->AsDateTime());
        if (vx::MessageDlg(QStringLiteral("Se registrarán %1 pagos con fecha de abono %2 en el registro de pagos.\r"
                                          "¿Desea continuar?")
                               .arg(pagos)
                               .arg(abono),
                           vx::MsgKind::Confirmation, vx::mbYes | vx::mbNo) != vx::mrYes)
            return;
    }
    auto progreso = std::make_unique<TFrmInfoP50>(this, CrearModeloProgreso());
    const TDtmNmGenmg::TRegistroGenerado hecho = DtmNmGenmg->GenerarRegistro(lineas, progreso->Progreso());
    // The progress window is destroyed here, ahead of the error test, so it is gone on both paths
    // before any closing message. If GenerarRegistro throws, the unique_ptr destroys it instead.
    progreso.reset();
    if (DtmNmGenmg->gErro)
        return;
    vx::MessageDlg(TextoRegistroGenerado(hecho.Grabadas, hecho.YaRegistradas), vx::MsgKind::Information, vx::mbOK);
}
