// The runner's follow-ups of a run: the listing, the not-included and the error reports as
// PDFs, the listing workbook and the payment register. Each goes through the main window's own
// result button, with the dialogs answered from the options and the preview answered by
// writing the PDF, so the runner prints exactly what the window would show.
#include "frontend/UDriverBatch.h"

#include "engine/DMgEngin.h"
#include "frontend/UFiltLis.h"
#include "frontend/UNmPemag.h"
#include "frontend/UNoInclud.h"
#include "host/runtime/VxRuntime.h"
#include "frontend/genmg/DNmGenmg.h"
#include "report/VxReporte.h"
#include "server/VxAppServer.h"

#include <QPushButton>
#include <QScopeGuard>

#include <memory>

void TDriverBatch::PdfDeLaVistaPrevia(const QString& pStRuta)
{
    FSeam.dialogAnswers.insert(QStringLiteral("VistaPreviaReporte"), [pStRuta](const vx::UiRequest&, QVariantMap& datos) {
        if (pStRuta.isEmpty())
            return int(vx::mrOk);
        const auto reporte = datos.value(QStringLiteral("reporte")).value<std::shared_ptr<const vx::rpt::TReportePreparado>>();
        if (!reporte)
            throw vx::EVxError(QStringLiteral("La vista previa no recibió ningún reporte."));
        vx::rpt::ExportarPdf(*reporte, vx::MapPath(pStRuta));
        return int(vx::mrOk);
    });
}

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
    rutas.ProtectDatabase(FServidor ? vx::ParseAddress(FServidor->Address()).file : QString());
    rutas.ProtectWorkFile(TMgListado::RutaArchivoListado());
    rutas.ProtectWorkFiles(TDtmNmGenmg::kCarpetaTrabajo, QStringLiteral("VNmPemag."));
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

int TDriverBatch::Seguimientos(TFrmNmPemag& ventana, int pCodigo)
{
    const TOpcionesBatch& o = FOpciones;
    try {
        QList<QPair<QString, QString>> salidas;
        for (const TArchivoCorrida& archivo : ventana.UltimoResultado().Archivos)
            salidas.append({archivo.Ruta, QStringLiteral("el archivo %1").arg(archivo.Codigo)});
        VerificarRutasReportes(salidas);
        if (!o.PdfErrores.isEmpty())
            ExportarErrores(ventana);
        if (!o.Listado.isEmpty())
            ExportarListado(ventana, o.Listado == QLatin1String("detallado"), o.Cheques, o.PdfListado, QString());
        if (!o.LibroListado.isEmpty())
            ExportarListado(ventana, true, false, QString(), o.LibroListado);
        if (!o.PdfNoIncluidos.isEmpty())
            ExportarNoIncluidos(ventana);
        if (o.Registro)
            GenerarRegistro(ventana);
    } catch (const std::exception& e) {
        Error(SinMarcas(QString::fromUtf8(e.what())));
        FSeam.dialogAnswers.remove(QStringLiteral("VistaPreviaReporte"));
        return sbNoSePudo;
    }
    FSeam.dialogAnswers.remove(QStringLiteral("VistaPreviaReporte"));
    return pCodigo;
}

void TDriverBatch::ExportarErrores(TFrmNmPemag& ventana)
{
    PdfDeLaVistaPrevia(FOpciones.PdfErrores);
    ventana.BtnErroresClick(&ventana);
    Linea(QStringLiteral("Reporte de errores: %1").arg(vx::MapPath(FOpciones.PdfErrores)));
}

void TDriverBatch::ExportarListado(TFrmNmPemag& ventana, bool pDetallado, bool pCheques, const QString& pStPdf,
                                   const QString& pStLibro)
{
    TOpcionesListado pedidas;
    pedidas.Listado = pDetallado ? TClaseListado::Detallado : TClaseListado::General;
    pedidas.IncluirCheques = pCheques;
    pedidas.ExportarExcel = !pStLibro.isEmpty();
    FSeam.dialogAnswers.insert(QStringLiteral("TFrmFiltList"), [pedidas](const vx::UiRequest&, QVariantMap& datos) {
        datos.insert(TFrmFiltList::DatosDeOpciones(pedidas));
        return int(vx::mrOk);
    });
    PdfDeLaVistaPrevia(pStPdf);
    ventana.FStRutaLibroListado = pStLibro;
    const auto alSalir = qScopeGuard([&ventana, this] {
        ventana.FStRutaLibroListado.clear();
        FSeam.dialogAnswers.remove(QStringLiteral("TFrmFiltList"));
    });
    ventana.BtnListadoClick(&ventana);
    if (!pStPdf.isEmpty())
        Linea(QStringLiteral("Listado %1: %2").arg(pDetallado ? QStringLiteral("detallado") : QStringLiteral("general"),
                                                   vx::MapPath(pStPdf)));
    if (!pStLibro.isEmpty())
        Linea(QStringLiteral("Libro del listado: %1").arg(vx::MapPath(pStLibro)));
}

void TDriverBatch::ExportarNoIncluidos(TFrmNmPemag& ventana)
{
    const TOpcionesBatch& o = FOpciones;
    const TCriteriosNoIncluidos criterios{!o.CualquierEstado, !o.CualquierPago, !o.CualquierEntidad,
                                          !o.CualquierFechaCuenta};
    FSeam.dialogAnswers.insert(QStringLiteral("TFrmNoInclud"), [criterios](const vx::UiRequest&, QVariantMap& datos) {
        datos.insert(TFrmNoInclud::DatosDeCriterios(criterios));
        return int(vx::mrOk);
    });
    const auto alSalir = qScopeGuard([this] { FSeam.dialogAnswers.remove(QStringLiteral("TFrmNoInclud")); });
    PdfDeLaVistaPrevia(o.PdfNoIncluidos);
    const int antes = int(FSeam.asked.size());
    ventana.BtnNoIncluidosClick(&ventana);
    for (int i = antes; i < FSeam.asked.size(); ++i)
        if (FSeam.asked.at(i).kind == QLatin1String("message"))
            throw vx::EVxError(FSeam.asked.at(i).text);
    Linea(QStringLiteral("Reporte de no incluidos: %1").arg(vx::MapPath(o.PdfNoIncluidos)));
}

void TDriverBatch::GenerarRegistro(TFrmNmPemag& ventana)
{
    const int antes = int(FSeam.asked.size());
    // --register is the answer to the window's confirmation.
    FSeam.messageAnswers.append(vx::mrYes);
    const auto alSalir = qScopeGuard([this] { FSeam.messageAnswers.clear(); });
    ventana.BtnRegistroClick(&ventana);
    for (int i = antes; i < FSeam.asked.size(); ++i)
        if (FSeam.asked.at(i).kind == QLatin1String("message") && FSeam.asked.at(i).msgKind != vx::MsgKind::Confirmation)
            for (const QString& linea : FSeam.asked.at(i).text.split(QLatin1Char('\r'), Qt::SkipEmptyParts))
                Linea(linea);
}
