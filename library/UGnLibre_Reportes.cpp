/*
 * Turns a company row and up to two error datasets into a printable report. DefinirReporteErrores
 * sets the sheet and the variable callback, has EncabezadoYPieReporte add the page bands, then
 * adds a data band for each dataset it was given, whose texts go through HtmlDeTextoError just
 * before printing. TGnLibreLog::PrepararRptError opens the log rows of one session and prepares
 * that definition over them and the local list; GenerarRptError previews the result. Orientation
 * has to be set before any band is built, because memo widths are computed once from the usable
 * page width.
 */
#include "library/UGnLibre_Reportes.h"

#include "data/SClientDataSet.h"

using namespace vx::rpt;

namespace {

// Millimetres. The second title line starts at 21 and is 5 tall, so it ends exactly at 26; another
// header line needs a larger value here.
constexpr double kAltoEncabezado = 26;
constexpr double kAltoPie = 10;
// Start of the company text column. The logo itself is drawn 2 mm narrower, which leaves a gap
// between the two.
constexpr double kAnchoLogo = 28;
constexpr double kAnchoPaginaFecha = 40;

TMemo Texto(const QRectF& rect, const QString& texto, double puntos = 8, bool negrita = false,
            Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter)
{
    TMemo m;
    m.Rect = rect;
    m.Texto = texto;
    m.Puntos = puntos;
    m.Negrita = negrita;
    m.Alineacion = alineacion;
    return m;
}

} // namespace

TEmpresaReporte EmpresaDeDataset(SClientDataSet& pQryGnEmpre)
{
    TEmpresaReporte e;
    // A closed or empty dataset gives blank company values, so a report can still be built without
    // a company row.
    if (!pQryGnEmpre.Active() || pQryGnEmpre.IsEmpty())
        return e;
    e.Nombre = pQryGnEmpre.FieldByName(QStringLiteral("NOM_EMPR"))->AsString().trimmed();
    e.Nit = pQryGnEmpre.FieldByName(QStringLiteral("NIT_EMPR"))->AsString().trimmed();
    // The logo column is optional and leaves Logo empty when absent, whereas the two columns read
    // above must be in the dataset.
    if (TField* logo = pQryGnEmpre.FindField(QStringLiteral("BMP_REPO")))
        e.Logo = logo->Value().toByteArray();
    return e;
}

QString HtmlDeTextoError(const QString& pStTexto)
{
    // Escaping comes first and the known marks are restored afterwards; the other way round would
    // escape the restored tags too. "<b>A & B</b> <x>" ends as "<b>A &amp; B</b> &lt;x&gt;", so
    // only the bold mark acts as markup.
    QString html = pStTexto.toHtmlEscaped();
    for (const char* marca : {"b", "i", "u"}) {
        const QString m = QString::fromLatin1(marca);
        // Matching ignores case but writes lower case, so "<B>" becomes "<b>". A tag with
        // attributes does not match and stays visible as text.
        html.replace(QStringLiteral("&lt;%1&gt;").arg(m), QStringLiteral("<%1>").arg(m), Qt::CaseInsensitive);
        html.replace(QStringLiteral("&lt;/%1&gt;").arg(m), QStringLiteral("</%1>").arg(m), Qt::CaseInsensitive);
    }
    for (const char* salto : {"&lt;br&gt;", "&lt;br/&gt;", "&lt;br /&gt;"})
        html.replace(QString::fromLatin1(salto), QStringLiteral("<br>"), Qt::CaseInsensitive);
    return html;
}

QString LineaProductoReporte()
{
    return QStringLiteral("DEzOzore Nómina · Archivos magnéticos, T-REGISTRO y PLAME del Perú");
}

QString LineaAutorReporte()
{
    return QStringLiteral("Hecho por el equipo de DEzOzore");
}

void EncabezadoYPieReporte(TReporte& pReporte, const TEmpresaReporte& pEmpresa,
                           const QString& pStTitulo1, const QString& pStTitulo2)
{
    pReporte.Variables.insert(QStringLiteral("NOM_EMPR"), pEmpresa.Nombre);
    pReporte.Variables.insert(QStringLiteral("NIT_EMPR"), pEmpresa.Nit);
    pReporte.Variables.insert(QStringLiteral("BMP_REPO"), pEmpresa.Logo);
    const double ancho = pReporte.Pagina.AnchoUtilMm();
    // With a usable width of 190 the centre column is 190 - 28 - 40 - 4 = 118 wide: it runs from
    // 28 to 146, and the right column starts at 150 after a 4 mm gap.
    const double anchoCentro = ancho - kAnchoLogo - kAnchoPaginaFecha - 4;
    const double derecha = ancho - kAnchoPaginaFecha;

    TBanda encabezado;
    encabezado.Tipo = TTipoBanda::EncabezadoPagina;
    encabezado.AltoMm = kAltoEncabezado;
    TMemo logo;
    logo.Rect = QRectF(0, 0, kAnchoLogo - 2, 16);
    // Holds the name of the variable inserted above, not the image bytes.
    logo.Imagen = QStringLiteral("BMP_REPO");
    logo.Nombre = QStringLiteral("Logo");
    encabezado.Memos << logo
                     << Texto({kAnchoLogo, 0, anchoCentro, 6}, QStringLiteral("[NOM_EMPR]"), 11, true)
                     << Texto({kAnchoLogo, 6, anchoCentro, 5}, QStringLiteral("RUC: [NIT_EMPR]"), 8)
                     << Texto({derecha, 0, kAnchoPaginaFecha, 5}, QStringLiteral("Página: [PAGE#]"), 8, false,
                              Qt::AlignRight | Qt::AlignVCenter)
                     << Texto({derecha, 5, kAnchoPaginaFecha, 5}, QStringLiteral("Fecha: [DATE]"), 8, false,
                              Qt::AlignRight | Qt::AlignVCenter)
                     << Texto({derecha, 10, kAnchoPaginaFecha, 5}, QStringLiteral("Hora: [TIME]"), 8, false,
                              Qt::AlignRight | Qt::AlignVCenter)
                     << Texto({0, 16, ancho, 5}, pStTitulo1, 10, true, Qt::AlignCenter)
                     << Texto({0, 21, ancho, 5}, pStTitulo2, 9, true, Qt::AlignCenter);
    // Positions count from the logo at 0, so the titles are 6 and 7. A memo inserted before them
    // shifts both indexes.
    encabezado.Memos[6].Nombre = QStringLiteral("Titulo1");
    encabezado.Memos[7].Nombre = QStringLiteral("Titulo2");

    TBanda pie;
    pie.Tipo = TTipoBanda::PiePagina;
    pie.AltoMm = kAltoPie;
    const double mitad = ancho / 2;
    // The second footer line moves its split 30 mm to the right to fit the longer product text:
    // for a width of 190 the parts are 125 and 65 instead of 95 and 95.
    pie.Memos << Texto({0, 1, mitad, 4}, QStringLiteral("Vexora: [gStNomProg]"), 7)
              << Texto({mitad, 1, mitad, 4}, QStringLiteral("Usuario: [gStCodUsua]"), 7, false,
                       Qt::AlignRight | Qt::AlignVCenter)
              << Texto({0, 5, mitad + 30, 4}, LineaProductoReporte(), 7)
              << Texto({mitad + 30, 5, mitad - 30, 4}, LineaAutorReporte(), 7, false,
                       Qt::AlignRight | Qt::AlignVCenter);
    // Bands are appended, so a second call on the same report would add a second header and
    // footer.
    pReporte.Bandas << encabezado << pie;
}

void DefinirReporteErrores(TReporte& pReporte, const TEmpresaReporte& pEmpresa,
                           SClientDataSet* pCdsRptErrores, SClientDataSet* pQryGnDloge,
                           std::function<QVariant(const QString&)> pValores, const QString& pStCampoGrupo)
{
    // Must come before EncabezadoYPieReporte and the width read below, which both measure the
    // sheet as it is oriented at that moment.
    pReporte.Pagina.Orientar(TOrientacion::Vertical);
    // The report keeps this callback, so whatever it captures has to stay alive until the report
    // has been prepared.
    pReporte.ValorVariable = std::move(pValores);
    EncabezadoYPieReporte(pReporte, pEmpresa, QStringLiteral("[gStRptDefinicion]"),
                          QStringLiteral("[gStTituloReporte]"));
    const double ancho = pReporte.Pagina.AnchoUtilMm();
    // Captures by reference, which holds because it is called only inside this function. The hook
    // it stores in the band captures nothing, since that one outlives the call.
    const auto bandaDeTextos = [&](const QString& alias, SClientDataSet* datos, const QString& grupo) {
        if (!datos)
            return;
        pReporte.AgregarDatos(alias, datos);
        // The group heading is appended before its data band. CampoGrupo takes the bare field
        // name, while the memo text needs the alias too: field X of the local list is written
        // "[CdsRptErrores.X]".
        if (!grupo.isEmpty()) {
            TBanda encabezado;
            encabezado.Tipo = TTipoBanda::EncabezadoGrupo;
            encabezado.CampoGrupo = grupo;
            encabezado.AltoMm = 7;
            TMemo titulo = Texto({0, 1.5, ancho, 5}, QStringLiteral("[%1.%2]").arg(alias, grupo), 9, true);
            titulo.Fondo = QColor(0xE8, 0xE8, 0xE8);
            titulo.Nombre = QStringLiteral("Grupo");
            encabezado.Memos << titulo;
            pReporte.Bandas << encabezado;
        }
        TBanda banda;
        banda.Tipo = TTipoBanda::Datos;
        banda.Fuente = alias;
        banda.AltoMm = 5;
        TMemo texto = Texto({0, 0.5, ancho, 4}, QStringLiteral("[%1.TXT_ERRO]").arg(alias), 8);
        // The 4 mm height is only a starting size. Since the text can grow, it is aligned to the
        // top below instead of keeping the vertical centring Texto gives by default.
        texto.Estirar = true;
        texto.Html = true;
        texto.Alineacion = Qt::AlignLeft | Qt::AlignTop;
        texto.Nombre = QStringLiteral("TXT_ERRO");
        banda.Memos << texto;
        // Replaces the row's text with its escaped form before printing. The memo is read as HTML,
        // so a raw "<" in a message would otherwise be taken for a tag. The name given to
        // PonerTexto must match the memo's Nombre.
        banda.AntesDeImprimir = [](TContextoBanda& ctx) {
            ctx.PonerTexto(QStringLiteral("TXT_ERRO"), HtmlDeTextoError(ctx.Valor(QStringLiteral("TXT_ERRO")).toString()));
        };
        pReporte.Bandas << banda;
    };
    // Local errors go first and are the only ones grouped; the log rows always pass an empty group
    // field.
    bandaDeTextos(QStringLiteral("CdsRptErrores"), pCdsRptErrores, pStCampoGrupo);
    bandaDeTextos(QStringLiteral("QryGnDloge"), pQryGnDloge, QString());
}

// --- The library's own error report ---------------------------------------------------------

#include "library/UGnLibre_Log.h"

std::shared_ptr<const TReportePreparado> TGnLibreLog::PrepararRptError(qint32 pInSessionID,
                                                                       SClientDataSet& pQryGnEmpre)
{
    // The report holds a plain pointer to this local dataset and a callback on this object, so
    // Preparar has to run before the method returns, as it does on the last line.
    SClientDataSet dloge;
    dloge.ProviderName = QStringLiteral("DtsPGnDloge");
    dloge.RemoteServer = pQryGnEmpre.RemoteServer;
    // Both parameters are set before Open, which fetches the rows of this company and session.
    dloge.ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(gSmCodigoEmpresa);
    dloge.ParamByName(QStringLiteral("PIN_RMT_LOGP"))->SetAsInteger(pInSessionID);
    dloge.Open();
    TReporte reporte;
    DefinirReporteErrores(reporte, EmpresaDeDataset(pQryGnEmpre), FCdsRptErrores.get(), &dloge,
                          [this](const QString& nombre) {
                              QVariant valor;
                              // A name that RptErroresGetValue does not recognise is answered with
                              // an invalid QVariant, which keeps it apart from a known but empty
                              // value.
                              return RptErroresGetValue(nombre, valor) ? valor : QVariant();
                          });
    return std::make_shared<const TReportePreparado>(reporte.Preparar());
}

// The last argument is ignored: the preview is shown whatever its value.
void TGnLibreLog::GenerarRptError(qint32 pInSessionID, SClientDataSet& pQryGnEmpre, bool /*pBoCliente*/)
{
    MostrarVistaPrevia(PrepararRptError(pInSessionID, pQryGnEmpre), QStringLiteral("Reporte de Errores"));
}
