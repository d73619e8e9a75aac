// The runner's follow-ups of a run: the listing, the not-included and the error reports as
// PDFs, the listing workbook and the payment register, built from the run's result by the
// same builders the main window's result buttons call; the preview is answered by writing
// the PDF, so the runner prints exactly what the window would show.
#include "batch/UDriverBatch.h"

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "frontend/genmg/DNmGenmg.h"
#include "host/Ugnproce.h"
#include "host/data/SClientDataSet.h"
#include "host/runtime/VxRuntime.h"
#include "report/VxReporte.h"
#include "run/UInformesCorrida.h"
#include "server/VxAppServer.h"

#include <QScopeGuard>

#include <memory>

// Produces the follow-up outputs of a finished run from FResultado, the request and the options.
// Seguimientos drives it: all report paths are checked first, then come the error report, the
// listing, the workbook, the not-included report and the register, and the first exception skips
// the rest. PDFs are made indirectly: the answer for "VistaPreviaReporte" is registered in FSeam
// before a builder opens its preview, and that answer writes the file. The answer stays registered
// between reports, so each PDF step sets its own path and Seguimientos removes the last one at the
// end.
void TDriverBatch::PdfDeLaVistaPrevia(const QString& pStRuta)
{
    // The path is captured by value because the answer runs later, when the preview is asked for
    // and this method has already returned.
    FSeam.dialogAnswers.insert(QStringLiteral("VistaPreviaReporte"), [pStRuta](const vx::UiRequest&, QVariantMap& datos) {
        // An empty path accepts the preview without writing anything; the workbook pass of
        // ExportarListado relies on this.
        if (pStRuta.isEmpty())
            return int(vx::mrOk);
        // A missing entry and one of another type both convert to a null pointer, so the one check
        // below covers both.
        const auto reporte = datos.value(QStringLiteral("reporte")).value<std::shared_ptr<const vx::rpt::TReportePreparado>>();
        if (!reporte)
            throw vx::EVxError(QStringLiteral("La vista previa no recibió ningún reporte."));
        vx::rpt::ExportarPdf(*reporte, vx::MapPath(pStRuta));
        return int(vx::mrOk);
    });
}

// Throws EOpcionBatch for the first report path that is refused; options left empty are skipped.
// It writes no report itself, so it can run before the first one.
void TDriverBatch::VerificarRutasReportes(const QList<QPair<QString, QString>>& pSalidas) const
{
    const TOpcionesBatch& o = FOpciones;
    const QList<QPair<QString, QString>> reportes = {
        {o.PdfListado, QStringLiteral("el listado (--pdf)")},
        {o.LibroListado, QStringLiteral("el libro del listado (--xlsx)")},
        {o.PdfNoIncluidos, QStringLiteral("el reporte de no incluidos (--not-included)")},
        {o.PdfErrores, QStringLiteral("el reporte de errores (--errors)")},
    };
    vx::TOutputClaims rutas;
    // Without a server the protected database path is simply empty.
    rutas.ProtectDatabase(FServidor ? vx::ParseAddress(FServidor->Address()).file : QString());
    rutas.ProtectWorkFile(TMgListado::RutaArchivoListado());
    rutas.ProtectWorkFiles(TDtmNmGenmg::kCarpetaTrabajo, QStringLiteral("VNmPemag."));
    // The run's own files are claimed before the reports, so a clash between the two surfaces on
    // the report's claim, the one whose refusal is raised below.
    for (const auto& [salida, quien] : pSalidas)
        if (!salida.isEmpty())
            rutas.Claim(salida, quien); // a faulty one is the run's to refuse
    for (const auto& [ruta, que] : reportes) {
        if (ruta.isEmpty())
            continue;
        const QString negativa = rutas.Claim(ruta, que);
        if (!negativa.isEmpty())
            throw EOpcionBatch(negativa);
    }
}

TDatosReporteListado TDriverBatch::DatosReporte() const
{
    TDatosGenmg nominas;
    TDtmNmGenmg::AsignarLetrasNomina(nominas, FPedido.Nominas);
    // The combo's choice: "TODOS" (index 0) or the group's name.
    int indice = 0;
    QString nombre = QStringLiteral("TODOS");
    SClientDataSet& grupos = *DtmNmGenmg->QryNmGprot;
    if (!FPedido.GrupoPrototipos.isEmpty() && grupos.Active()) {
        int i = 0;
        for (grupos.First(); !grupos.Eof(); grupos.Next()) {
            ++i;
            if (grupos.FieldByName(QStringLiteral("COD_GPRO"))->AsString() == FPedido.GrupoPrototipos) {
                indice = i;
                nombre = grupos.FieldByName(QStringLiteral("NOM_GPRO"))->AsString();
                break;
            }
        }
    }
    TDatosReporteListado d;
    d.TipoMagnetico = FPedido.Tipo;
    d.FechaInicial = FPedido.FecInic;
    d.NominasSeleccionadas = TDtmNmGenmg::CadenaDeNominas(nominas);
    d.GrupoPrototipos = TextoGrupoPrototipos(indice, nombre, DtmNmGenmg->NombresGruposPrototipo());
    d.CodUsua = gStCodiUsua;
    d.CodProg = gStNombProg;
    return d;
}

// Returns pCodigo unchanged when every requested step finishes, or sbNoSePudo when one throws.
// Outputs written before the failing step stay on disk.
int TDriverBatch::Seguimientos(int pCodigo)
{
    const TOpcionesBatch& o = FOpciones;
    try {
        QList<QPair<QString, QString>> salidas;
        for (const TArchivoCorrida& archivo : FResultado.Archivos)
            salidas.append({archivo.Ruta, QStringLiteral("el archivo %1").arg(archivo.Codigo)});
        // Must come before any export, so that a refused path stops the follow-ups while no report
        // has been written yet.
        VerificarRutasReportes(salidas);
        if (!o.PdfErrores.isEmpty())
            ExportarErrores();
        // Only "detallado" selects the detailed listing; any other non-empty value gives the
        // general one.
        if (!o.Listado.isEmpty())
            ExportarListado(o.Listado == QLatin1String("detallado"), o.Cheques, o.PdfListado, QString());
        // The workbook has its own pass, detailed and without cheques whatever the listing options
        // say, and with no PDF path.
        if (!o.LibroListado.isEmpty())
            ExportarListado(true, false, QString(), o.LibroListado);
        if (!o.PdfNoIncluidos.isEmpty())
            ExportarNoIncluidos();
        if (o.Registro)
            GenerarRegistro();
    } catch (const std::exception& e) {
        Error(SinMarcas(QString::fromUtf8(e.what())));
        // The answer still holds the last PDF path; left in place, a later preview would write to
        // that file again.
        FSeam.dialogAnswers.remove(QStringLiteral("VistaPreviaReporte"));
        return sbNoSePudo;
    }
    FSeam.dialogAnswers.remove(QStringLiteral("VistaPreviaReporte"));
    return pCodigo;
}

void TDriverBatch::ExportarErrores()
{
    PdfDeLaVistaPrevia(FOpciones.PdfErrores);
    InformeErrores(FResultado, FPedido.Empresa, gStCodiUsua, gStNombProg);
    Linea(QStringLiteral("Reporte de errores: %1").arg(vx::MapPath(FOpciones.PdfErrores)));
}

// Serves both listing passes: one gives a PDF path, the other a workbook path, and the empty one
// switches its output off. PrepararInformeListado has to run first, since neither the workbook nor
// the preview call is handed the run's result.
void TDriverBatch::ExportarListado(bool pDetallado, bool pCheques, const QString& pStPdf, const QString& pStLibro)
{
    TOpcionesListado pedidas;
    pedidas.Listado = pDetallado ? TClaseListado::Detallado : TClaseListado::General;
    pedidas.IncluirCheques = pCheques;
    pedidas.ExportarExcel = !pStLibro.isEmpty();
    // From here on the options returned by OpcionesElegidasListado decide, not the ones asked for.
    const TOpcionesListado opciones = OpcionesElegidasListado(FPedido.Tipo, pedidas);
    PrepararInformeListado(FResultado, opciones, FPedido.Empresa, FPedido.FecInic, FPedido.FecFina, DatosReporte());
    if (opciones.ExportarExcel)
        EscribirLibroListado(pStLibro);
    PdfDeLaVistaPrevia(pStPdf);
    MostrarInformeListado(opciones.Listado, FPedido.Empresa);
    if (!pStPdf.isEmpty())
        Linea(QStringLiteral("Listado %1: %2").arg(pDetallado ? QStringLiteral("detallado") : QStringLiteral("general"),
                                                   vx::MapPath(pStPdf)));
    if (!pStLibro.isEmpty())
        Linea(QStringLiteral("Libro del listado: %1").arg(vx::MapPath(pStLibro)));
}

void TDriverBatch::ExportarNoIncluidos()
{
    const TOpcionesBatch& o = FOpciones;
    // The options say "accept any", the criteria say "check this", hence the negations:
    // CualquierPago set makes the second criterion false.
    const TCriteriosNoIncluidos criterios{!o.CualquierEstado, !o.CualquierPago, !o.CualquierEntidad,
                                          !o.CualquierFechaCuenta};
    PdfDeLaVistaPrevia(o.PdfNoIncluidos);
    // A false result is raised as an error, so the line naming the PDF is printed only when the
    // report was built.
    if (!InformeNoIncluidos(FResultado, criterios, *DtmMgEngine->CdsCorrida, FPedido.Empresa, DatosReporte()))
        throw vx::EVxError(QStringLiteral("No Hay Datos Para Generar"));
    Linea(QStringLiteral("Reporte de no incluidos: %1").arg(vx::MapPath(o.PdfNoIncluidos)));
}

// Messages raised during the registration land in FSeam.asked. Its size is noted beforehand, so
// with 4 entries before and 6 after only entries 4 and 5 are echoed, and confirmations are left
// out. Texts are split at carriage returns and blank pieces dropped.
void TDriverBatch::GenerarRegistro()
{
    // The run's own payments, never the listing file another run may have rewritten since.
    const int antes = int(FSeam.asked.size());
    const std::unique_ptr<TProgreso> progreso = CrearProgreso();
    const TDtmNmGenmg::TRegistroGenerado hecho = DtmNmGenmg->GenerarRegistro(FResultado.LineasListado(), *progreso);
    for (int i = antes; i < FSeam.asked.size(); ++i)
        if (FSeam.asked.at(i).kind == QLatin1String("message") && FSeam.asked.at(i).msgKind != vx::MsgKind::Confirmation)
            for (const QString& linea : FSeam.asked.at(i).text.split(QLatin1Char('\r'), Qt::SkipEmptyParts))
                Linea(linea);
    // Checked after the echo, so the messages explaining an error are still printed while the
    // summary counts are not.
    if (DtmNmGenmg->gErro)
        return;
    for (const QString& linea : TextoRegistroGenerado(hecho.Grabadas, hecho.YaRegistradas).split(QLatin1Char('\r'), Qt::SkipEmptyParts))
        Linea(linea);
}
