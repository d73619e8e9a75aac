/*
 * Keeps the sheet chosen for the session, gives prepared reports their means of being read, and
 * sets up the fonts and text documents in which texts are measured. A TPagina takes its paper from
 * the session's sheet when it is built, so a later choice does not reach the pages already made.
 * Whatever reads a report's pages goes through Completo, which lays out a deferred report the
 * first time and keeps the result. MostrarVistaPrevia passes the report to the UI seam without
 * knowing the window.
 */
#include "report/VxReporte.h"

#include "session/VxUi.h"
#include "runtime/VxError.h"
#include "report/VxReporte_p.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextOption>

#include <algorithm>
#include <numeric>

namespace vx::rpt {

THojaSesion& HojaDeSesion()
{
    static THojaSesion hoja;
    return hoja;
}

bool PapelDeNombre(const QString& pStNombre, QPageSize::PageSizeId& pPapel)
{
    const QString buscado = pStNombre.trimmed();
    // Tries every id Qt knows, so " a4 " finds A4. Custom is left out because it has no size of
    // its own, and pPapel is not touched when nothing matches.
    for (int i = 0; i <= int(QPageSize::LastPageSize); ++i) {
        const auto id = QPageSize::PageSizeId(i);
        if (id == QPageSize::Custom)
            continue;
        if (QPageSize::key(id).compare(buscado, Qt::CaseInsensitive) == 0) {
            pPapel = id;
            return true;
        }
    }
    return false;
}

void ElegirHojaDeSesion(const QVariantMap& pDatos)
{
    // Works on a copy that is stored only at the end, so a valid paper followed by an unknown
    // orientation changes nothing.
    THojaSesion hoja = HojaDeSesion();
    if (pDatos.contains(QStringLiteral("papel"))) {
        const QString nombre = pDatos.value(QStringLiteral("papel")).toString();
        if (!PapelDeNombre(nombre, hoja.Papel))
            throw EVxError(QStringLiteral("Tamaño de papel desconocido: \"%1\".").arg(nombre));
    }
    if (pDatos.contains(QStringLiteral("orientacion"))) {
        const QString orientacion = pDatos.value(QStringLiteral("orientacion")).toString().trimmed().toLower();
        if (orientacion == QLatin1String("vertical"))
            hoja.Orientacion = TOrientacion::Vertical;
        else if (orientacion == QLatin1String("horizontal"))
            hoja.Orientacion = TOrientacion::Horizontal;
        else
            throw EVxError(QStringLiteral("Orientación de página desconocida: \"%1\"; se espera vertical u horizontal.")
                               .arg(orientacion));
        hoja.OrientacionElegida = true;
    }
    HojaDeSesion() = hoja;
}

TPagina::TPagina() : Papel(HojaDeSesion().Papel)
{
    if (HojaDeSesion().OrientacionElegida)
        Orientacion = HojaDeSesion().Orientacion;
}

void TPagina::Orientar(TOrientacion pPropia)
{
    Orientacion = HojaDeSesion().OrientacionElegida ? HojaDeSesion().Orientacion : pPropia;
}

double TPagina::AnchoHojaMm() const
{
    // Qt gives Letter upright, 215.9 by 279.4, so lying down its width is 279.4. AltoHojaMm makes
    // the opposite choice.
    const QSizeF papel = QPageSize::size(Papel, QPageSize::Millimeter);
    return Orientacion == TOrientacion::Vertical ? papel.width() : papel.height();
}

double TPagina::AltoHojaMm() const
{
    const QSizeF papel = QPageSize::size(Papel, QPageSize::Millimeter);
    return Orientacion == TOrientacion::Vertical ? papel.height() : papel.width();
}

QString TElemento::TextoPlano() const
{
    if (!Html)
        return Texto;
    QTextDocument documento;
    documento.setHtml(Texto);
    return documento.toPlainText();
}

QStringList TPaginaPreparada::Textos(TTipoBanda banda, const QString& memo) const
{
    // Sorts indexes, not elements, so the page keeps its drawing order. Pictures are left out,
    // having no text.
    QList<int> orden;
    for (int i = 0; i < Elementos.size(); ++i) {
        const TElemento& e = Elementos.at(i);
        if (e.Banda == banda && e.Imagen.isNull()
            && (memo.isEmpty() || e.NombreMemo.compare(memo, Qt::CaseInsensitive) == 0))
            orden << i;
    }
    // Hundredths of a millimetre: memos of one line side by side share their top.
    const auto clave = [this](int i) {
        const QRectF& r = Elementos.at(i).RectMm;
        // Tops of 20.001 and 20.003 both become 2000, and the left edge then decides. Compared as
        // they are, such a tiny difference would put the right-hand memo first.
        return std::pair(qRound(r.top() * 100), qRound(r.left() * 100));
    };
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) { return clave(a) < clave(b); });
    QStringList textos;
    for (int i : orden)
        textos << Elementos.at(i).TextoPlano();
    return textos;
}

// The reference belongs to this report or to the layout it keeps, so it must not outlive the
// report.
const TReportePreparado& TReportePreparado::Completo() const
{
    if (!Diferido)
        return *this;
    if (!m_completo)
        m_completo = std::make_shared<const TReportePreparado>(Diferido->Preparar());
    return *m_completo;
}

QStringList TReportePreparado::Textos(int pagina, TTipoBanda banda, const QString& memo) const
{
    // An index out of range yields an empty page, and so an empty list.
    return Completo().Paginas.value(pagina).Textos(banda, memo);
}

QStringList TReportePreparado::Textos(TTipoBanda banda, const QString& memo) const
{
    QStringList textos;
    for (const TPaginaPreparada& p : Completo().Paginas)
        textos << p.Textos(banda, memo);
    return textos;
}

int MostrarVistaPrevia(std::shared_ptr<const TReportePreparado> reporte, const QString& titulo)
{
    UiRequest request;
    request.kind = QStringLiteral("VistaPreviaReporte");
    request.caption = titulo;
    request.data.insert(QStringLiteral("reporte"), QVariant::fromValue(std::move(reporte)));
    // The report travels both in the request and in the map for the answer; the preview looks in
    // the map first.
    QVariantMap data = request.data;
    return Ui().ShowDialog(request, data);
}

namespace detail {

QPaintDevice* Referencia()
{
    static QImage imagen = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // Qt wants dots per metre: 300 dots per inch would be 11811. The single pixel is never
        // looked at, only its resolution.
        i.setDotsPerMeterX(qRound(kDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kDpi / 0.0254));
        return i;
    }();
    return &imagen;
}

QFont Fuente(const QString& familia, double puntos, bool negrita, bool cursiva)
{
    QFont fuente(familia);
    // Qt rejects a point size of zero or less, so 8 stands in for it.
    fuente.setPointSizeF(puntos > 0 ? puntos : 8);
    fuente.setBold(negrita);
    fuente.setItalic(cursiva);
    // Hinting would tie the widths to the device; the layout must not change with it.
    fuente.setHintingPreference(QFont::PreferNoHinting);
    fuente.setKerning(true);
    return fuente;
}

void Componer(QTextDocument& documento, const QString& texto, bool html, const QFont& fuente,
              Qt::Alignment alineacion, double anchoMm)
{
    // The device and the font come before the text, so that it is laid out with them, and the
    // width comes last. Only the horizontal alignment is applied; placing the text vertically is
    // left to the caller. A word wider than the memo is broken.
    documento.documentLayout()->setPaintDevice(Referencia());
    documento.setDocumentMargin(0);
    documento.setDefaultFont(fuente);
    QTextOption opcion;
    opcion.setAlignment(alineacion & Qt::AlignHorizontal_Mask);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    documento.setDefaultTextOption(opcion);
    if (html)
        documento.setHtml(texto);
    else
        documento.setPlainText(texto);
    // At least one pixel, because QTextDocument takes a width of -1 as no limit and would stop
    // wrapping.
    documento.setTextWidth(std::max(1.0, MmAPx(anchoMm)));
}

// Meaningful after Componer has set the width, since the height depends on where the lines break.
double AltoMm(const QTextDocument& documento)
{
    return PxAMm(documento.size().height());
}

} // namespace detail

} // namespace vx::rpt
