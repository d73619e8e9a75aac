#include "report/VxReporte.h"

#include "host/VxUi.h"
#include "host/runtime/VxError.h"

#include <QTextDocument>

namespace vx::rpt {

double TPagina::AnchoHojaMm() const
{
    return Orientacion == TOrientacion::Vertical ? kAnchoCartaMm : kAltoCartaMm;
}

double TPagina::AltoHojaMm() const
{
    return Orientacion == TOrientacion::Vertical ? kAltoCartaMm : kAnchoCartaMm;
}

struct TContextoBanda::Estado
{
};

TContextoBanda::TContextoBanda(Estado& estado, const TBanda& banda) : m_estado(&estado), m_banda(&banda) {}
TTipoBanda TContextoBanda::Tipo() const { return m_banda->Tipo; }
const TBanda& TContextoBanda::Banda() const { return *m_banda; }
QVariant TContextoBanda::Valor(const QString&) const { return {}; }
int TContextoBanda::Linea() const { return 0; }
int TContextoBanda::CuentaGrupo() const { return 0; }
double TContextoBanda::Suma(const QString&) const { return 0; }
int TContextoBanda::Pagina() const { return 1; }
void TContextoBanda::PonerTexto(const QString& memo, const QString& texto) { m_textos.insert(memo.toUpper(), texto); }
void TContextoBanda::PonerFondo(const QString& memo, const QColor& color) { m_fondos.insert(memo.toUpper(), color); }
void TContextoBanda::PonerVariable(const QString&, const QVariant&) {}
QVariant TContextoBanda::Variable(const QString&) const { return {}; }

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
    QStringList textos;
    for (const TElemento& e : Elementos)
        if (e.Banda == banda && (memo.isEmpty() || e.NombreMemo.compare(memo, Qt::CaseInsensitive) == 0))
            textos << e.TextoPlano();
    return textos;
}

QStringList TReportePreparado::Textos(int pagina, TTipoBanda banda, const QString& memo) const
{
    return Paginas.value(pagina).Textos(banda, memo);
}

QStringList TReportePreparado::Textos(TTipoBanda banda, const QString& memo) const
{
    QStringList textos;
    for (const TPaginaPreparada& p : Paginas)
        textos << p.Textos(banda, memo);
    return textos;
}

struct TReporte::Impl
{
    QHash<QString, SClientDataSet*> datos;
};

TReporte::TReporte() : d(std::make_unique<Impl>()) {}
TReporte::~TReporte() = default;

void TReporte::AgregarDatos(const QString& alias, SClientDataSet* datos)
{
    d->datos.insert(alias.toUpper(), datos);
}

TReportePreparado TReporte::Preparar()
{
    TReportePreparado preparado;
    preparado.Pagina = Pagina;
    preparado.Paginas.append(TPaginaPreparada());
    return preparado;
}

void DibujarPagina(QPainter&, const TReportePreparado&, int, const QRectF&) {}
void ExportarPdf(const TReportePreparado&, const QString&) {}
QImage RenderizarPagina(const TReportePreparado&, int, int) { return {}; }
void ExportarPng(const TReportePreparado&, const QString&, int) {}

int MostrarVistaPrevia(std::shared_ptr<const TReportePreparado> reporte, const QString& titulo)
{
    UiRequest request;
    request.kind = QStringLiteral("VistaPreviaReporte");
    request.caption = titulo;
    QVariantMap data;
    data.insert(QStringLiteral("reporte"), QVariant::fromValue(std::move(reporte)));
    return Ui().ShowDialog(request, data);
}

} // namespace vx::rpt
