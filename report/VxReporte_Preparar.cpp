// The preparation: bands laid out into pages as data.

#include "report/VxReporte.h"

#include "data/SClientDataSet.h"
#include "runtime/VxError.h"
#include "runtime/VxFormat.h"
#include "report/VxReporte_p.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <vector>

namespace vx::rpt {

using namespace detail;

namespace {

// Stand-ins for the page numbers until the pages are counted.
const QChar kMarcaPagina(0xE000);
const QChar kMarcaTotal(0xE001);
constexpr double kEps = 1e-6;

// A dataset of the report. Its rows are read where they are, as the layout reaches them: the
// few around the row being laid out are kept, nothing of the dataset is copied whole.
struct TTabla
{
    QString alias;
    QStringList campos; // upper-cased
    QList<TFieldType> tipos;
    std::shared_ptr<const TFilasReporte> filas;
    int cuenta = 0;     // rows
    int actual = 0;

    // Row i (from 0), in field order.
    const QVariantList& Fila(int i) const
    {
        auto& hueco = leidas[size_t(i) % leidas.size()];
        if (hueco.first != i) {
            hueco.second = filas->Fila(i);
            hueco.first = i;
        }
        return hueco.second;
    }

private:
    // The group bands compare a row with the ones before and after it.
    mutable std::array<std::pair<int, QVariantList>, 4> leidas{
        {{-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}}};
};

// The rows printed in a scope (the report or a group), with the sums asked of it so far.
struct TAmbito
{
    // The rows as runs of consecutive rows of one table [desde, hasta): a listing whose rows
    // all print is one run, whatever its size.
    struct TTramo { int tabla; int desde; int hasta; };
    // A sum with the rows added so far: `hechas` in all, `dentro` of run `tramo`.
    struct TAcumulado { qsizetype hechas = 0; qsizetype tramo = 0; int dentro = 0; extended suma = 0; };
    QList<TTramo> tramos;
    qsizetype cuenta = 0;
    QHash<QString, TAcumulado> sumas; // "ALIAS.CAMPO"

    void Agregar(int tabla, int fila)
    {
        if (!tramos.isEmpty() && tramos.last().tabla == tabla && tramos.last().hasta == fila)
            ++tramos.last().hasta;
        else
            tramos.append({tabla, fila, fila + 1});
        ++cuenta;
    }
};

struct TGrupo
{
    QString campo;
    int columna = -1;
    const TBanda* encabezado = nullptr;
    const TBanda* pie = nullptr;
    TAmbito ambito;
    int numero = 0;
};

struct TSeccion
{
    const TBanda* datos = nullptr;
    int tabla = -1;
    QList<TGrupo> grupos; // outer first
};

bool EsNumerico(TFieldType tipo)
{
    switch (tipo) {
    case ftSmallint: case ftInteger: case ftLargeint: case ftFloat: case ftCurrency: case ftBCD:
        return true;
    default:
        return false;
    }
}

bool EsNumerico(const QVariant& valor)
{
    switch (valor.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString HtmlDe(const QString& texto, const QTextCharFormat& formato)
{
    QString html = texto.toHtmlEscaped();
    html.replace(QChar::LineSeparator, QStringLiteral("<br>"));
    QString abre, cierra;
    const auto envolver = [&](const QString& a, const QString& c) {
        abre += a;
        cierra.prepend(c);
    };
    if (formato.hasProperty(QTextFormat::FontPointSize))
        envolver(QStringLiteral("<span style=\"font-size:%1pt\">").arg(formato.fontPointSize()),
                 QStringLiteral("</span>"));
    if (formato.hasProperty(QTextFormat::ForegroundBrush))
        envolver(QStringLiteral("<font color=\"%1\">").arg(formato.foreground().color().name()),
                 QStringLiteral("</font>"));
    if (formato.fontWeight() > QFont::Normal)
        envolver(QStringLiteral("<b>"), QStringLiteral("</b>"));
    if (formato.fontItalic())
        envolver(QStringLiteral("<i>"), QStringLiteral("</i>"));
    if (formato.fontUnderline())
        envolver(QStringLiteral("<u>"), QStringLiteral("</u>"));
    return abre + html + cierra;
}

// The part [desde, hasta) of a laid-out HTML text as simple HTML again: the tags the memo
// honours, paragraphs as line breaks.
QString FragmentoHtml(const QTextDocument& documento, int desde, int hasta)
{
    QString html;
    bool primero = true;
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        const int inicio = bloque.position();
        const int fin = inicio + bloque.length() - 1; // without its separator
        if (fin < desde)
            continue;
        if (inicio >= hasta)
            break;
        if (!primero)
            html += QStringLiteral("<br>");
        primero = false;
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int a = std::max(f.position(), desde);
            const int z = std::min(f.position() + f.length(), hasta);
            if (a < z)
                html += HtmlDe(f.text().mid(a - f.position(), z - a), f.charFormat());
        }
    }
    return html;
}

struct TCorte
{
    int posicion = -1; // where the rest begins; -1: not one line fits
    double altoMm = 0; // of the lines that fit
};

// The last line boundary of a laid-out text within `espacioMm` from its top.
TCorte Cortar(const QTextDocument& documento, double espacioMm, bool forzarUnaLinea)
{
    const double limite = MmAPx(espacioMm) + 0.01;
    TCorte corte;
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        const double arriba = documento.documentLayout()->blockBoundingRect(bloque).top();
        const QTextLayout* layout = bloque.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine linea = layout->lineAt(i);
            const double abajo = arriba + linea.y() + linea.height();
            if (abajo > limite && !(forzarUnaLinea && corte.posicion < 0))
                return corte;
            corte.altoMm = PxAMm(abajo);
            if (i + 1 < layout->lineCount())
                corte.posicion = bloque.position() + layout->lineAt(i + 1).textStart();
            else if (bloque.next().isValid())
                corte.posicion = bloque.next().position();
            else
                corte.posicion = documento.characterCount() - 1;
        }
    }
    return corte;
}

} // namespace

// The preparer's side of a handler's context.
struct TContextoBanda::Estado
{
    class TPreparador* preparador = nullptr;
    int tabla = -1;
    int linea = 0;
    TAmbito* ambito = nullptr;
};

struct TAccesoContexto
{
    static const QHash<QString, QString>& Textos(const TContextoBanda& c) { return c.m_textos; }
    static const QHash<QString, QColor>& Fondos(const TContextoBanda& c) { return c.m_fondos; }
};

class TPreparador
{
public:
    TPreparador(const TReporte& reporte, const QHash<QString, SClientDataSet*>& datos,
                const QHash<QString, std::shared_ptr<const TFilasReporte>>& filas, const QStringList& orden)
        : m_reporte(reporte)
    {
        for (const QString& alias : orden) {
            const auto dadas = filas.constFind(alias.toUpper());
            if (dadas != filas.constEnd())
                Leer(alias, *dadas);
            else
                Leer(alias, datos.value(alias.toUpper()));
        }
        for (auto it = reporte.Variables.begin(); it != reporte.Variables.end(); ++it)
            m_variables.insert(it.key().toUpper(), it.value());
        m_momento = reporte.Momento.isValid() ? reporte.Momento : QDateTime::currentDateTime();
    }

    TReportePreparado Preparar();
    // Pages handed over as they are complete, [TOTALPAGES#] as `total`; returns their number.
    int PrepararPorPaginas(int total, const std::function<void(const TPaginaPreparada&, int)>& pagina);

    // For the handlers' context.
    QVariant Valor(const QString& campo, int tabla, TFieldType* tipo = nullptr) const;
    extended Suma(const QString& aliasCampo, TAmbito* ambito);
    int Pagina() const { return m_entregadas + int(m_resultado.Paginas.size()); }
    QHash<QString, QVariant> m_variables; // upper-cased names

private:
    struct TMemoListo
    {
        const TMemo* memo = nullptr;
        QRectF rect;    // mm, in the band
        QString texto;  // resolved
        QColor fondo;
        QImage imagen;
        std::shared_ptr<QTextDocument> documento; // laid out, when it stretches
    };
    enum class TModo { Fijo, Flujo };

    void Leer(const QString& alias, SClientDataSet* datos);
    void Leer(const QString& alias, std::shared_ptr<const TFilasReporte> filas);
    int Tabla(const QString& alias) const { return m_porAlias.value(alias.toUpper(), -1); }
    QVariant Crudo(const QString& nombre, const TContextoBanda::Estado& estado, TFieldType* tipo);
    QString Variable(const QString& nombre, const TMemo& memo, const TContextoBanda::Estado& estado);
    QString Resolver(const QString& plantilla, const TMemo& memo, const TContextoBanda::Estado& estado);
    QString Texto(const QVariant& valor, TFieldType tipo, const TMemo& memo) const;

    bool Colocar(const TBanda& banda, TContextoBanda::Estado estado, TModo modo,
                 const std::function<void()>& alMostrar = {});
    void Partir(const TBanda& banda, QList<TMemoListo>& memos, double alto);
    void Emitir(const TBanda& banda, const TMemoListo& memo, const QRectF& rect, double y,
                const QString& texto, bool continuacion, bool arriba);
    void NuevaPagina();
    void CerrarPagina();
    void Entregar(); // the page just closed, to the page-by-page receiver
    void Disponer(); // the bands in report order, laid out (Preparar's body)
    bool PaginaVacia() const { return m_y <= m_inicioCuerpo + kEps; }
    TContextoBanda::Estado Contexto(int tabla, int linea, TAmbito* ambito)
    {
        return TContextoBanda::Estado{this, tabla, linea, ambito};
    }
    QList<const TBanda*> Bandas(TTipoBanda tipo) const
    {
        QList<const TBanda*> bandas;
        for (const TBanda& b : m_reporte.Bandas)
            if (b.Tipo == tipo)
                bandas << &b;
        return bandas;
    }

    const TReporte& m_reporte;
    QList<TTabla> m_tablas;
    QHash<QString, int> m_porAlias;
    QDateTime m_momento;
    TReportePreparado m_resultado;
    TAmbito m_todo;
    double m_y = 0;
    double m_limite = 0;
    double m_inicioCuerpo = 0;
    double m_altoPies = 0;
    QString m_seccionActiva; // alias of the data band being printed, upper-cased
    QSet<const TBanda*> m_columnasEnPagina;
    // Where a field name asked of a dataset (by index + 1; 0: none given) was found, as
    // (dataset, column); and which dataset a variable name names (-1: none).
    mutable std::vector<QHash<QString, std::pair<int, int>>> m_columnas;
    struct TPieza
    {
        QString texto;  // a literal, or the name inside [ ]
        bool variable = false;
    };
    QHash<QString, QList<TPieza>> m_plantillas; // a memo text cut into its pieces
    QHash<QString, int> m_tablaDeNombre;
    std::function<void(const TPaginaPreparada&, int)> m_receptor;
    int m_total = 0;
    int m_entregadas = 0;
    bool m_soloContar = false;
};

namespace {

void Numerar(TPaginaPreparada& pagina, int numero, const QString& total)
{
    for (TElemento& e : pagina.Elementos) {
        e.Texto.replace(kMarcaPagina, QString::number(numero));
        e.Texto.replace(kMarcaTotal, total);
    }
}

} // namespace

void TPreparador::Leer(const QString& alias, SClientDataSet* datos)
{
    if (!datos)
        return;
    if (!datos->Active())
        throw EVxError(QStringLiteral("Los datos \"%1\" del reporte no están abiertos.").arg(alias));
    Leer(alias, FilasDe(*datos));
}

void TPreparador::Leer(const QString& alias, std::shared_ptr<const TFilasReporte> filas)
{
    TTabla tabla;
    tabla.alias = alias;
    for (const QString& campo : filas->Campos())
        tabla.campos << campo.toUpper();
    tabla.tipos = filas->Tipos();
    tabla.cuenta = filas->Cuenta();
    tabla.filas = std::move(filas);
    m_porAlias.insert(alias.toUpper(), int(m_tablas.size()));
    m_tablas << tabla;
}

QVariant TPreparador::Valor(const QString& campo, int tabla, TFieldType* tipo) const
{
    // Every row asks for the same names: where each one is found is remembered.
    if (tabla + 1 >= 0 && tabla + 1 < qsizetype(m_columnas.size())) {
        const auto hallado = m_columnas[tabla + 1].constFind(campo);
        if (hallado != m_columnas[tabla + 1].constEnd()) {
            const TTabla& t = m_tablas.at(hallado->first);
            if (tipo)
                *tipo = t.tipos.at(hallado->second);
            if (t.actual < 0 || t.actual >= t.cuenta)
                return {};
            return t.Fila(t.actual).value(hallado->second);
        }
    }
    const int pedida = tabla;
    QString nombre = campo.trimmed();
    const int punto = nombre.indexOf(QLatin1Char('.'));
    if (punto > 0 && Tabla(nombre.left(punto)) >= 0) {
        tabla = Tabla(nombre.left(punto));
        nombre = nombre.mid(punto + 1);
    }
    if (tabla < 0)
        throw EVxError(QStringLiteral("El campo \"%1\" del reporte no dice de qué datos es.").arg(campo));
    const TTabla& t = m_tablas.at(tabla);
    const int columna = t.campos.indexOf(nombre.toUpper());
    if (columna < 0)
        throw EVxError(QStringLiteral("Los datos \"%1\" del reporte no tienen el campo \"%2\".")
                           .arg(t.alias, nombre));
    if (pedida + 1 >= 0) {
        if (qsizetype(m_columnas.size()) < m_tablas.size() + 1)
            m_columnas.resize(m_tablas.size() + 1);
        m_columnas[pedida + 1].insert(campo, {tabla, columna});
    }
    if (tipo)
        *tipo = t.tipos.at(columna);
    if (t.actual < 0 || t.actual >= t.cuenta)
        return {};
    return t.Fila(t.actual).value(columna);
}

extended TPreparador::Suma(const QString& aliasCampo, TAmbito* ambito)
{
    const QString nombre = aliasCampo.trimmed();
    const int punto = nombre.indexOf(QLatin1Char('.'));
    const int tabla = punto > 0 ? Tabla(nombre.left(punto)) : -1;
    if (tabla < 0)
        throw EVxError(QStringLiteral("La suma \"%1\" del reporte no nombra datos del reporte (Alias.CAMPO).")
                           .arg(aliasCampo));
    const TTabla& t = m_tablas.at(tabla);
    const int columna = t.campos.indexOf(nombre.mid(punto + 1).toUpper());
    if (columna < 0)
        throw EVxError(QStringLiteral("Los datos \"%1\" del reporte no tienen el campo \"%2\".")
                           .arg(t.alias, nombre.mid(punto + 1)));
    TAmbito& a = ambito ? *ambito : m_todo;
    TAmbito::TAcumulado& acumulado = a.sumas[nombre.toUpper()];
    // Sums grow with the rows: only the rows printed since the last question are added.
    while (acumulado.hechas < a.cuenta) {
        const TAmbito::TTramo& tramo = a.tramos.at(acumulado.tramo);
        if (acumulado.dentro >= tramo.hasta - tramo.desde) {
            ++acumulado.tramo;
            acumulado.dentro = 0;
            continue;
        }
        if (tramo.tabla == tabla)
            acumulado.suma += FloatOfValue(t.Fila(tramo.desde + acumulado.dentro).value(columna), nombre);
        ++acumulado.dentro;
        ++acumulado.hechas;
    }
    return acumulado.suma;
}

QVariant TPreparador::Crudo(const QString& nombre, const TContextoBanda::Estado& estado, TFieldType* tipo)
{
    *tipo = ftUnknown;
    auto deTabla = m_tablaDeNombre.constFind(nombre);
    if (deTabla == m_tablaDeNombre.constEnd()) {
        const int punto = nombre.indexOf(QLatin1Char('.'));
        deTabla = m_tablaDeNombre.insert(nombre, punto > 0 ? Tabla(nombre.left(punto)) : -1);
    }
    if (deTabla.value() >= 0)
        return Valor(nombre, deTabla.value(), tipo);
    Q_UNUSED(estado);
    const auto variable = m_variables.constFind(nombre.toUpper());
    if (variable != m_variables.constEnd())
        return variable.value();
    if (m_reporte.ValorVariable)
        return m_reporte.ValorVariable(nombre);
    return {};
}

QString TPreparador::Texto(const QVariant& valor, TFieldType tipo, const TMemo& memo) const
{
    if (valor.isNull())
        return {};
    const bool numero = tipo == ftUnknown ? EsNumerico(valor) : EsNumerico(tipo);
    if (numero && !memo.FormatoNumero.isEmpty())
        return FormatFloat(memo.FormatoNumero, FloatOfValue(valor, memo.Nombre));
    if (tipo != ftUnknown)
        return TextOfValue(valor, tipo);
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(valor.toDouble());
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(valor.toByteArray());
    default:
        return valor.toString();
    }
}

QString TPreparador::Variable(const QString& nombre, const TMemo& memo, const TContextoBanda::Estado& estado)
{
    const QString n = nombre.toUpper();
    if (n == QLatin1String("PAGE#"))
        return kMarcaPagina;
    if (n == QLatin1String("TOTALPAGES#"))
        return kMarcaTotal;
    if (n == QLatin1String("DATE"))
        return m_momento.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (n == QLatin1String("TIME"))
        return m_momento.time().toString(QStringLiteral("hh:mm:ss"));
    if (n == QLatin1String("LINE#"))
        return QString::number(estado.linea);
    if (n == QLatin1String("COUNT"))
        return QString::number((estado.ambito ? estado.ambito : &m_todo)->cuenta);
    if (n.startsWith(QLatin1String("SUM(")) && n.endsWith(QLatin1Char(')'))) {
        const extended suma = Suma(nombre.mid(4, nombre.size() - 5), estado.ambito);
        return memo.FormatoNumero.isEmpty() ? FloatToStr(suma) : FormatFloat(memo.FormatoNumero, suma);
    }
    TFieldType tipo = ftUnknown;
    const QVariant valor = Crudo(nombre, estado, &tipo);
    return Texto(valor, tipo, memo);
}

QString TPreparador::Resolver(const QString& plantilla, const TMemo& memo, const TContextoBanda::Estado& estado)
{
    // A memo's text is cut into literals and [names] once; every row reuses the pieces.
    auto piezas = m_plantillas.constFind(plantilla);
    if (piezas == m_plantillas.constEnd()) {
        QList<TPieza> nuevas;
        qsizetype i = 0;
        while (i < plantilla.size()) {
            const qsizetype abre = plantilla.indexOf(QLatin1Char('['), i);
            const qsizetype cierra = abre < 0 ? -1 : plantilla.indexOf(QLatin1Char(']'), abre + 1);
            if (cierra < 0) {
                nuevas << TPieza{plantilla.mid(i), false};
                break;
            }
            if (abre > i)
                nuevas << TPieza{plantilla.mid(i, abre - i), false};
            nuevas << TPieza{plantilla.mid(abre + 1, cierra - abre - 1).trimmed(), true};
            i = cierra + 1;
        }
        piezas = m_plantillas.insert(plantilla, nuevas);
    }
    if (piezas->size() == 1 && piezas->first().variable)
        return Variable(piezas->first().texto, memo, estado);
    QString texto;
    for (const TPieza& pieza : *piezas)
        texto += pieza.variable ? Variable(pieza.texto, memo, estado) : pieza.texto;
    return texto;
}

bool TPreparador::Colocar(const TBanda& banda, TContextoBanda::Estado estado, TModo modo,
                          const std::function<void()>& alMostrar)
{
    TContextoBanda contexto(estado, banda);
    if (banda.AntesDeImprimir)
        banda.AntesDeImprimir(contexto);
    if (!contexto.Visible)
        return false;
    if (alMostrar)
        alMostrar();

    const auto& textos = TAccesoContexto::Textos(contexto);
    const auto& fondos = TAccesoContexto::Fondos(contexto);
    QList<TMemoListo> memos;
    double alto = banda.AltoMm;
    for (const TMemo& memo : banda.Memos) {
        TMemoListo listo;
        listo.memo = &memo;
        listo.rect = memo.Rect;
        const QString clave = textos.isEmpty() && fondos.isEmpty() ? QString() : memo.Nombre.toUpper();
        listo.fondo = !clave.isEmpty() && fondos.contains(clave) ? fondos.value(clave) : memo.Fondo;
        if (m_soloContar && !memo.Estirar) {
            // Counting pages: what a memo of fixed size shows moves nothing.
        } else if (!memo.Imagen.isEmpty()) {
            TFieldType tipo;
            const QVariant valor = Crudo(memo.Imagen, estado, &tipo);
            if (valor.metaType().id() == QMetaType::QImage)
                listo.imagen = valor.value<QImage>();
            else if (valor.metaType().id() == QMetaType::QByteArray)
                listo.imagen = QImage::fromData(valor.toByteArray());
            if (listo.imagen.isNull() && !listo.fondo.isValid() && !memo.Marco)
                continue;
        } else {
            listo.texto = !clave.isEmpty() && textos.contains(clave) ? textos.value(clave)
                                                                     : Resolver(memo.Texto, memo, estado);
            if (memo.Html) {
                listo.texto.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
                listo.texto.replace(QLatin1Char('\n'), QLatin1String("<br>"));
            }
            if (memo.Estirar && !listo.texto.isEmpty()) {
                listo.documento = std::make_shared<QTextDocument>();
                Componer(*listo.documento, listo.texto, memo.Html,
                         Fuente(memo.Fuente, memo.Puntos, memo.Negrita, memo.Cursiva), memo.Alineacion,
                         memo.Rect.width() - 2 * kRellenoHMm);
                listo.rect.setHeight(std::max(memo.Rect.height(), AltoMm(*listo.documento) + 2 * kRellenoVMm));
                alto = std::max(alto, listo.rect.bottom());
            }
        }
        memos << listo;
    }

    const auto emitirTodo = [&] {
        for (const TMemoListo& m : memos)
            Emitir(banda, m, m.rect, m_y, m.texto, false, false);
        m_y += alto;
    };
    if (modo == TModo::Fijo || m_y + alto <= m_limite + kEps) {
        emitirTodo();
        return true;
    }
    const bool estira = std::any_of(memos.begin(), memos.end(), [](const TMemoListo& m) { return m.documento != nullptr; });
    if (!estira) {
        if (!PaginaVacia())
            NuevaPagina();
        emitirTodo(); // on an empty page it goes anyway, cut at the bottom
        return true;
    }
    Partir(banda, memos, alto);
    return true;
}

// A band taller than what is left of the page: its stretching texts go on over the next
// pages, cut at line boundaries; the other memos print with the first part.
void TPreparador::Partir(const TBanda& banda, QList<TMemoListo>& memos, double alto)
{
    bool primera = true;
    for (;;) {
        const double disponible = m_limite - m_y;
        if (alto <= disponible + kEps) {
            for (const TMemoListo& m : memos)
                Emitir(banda, m, m.rect, m_y, m.texto, !primera, !primera);
            m_y += alto;
            return;
        }
        // What of each stretching text fits here.
        QList<TCorte> cortes;
        bool algo = false;
        for (const TMemoListo& m : memos) {
            TCorte corte;
            if (m.documento)
                corte = Cortar(*m.documento, disponible - m.rect.top() - 2 * kRellenoVMm, false);
            algo = algo || corte.posicion >= 0;
            cortes << corte;
        }
        if (!algo && !PaginaVacia()) {
            NuevaPagina();
            continue;
        }
        if (!algo) // not one line fits on a whole page: one line anyway, so the text goes on
            for (int i = 0; i < memos.size(); ++i)
                if (memos.at(i).documento)
                    cortes[i] = Cortar(*memos.at(i).documento, 0, true);

        QList<TMemoListo> resto;
        for (int i = 0; i < memos.size(); ++i) {
            const TMemoListo& m = memos.at(i);
            const TCorte& corte = cortes.at(i);
            if (!m.documento) {
                if (primera) {
                    QRectF rect = m.rect;
                    rect.setBottom(std::min(rect.bottom(), disponible));
                    Emitir(banda, m, rect, m_y, m.texto, false, false);
                }
                continue;
            }
            const int fin = m.documento->characterCount() - 1;
            if (corte.posicion >= fin) {
                Emitir(banda, m, m.rect, m_y, m.texto, !primera, !primera);
                continue;
            }
            QString parte, siguiente;
            if (m.memo->Html) {
                parte = FragmentoHtml(*m.documento, 0, std::max(corte.posicion, 0));
                siguiente = FragmentoHtml(*m.documento, std::max(corte.posicion, 0), fin);
            } else {
                const QString plano = m.documento->toPlainText();
                const int p = std::max(corte.posicion, 0);
                parte = plano.left(p);
                if (parte.endsWith(QLatin1Char('\n')))
                    parte.chop(1);
                siguiente = plano.mid(p);
            }
            if (corte.posicion > 0) {
                QRectF rect = m.rect;
                rect.setHeight(corte.altoMm + 2 * kRellenoVMm);
                Emitir(banda, m, rect, m_y, parte, !primera, true);
            }
            TMemoListo r = m;
            r.texto = siguiente;
            r.documento = std::make_shared<QTextDocument>();
            Componer(*r.documento, r.texto, m.memo->Html,
                     Fuente(m.memo->Fuente, m.memo->Puntos, m.memo->Negrita, m.memo->Cursiva),
                     m.memo->Alineacion, m.memo->Rect.width() - 2 * kRellenoHMm);
            r.rect.moveTop(0);
            r.rect.setHeight(AltoMm(*r.documento) + 2 * kRellenoVMm);
            resto << r;
        }
        if (resto.isEmpty()) { // the texts fit; the band's own height did not
            m_y = std::min(m_y + alto, m_limite);
            return;
        }
        NuevaPagina();
        primera = false;
        memos = resto;
        alto = 0;
        for (const TMemoListo& m : memos)
            alto = std::max(alto, m.rect.bottom());
    }
}

void TPreparador::Emitir(const TBanda& banda, const TMemoListo& memo, const QRectF& rect, double y,
                         const QString& texto, bool continuacion, bool arriba)
{
    const TMemo& m = *memo.memo;
    TElemento e;
    e.Banda = banda.Tipo;
    e.NombreMemo = m.Nombre;
    e.RectMm = rect.translated(m_reporte.Pagina.MargenIzquierdo, m_reporte.Pagina.MargenSuperior + y);
    e.Texto = texto;
    e.Html = m.Html;
    e.Fuente = m.Fuente;
    e.Puntos = m.Puntos;
    e.Negrita = m.Negrita;
    e.Cursiva = m.Cursiva;
    e.Alineacion = m.Alineacion;
    if (arriba)
        e.Alineacion = (e.Alineacion & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    e.Marco = m.Marco;
    e.Fondo = memo.fondo;
    e.Color = m.Color;
    e.Imagen = memo.imagen;
    e.Continuacion = continuacion;
    m_resultado.Paginas.last().Elementos << e;
}

void TPreparador::NuevaPagina()
{
    if (!m_resultado.Paginas.isEmpty()) {
        CerrarPagina();
        Entregar();
    }
    m_resultado.Paginas.append(TPaginaPreparada());
    m_columnasEnPagina.clear();
    m_y = 0;
    m_limite = m_reporte.Pagina.AltoUtilMm() - m_altoPies;
    for (const TBanda* b : Bandas(TTipoBanda::EncabezadoPagina))
        Colocar(*b, Contexto(-1, 0, nullptr), TModo::Fijo);
    if (Pagina() == 1)
        for (const TBanda* b : Bandas(TTipoBanda::TituloReporte))
            Colocar(*b, Contexto(-1, 0, nullptr), TModo::Fijo);
    for (const TBanda* b : Bandas(TTipoBanda::EncabezadoColumnas))
        if (b->Fuente.isEmpty() || b->Fuente.toUpper() == m_seccionActiva) {
            Colocar(*b, Contexto(Tabla(b->Fuente), 0, nullptr), TModo::Fijo);
            m_columnasEnPagina.insert(b);
        }
    m_inicioCuerpo = m_y;
}

void TPreparador::CerrarPagina()
{
    m_y = m_reporte.Pagina.AltoUtilMm() - m_altoPies;
    for (const TBanda* b : Bandas(TTipoBanda::PiePagina))
        Colocar(*b, Contexto(-1, 0, nullptr), TModo::Fijo);
}

void TPreparador::Entregar()
{
    if (!m_receptor)
        return;
    TPaginaPreparada& pagina = m_resultado.Paginas.last();
    Numerar(pagina, m_entregadas + 1, QString::number(m_total));
    m_receptor(pagina, m_entregadas);
    ++m_entregadas;
    m_resultado.Paginas.clear();
}

TReportePreparado TPreparador::Preparar()
{
    Disponer();
    const QString total = QString::number(m_resultado.Paginas.size());
    for (int p = 0; p < m_resultado.Paginas.size(); ++p)
        Numerar(m_resultado.Paginas[p], p + 1, total);
    return m_resultado;
}

int TPreparador::PrepararPorPaginas(int total, const std::function<void(const TPaginaPreparada&, int)>& pagina)
{
    m_soloContar = !pagina;
    m_receptor = pagina ? pagina : [](const TPaginaPreparada&, int) {};
    m_total = total;
    Disponer();
    Entregar();
    return m_entregadas;
}

void TPreparador::Disponer()
{
    m_resultado.Pagina = m_reporte.Pagina;
    for (const TBanda* b : Bandas(TTipoBanda::PiePagina))
        m_altoPies += b->AltoMm;

    // Data bands with their groups: headers right before, footers right after.
    QList<TSeccion> secciones;
    const QList<TBanda>& bandas = m_reporte.Bandas;
    for (int i = 0; i < bandas.size(); ++i) {
        if (bandas.at(i).Tipo != TTipoBanda::Datos)
            continue;
        TSeccion s;
        s.datos = &bandas.at(i);
        s.tabla = Tabla(s.datos->Fuente);
        if (s.tabla < 0)
            throw EVxError(QStringLiteral("La banda de datos del reporte nombra los datos \"%1\", que no están registrados.")
                               .arg(s.datos->Fuente));
        const TTabla& t = m_tablas.at(s.tabla);
        const auto nuevo = [&](const TBanda& b) {
            TGrupo g;
            g.campo = b.CampoGrupo;
            g.columna = t.campos.indexOf(b.CampoGrupo.trimmed().toUpper());
            if (g.columna < 0)
                throw EVxError(QStringLiteral("Los datos \"%1\" del reporte no tienen el campo \"%2\" del grupo.")
                                   .arg(t.alias, b.CampoGrupo));
            return g;
        };
        const auto buscar = [&](const TBanda& b) -> TGrupo* {
            for (TGrupo& g : s.grupos)
                if (g.campo.compare(b.CampoGrupo, Qt::CaseInsensitive) == 0)
                    return &g;
            return nullptr;
        };
        int primero = i;
        while (primero > 0 && bandas.at(primero - 1).Tipo == TTipoBanda::EncabezadoGrupo)
            --primero;
        for (int j = primero; j < i; ++j) { // outer first
            if (!buscar(bandas.at(j)))
                s.grupos.append(nuevo(bandas.at(j)));
            buscar(bandas.at(j))->encabezado = &bandas.at(j);
        }
        int ultimo = i;
        while (ultimo + 1 < bandas.size() && bandas.at(ultimo + 1).Tipo == TTipoBanda::PieGrupo)
            ++ultimo;
        // Footers come inner first; one without a header is a group inside those with one.
        const int conEncabezado = int(s.grupos.size());
        for (int j = ultimo; j > i; --j) {
            if (!buscar(bandas.at(j)))
                s.grupos.insert(conEncabezado, nuevo(bandas.at(j)));
            buscar(bandas.at(j))->pie = &bandas.at(j);
        }
        secciones << s;
    }

    NuevaPagina();
    for (TSeccion& s : secciones) {
        TTabla& t = m_tablas[s.tabla];
        if (t.cuenta == 0)
            continue;
        m_seccionActiva = s.datos->Fuente.toUpper();
        for (const TBanda* b : Bandas(TTipoBanda::EncabezadoColumnas))
            if (!b->Fuente.isEmpty() && b->Fuente.toUpper() == m_seccionActiva && !m_columnasEnPagina.contains(b)) {
                if (m_y + b->AltoMm > m_limite + kEps && !PaginaVacia())
                    NuevaPagina(); // which prints it
                else {
                    Colocar(*b, Contexto(s.tabla, 0, nullptr), TModo::Fijo);
                    m_columnasEnPagina.insert(b);
                    m_inicioCuerpo = std::max(m_inicioCuerpo, m_y);
                }
            }
        const int niveles = int(s.grupos.size());
        const auto cambio = [&](int a, int b) {
            for (int l = 0; l < niveles; ++l)
                if (t.Fila(a).value(s.grupos.at(l).columna) != t.Fila(b).value(s.grupos.at(l).columna))
                    return l;
            return niveles;
        };
        int visibles = 0;
        for (int i = 0; i < t.cuenta; ++i) {
            t.actual = i;
            for (int l = i == 0 ? 0 : cambio(i - 1, i); l < niveles; ++l) {
                TGrupo& g = s.grupos[l];
                g.ambito = TAmbito();
                ++g.numero;
                if (g.encabezado)
                    Colocar(*g.encabezado, Contexto(s.tabla, g.numero, &g.ambito), TModo::Flujo);
            }
            TAmbito* interior = niveles > 0 ? &s.grupos.last().ambito : nullptr;
            Colocar(*s.datos, Contexto(s.tabla, visibles + 1, interior), TModo::Flujo, [&] {
                ++visibles;
                m_todo.Agregar(s.tabla, i);
                for (TGrupo& g : s.grupos)
                    g.ambito.Agregar(s.tabla, i);
            });
            const int fin = i + 1 == t.cuenta ? 0 : cambio(i, i + 1);
            for (int l = niveles - 1; l >= fin; --l) {
                TGrupo& g = s.grupos[l];
                if (g.pie)
                    Colocar(*g.pie, Contexto(s.tabla, g.numero, &g.ambito), TModo::Flujo);
            }
        }
        m_seccionActiva.clear();
    }
    for (const TBanda* b : Bandas(TTipoBanda::Resumen))
        Colocar(*b, Contexto(-1, 0, nullptr), TModo::Flujo);
    CerrarPagina();
}

// The handlers' context.

TContextoBanda::TContextoBanda(Estado& estado, const TBanda& banda) : m_estado(&estado), m_banda(&banda) {}

TTipoBanda TContextoBanda::Tipo() const { return m_banda->Tipo; }
const TBanda& TContextoBanda::Banda() const { return *m_banda; }

QVariant TContextoBanda::Valor(const QString& campo) const
{
    return m_estado->preparador->Valor(campo, m_estado->tabla);
}

int TContextoBanda::Linea() const { return m_estado->linea; }

int TContextoBanda::CuentaGrupo() const
{
    return m_estado->ambito ? int(m_estado->ambito->cuenta) : 0;
}

double TContextoBanda::Suma(const QString& aliasCampo) const
{
    return double(m_estado->preparador->Suma(aliasCampo, m_estado->ambito));
}

int TContextoBanda::Pagina() const { return m_estado->preparador->Pagina(); }

void TContextoBanda::PonerTexto(const QString& memo, const QString& texto)
{
    m_textos.insert(memo.toUpper(), texto);
}

void TContextoBanda::PonerFondo(const QString& memo, const QColor& color)
{
    m_fondos.insert(memo.toUpper(), color);
}

void TContextoBanda::PonerVariable(const QString& nombre, const QVariant& valor)
{
    m_estado->preparador->m_variables.insert(nombre.toUpper(), valor);
}

QVariant TContextoBanda::Variable(const QString& nombre) const
{
    return m_estado->preparador->m_variables.value(nombre.toUpper());
}

// The report.

struct TReporte::Impl
{
    QHash<QString, SClientDataSet*> datos; // by upper-cased alias
    QHash<QString, std::shared_ptr<const TFilasReporte>> filas;
    QStringList orden;                     // aliases as registered
};

TReporte::TReporte() : d(std::make_unique<Impl>()) {}
TReporte::~TReporte() = default;

void TReporte::AgregarDatos(const QString& alias, SClientDataSet* datos)
{
    if (!d->datos.contains(alias.toUpper()) && !d->filas.contains(alias.toUpper()))
        d->orden << alias;
    d->filas.remove(alias.toUpper());
    d->datos.insert(alias.toUpper(), datos);
}

void TReporte::AgregarDatos(const QString& alias, std::shared_ptr<const TFilasReporte> filas)
{
    if (!d->datos.contains(alias.toUpper()) && !d->filas.contains(alias.toUpper()))
        d->orden << alias;
    d->datos.remove(alias.toUpper());
    d->filas.insert(alias.toUpper(), std::move(filas));
}

namespace {

void ExigirAplicacionGrafica()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw EVxError(QStringLiteral("El reporte no se puede preparar sin la aplicación gráfica (sus textos se miden con las fuentes)."));
}

} // namespace

TReportePreparado TReporte::Preparar()
{
    ExigirAplicacionGrafica();
    TPreparador preparador(*this, d->datos, d->filas, d->orden);
    return preparador.Preparar();
}

int TReporte::PrepararPorPaginas(int totalPaginas, const std::function<void(const TPaginaPreparada&, int)>& pagina)
{
    ExigirAplicacionGrafica();
    TPreparador preparador(*this, d->datos, d->filas, d->orden);
    return preparador.PrepararPorPaginas(totalPaginas, pagina);
}

bool TReporte::UsaTotalPaginas() const
{
    // As the resolver reads a name: between brackets, spaces around it, any case.
    static const QRegularExpression total(QStringLiteral("\\[\\s*TOTALPAGES#\\s*\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const TBanda& banda : Bandas)
        for (const TMemo& memo : banda.Memos)
            if (memo.Imagen.isEmpty() && memo.Texto.contains(total))
                return true;
    return false;
}

std::shared_ptr<const TReportePreparado> TReporte::Diferir(std::shared_ptr<TReporte> reporte)
{
    if (!reporte->Momento.isValid())
        reporte->Momento = QDateTime::currentDateTime();
    auto diferido = std::make_shared<TReportePreparado>();
    diferido->Pagina = reporte->Pagina;
    diferido->Diferido = std::move(reporte);
    return diferido;
}

} // namespace vx::rpt
