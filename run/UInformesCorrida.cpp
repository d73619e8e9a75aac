/*
 * Turns a finished run's result into its error report, its listing (on screen or as a workbook),
 * its comparison of left-out employees, and the generation rows the payment register reads. State
 * travels through the shared modules rather than through arguments: rows sit in
 * DtmMgEngine->Listado, and message and printed values in DtmNmRpema. PrepararInformeListado
 * therefore has to run before EscribirLibroListado or MostrarInformeListado, which take the rows
 * it loaded and throw when there are none. InformeNoIncluidos builds its own table and needs no
 * loaded listing.
 */
#include "run/UInformesCorrida.h"

#include "engine/DMgEngin.h"
#include "engine/DNmRpema.h"
#include "parameters/DNmGenmg.h"
#include "session/Ugnproce.h"
#include "data/SClientDataSet.h"
#include "runtime/VxPaths.h"
#include "report/VxLibroExcel.h"

#include <QScopeGuard>

namespace {

TDtmNmRpema& ModuloReportes()
{
    if (!DtmNmRpema)
        throw vx::EVxError(QStringLiteral("El módulo de reportes no está creado."));
    return *DtmNmRpema;
}

// Hands out a share of the rows, so the caller's copy of the pointer keeps them alive while a
// workbook or a preview uses them.
std::shared_ptr<const vx::rpt::TFilasReporte> FilasCargadas()
{
    if (!DtmMgEngine->Listado.Filas)
        throw vx::EVxError(QStringLiteral("El listado de la corrida no está cargado."));
    return DtmMgEngine->Listado.Filas;
}

} // namespace

void InformeErrores(const TResultadoCorrida& pResultado, int pInEmpresa, const QString& pStUsuario,
                    const QString& pStPrograma)
{
    TMgErrores& errores = DtmMgEngine->Errores;
    // User and program reach the report through these fields, not as arguments, so they are set
    // before GenerarRptError.
    errores.FStCodUsua = pStUsuario;
    errores.FStNomProg = pStPrograma;
    const short empresa = short(pInEmpresa);
    errores.GenerarRptError(empresa, gInSessionID, DtmMgEngine->EmpresaReporte(empresa), &pResultado);
}

void PrepararInformeListado(const TResultadoCorrida& pResultado, const TOpcionesListado& pOpciones, int pInEmpresa,
                            vx::TDateTime pDtFecInic, vx::TDateTime pDtFecFina, const TDatosReporteListado& pDatos)
{
    // Goes first so that a missing reports module throws before any row is loaded.
    ModuloReportes().SetMensaje(pOpciones.Mensaje);
    // The reports read the run's own lines where they are, kept compact: no table of them.
    DtmMgEngine->Listado.CargarFilas(pResultado.LineasListado(), pOpciones.IncluirCheques, pInEmpresa, pDtFecInic,
                                     pDtFecFina);
    ModuloReportes().Datos = pDatos;
}

QString EscribirLibroListado(const QString& pStRuta)
{
    const QString ruta = pStRuta.isEmpty() ? RutaLibroListado() : vx::MapPath(pStRuta);
    vx::rpt::EscribirLibro(LibroDelListadoDiferido(FilasCargadas(), ModuloReportes().TitulosListado()), ruta);
    return ruta;
}

void MostrarInformeListado(TClaseListado pClase, int pInEmpresa)
{
    ModuloReportes().MostrarListado(pClase, FilasCargadas(),
                                    DtmMgEngine->EmpresaReporte(short(pInEmpresa)));
}

bool InformeNoIncluidos(const TResultadoCorrida& pResultado, const TCriteriosNoIncluidos& pCriterios,
                        SClientDataSet& pFilas, int pInEmpresa, const TDatosReporteListado& pDatos)
{
    const TComparacionNoIncluidos comparacion = ComparacionNoIncluidos(pCriterios);
    ModuloReportes().SetObservaNoIncl(comparacion.Observacion);
    SClientDataSet& noIncluidos = *DtmMgEngine->Control.QryNoInclud;
    // The dataset belongs to the engine and outlives this call; the guard closes it on each way
    // out, an exception included.
    const auto alSalir = qScopeGuard([&noIncluidos] { noIncluidos.Close(); });
    // Every definition of the run, each against its own entity and its own file.
    SClientDataSet tabla;
    CrearTablaNoIncluidos(tabla);
    if (pFilas.Active())
        for (pFilas.First(); !pFilas.Eof(); pFilas.Next()) {
            // The file is found by the row's cod_magn; a definition for which the run holds no
            // file has nothing to compare and is passed over.
            const TArchivoCorrida* archivo =
                pResultado.Archivo(pFilas.FieldByName(QStringLiteral("cod_magn"))->AsInteger());
            if (!archivo)
                continue;
            TFilaComparacion fila;
            fila.TipEnti = pFilas.FieldByName(QStringLiteral("tip_enti"))->AsString();
            fila.CodEnti = pFilas.FieldByName(QStringLiteral("cod_enti"))->AsInteger();
            fila.FecApli = pFilas.FieldByName(QStringLiteral("fec_apli"))->AsDateTime();
            AbrirComparacion(noIncluidos, comparacion, pInEmpresa, fila);
            AgregarNoIncluidos(tabla, noIncluidos, *archivo, ModuloReportes().gStObservaNoIncl);
        }
    // Judged after the whole loop, since the rows of all definitions gather in this one table. A
    // closed pFilas also ends here, with the module's Datos left as they were.
    if (tabla.IsEmpty())
        return false;
    ModuloReportes().Datos = pDatos;
    ModuloReportes().MostrarNoIncluidos(tabla, DtmMgEngine->EmpresaReporte(short(pInEmpresa)));
    return true;
}

void AnotarFilasGeneracion(const TPedidoCorrida& pPedido)
{
    // A zero date means "not given" and becomes a null variant, not the calendar's day zero.
    const auto fecha = [](vx::TDateTime f) { return f == 0 ? QVariant() : QVariant(vx::ToQDateTime(f)); };
    TDatosGenmg datos;
    datos.fec_apli = fecha(pPedido.FecApli);
    datos.fec_inic = fecha(pPedido.FecInic);
    datos.fec_fina = fecha(pPedido.FecFina);
    TDtmNmGenmg::AsignarLetrasNomina(datos, pPedido.Nominas);
    datos.fnt_data = pPedido.FntData;
    // Replaces the whole record, so a field not set above falls back to its default instead of
    // keeping the previous request's value.
    DtmNmGenmg->FDatos = datos;
    SClientDataSet& corrida = *DtmNmGenmg->QryNmPemag;
    // The rows are rebuilt from nothing: without this, a second request would add its outputs to
    // those of the first.
    corrida.EmptyDataSet();
    for (const TSalidaCorrida& salida : pPedido.Salidas)
        DtmNmGenmg->InsertaRegistroMagnetico(corrida, salida.Codigo, QString(), DtmMgEngine->QryNmCaban.get());
}

QString TextoRegistroGenerado(int pInGrabadas, int pInYaRegistradas)
{
    QString texto = QStringLiteral("Registro Generado.\rSe grabaron %1 filas en el registro de pagos.").arg(pInGrabadas);
    // The second sentence appears only when something was skipped: 12 and 0 give just the count of
    // 12, while 12 and 3 add the line about 3 payments.
    if (pInYaRegistradas > 0)
        texto += QStringLiteral("\r%1 pagos ya estaban registrados en otro estado y no se repitieron.")
                     .arg(pInYaRegistradas);
    return texto;
}
