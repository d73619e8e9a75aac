// Painting a prepared page, and the PDF and PNG files made with it.

#include "report/VxReporte.h"

#include "runtime/VxError.h"
#include "runtime/VxTextFile.h"
#include "report/VxReporte_p.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGlyphRun>
#include <QHash>
#include <QSet>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace vx::rpt {

using namespace detail;

namespace {

// pagina counts from 0; the message shows it from 1. A report without pages rejects every index.
void ComprobarPagina(const TReportePreparado& reporte, int pagina)
{
    if (pagina < 0 || pagina >= reporte.CuentaPaginas())
        throw EVxError(QStringLiteral("El reporte no tiene la página %1 (tiene %2).")
                           .arg(pagina + 1)
                           .arg(reporte.CuentaPaginas()));
}

QRectF EnPixeles(const QRectF& mm)
{
    return QRectF(MmAPx(mm.left()), MmAPx(mm.top()), MmAPx(mm.width()), MmAPx(mm.height()));
}

void DibujarImagen(QPainter& painter, const TElemento& e, const QRectF& rect)
{
    // Fits the picture inside rect, enlarging it if needed. A 400 x 200 picture in a 100 x 100
    // rect becomes 100 x 50; centred vertically it starts 25 below the top.
    const QSizeF tamano = QSizeF(e.Imagen.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    double x = rect.left();
    double y = rect.top();
    if (e.Alineacion & Qt::AlignRight)
        x = rect.right() - tamano.width();
    else if (e.Alineacion & Qt::AlignHCenter)
        x = rect.center().x() - tamano.width() / 2;
    if (e.Alineacion & Qt::AlignBottom)
        y = rect.bottom() - tamano.height();
    else if (e.Alineacion & Qt::AlignVCenter)
        y = rect.center().y() - tamano.height() / 2;
    painter.drawImage(QRectF(QPointF(x, y), tamano), e.Imagen);
}

// A one-line text as laid out once: the same text in the same font and width (a currency
// word, a column title, the page header) is drawn again from its glyphs.
struct TRenglon
{
    QList<QGlyphRun> glifos;
    std::unique_ptr<QTextLayout> layout; // a text seen once is drawn from its layout
    double alto = 0;  // px, as the document would measure it
    bool entra = false; // its ink stays inside the line's box: no clip needed
};

// What makes two one-line texts the same drawing.
struct TClaveRenglon
{
    QString texto;
    QString fuente;
    double puntos = 0;
    int estilo = 0;   // bold, italic and the horizontal alignment
    qint64 ancho = 0; // thousandths of a millimetre

    bool operator==(const TClaveRenglon&) const = default;
};

size_t qHash(const TClaveRenglon& c, size_t semilla = 0)
{
    return qHashMulti(semilla, c.texto, c.fuente, c.puntos, c.estilo, c.ancho);
}

class TRenglones
{
public:
    // The laid-out line of e's text, or null when the text is not one plain line (HTML, a
    // line break, a tab, or a text that wraps): those go through the document.
    // A text seen for the first time is laid out into `suelto` and drawn from its layout;
    // its glyphs are kept from the second time on (most texts of a listing never repeat).
    const TRenglon* Buscar(const TElemento& e, TRenglon& suelto);

private:
    static constexpr qsizetype kMaximo = 4096;
    QHash<TClaveRenglon, std::shared_ptr<const TRenglon>> m_cache;
    QSet<TClaveRenglon> m_vistos;
};

bool UnaLineaPosible(const QString& texto)
{
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == QChar::LineSeparator || u == QChar::ParagraphSeparator
            || u == 0x0B || u == 0x0C)
            return false;
    }
    return true;
}

const TRenglon* TRenglones::Buscar(const TElemento& e, TRenglon& suelto)
{
    if (e.Html || !UnaLineaPosible(e.Texto))
        return nullptr;
    const double anchoMm = e.RectMm.width() - 2 * kRellenoHMm;
    const TClaveRenglon clave{e.Texto, e.Fuente, e.Puntos,
                              int(e.Negrita) | int(e.Cursiva) << 1 | int(e.Alineacion & Qt::AlignHorizontal_Mask) << 2,
                              qRound64(anchoMm * 1000)};
    const auto hallado = m_cache.constFind(clave);
    if (hallado != m_cache.constEnd())
        return hallado.value().get();

    // The line as the document would lay it out: same font, device, options and width.
    QTextOption opcion;
    opcion.setAlignment(e.Alineacion & Qt::AlignHorizontal_Mask);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    auto propio = std::make_unique<QTextLayout>(e.Texto, Fuente(e.Fuente, e.Puntos, e.Negrita, e.Cursiva),
                                                Referencia());
    QTextLayout& layout = *propio;
    layout.setTextOption(opcion);
    const double ancho = std::max(1.0, MmAPx(anchoMm));
    layout.beginLayout();
    QTextLine linea = layout.createLine();
    if (!linea.isValid()) {
        layout.endLayout();
        return nullptr;
    }
    linea.setLineWidth(ancho);
    linea.setPosition(QPointF(0, 0));
    const bool unaLinea = linea.textLength() >= e.Texto.size() && !layout.createLine().isValid();
    layout.endLayout();
    if (!unaLinea)
        return nullptr; // it wraps: the document lays its lines out
    if (m_vistos.size() >= kMaximo)
        m_vistos.clear();
    if (!m_vistos.contains(clave)) {
        m_vistos.insert(clave);
        suelto.glifos.clear();
        suelto.layout = std::move(propio);
        suelto.alto = linea.height();
        suelto.entra = linea.naturalTextWidth() <= ancho;
        return &suelto;
    }
    auto renglon = std::make_shared<TRenglon>();
    renglon->glifos = layout.glyphRuns();
    renglon->alto = linea.height();
    renglon->entra = linea.naturalTextWidth() <= ancho;
    if (m_cache.size() >= kMaximo)
        m_cache.clear();
    return m_cache.insert(clave, std::move(renglon)).value().get();
}

void DibujarTexto(QPainter& painter, const TElemento& e, const QRectF& rect, TRenglones& renglones)
{
    const QRectF interior = rect.adjusted(MmAPx(kRellenoHMm), MmAPx(kRellenoVMm), -MmAPx(kRellenoHMm),
                                          -MmAPx(kRellenoVMm));
    const auto desplazamiento = [&](double alto) {
        if (alto < interior.height()) {
            if (e.Alineacion & Qt::AlignBottom)
                return interior.height() - alto;
            if (e.Alineacion & Qt::AlignVCenter)
                return (interior.height() - alto) / 2;
        }
        return 0.0;
    };
    TRenglon suelto;
    if (const TRenglon* renglon = renglones.Buscar(e, suelto)) {
        const double dy = desplazamiento(renglon->alto);
        // A line that fits its memo needs no clip: nothing of it falls outside.
        const bool recortar = !renglon->entra || renglon->alto + dy > interior.height() + MmAPx(kRellenoVMm);
        const QPointF origen(interior.left(), interior.top() + dy);
        if (recortar) {
            painter.save();
            painter.setClipRect(rect, Qt::IntersectClip);
            painter.setPen(e.Color);
        } else if (painter.pen().color() != e.Color || painter.pen().style() != Qt::SolidLine) {
            // Rows of texts in one colour set it once: every change is written to a PDF.
            painter.setPen(e.Color);
        }
        if (renglon->layout)
            renglon->layout->draw(&painter, origen);
        for (const QGlyphRun& run : renglon->glifos)
            painter.drawGlyphRun(origen, run);
        if (recortar)
            painter.restore();
        return;
    }
    QTextDocument documento;
    Componer(documento, e.Texto, e.Html, Fuente(e.Fuente, e.Puntos, e.Negrita, e.Cursiva), e.Alineacion,
             e.RectMm.width() - 2 * kRellenoHMm);
    const double dy = desplazamiento(documento.size().height());
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(interior.left(), interior.top() + dy);
    QAbstractTextDocumentLayout::PaintContext contexto;
    contexto.palette.setColor(QPalette::Text, e.Color);
    contexto.clip = QRectF(0, -dy - MmAPx(kRellenoVMm), interior.width(), rect.height());
    documento.documentLayout()->draw(&painter, contexto);
    painter.restore();
}

// The output writer's message says why, this one what and where.
EVxError ErrorDeEscritura(const QString& ruta, const EVxError& e, const QString& que)
{
    return EVxError(QStringLiteral("No se pudo escribir %1 \"%2\": %3").arg(que, ruta, e.message()));
}

void Escribir(const QString& ruta, const QByteArray& bytes, const QString& que)
{
    try {
        WriteFileAtomically(ruta, bytes);
    } catch (const EVxError& e) {
        throw ErrorDeEscritura(ruta, e, que);
    }
}

} // namespace

namespace {

void DibujarPagina(QPainter& painter, const TPagina& hojaReporte, const TPaginaPreparada& pagina, const QRectF& hoja,
                   TRenglones& renglones)
{
    painter.save();
    painter.translate(hoja.topLeft());
    painter.scale(hoja.width() / MmAPx(hojaReporte.AnchoHojaMm()), hoja.height() / MmAPx(hojaReporte.AltoHojaMm()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const TElemento& e : pagina.Elementos) {
        const QRectF rect = EnPixeles(e.RectMm);
        if (e.Fondo.isValid())
            painter.fillRect(rect, e.Fondo);
        if (!e.Imagen.isNull())
            DibujarImagen(painter, e, rect);
        else if (!e.Texto.isEmpty())
            DibujarTexto(painter, e, rect, renglones);
        if (e.Marco) {
            painter.setPen(QPen(Qt::black, MmAPx(0.2)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
        }
    }
    painter.restore();
}

} // namespace

void DibujarPagina(QPainter& painter, const TReportePreparado& reporte, int pagina, const QRectF& hoja)
{
    ComprobarPagina(reporte, pagina);
    TRenglones renglones;
    DibujarPagina(painter, reporte.Pagina, reporte.Completo().Paginas.at(pagina), hoja, renglones);
}

void ExportarPdf(const TReportePreparado& reporte, const QString& ruta)
{
    const auto falla = [&ruta] { return EVxError(QStringLiteral("No se pudo generar el PDF \"%1\".").arg(ruta)); };
    // A deferred report never laid out whole is drawn as its pages are laid out; a first pass
    // counts them when [TOTALPAGES#] is printed.
    const bool porPaginas = !reporte.Completado();
    const bool contar = porPaginas && reporte.Diferido->UsaTotalPaginas();
    const int total = contar ? reporte.Diferido->PrepararPorPaginas(0, {}) : 0;
    // The PDF's bytes go to the writer's temporary as Qt writes them: none is kept whole.
    std::unique_ptr<TVxOutputDevice> abierta;
    try {
        abierta = std::make_unique<TVxOutputDevice>(ruta);
    } catch (const EVxError& e) {
        throw ErrorDeEscritura(ruta, e, QStringLiteral("el PDF"));
    }
    TVxOutputDevice& salida = *abierta;
    try {
        // A write that failed stops the drawing at the next page; Finish says why.
        const auto comprobar = [&salida] {
            if (salida.Failed())
                salida.Finish();
        };
        {
            QPdfWriter pdf(&salida);
            pdf.setCreator(QStringLiteral("Vexora"));
            pdf.setResolution(int(kDpi));
            pdf.setPageLayout(QPageLayout(QPageSize(reporte.Pagina.Papel),
                                          reporte.Pagina.Orientacion == TOrientacion::Horizontal
                                              ? QPageLayout::Landscape
                                              : QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
            QPainter painter;
            if (!painter.begin(&pdf))
                throw falla();
            TRenglones renglones;
            const auto dibujar = [&](const TPaginaPreparada& pagina, int i) {
                comprobar();
                if (i > 0 && !pdf.newPage())
                    throw falla();
                DibujarPagina(painter, reporte.Pagina, pagina, QRectF(0, 0, pdf.width(), pdf.height()), renglones);
            };
            if (porPaginas) {
                if (reporte.Diferido->PrepararPorPaginas(total, dibujar) != total && contar)
                    throw EVxError(QStringLiteral("No se pudo generar el PDF \"%1\": el reporte cambió mientras se "
                                                  "dibujaba.").arg(ruta));
            } else {
                const TReportePreparado& completo = reporte.Completo();
                for (int i = 0; i < completo.CuentaPaginas(); ++i)
                    dibujar(completo.Paginas.at(i), i);
            }
            if (!painter.end())
                throw falla();
        }
        salida.Finish();
    } catch (const EWriteError& e) {
        throw ErrorDeEscritura(ruta, e, QStringLiteral("el PDF"));
    }
}

QImage RenderizarPagina(const TReportePreparado& reporte, int pagina, int dpi)
{
    ComprobarPagina(reporte, pagina);
    if (dpi <= 0)
        throw EVxError(QStringLiteral("Resolución de imagen no válida: %1 puntos por pulgada.").arg(dpi));
    // Millimetres to inches to dots: portrait Letter at 100 dpi is 8.5 x 100 = 850 by 11 x 100 =
    // 1100 pixels.
    const QSize tamano(qRound(reporte.Pagina.AnchoHojaMm() / 25.4 * dpi),
                       qRound(reporte.Pagina.AltoHojaMm() / 25.4 * dpi));
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.setDotsPerMeterX(qRound(dpi / 0.0254));
    imagen.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined contents; elements without a background rely on this white.
    imagen.fill(Qt::white);
    QPainter painter(&imagen);
    DibujarPagina(painter, reporte, pagina, QRectF(0, 0, tamano.width(), tamano.height()));
    painter.end();
    return imagen;
}

void ExportarPng(const TReportePreparado& reporte, const QString& rutaBase, int dpi)
{
    // Each page is drawn in memory and then written, so a failure on page 3 leaves files 1 and 2
    // in place.
    for (int i = 0; i < reporte.CuentaPaginas(); ++i) {
        const QString ruta = QStringLiteral("%1-%2.png").arg(rutaBase).arg(i + 1);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!RenderizarPagina(reporte, i, dpi).save(&buffer, "PNG"))
            throw EVxError(QStringLiteral("No se pudo generar la imagen \"%1\".").arg(ruta));
        Escribir(ruta, buffer.data(), QStringLiteral("la imagen"));
    }
}

} // namespace vx::rpt
