/*
 * Shows a prepared report one page at a time in a dialog, and sends it to a printer or a PDF file.
 * Page changes pass through Ir and zoom changes go straight to Mostrar, which renders the current
 * page again at the resolution Dpi works out. The UI seam reaches the dialog through
 * MostrarVentana, so RegistrarVistaPrevia has to run before a preview is asked for. Printing uses
 * the one printer of ImpresoraDeReportes, and Imprimir hands the job to ExportarPdf when that
 * printer writes a PDF file.
 */
#include "preview/VxVistaPrevia.h"

#include "session/VxUi.h"
#include "runtime/VxError.h"
#include "ui/VxUiGui.h"
#include "ui/VxVentanas.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vx::rpt {

namespace {

// Needs a report with at least one page: Ir clamps to 0..CuentaPaginas() - 1, and std::clamp is
// undefined when the upper bound lies below the lower. MostrarVentana checks this before it builds
// the window.
class TFrmVistaPrevia : public QDialog
{
public:
    TFrmVistaPrevia(std::shared_ptr<const TReportePreparado> reporte, const QString& titulo, QWidget* padre)
        : QDialog(padre), m_reporte(std::move(reporte)), m_titulo(titulo)
    {
        setWindowTitle(titulo.isEmpty() ? QStringLiteral("Vista Previa") : titulo);
        setWindowFlag(Qt::WindowMaximizeButtonHint);
        const auto boton = [this](const QString& nombre, const QString& texto, const QString& ayuda) {
            auto* b = new QPushButton(texto, this);
            b->setObjectName(nombre);
            b->setToolTip(ayuda);
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would
            // then press one of them.
            b->setAutoDefault(false);
            return b;
        };
        m_primera = boton(QStringLiteral("primera"), QStringLiteral("|<"), QStringLiteral("Primera página"));
        m_anterior = boton(QStringLiteral("anterior"), QStringLiteral("<"), QStringLiteral("Página anterior"));
        m_siguiente = boton(QStringLiteral("siguiente"), QStringLiteral(">"), QStringLiteral("Página siguiente"));
        m_ultima = boton(QStringLiteral("ultima"), QStringLiteral(">|"), QStringLiteral("Última página"));
        m_etiqueta = new QLabel(this);
        m_etiqueta->setObjectName(QStringLiteral("pagina"));
        m_zoom = new QComboBox(this);
        m_zoom->setObjectName(QStringLiteral("zoom"));
        // The item's data is the scale itself, 75 giving 0.75. The last item carries 0.0 instead,
        // which Dpi and resizeEvent read as "fit the width".
        for (int porcentaje : {50, 75, 100, 125, 150, 200})
            m_zoom->addItem(QStringLiteral("%1 %").arg(porcentaje), porcentaje / 100.0);
        m_zoom->addItem(QStringLiteral("Ancho de página"), 0.0);
        // The whole width of the sheet in view: no column cut at the right.
        m_zoom->setCurrentIndex(m_zoom->count() - 1);
        auto* imprimir = boton(QStringLiteral("imprimir"), QStringLiteral("&Imprimir..."), QString());
        auto* guardar = boton(QStringLiteral("guardarPdf"), QStringLiteral("&Guardar PDF..."), QString());
        auto* cerrar = boton(QStringLiteral("cerrar"), QStringLiteral("&Cerrar"), QString());

        auto* barra = new QHBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*>{m_primera, m_anterior, m_etiqueta, m_siguiente, m_ultima, m_zoom})
            barra->addWidget(w);
        barra->addStretch();
        barra->addWidget(imprimir);
        barra->addWidget(guardar);
        barra->addWidget(cerrar);

        // Made without a parent because setWidget gives it to the scroll area. The area is not
        // told to resize its widget, so Mostrar sets the label's size itself.
        m_hoja = new QLabel;
        m_hoja->setObjectName(QStringLiteral("hoja"));
        m_hoja->setFrameShape(QFrame::Box);
        m_area = new QScrollArea(this);
        m_area->setWidget(m_hoja);
        m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_area->setBackgroundRole(QPalette::Dark);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(barra);
        layout->addWidget(m_area, 1);

        connect(m_primera, &QPushButton::clicked, this, [this] { Ir(0); });
        connect(m_anterior, &QPushButton::clicked, this, [this] { Ir(m_pagina - 1); });
        connect(m_siguiente, &QPushButton::clicked, this, [this] { Ir(m_pagina + 1); });
        connect(m_ultima, &QPushButton::clicked, this, [this] { Ir(m_reporte->CuentaPaginas() - 1); });
        // Connected only after the starting zoom was chosen, when the label and the scroll area
        // Mostrar uses already exist; earlier, setCurrentIndex would have called it on unset
        // pointers.
        connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { Mostrar(); });
        connect(imprimir, &QPushButton::clicked, this, [this] { ImprimirPedido(); });
        connect(guardar, &QPushButton::clicked, this, [this] { GuardarPdf(); });
        connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);

        resize(vx::TamanoEnPantalla(*this, QSize(980, 760)));
        Mostrar();
    }

protected:
    // A fixed zoom does not depend on the window's size, so only the fit-to-width choice renders
    // again.
    void resizeEvent(QResizeEvent* evento) override
    {
        QDialog::resizeEvent(evento);
        if (m_zoom->currentData().toDouble() <= 0)
            Mostrar();
    }

    // Keys reach the dialog when the focused child lets them through. Those not listed go on to
    // QDialog, which keeps Escape closing the window.
    void keyPressEvent(QKeyEvent* evento) override
    {
        switch (evento->key()) {
        case Qt::Key_PageDown: Ir(m_pagina + 1); break;
        case Qt::Key_PageUp: Ir(m_pagina - 1); break;
        case Qt::Key_Home: Ir(0); break;
        case Qt::Key_End: Ir(m_reporte->CuentaPaginas() - 1); break;
        default: QDialog::keyPressEvent(evento);
        }
    }

private:
    // The one place that changes m_pagina, so callers may pass m_pagina - 1 or + 1 unchecked. On
    // the first page Page Up asks for -1, which clamps to 0, equals the current page and returns
    // without rendering or moving the scroll bar.
    void Ir(int pagina)
    {
        pagina = std::clamp(pagina, 0, m_reporte->CuentaPaginas() - 1);
        if (pagina == m_pagina)
            return;
        m_pagina = pagina;
        Mostrar();
        m_area->verticalScrollBar()->setValue(0);
    }

    double Dpi() const
    {
        // At a fixed zoom the scale multiplies the screen's resolution: 1.5 on a 96 dpi screen
        // gives 144. To fit the width, 16 pixels are kept free and the rest is divided by the
        // sheet's inches: a viewport of 866 with upright Letter gives 850 / 8.5 = 100 dpi. The
        // clamp also covers a viewport narrower than those 16 pixels, whose result would be
        // negative.
        const double factor = m_zoom->currentData().toDouble();
        const double dpi = factor > 0
            ? factor * logicalDpiX()
            : (m_area->viewport()->width() - 16) / (m_reporte->Pagina.AnchoHojaMm() / 25.4);
        return std::clamp(dpi, 10.0, 600.0);
    }

    // Nothing rendered is kept: each call draws the page afresh. The buttons follow from m_pagina,
    // so it must be updated first, as Ir does. With 3 pages and m_pagina 2, 2 + 1 < 3 is false and
    // the two forward buttons go grey.
    void Mostrar()
    {
        const QImage imagen = RenderizarPagina(*m_reporte, m_pagina, qRound(Dpi()));
        m_hoja->setPixmap(QPixmap::fromImage(imagen));
        m_hoja->resize(imagen.size());
        const int paginas = m_reporte->CuentaPaginas();
        m_etiqueta->setText(QStringLiteral("Página %1 de %2").arg(m_pagina + 1).arg(paginas));
        m_primera->setEnabled(m_pagina > 0);
        m_anterior->setEnabled(m_pagina > 0);
        m_siguiente->setEnabled(m_pagina + 1 < paginas);
        m_ultima->setEnabled(m_pagina + 1 < paginas);
    }

    void ImprimirPedido()
    {
        // The printer "Preparar Página" set up; the sheet is the report's own.
        QPrinter& impresora = ImpresoraDeReportes();
        // Set before the dialog opens, so that it starts from the report's paper. The margins are
        // zero because the elements' positions already count the report's margins from the sheet's
        // edge.
        impresora.setPageLayout(QPageLayout(QPageSize(m_reporte->Pagina.Papel),
                                            m_reporte->Pagina.Orientacion == TOrientacion::Horizontal
                                                ? QPageLayout::Landscape
                                                : QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0)));
        impresora.setFullPage(true);
        impresora.setDocName(windowTitle());
        QPrintDialog dialogo(&impresora, this);
        dialogo.setMinMax(1, m_reporte->CuentaPaginas());
        dialogo.setOption(QAbstractPrintDialog::PrintPageRange);
        if (dialogo.exec() != QDialog::Accepted)
            return;
        // Caught here because this runs from a button's signal, and Qt does not support exceptions
        // passing through its event loop. GuardarPdf does the same.
        try {
            Imprimir(impresora, *m_reporte);
        } catch (const EVxError& e) {
            MessageDlg(e.message(), MsgKind::Error, mbOK);
        }
    }

    void GuardarPdf()
    {
        QString nombre = m_titulo.trimmed().isEmpty() ? QStringLiteral("Reporte") : m_titulo.trimmed();
        // Only the suggested name is cleaned, "Ventas 1/2" becoming "Ventas 1_2"; otherwise the
        // slash would read as a folder.
        for (QChar& c : nombre)
            if (QStringLiteral("/\\:*?\"<>|").contains(c))
                c = QLatin1Char('_');
        QString ruta = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como PDF"),
                                                    QDir::home().filePath(nombre + QStringLiteral(".pdf")),
                                                    QStringLiteral("Documentos PDF (*.pdf)"));
        if (ruta.isEmpty())
            return;
        // The dialog may return a name without extension: "ventas" becomes "ventas.pdf", while
        // "VENTAS.PDF" stays as typed.
        if (!ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            ruta += QStringLiteral(".pdf");
        try {
            ExportarPdf(*m_reporte, ruta);
        } catch (const EVxError& e) {
            MessageDlg(e.message(), MsgKind::Error, mbOK);
        }
    }

    // Shared, so the report lives as long as the window even if the caller lets go of it.
    std::shared_ptr<const TReportePreparado> m_reporte;
    QString m_titulo;
    // Counts from 0; the label adds 1.
    int m_pagina = 0;
    QPushButton* m_primera;
    QPushButton* m_anterior;
    QPushButton* m_siguiente;
    QPushButton* m_ultima;
    QLabel* m_etiqueta;
    QComboBox* m_zoom;
    QLabel* m_hoja;
    QScrollArea* m_area;
};

// Takes the report from datos first and from the request's own data otherwise. Asking for
// CuentaPaginas lays out a deferred report, so an error in the layout comes out before a window
// exists. The answer is mrOk however the window was closed, and datos is left unchanged.
int MostrarVentana(const UiRequest& pedido, QVariantMap& datos)
{
    using TPuntero = std::shared_ptr<const TReportePreparado>;
    TPuntero reporte = datos.value(QStringLiteral("reporte")).value<TPuntero>();
    if (!reporte)
        reporte = pedido.data.value(QStringLiteral("reporte")).value<TPuntero>();
    if (!reporte || reporte->CuentaPaginas() == 0)
        throw EVxError(QStringLiteral("La vista previa no recibió un reporte preparado."));
    std::unique_ptr<QDialog> ventana(CrearVistaPrevia(reporte, pedido.caption, QApplication::activeWindow()));
    ventana->exec();
    return mrOk;
}

} // namespace

void RegistrarVistaPrevia()
{
    // The name has to equal the kind MostrarVistaPrevia puts in its request.
    RegistrarDialogo(QStringLiteral("VistaPreviaReporte"), MostrarVentana);
}

// The caller owns the window, unless padre is given and deletes it first.
QDialog* CrearVistaPrevia(std::shared_ptr<const TReportePreparado> reporte, const QString& titulo, QWidget* padre)
{
    return new TFrmVistaPrevia(std::move(reporte), titulo, padre);
}

// Built at the first call, which must come after the application object exists, as QPrinter
// requires. What one print job sets on it is still there for the next.
QPrinter& ImpresoraDeReportes()
{
    static QPrinter impresora(QPrinter::HighResolution);
    return impresora;
}

void Imprimir(QPrinter& impresora, const TReportePreparado& reporte)
{
    int desde = 0;
    int hasta = reporte.CuentaPaginas() - 1;
    // The printer counts pages from 1 and the report from 0. With 10 pages, a range of 3 to 5
    // gives desde 2 and hasta 4, and 8 to 20 gives 7 and 9.
    if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0) {
        desde = std::min(impresora.fromPage(), reporte.CuentaPaginas()) - 1;
        hasta = std::clamp(impresora.toPage(), impresora.fromPage(), reporte.CuentaPaginas()) - 1;
    }
    if (impresora.outputFormat() == QPrinter::PdfFormat && !impresora.outputFileName().isEmpty()) {
        // parte has no Diferido, so its Completo() is itself and only the pages copied here are
        // exported. For 2 to 4, mid(2, 3) takes three pages.
        TReportePreparado parte;
        parte.Pagina = reporte.Pagina;
        parte.Paginas = reporte.Completo().Paginas.mid(desde, hasta - desde + 1);
        ExportarPdf(parte, impresora.outputFileName());
        return;
    }
    // Puts the painter's origin at the paper's corner instead of the printable area's, matching
    // hoja below.
    impresora.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&impresora))
        throw EVxError(QStringLiteral("No se pudo imprimir en \"%1\".").arg(impresora.printerName()));
    const QRectF hoja(QPointF(0, 0), impresora.paperRect(QPrinter::DevicePixel).size());
    for (int i = desde; i <= hasta; ++i) {
        // begin already opened the first sheet, so a new one is asked for only between pages;
        // doing it after each page would leave a blank sheet at the end.
        if (i > desde && !impresora.newPage())
            throw EVxError(QStringLiteral("No se pudo imprimir en \"%1\".").arg(impresora.printerName()));
        DibujarPagina(painter, reporte, i, hoja);
    }
    painter.end();
}

} // namespace vx::rpt
