// The result buttons of the main window that print or record what a run wrote: the error
// report, the listing, the not-included comparison and the payment register.
#include "frontend/UNmPemag.h"

#include "engine/DMgEngin.h"
#include "engine/DNmRpema.h"
#include "engine/Progreso.h"
#include "engine/UNoInclud.h"
#include "frontend/UFiltLis.h"
#include "frontend/UINFOP50.h"
#include "frontend/UNoInclud.h"
#include "frontend/genmg/DNmGenmg.h"
#include "host/Ugnproce.h"
#include "host/VxUi.h"
#include "host/data/SClientDataSet.h"
#include "host/ui/VxControles.h"
#include "library/UGnLibre.h"
#include "report/VxLibroExcel.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

TDtmNmRpema& ModuloReportes()
{
    if (!DtmNmRpema)
        throw vx::EVxError(QStringLiteral("El módulo de reportes no está creado."));
    return *DtmNmRpema;
}

} // namespace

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
    // A layout run's report covers each of its definitions; a SUNAT run's is the library's list.
    TMgErrores& errores = DtmMgEngine->Errores;
    errores.FStCodUsua = CodUsua();
    errores.FStNomProg = CodProg();
    const short empresa = short(Application()->Tag);
    errores.GenerarRptError(empresa, gInSessionID, DtmMgEngine->EmpresaReporte(empresa),
                            FResultado.Tipo.isEmpty() || FResultado.Tipo == QLatin1String("SUNAT") ? nullptr
                                                                                                    : &FResultado);
}

void TFrmNmPemag::BtnListadoClick(QObject*)
{
    const QString tipo = TipoMagnetico();
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TFrmFiltList");
    pedido.caption = QStringLiteral("Propiedades de Listado");
    pedido.data = {{QStringLiteral("tipo"), tipo}};
    QVariantMap datos = pedido.data;
    if (vx::Ui().ShowDialog(pedido, datos) != vx::mrOk)
        return;
    const TOpcionesListado opciones = OpcionesElegidasListado(tipo, TFrmFiltList::OpcionesDeDatos(datos));
    ModuloReportes().SetMensaje(opciones.Mensaje);
    // The reports read the run's own lines where they are, kept compact: no table of them.
    const auto filas = DtmMgEngine->Listado.FilasListado(FResultado.LineasListado(), opciones.IncluirCheques,
                                                         Application()->Tag, FDtFechaInicial, FDtFechaFinal);
    ModuloReportes().Datos = DatosReporte();
    if (opciones.ExportarExcel) {
        const QString ruta = FStRutaLibroListado.isEmpty() ? RutaLibroListado() : vx::MapPath(FStRutaLibroListado);
        vx::rpt::EscribirLibro(LibroDelListadoDiferido(filas, ModuloReportes().TitulosListado()), ruta);
        vx::MessageDlg(QStringLiteral("El listado se exportó a \"%1\".").arg(ruta), vx::MsgKind::Information, vx::mbOK);
    }
    ModuloReportes().MostrarListado(opciones.Listado, filas, DtmMgEngine->EmpresaReporte(short(Application()->Tag)));
}

void TFrmNmPemag::BtnNoIncluidosClick(QObject*)
{
    SClientDataSet& corrida = *DtmNmGenmg->QryNmPemag;
    TFilaComparacion primera;
    if (corrida.Active() && !corrida.IsEmpty()) {
        corrida.First();
        primera.TipEnti = corrida.FieldByName(QStringLiteral("tip_enti"))->AsString();
    }
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TFrmNoInclud");
    pedido.caption = QStringLiteral("Selección de Comparación");
    pedido.data = {{QStringLiteral("tip_enti"), primera.TipEnti}};
    QVariantMap datos = pedido.data;
    if (vx::Ui().ShowDialog(pedido, datos) != vx::mrOk)
        return;

    const TComparacionNoIncluidos comparacion = ComparacionNoIncluidos(TFrmNoInclud::CriteriosDeDatos(datos));
    ModuloReportes().SetObservaNoIncl(comparacion.Observacion);
    SClientDataSet& noIncluidos = *DtmMgEngine->Control.QryNoInclud;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto alSalir = qScopeGuard([&noIncluidos] {
        noIncluidos.Close();
        QApplication::restoreOverrideCursor();
    });
    // Every definition of the run, each against its own entity and its own file.
    SClientDataSet tabla;
    CrearTablaNoIncluidos(tabla);
    if (corrida.Active())
        for (corrida.First(); !corrida.Eof(); corrida.Next()) {
            const TArchivoCorrida* archivo =
                FResultado.Archivo(corrida.FieldByName(QStringLiteral("cod_magn"))->AsInteger());
            if (!archivo)
                continue;
            TFilaComparacion fila;
            fila.TipEnti = corrida.FieldByName(QStringLiteral("tip_enti"))->AsString();
            fila.CodEnti = corrida.FieldByName(QStringLiteral("cod_enti"))->AsInteger();
            fila.FecApli = corrida.FieldByName(QStringLiteral("fec_apli"))->AsDateTime();
            AbrirComparacion(noIncluidos, comparacion, Application()->Tag, fila);
            AgregarNoIncluidos(tabla, noIncluidos, *archivo, ModuloReportes().gStObservaNoIncl);
        }
    if (tabla.IsEmpty()) {
        DtmNmGenmg->gErro = true;
        QApplication::restoreOverrideCursor();
        vx::MessageDlg(QStringLiteral("No Hay Datos Para Generar"), vx::MsgKind::Error, vx::mbOK);
        return;
    }
    ModuloReportes().Datos = DatosReporte();
    ModuloReportes().MostrarNoIncluidos(tabla, DtmMgEngine->EmpresaReporte(short(Application()->Tag)));
}

void TFrmNmPemag::BtnRegistroClick(QObject*)
{
    // The run's own payments, never the listing file another run may have rewritten since.
    const vx::TLineasTexto lineas = FResultado.LineasListado();
    const int pagos = TDtmNmGenmg::PagosDelListado(lineas);
    SClientDataSet& corrida = *DtmNmGenmg->QryNmPemag;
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
    progreso.reset();
    if (DtmNmGenmg->gErro)
        return;
    QString texto = QStringLiteral("Registro Generado.\rSe grabaron %1 filas en el registro de pagos.").arg(hecho.Grabadas);
    if (hecho.YaRegistradas > 0)
        texto += QStringLiteral("\r%1 pagos ya estaban registrados en otro estado y no se repitieron.")
                     .arg(hecho.YaRegistradas);
    vx::MessageDlg(texto, vx::MsgKind::Information, vx::mbOK);
}
