// The preview window, offscreen: paging, zoom, and printing a page range to a PDF file.
#include "preview/VxVistaPrevia.h"

#include "ui/VxUiGui.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vx::rpt;

// Three pages: a summary whose text is longer than two pages; laid out now, or deferred until
// the window or the printer reads it.
std::shared_ptr<const TReportePreparado> TresPaginas(bool diferido = false)
{
    // Shared ownership matters for the deferred form: the report has to live on after this
    // function returns, until something asks for its pages.
    auto reporte = std::make_shared<TReporte>();
    TReporte& r = *reporte;
    TMemo texto;
    texto.Nombre = QStringLiteral("Texto");
    texto.Rect = QRectF(0, 0, 190, 5);
    // Lets the memo grow past its 5 mm height, so its 170 lines run on over the following pages.
    texto.Estirar = true;
    QStringList lineas;
    for (int i = 1; i <= 170; ++i)
        lineas << QStringLiteral("línea %1").arg(i);
    texto.Texto = lineas.join(QLatin1Char('\n'));
    TBanda resumen;
    resumen.Tipo = TTipoBanda::Resumen;
    resumen.Memos << texto;
    r.Bandas << resumen;
    // Returned before any layout; the page count is checked here just for the prepared form, since
    // asking for it would defeat the delay.
    if (diferido)
        return TReporte::Diferir(reporte);
    auto p = std::make_shared<TReportePreparado>(r.Preparar());
    EXPECT_EQ(p->CuentaPaginas(), 3);
    return p;
}

TEST(VistaPrevia, PasaPaginasYCambiaElZoom)
{
    RegistrarVistaPrevia();
    EXPECT_TRUE(vx::DialogoRegistrado(QStringLiteral("VistaPreviaReporte")));

    // Both forms must behave alike, so the same steps and the same expected texts serve for each.
    for (const bool diferido : {false, true}) {
        SCOPED_TRACE(diferido ? "diferido" : "preparado");
        // CrearVistaPrevia returns a plain pointer and the window has no parent here, so the test
        // takes ownership.
        std::unique_ptr<QDialog> ventana(CrearVistaPrevia(TresPaginas(diferido), QStringLiteral("Reporte errores proceso")));
        EXPECT_EQ(ventana->windowTitle(), "Reporte errores proceso");
        // The controls are found by object name, which makes those names part of what the window
        // must keep.
        auto* pagina = ventana->findChild<QLabel*>(QStringLiteral("pagina"));
        auto* hoja = ventana->findChild<QLabel*>(QStringLiteral("hoja"));
        auto* anterior = ventana->findChild<QPushButton*>(QStringLiteral("anterior"));
        auto* siguiente = ventana->findChild<QPushButton*>(QStringLiteral("siguiente"));
        auto* ultima = ventana->findChild<QPushButton*>(QStringLiteral("ultima"));
        auto* zoom = ventana->findChild<QComboBox*>(QStringLiteral("zoom"));
        // Stops before any of the pointers is used if one of the lookups failed.
        ASSERT_TRUE(pagina && hoja && anterior && siguiente && ultima && zoom);

        EXPECT_EQ(pagina->text(), "Página 1 de 3");
        EXPECT_FALSE(anterior->isEnabled());
        siguiente->click();
        EXPECT_EQ(pagina->text(), "Página 2 de 3");
        EXPECT_TRUE(anterior->isEnabled());
        ultima->click();
        EXPECT_EQ(pagina->text(), "Página 3 de 3");
        EXPECT_FALSE(siguiente->isEnabled());
        anterior->click();
        EXPECT_EQ(pagina->text(), "Página 2 de 3");

        // It opens with the whole width of the sheet in view.
        auto* area = ventana->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        // The value 0 is the entry that fits the sheet to the width of the viewport; other entries
        // carry their scale factor.
        EXPECT_EQ(zoom->currentData().toDouble(), 0.0);
        EXPECT_GT(hoja->pixmap().width(), 0);
        EXPECT_LE(hoja->width(), area->viewport()->width());
        zoom->setCurrentIndex(zoom->findData(1.0));
        const int ancho = hoja->pixmap().width();
        // At scale 1 the sheet has its real size on screen: 215.9 mm are 8.5 inches, which at 96
        // dots per inch make 816 pixels. One pixel of tolerance allows for rounding, and doubling
        // the scale doubles that tolerance below.
        EXPECT_NEAR(ancho, 215.9 / 25.4 * ventana->logicalDpiX(), 1);
        zoom->setCurrentIndex(zoom->findData(2.0));
        EXPECT_NEAR(hoja->pixmap().width(), 2 * ancho, 2);
    }
}

TEST(VistaPrevia, ImprimirAUnPdfLlevaSoloElRangoPedido)
{
    for (const bool diferido : {false, true}) {
        SCOPED_TRACE(diferido ? "diferido" : "preparado");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QPrinter impresora;
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(dir.filePath(QStringLiteral("impreso.pdf")));
        impresora.setPrintRange(QPrinter::PageRange);
        // Pages count from 1 and both ends are included, so 2 to 3 of a three-page report gives
        // two sheets.
        impresora.setFromTo(2, 3);
        Imprimir(impresora, *TresPaginas(diferido));
        // The printer object is still alive here, so Imprimir itself must have finished the
        // document for the file to be complete.
        QFile f(dir.filePath(QStringLiteral("impreso.pdf")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset
        // the search.
        const QString pdf = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(pdf.startsWith(QLatin1String("%PDF-")));
        // Counts page objects. The lookahead leaves out /Type /Pages, the node that groups them,
        // which would otherwise raise the count.
        EXPECT_EQ(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))), 2);
    }
}

} // namespace
