#pragma once
// The banded report engine: a report is a list of bands (page header and footer, column
// header, data bands over datasets, group header and footer, summary) whose memos hold texts
// with [variables]. Preparar lays the report out into pages as plain data (what the tests
// read); one painting function draws a prepared page for the preview, the printer, the PDF
// and the PNG pictures.
//
// Units: millimetres everywhere; fonts in points. Texts are measured with QTextDocument on a
// fixed-resolution device, so a preparation gives the same pages on every machine that has
// the fonts. Preparing and painting need a QGuiApplication (fonts).
//
// No Widgets here: the floors that build reports include this header. The preview window
// lives in VxVistaPrevia.cpp and answers the UI seam's "VistaPreviaReporte".

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "data/SField.h"

#include <functional>
#include <memory>

class QPainter;
class SClientDataSet;

namespace vx::rpt {

enum class TOrientacion { Vertical, Horizontal };

// The sheet: its paper (the session's, see HojaDeSesion), margins in millimetres.
struct TPagina
{
    TPagina();
    QPageSize::PageSizeId Papel = QPageSize::Letter;
    TOrientacion Orientacion = TOrientacion::Vertical;
    double MargenIzquierdo = 10;
    double MargenSuperior = 10;
    double MargenDerecho = 10;
    double MargenInferior = 10;

    static constexpr double kAnchoCartaMm = 215.9;
    static constexpr double kAltoCartaMm = 279.4;
    // The report's own orientation, unless the session's page set-up chose one.
    void Orientar(TOrientacion pPropia);
    // The sheet as it lies (landscape swaps the sides).
    double AnchoHojaMm() const;
    double AltoHojaMm() const;
    // The printable area inside the margins.
    double AnchoUtilMm() const { return AnchoHojaMm() - MargenIzquierdo - MargenDerecho; }
    double AltoUtilMm() const { return AltoHojaMm() - MargenSuperior - MargenInferior; }
};

// What the page set-up ("Preparar Página") chose for every report of the session: the paper
// and, once the user chose it, the orientation (until then each report keeps its own).
struct THojaSesion
{
    QPageSize::PageSizeId Papel = QPageSize::Letter;
    bool OrientacionElegida = false;
    TOrientacion Orientacion = TOrientacion::Vertical;
};
THojaSesion& HojaDeSesion();
// "A4", "Letter", "Legal"… (QPageSize's key, any case) → its id; false for a name it does not know.
bool PapelDeNombre(const QString& pStNombre, QPageSize::PageSizeId& pPapel);
// The page set-up's answer ("papel": a paper name, "orientacion": "vertical" or "horizontal",
// either may be missing) made the session's sheet. EVxError for a paper or orientation it
// does not know, and then the sheet stays as it was.
void ElegirHojaDeSesion(const QVariantMap& pDatos);

enum class TTipoBanda {
    TituloReporte,      // once, on the first page, below the page header
    EncabezadoPagina,   // top of every page
    EncabezadoColumnas, // below the page header on every page (see TBanda::Fuente)
    EncabezadoGrupo,    // when the group's field changes (see TBanda)
    Datos,              // once per row of its dataset
    PieGrupo,           // when the group ends
    Resumen,            // after the last data row of the report
    PiePagina,          // bottom of every page
};

// Variables in memo texts, [name] (names of built-ins and aliases in any case):
//   [PAGE#] [TOTALPAGES#]  this page's number and the number of pages;
//   [DATE] [TIME]          the preparation's moment, "dd/MM/yyyy" and "hh:mm:ss";
//   [LINE#]                data band: the running number of its printed rows; group bands:
//                          the running number of the group;
//   [COUNT]                rows printed in the group (group bands, rows inside a group) or in
//                          the report so far (other bands);
//   [SUM(Alias.CAMPO)]     the sum of the field over those same rows;
//   [Alias.CAMPO]          the field of the dataset's current row (an unknown field is an
//                          error);
//   [name]                 a variable set by a handler or in TReporte::Variables, else the
//                          report's value handler (a null value prints nothing).
// A value is not scanned again, so a text holding "[" prints as it is. FormatoNumero shapes
// sums, numeric fields and numbers of the variables; not [LINE#], [COUNT] or the pages.

// One text (or picture) of a band.
struct TMemo
{
    QRectF Rect;                 // mm, relative to the band's top-left corner
    QString Texto;               // with [variables]
    QString Fuente = QStringLiteral("DejaVu Sans");
    double Puntos = 8;
    bool Negrita = false;
    bool Cursiva = false;
    Qt::Alignment Alineacion = Qt::AlignLeft | Qt::AlignVCenter;
    bool Estirar = false;        // the memo (and its band) grows to fit its text
    bool Html = false;           // simple HTML: <b>, <i>, <u>, <br>, <font>; line breaks kept
    bool Marco = false;          // a thin frame around the memo
    QColor Fondo;                // invalid: no background
    QColor Color = Qt::black;    // the text's colour
    // Display pattern for the numbers the memo's variables yield ("#,##0.00"), with the
    // product's own picture rules (FormatFloat). Empty: numbers as their plain text.
    QString FormatoNumero;
    // Name of a variable ("QryGnEmpre.BMP_REPO" or one of the value handler) whose value is a
    // picture (QImage, or the bytes of a PNG/JPEG/BMP file); drawn inside Rect keeping its
    // proportions. Texto is ignored when set.
    QString Imagen;
    QString Nombre;              // so a before-print handler can reach it
};

class TContextoBanda;

// A band. Bands are given in report order; the group bands belong to a data band by their
// place in that list: the group headers right before a data band and the group footers right
// after it are its groups (outer first for headers, inner first for footers). A header and a
// footer with the same CampoGrupo are the same group.
struct TBanda
{
    TTipoBanda Tipo = TTipoBanda::Datos;
    double AltoMm = 5;
    QList<TMemo> Memos;
    // Datos: the alias of the dataset it walks. EncabezadoColumnas: empty, printed on every
    // page; an alias, printed only on the pages (and at the start) of that data band.
    QString Fuente;
    // EncabezadoGrupo / PieGrupo: the field of the data band's dataset whose change starts a
    // new group.
    QString CampoGrupo;
    // Runs before each instance of the band is laid out.
    std::function<void(TContextoBanda&)> AntesDeImprimir;
};

// What a before-print handler sees of the band instance about to be laid out.
class TContextoBanda
{
public:
    // false: this instance is not printed (a hidden data row is neither numbered, counted
    // nor summed).
    bool Visible = true;

    TTipoBanda Tipo() const;
    const TBanda& Banda() const;
    // A field of the current row: "CAMPO" of the band's own dataset (data and group bands)
    // or "Alias.CAMPO" of any dataset of the report. EVxError for an unknown field.
    QVariant Valor(const QString& campo) const;
    // Data band: the number this instance gets when printed ([LINE#]); group bands: the
    // running number of the group; other bands: 0.
    int Linea() const;
    // Rows printed so far in the group (group bands) or in the report (other bands).
    int CuentaGrupo() const;
    // SUM over the printed rows of the same scope as CuentaGrupo ("Alias.CAMPO").
    double Suma(const QString& aliasCampo) const;
    int Pagina() const; // from 1

    // Changes for this instance only, by memo name: the final text (not scanned for
    // variables) and the background.
    void PonerTexto(const QString& memo, const QString& texto);
    void PonerFondo(const QString& memo, const QColor& color);
    // Variables of the report, answered as [nombre] from here on (before the value handler).
    void PonerVariable(const QString& nombre, const QVariant& valor);
    QVariant Variable(const QString& nombre) const;

    // Made by the preparation only.
    struct Estado;
    TContextoBanda(Estado& estado, const TBanda& banda);

private:
    friend struct TAccesoContexto;
    Estado* m_estado;
    const TBanda* m_banda;
    QHash<QString, QString> m_textos;  // memo name (upper-cased) → text
    QHash<QString, QColor> m_fondos;
};

// One laid-out text or picture on a prepared page.
struct TElemento
{
    TTipoBanda Banda = TTipoBanda::Datos;
    QString NombreMemo;
    QRectF RectMm;          // on the sheet (margins included)
    QString Texto;          // resolved; HTML when Html
    bool Html = false;
    QString Fuente;
    double Puntos = 8;
    bool Negrita = false;
    bool Cursiva = false;
    Qt::Alignment Alineacion;
    bool Marco = false;
    QColor Fondo;
    QColor Color = Qt::black;
    QImage Imagen;          // null unless the memo shows a picture
    bool Continuacion = false; // the rest of a text that began on an earlier page

    QString TextoPlano() const; // Texto without the HTML tags
};

struct TPaginaPreparada
{
    QList<TElemento> Elementos;

    // The plain texts of the page's elements of one band type (and memo name, when given),
    // top to bottom, left to right.
    QStringList Textos(TTipoBanda banda, const QString& memo = QString()) const;
};

class TReporte;

struct TReportePreparado
{
    TPagina Pagina;
    QList<TPaginaPreparada> Paginas; // at least one (empty in a deferred report, see Diferido)

    // A report laid out only when it is read or drawn (TReporte::Diferir). Its Paginas stay
    // empty: what reads its pages reads Completo(), the whole layout made once; ExportarPdf
    // lays it out page by page instead and keeps none of them.
    std::shared_ptr<TReporte> Diferido;
    // This report, or the layout of the deferred one.
    const TReportePreparado& Completo() const;
    // Its pages are laid out: always, unless deferred and not yet read.
    bool Completado() const { return !Diferido || m_completo; }

    int CuentaPaginas() const { return int(Completo().Paginas.size()); }
    // Page indexes count from 0.
    QStringList Textos(int pagina, TTipoBanda banda, const QString& memo = QString()) const;
    // All pages, in order.
    QStringList Textos(TTipoBanda banda, const QString& memo = QString()) const;

private:
    mutable std::shared_ptr<const TReportePreparado> m_completo;
};

// Rows of a report's data made when the layout reaches them, in the order of Campos (as a
// dataset's visible rows): data held elsewhere is read where it is, not copied whole first.
class TFilasReporte
{
public:
    virtual ~TFilasReporte() = default;
    virtual QStringList Campos() const = 0;
    virtual QList<TFieldType> Tipos() const = 0;
    virtual int Cuenta() const = 0;
    virtual QVariantList Fila(int i) const = 0;
};

// An open dataset's visible rows as they are when asked (the dataset is not owned).
std::shared_ptr<const TFilasReporte> FilasDe(SClientDataSet& datos);

// Rows kept compact: each value's kind and bytes in one block, a text repeated in a column
// kept once. A table of half a million rows costs about its characters and numbers; a row is
// read back as the very values it was given (their types, null and empty texts included).
class TFilasCompactas : public TFilasReporte
{
public:
    TFilasCompactas(const QStringList& campos, const QList<TFieldType>& tipos);
    void Agregar(const QVariantList& fila); // one value per field
    QStringList Campos() const override { return m_campos; }
    QList<TFieldType> Tipos() const override { return m_tipos; }
    int Cuenta() const override { return int(m_inicios.size()); }
    QVariantList Fila(int i) const override;

private:
    QStringList m_campos;
    QList<TFieldType> m_tipos;
    QByteArray m_bytes;
    QList<quint32> m_inicios;            // where each row begins
    QList<QVariant> m_otros;             // values of kinds not encoded, as they came
    QList<QStringList> m_repetidos;      // per column: the texts kept once
    QList<QHash<QString, int>> m_indices;
};

class TReporte
{
public:
    TReporte();
    ~TReporte();
    TReporte(const TReporte&) = delete;
    TReporte& operator=(const TReporte&) = delete;

    TPagina Pagina;
    QList<TBanda> Bandas;
    // [name] that is neither a built-in, a field nor a variable; a null value prints nothing.
    std::function<QVariant(const QString&)> ValorVariable;
    // The moment of [DATE] and [TIME]; invalid: the clock, read once per preparation.
    QDateTime Momento;
    // Variables known from the start (handlers may add more).
    QVariantMap Variables;

    // Registers a dataset (not owned) under an alias for [Alias.CAMPO] and data bands.
    void AgregarDatos(const QString& alias, SClientDataSet* datos);
    // The same for rows read as they are reached (kept alive by the report).
    void AgregarDatos(const QString& alias, std::shared_ptr<const TFilasReporte> filas);

    // What the datasets and handlers of a deferred report need alive as long as it lives.
    QList<std::shared_ptr<void>> Propios;

    // Lays the report out. The datasets are read from their first row (their position is
    // restored). EVxError for a closed or unknown dataset, an unknown field, or when no
    // QGuiApplication exists.
    TReportePreparado Preparar();
    // Lays it out page by page: each page goes to `pagina` (with its index from 0) once it is
    // complete, and is then dropped. [TOTALPAGES#] prints `totalPaginas`, what an earlier pass
    // counted. Returns the number of pages. Without a receiver it only counts them, and does not
    // resolve the texts that cannot move anything (those of memos that do not stretch).
    int PrepararPorPaginas(int totalPaginas, const std::function<void(const TPaginaPreparada&, int)>& pagina);
    // Whether a memo's text prints [TOTALPAGES#] (else no pass needs to count the pages).
    bool UsaTotalPaginas() const;
    // The report to be laid out when it is read or drawn, over datasets that stay as they are
    // until then. The moment of [DATE] and [TIME] is fixed now.
    static std::shared_ptr<const TReportePreparado> Diferir(std::shared_ptr<TReporte> reporte);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Draws page `pagina` (from 0) of a prepared report with the sheet filling `hoja` (painter
// coordinates). What the preview, the printer, the PDF and the PNG pictures all use.
void DibujarPagina(QPainter& painter, const TReportePreparado& reporte, int pagina, const QRectF& hoja);

// The whole report as a PDF (the report's paper and orientation), written through the output
// writer: complete under its name or absent. EVxError naming the path on failure. A deferred
// report is laid out page by page, each page drawn as it is complete (after a first pass that
// counts them when it prints [TOTALPAGES#]).
void ExportarPdf(const TReportePreparado& reporte, const QString& ruta);
// One page as a picture at `dpi` dots per inch, white background.
QImage RenderizarPagina(const TReportePreparado& reporte, int pagina, int dpi);
// Every page as "<rutaBase>-1.png", "<rutaBase>-2.png", … through the output writer.
void ExportarPng(const TReportePreparado& reporte, const QString& rutaBase, int dpi);

// Shows the report in the preview through the UI seam (dialog "VistaPreviaReporte", the
// report in data["reporte"] as a std::shared_ptr<const TReportePreparado>); returns the
// seam's answer.
int MostrarVistaPrevia(std::shared_ptr<const TReportePreparado> reporte, const QString& titulo);

} // namespace vx::rpt

Q_DECLARE_METATYPE(std::shared_ptr<const vx::rpt::TReportePreparado>)
