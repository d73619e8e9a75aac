// The banded report engine: the prepared pages as data (rows, numbers, page breaks, groups,
// sums, hidden rows, a long HTML text over several pages, page variables), then the PDF and
// PNG files made from them and the preview asked through the UI seam.
#include "report/VxReporte.h"

#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "runtime/VxError.h"
#include "runtime/VxTextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <sys/resource.h>

QT_BEGIN_NAMESPACE
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using namespace vx::rpt;

// A local table: CODIGO (integer), NOMBRE (text), GRUPO (text), MONTO (float), OCULTO (integer).
struct TFila
{
    int codigo;
    QString nombre;
    QString grupo;
    double monto;
    // The default lets a row be written with four values and still print; only rows given a fifth
    // value of true are hidden by the callbacks that read OCULTO.
    bool oculto = false;
};

// Builds an in-memory table with one record per TFila, in list order. The caller owns it and has
// to keep it alive while a report prepares its pages, because AgregarDatos is given only the raw
// pointer.
std::unique_ptr<SClientDataSet> Tabla(const QList<TFila>& filas)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->FieldDefs->Add(QStringLiteral("CODIGO"), ftInteger);
    // NOMBRE is a memo field because the HTML test stores a text of 200 lines in it, while GRUPO
    // fits in 10 characters.
    ds->FieldDefs->Add(QStringLiteral("NOMBRE"), ftMemo);
    ds->FieldDefs->Add(QStringLiteral("GRUPO"), ftString, 10);
    ds->FieldDefs->Add(QStringLiteral("MONTO"), ftFloat);
    ds->FieldDefs->Add(QStringLiteral("OCULTO"), ftInteger);
    // The table takes its columns from FieldDefs, so every definition has to be added before this
    // call.
    ds->CreateDataSet();
    for (const TFila& f : filas) {
        // Append opens a new record, the assignments fill it and Post stores it; the three steps
        // belong together for each row.
        ds->Append();
        *ds->FieldByName(QStringLiteral("CODIGO")) = f.codigo;
        *ds->FieldByName(QStringLiteral("NOMBRE")) = f.nombre;
        *ds->FieldByName(QStringLiteral("GRUPO")) = f.grupo;
        *ds->FieldByName(QStringLiteral("MONTO")) = f.monto;
        *ds->FieldByName(QStringLiteral("OCULTO")) = f.oculto ? 1 : 0;
        ds->Post();
    }
    // The appends leave the cursor on the last record. Going back to the first one gives the
    // position that the long listing test expects to find again after Preparar.
    ds->First();
    return ds;
}

// Makes a text box at the top of its band: x and the sizes are millimetres measured inside the
// band, and the engine turns them into page positions when it places the band.
TMemo Memo(const QString& nombre, const QString& texto, double x, double ancho, double alto = 5)
{
    TMemo m;
    m.Nombre = nombre;
    m.Texto = texto;
    m.Rect = QRectF(x, 0, ancho, alto);
    return m;
}

// Takes the memo list by value and moves it in; their order is kept, and callers later reach a
// memo by its index in Memos.
TBanda Banda(TTipoBanda tipo, double alto, QList<TMemo> memos)
{
    TBanda b;
    b.Tipo = tipo;
    b.AltoMm = alto;
    b.Memos = std::move(memos);
    return b;
}

// A fixed moment makes [DATE] and [TIME] predictable. The one-digit hour, minute and second show
// the zero padding: 9, 5 and 7 print as 09:05:07.
const QDateTime kMomento(QDate(2026, 11, 28), QTime(9, 5, 7));
// Band heights in millimetres. Listado builds with them and the long listing test computes the
// rows per page from them, so both follow a change made here.
constexpr double kEncabezado = 12, kTitulo = 8, kColumnas = 6, kFila = 5, kPie = 8;

// A listing: page header with a logo and the page variables, title, column header, one line
// per row with its running number, summary with the sum, page footer.
void Listado(TReporte& r)
{
    r.Momento = kMomento;
    TMemo logo = Memo("Logo", QString(), 180, 15, 10);
    // Imagen names a variable, not a file: ValorVariable below answers "Logo" with a QImage, and
    // the memo's own text stays empty.
    logo.Imagen = QStringLiteral("Logo");
    r.Bandas << Banda(TTipoBanda::EncabezadoPagina, kEncabezado,
                      {Memo("Pagina", "Página: [PAGE#] de [TOTALPAGES#]", 0, 60),
                       Memo("Fecha", "Fecha: [DATE] Hora: [TIME]", 100, 70), logo});
    r.Bandas << Banda(TTipoBanda::TituloReporte, kTitulo, {Memo("Titulo", "Reporte de Abonos", 0, 100)});
    r.Bandas << Banda(TTipoBanda::EncabezadoColumnas, kColumnas, {Memo("Titulo", "# Reg.   Nombre", 0, 60)});
    TBanda datos = Banda(TTipoBanda::Datos, kFila,
                         {Memo("Linea", "[LINE#]", 0, 15), Memo("Nombre", "[D.NOMBRE]", 15, 80),
                          Memo("Monto", "[D.MONTO]", 100, 40)});
    // Index 2 is "Monto", the third memo in the list above; inserting a memo before it would send
    // the format and the alignment to another one.
    datos.Memos[2].FormatoNumero = QStringLiteral("#,##0.00");
    datos.Memos[2].Alineacion = Qt::AlignRight | Qt::AlignVCenter;
    // The band runs once per row of the source registered under this alias. Listado does not
    // register it, so each caller adds its own table as "D".
    datos.Fuente = QStringLiteral("D");
    r.Bandas << datos;
    TBanda resumen = Banda(TTipoBanda::Resumen, kFila, {Memo("Total", "TOTAL NETO [SUM(D.MONTO)] en [COUNT]", 0, 120)});
    // The format reaches the sum but not the count: 60 rows print "1,830,915.00 en 60", not
    // "60.00".
    resumen.Memos[0].FormatoNumero = QStringLiteral("#,##0.00");
    r.Bandas << resumen;
    r.Bandas << Banda(TTipoBanda::PiePagina, kPie, {Memo("Usuario", "Usuario: [Usuario]", 0, 60)});
    // Answers the names that are neither fields nor built-in variables; an unknown name gets a
    // null QVariant. It captures nothing, so it stays valid after Listado returns.
    r.ValorVariable = [](const QString& nombre) {
        if (nombre == QLatin1String("Logo")) {
            // The picture is twice as wide as high and pure red, so the image test can check its
            // proportion and look for exactly that colour.
            QImage logo(40, 20, QImage::Format_RGB32);
            logo.fill(Qt::red);
            return QVariant(logo);
        }
        return nombre == QLatin1String("Usuario") ? QVariant(QStringLiteral("ADMIN")) : QVariant();
    };
}

TEST(Reporte, UnListadoLargoSigueEnLaPaginaSiguienteConSusEncabezados)
{
    QList<TFila> filas;
    double total = 0;
    for (int i = 1; i <= 60; ++i) {
        filas << TFila{i, QStringLiteral("Empleado %1").arg(i), QString(), 1000.5 * i};
        // The sum of 1 to 60 is 1830, and 1830 × 1000.5 = 1,830,915. Each term has an exact binary
        // form, so the running total carries no rounding.
        total += 1000.5 * i;
    }
    auto ds = Tabla(filas);
    TReporte r;
    Listado(r);
    r.AgregarDatos(QStringLiteral("D"), ds.get());
    const TReportePreparado p = r.Preparar();

    // The title takes room on the first page only.
    const int porPagina = int(std::floor((r.Pagina.AltoUtilMm() - kEncabezado - kTitulo - kColumnas - kPie) / kFila + 1e-9));
    // porPagina is the body height left by the four fixed bands divided by the 5 mm row, rounded
    // down; the 1e-9 keeps a quotient just under a whole number from losing a row. Two pages are
    // required before page index 1 is read.
    ASSERT_EQ(p.CuentaPaginas(), 2);
    const QStringList lineas1 = p.Textos(0, TTipoBanda::Datos, QStringLiteral("Linea"));
    const QStringList lineas2 = p.Textos(1, TTipoBanda::Datos, QStringLiteral("Linea"));
    ASSERT_EQ(lineas1.size(), porPagina);
    ASSERT_EQ(lineas2.size(), 60 - porPagina);
    EXPECT_EQ(p.Textos(0, TTipoBanda::TituloReporte), QStringList{"Reporte de Abonos"});
    EXPECT_TRUE(p.Textos(1, TTipoBanda::TituloReporte).isEmpty());
    EXPECT_EQ(lineas1.first(), "1");
    // [LINE#] goes on across the page break instead of starting again at 1.
    EXPECT_EQ(lineas2.first(), QString::number(porPagina + 1));
    EXPECT_EQ(lineas2.last(), "60");
    EXPECT_EQ(p.Textos(1, TTipoBanda::Datos, QStringLiteral("Nombre")).first(),
              QStringLiteral("Empleado %1").arg(porPagina + 1));
    // The second row holds 2 × 1000.5 = 2001, printed with thousands separator and two decimals.
    EXPECT_EQ(p.Textos(0, TTipoBanda::Datos, QStringLiteral("Monto")).at(1), "2,001.00");
    for (int pagina : {0, 1}) {
        // The first page already says "de 2", so the total has to be known before the header text
        // of any page is final.
        EXPECT_EQ(p.Textos(pagina, TTipoBanda::EncabezadoPagina, QStringLiteral("Pagina")),
                  QStringList{QStringLiteral("Página: %1 de 2").arg(pagina + 1)});
        EXPECT_EQ(p.Textos(pagina, TTipoBanda::EncabezadoPagina, QStringLiteral("Fecha")),
                  QStringList{"Fecha: 28/11/2026 Hora: 09:05:07"});
        EXPECT_EQ(p.Textos(pagina, TTipoBanda::EncabezadoColumnas).size(), 1);
        EXPECT_EQ(p.Textos(pagina, TTipoBanda::PiePagina), QStringList{"Usuario: ADMIN"});
    }
    // The summary follows the last row, so it appears on the last page only, unlike the page
    // header and footer.
    EXPECT_TRUE(p.Textos(0, TTipoBanda::Resumen).isEmpty());
    EXPECT_EQ(p.Textos(1, TTipoBanda::Resumen), QStringList{"TOTAL NETO 1,830,915.00 en 60"});
    EXPECT_DOUBLE_EQ(total, 1830915.0);

    // Every row below the column header and above the footer, in order.
    for (const TPaginaPreparada& pagina : p.Paginas) {
        // Starts again on each page, because positions are measured from the top of the sheet and
        // the first row of page 2 stands higher than the last one of page 1.
        double anterior = 0;
        for (const TElemento& e : pagina.Elementos)
            if (e.Banda == TTipoBanda::Datos && e.NombreMemo == QLatin1String("Linea")) {
                // Comparing addresses tells the first page apart, the only one where the title
                // pushes the rows down another 8 mm. The 1e-6 mm absorbs rounding in the added
                // positions.
                EXPECT_GE(e.RectMm.top(), r.Pagina.MargenSuperior + kEncabezado + kColumnas
                                              + (&pagina == &p.Paginas.first() ? kTitulo : 0) - 1e-6);
                EXPECT_LE(e.RectMm.bottom(), r.Pagina.AltoHojaMm() - r.Pagina.MargenInferior - kPie + 1e-6);
                EXPECT_GT(e.RectMm.top(), anterior);
                anterior = e.RectMm.top();
            }
    }
    // The dataset's position is left as it was.
    EXPECT_EQ(ds->RecNo(), 1);
}

TEST(Reporte, GruposConCuentaYSumaYFilasOcultasSinNumero)
{
    // Row 2 is hidden, so the printed sums are LIMA 10 + 30 = 40, CUSCO 5 and PIURA 1 + 2 = 3. The
    // rows of each group stand next to each other in the table.
    auto ds = Tabla({{1, "a", "LIMA", 10}, {2, "b", "LIMA", 20, true}, {3, "c", "LIMA", 30},
                     {4, "d", "CUSCO", 5}, {5, "e", "PIURA", 1}, {6, "f", "PIURA", 2}});
    TReporte r;
    r.AgregarDatos(QStringLiteral("D"), ds.get());
    TBanda encabezado = Banda(TTipoBanda::EncabezadoGrupo, 5, {Memo("G", "Grupo [D.GRUPO]", 0, 60)});
    encabezado.CampoGrupo = QStringLiteral("GRUPO");
    TBanda datos = Banda(TTipoBanda::Datos, 5, {Memo("Fila", "[LINE#] [D.NOMBRE] [Marca]", 0, 60)});
    datos.Fuente = QStringLiteral("D");
    // Called for a row before it prints, with the row's fields at hand. It decides whether the row
    // shows, sets a variable that the memo's text uses, and shades it. A hidden row takes no line
    // number, which is why "c", with code 3, prints as "2 c 300".
    datos.AntesDeImprimir = [](TContextoBanda& c) {
        c.Visible = c.Valor(QStringLiteral("OCULTO")).toInt() == 0;
        // Fields can be asked with or without the alias: OCULTO above, D.CODIGO here.
        c.PonerVariable(QStringLiteral("Marca"), c.Valor(QStringLiteral("D.CODIGO")).toInt() * 100);
        if (c.Linea() % 2 == 0)
            c.PonerFondo(QStringLiteral("Fila"), Qt::lightGray);
    };
    // In a group footer [LINE#] numbers the footers, not the rows: LIMA, CUSCO and PIURA get 1, 2
    // and 3, while [COUNT] and [SUM] cover the printed rows of the group.
    TBanda pie = Banda(TTipoBanda::PieGrupo, 5, {Memo("Pie", "[LINE#] [D.GRUPO] [COUNT] [SUM(D.MONTO)]", 0, 80)});
    // Written in lower case while the header says "GRUPO": both must reach the same field, so the
    // name is matched without regard to case.
    pie.CampoGrupo = QStringLiteral("grupo");
    // Minus one is no possible count, so the later comparison with 2 also proves that the callback
    // ran for LIMA.
    int cuentaEnPie = -1;
    pie.AntesDeImprimir = [&](TContextoBanda& c) {
        if (c.Valor(QStringLiteral("GRUPO")).toString() == QLatin1String("LIMA")) {
            cuentaEnPie = c.CuentaGrupo();
            EXPECT_DOUBLE_EQ(c.Suma(QStringLiteral("D.MONTO")), 40);
        }
    };
    TBanda resumen = Banda(TTipoBanda::Resumen, 5, {Memo("Total", "[COUNT] [SUM(D.MONTO)]", 0, 60)});
    r.Bandas << encabezado << datos << pie << resumen;
    const TReportePreparado p = r.Preparar();

    ASSERT_EQ(p.CuentaPaginas(), 1);
    EXPECT_EQ(p.Textos(TTipoBanda::EncabezadoGrupo),
              QStringList({"Grupo LIMA", "Grupo CUSCO", "Grupo PIURA"}));
    EXPECT_EQ(p.Textos(TTipoBanda::Datos),
              QStringList({"1 a 100", "2 c 300", "3 d 400", "4 e 500", "5 f 600"}));
    EXPECT_EQ(p.Textos(TTipoBanda::PieGrupo),
              QStringList({"1 LIMA 2 40", "2 CUSCO 1 5", "3 PIURA 2 3"}));
    // The summary counts the whole report, and closing a group does not reset it: 2 + 1 + 2 = 5
    // rows and 40 + 5 + 3 = 48.
    EXPECT_EQ(p.Textos(TTipoBanda::Resumen), QStringList{"5 48"});
    EXPECT_EQ(cuentaEnPie, 2);
    // Bands in order: header, rows, footer of each group.
    QStringList orden;
    for (const TElemento& e : p.Paginas.first().Elementos)
        orden << e.NombreMemo;
    EXPECT_EQ(orden, QStringList({"G", "Fila", "Fila", "Pie", "G", "Fila", "Pie", "G", "Fila", "Fila", "Pie", "Total"}));
    // Every second printed row shaded.
    QList<bool> sombreadas;
    for (const TElemento& e : p.Paginas.first().Elementos)
        if (e.NombreMemo == QLatin1String("Fila"))
            sombreadas << e.Fondo.isValid();
    EXPECT_EQ(sombreadas, QList<bool>({false, true, false, true, false}));
}

// A running sum asked on every row: the rows printed so far, the hidden ones left out.
TEST(Reporte, LaSumaDeCadaFilaLlevaLasImpresasHastaElla)
{
    // Rows b and d are hidden. Each printed row includes itself in its sum: 10, then 10 + 30 = 40,
    // then 41, then 43, with counts from 1 to 4.
    auto ds = Tabla({{1, "a", "LIMA", 10}, {2, "b", "LIMA", 20, true}, {3, "c", "LIMA", 30},
                     {4, "d", "CUSCO", 5, true}, {5, "e", "PIURA", 1}, {6, "f", "PIURA", 2}});
    TReporte r;
    r.AgregarDatos(QStringLiteral("D"), ds.get());
    TBanda datos = Banda(TTipoBanda::Datos, 5, {Memo("Fila", "[D.NOMBRE] [COUNT] [SUM(D.MONTO)]", 0, 60)});
    datos.Fuente = QStringLiteral("D");
    datos.AntesDeImprimir = [](TContextoBanda& c) { c.Visible = c.Valor(QStringLiteral("OCULTO")).toInt() == 0; };
    r.Bandas << datos;
    EXPECT_EQ(r.Preparar().Textos(TTipoBanda::Datos),
              QStringList({"a 1 10", "c 2 40", "e 3 41", "f 4 43"}));
}

// The error report's shape: two data bands, one after the other, with stretching HTML
// blocks; one of them longer than two pages.
TEST(Reporte, UnTextoHtmlLargoSePartePorLineasEntrePaginasSinPerderNada)
{
    // The bold opens before the first line and closes after the two hundredth, so every page cut
    // falls inside it; the short ending after it is normal weight.
    QString largo = QStringLiteral("<b>Error grave:");
    for (int i = 1; i <= 200; ++i)
        largo += QStringLiteral(" renglón %1 del detalle<br>").arg(i);
    largo += QStringLiteral("</b>fin del detalle");
    auto locales = Tabla({{1, "Primer error corto", "", 0}, {2, largo, "", 0}});
    // The line feed inside the HTML text has to come out as a line break, which the check on the
    // last part looks for.
    auto servidor = Tabla({{3, "Error <i>del servidor</i>\nsegunda línea", "", 0}});
    TReporte r;
    r.AgregarDatos(QStringLiteral("CdsRptErrores"), locales.get());
    r.AgregarDatos(QStringLiteral("QryGnDloge"), servidor.get());
    r.Bandas << Banda(TTipoBanda::EncabezadoPagina, 10, {Memo("Pagina", "Página: [PAGE#]", 0, 50)});
    // A column header of the second data band only: where that band starts, not before.
    TBanda columnas = Banda(TTipoBanda::EncabezadoColumnas, 5, {Memo("Columnas", "Errores del servidor", 0, 50)});
    // Fuente ties the column header to one data band. Without it, the header of Listado prints on
    // every page.
    columnas.Fuente = QStringLiteral("QryGnDloge");
    r.Bandas << columnas;
    for (const QString& alias : {QStringLiteral("CdsRptErrores"), QStringLiteral("QryGnDloge")}) {
        TMemo texto = Memo("Texto", QStringLiteral("[%1.NOMBRE]").arg(alias), 0, 190);
        // Estirar lets the memo grow beyond its 5 mm and go on over the next page; Html has its
        // tags read as formatting.
        texto.Estirar = true;
        texto.Html = true;
        texto.Alineacion = Qt::AlignLeft | Qt::AlignTop;
        TBanda datos = Banda(TTipoBanda::Datos, 5, {texto, Memo("Codigo", QStringLiteral("[%1.CODIGO]").arg(alias), 0, 10)});
        // Memo placed the code at x = 0; moveLeft shifts it to 192 mm and keeps its width, clear
        // of the text that ends at 190 mm.
        datos.Memos[1].Rect.moveLeft(192);
        datos.Fuente = alias;
        r.Bandas << datos;
    }
    r.Bandas << Banda(TTipoBanda::PiePagina, 6, {Memo("Pie", "Vexora", 0, 50)});
    const TReportePreparado p = r.Preparar();

    ASSERT_GE(p.CuentaPaginas(), 3);
    QStringList partes;
    QList<const TElemento*> elementos;
    for (const TPaginaPreparada& pagina : p.Paginas)
        for (const TElemento& e : pagina.Elementos)
            if (e.Banda == TTipoBanda::Datos && e.NombreMemo == QLatin1String("Texto")) {
                // TextoPlano drops the markup, so that the parts can be joined and compared as
                // text; the element itself is kept for its position and formatting.
                partes << e.TextoPlano();
                // These pointers lead into p.Paginas, which is const and lives to the end of the
                // test, so they stay valid.
                elementos << &e;
            }
    // Gives the expected text by letting QTextDocument read the HTML. simplified() turns line
    // breaks and repeated blanks into one space, so that the place of a page cut makes no
    // difference.
    const auto plano = [](const QString& html) {
        QTextDocument d;
        d.setHtml(html);
        return d.toPlainText().simplified();
    };
    // The short one, the long one in one part per page, the server's one.
    ASSERT_EQ(partes.size(), 2 + p.CuentaPaginas());
    EXPECT_EQ(partes.first(), "Primer error corto");
    EXPECT_EQ(partes.last(), "Error del servidor\nsegunda línea");
    // Parts 1 to CuentaPaginas belong to the long text, between the short error at index 0 and the
    // server's one at the end. With 3 pages that makes 5 parts in all, and joined they must give
    // back every word.
    EXPECT_EQ(partes.mid(1, p.CuentaPaginas()).join(QLatin1Char(' ')).simplified(), plano(largo));
    for (int i = 1; i <= p.CuentaPaginas(); ++i) {
        const TElemento& e = *elementos.at(i);
        // Only the first part of a split text is not marked as a continuation.
        EXPECT_EQ(e.Continuacion, i > 1);
        EXPECT_LE(e.RectMm.bottom(), r.Pagina.AltoHojaMm() - r.Pagina.MargenInferior - 6 + 1e-6);
        // The bold of the text goes on in every part of it, and ends where it ended.
        QTextDocument d;
        d.setHtml(e.Texto);
        QTextCursor c(&d);
        // charFormat describes the character before the cursor, so position 1 reads the first
        // character; at position 0 there would be none before it.
        c.setPosition(1);
        EXPECT_GT(c.charFormat().fontWeight(), QFont::Normal) << "parte " << i;
        if (i == p.CuentaPaginas()) {
            // At the end the cursor reads the last character, part of the closing words that stand
            // outside the bold.
            c.movePosition(QTextCursor::End);
            EXPECT_EQ(c.charFormat().fontWeight(), QFont::Normal);
        }
    }
    // A split fills its page: the next part starts on the next page's first body line.
    EXPECT_NEAR(elementos.at(2)->RectMm.top(), r.Pagina.MargenSuperior + 10, 1e-6);
    // The first 6 is the height of the footer; the second is the slack allowed for a line that no
    // longer fitted.
    EXPECT_GT(elementos.at(1)->RectMm.bottom(), r.Pagina.AltoHojaMm() - r.Pagina.MargenInferior - 6 - 6);
    // One header in the whole report, and on the last page: it was neither printed with the first
    // data band nor repeated.
    EXPECT_EQ(p.Textos(TTipoBanda::EncabezadoColumnas), QStringList{"Errores del servidor"});
    EXPECT_EQ(p.Textos(p.CuentaPaginas() - 1, TTipoBanda::EncabezadoColumnas), QStringList{"Errores del servidor"});
    // The other memo of the band prints once, with the first part.
    EXPECT_EQ(p.Textos(TTipoBanda::Datos, QStringLiteral("Codigo")), QStringList({"1", "2", "3"}));
    EXPECT_EQ(p.Textos(p.CuentaPaginas() - 1, TTipoBanda::EncabezadoPagina),
              QStringList{QStringLiteral("Página: %1").arg(p.CuentaPaginas())});
}

TEST(Reporte, SinFilasHayUnaPaginaConSusEncabezados)
{
    auto ds = Tabla({});
    TReporte r;
    Listado(r);
    r.AgregarDatos(QStringLiteral("D"), ds.get());
    const TReportePreparado p = r.Preparar();
    ASSERT_EQ(p.CuentaPaginas(), 1);
    EXPECT_EQ(p.Textos(0, TTipoBanda::EncabezadoPagina, QStringLiteral("Pagina")), QStringList{"Página: 1 de 1"});
    EXPECT_TRUE(p.Textos(0, TTipoBanda::Datos).isEmpty());
    // With no rows the sum is still a number and takes its format, hence "0.00" beside a plain
    // count of 0.
    EXPECT_EQ(p.Textos(0, TTipoBanda::Resumen), QStringList{"TOTAL NETO 0.00 en 0"});
}

TEST(Reporte, UnCampoQueNoExisteEsUnError)
{
    auto ds = Tabla({{1, "a", "", 1}});
    TReporte r;
    r.AgregarDatos(QStringLiteral("D"), ds.get());
    TBanda datos = Banda(TTipoBanda::Datos, 5, {Memo("X", "[D.NO_EXISTE]", 0, 50)});
    datos.Fuente = QStringLiteral("D");
    r.Bandas << datos;
    try {
        // The wrong field name is accepted while the band is built; it becomes an error when the
        // text is worked out, and the message must name the field.
        r.Preparar();
        FAIL() << "sin error";
    } catch (const vx::EVxError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_EXISTE"))) << e.message().toStdString();
    }
}

class Salida : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QList<TFila> filas;
        for (int i = 1; i <= 60; ++i)
            filas << TFila{i, QStringLiteral("Empleado %1").arg(i), QString(), 10.0 * i};
        m_ds = Tabla(filas);
        // The report object ends with SetUp and only the prepared pages are kept, so the exports
        // below work from those pages alone.
        TReporte r;
        Listado(r);
        r.AgregarDatos(QStringLiteral("D"), m_ds.get());
        m_reporte = r.Preparar();
        // A fatal failure here stops the test body, so the tests of this fixture can count on
        // pages 0 and 1.
        ASSERT_EQ(m_reporte.CuentaPaginas(), 2);
    }
    QString Ruta(const QString& nombre) const { return m_dir.filePath(nombre); }

    QTemporaryDir m_dir;
    std::unique_ptr<SClientDataSet> m_ds;
    TReportePreparado m_reporte;
};

// The page objects of a PDF, read from its bytes.
int PaginasPdf(const QByteArray& pdf)
{
    // The lookahead leaves out "/Type /Pages", the node of the page tree, which would otherwise
    // add to the count. Latin-1 maps each byte to one character, so the binary streams do no harm
    // to the search.
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

TEST_F(Salida, ElPdfTieneSusPaginasYQuedaCompletoBajoSuNombre)
{
    for (const TOrientacion orientacion : {TOrientacion::Vertical, TOrientacion::Horizontal}) {
        // Works on a copy, so the change of orientation does not reach the shared report. Both
        // rounds write to the same name, and the second one replaces the file of the first.
        TReportePreparado reporte = m_reporte;
        reporte.Pagina.Orientacion = orientacion;
        const QString ruta = Ruta(QStringLiteral("listado.pdf"));
        ExportarPdf(reporte, ruta);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
        EXPECT_EQ(PaginasPdf(bytes), 2);
        // Letter in points, the sides as the orientation lays them.
        const QString caja = orientacion == TOrientacion::Vertical ? QStringLiteral("612(\\.0+)?\\s+792(\\.0+)?") : QStringLiteral("792(\\.0+)?\\s+612(\\.0+)?");
        // Letter is 8.5 by 11 inches, and at 72 points an inch that is 612 by 792. The pattern
        // accepts the numbers with or without zero decimals.
        EXPECT_TRUE(QString::fromLatin1(bytes).contains(QRegularExpression(
            QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+%1\\s*\\]").arg(caja))))
            << "sin MediaBox " << caja.toStdString();
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"listado.pdf"});
    }
}

TEST_F(Salida, UnPdfQueNoSePuedeEscribirEsUnErrorQueNombraLaRuta)
{
    // An ordinary file takes the name that the path uses as a folder, so the folder can't be
    // created, whatever the permissions of the user.
    QFile bloqueo(Ruta(QStringLiteral("archivo")));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    const QString ruta = Ruta(QStringLiteral("archivo/listado.pdf"));
    try {
        ExportarPdf(m_reporte, ruta);
        FAIL() << "sin error";
    } catch (const vx::EVxError& e) {
        EXPECT_TRUE(e.message().contains(ruta)) << e.message().toStdString();
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"archivo"});
}

// A disk that fills while the PDF is written: an error naming the path, the earlier file as
// it was and no temporary left (the file-size limit stands for the full disk).
TEST_F(Salida, UnPdfQueNoCabeDejaElArchivoAnterior)
{
    const QString ruta = Ruta(QStringLiteral("listado.pdf"));
    {
        QFile anterior(ruta);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    rlimit antes{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    // Only the soft limit of the copy is lowered. The hard one stays, so the process can raise its
    // limit again without privileges.
    rlimit limite = antes;
    limite.rlim_cur = 1024;
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default, and fails with
    // an error code when the signal is ignored. That is why this comes before the limit is set.
    vx::IgnoreFileSizeSignal();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    // Stays empty if the export raises nothing, and then the check of the message fails. The
    // checks wait until the old limit is back, because it holds for every file the process writes.
    QString mensaje;
    try {
        ExportarPdf(m_reporte, ruta);
    } catch (const vx::EVxError& e) {
        mensaje = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &antes);
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("No se pudo escribir el PDF \"%1\": No hay espacio").arg(ruta)))
        << mensaje.toStdString();
    QFile leido(ruta);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(leido.readAll(), QByteArray("anterior"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"listado.pdf"});
}

TEST_F(Salida, LaImagenDeUnaPaginaTieneTintaDondeHayTextoYBlancoDondeNo)
{
    const int dpi = 100;
    const QImage imagen = RenderizarPagina(m_reporte, 0, dpi);
    // At 100 dots an inch a Letter page is 850 by 1100 pixels.
    EXPECT_EQ(imagen.size(), QSize(qRound(215.9 / 25.4 * dpi), qRound(279.4 / 25.4 * dpi)));
    // Counts the dark pixels inside a rectangle given in page millimetres: 25.4 mm make an inch,
    // so 254 mm at 100 dpi are 1000 pixels. QRect's bottom and right are the last pixels inside
    // it, hence the <= in the loops.
    const auto tinta = [&](const QRectF& mm) {
        int oscuros = 0;
        const QRect r(qRound(mm.left() / 25.4 * dpi), qRound(mm.top() / 25.4 * dpi),
                      qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(imagen.pixel(x, y)) < 128)
                    ++oscuros;
        return oscuros;
    };
    for (const TElemento& e : m_reporte.Paginas.first().Elementos) {
        if (e.NombreMemo == QLatin1String("Pagina") || e.NombreMemo == QLatin1String("Nombre")) {
            EXPECT_GT(tinta(e.RectMm), 10) << e.Texto.toStdString();
        }
    }
    // The logo, red, kept in proportion (2:1) at the top of its memo; right of the texts and
    // below the logo the page stays white.
    const auto rojos = [&](const QRectF& mm) {
        // Counts only pure red, so the blended pixels at the edge of the logo and the dark ones of
        // the text are left out.
        int n = 0;
        for (int y = qRound(mm.top() / 25.4 * dpi); y < qRound(mm.bottom() / 25.4 * dpi); ++y)
            for (int x = qRound(mm.left() / 25.4 * dpi); x < qRound(mm.right() / 25.4 * dpi); ++x)
                if (imagen.pixel(x, y) == qRgb(255, 0, 0))
                    ++n;
        return n;
    };
    EXPECT_GT(rojos(QRectF(191, 13, 13, 5)), 0);
    // The memo is 15 by 10 mm, so a 2:1 picture fills 15 by 7.5 mm of it and nothing red may
    // appear this far down.
    EXPECT_EQ(rojos(QRectF(190, 22, 15, 20)), 0);
    // Starts below the logo because qGray turns pure red into 87, under the threshold of 128, and
    // it would count as ink.
    EXPECT_EQ(tinta(QRectF(160, 21, 55, 258)), 0);
    // The same page at another resolution: the text at the same place.
    const QImage doble = RenderizarPagina(m_reporte, 0, 2 * dpi);
    EXPECT_EQ(doble.size(), imagen.size() * 2);

    // The name is a base: each page adds "-1", "-2" and the extension, counting from 1, while
    // RenderizarPagina counts from 0.
    ExportarPng(m_reporte, Ruta(QStringLiteral("listado")), 50);
    for (int pagina : {1, 2}) {
        QImage leida;
        ASSERT_TRUE(leida.load(Ruta(QStringLiteral("listado-%1.png").arg(pagina))));
        EXPECT_EQ(leida.size(), QSize(qRound(215.9 / 25.4 * 50), qRound(279.4 / 25.4 * 50)));
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"listado-1.png", "listado-2.png"}));
    // The report has pages 0 and 1, so index 2 is the first one out of range and must raise an
    // error, not return an empty picture.
    EXPECT_THROW(RenderizarPagina(m_reporte, 2, dpi), vx::EVxError);
}

TEST_F(Salida, LaVistaPreviaSePideAlSeamConElReporte)
{
    vx::ScriptedUi ui;
    // The scripted answer lets the preview return at once, with no window and no user.
    ui.defaultDialogAnswer = vx::mrCancel;
    // The global seam keeps a plain pointer to this local object, so it is set back to null before
    // the test ends.
    vx::SetUi(&ui);
    auto reporte = std::make_shared<const TReportePreparado>(m_reporte);
    const int respuesta = MostrarVistaPrevia(reporte, QStringLiteral("Reporte de Abonos"));
    vx::SetUi(nullptr);
    EXPECT_EQ(respuesta, vx::mrCancel);
    ASSERT_EQ(ui.asked.size(), 1);
    EXPECT_EQ(ui.asked.first().kind, "VistaPreviaReporte");
    EXPECT_EQ(ui.asked.first().caption, "Reporte de Abonos");
    // Shared pointers compare by address, so this proves that the preview received this very
    // report and not a copy with the same pages.
    EXPECT_EQ(ui.asked.first().data.value(QStringLiteral("reporte")).value<std::shared_ptr<const TReportePreparado>>(),
              reporte);
}

// The PDF without its moment of creation, the one thing two drawings of one report may differ in.
QByteArray SinFechaPdf(QByteArray pdf)
{
    // Removes the date entry up to its closing parenthesis. The way to Latin-1 and back keeps all
    // other bytes as they were, so the rest can be compared exactly.
    return QString::fromLatin1(pdf).remove(QRegularExpression(QStringLiteral("/CreationDate\\s*\\([^)]*\\)"))).toLatin1();
}

// A report laid out page by page gives the pages of the whole layout, numbered against the
// total it is told; deferred, its PDF is the one of the prepared report, drawn without
// laying it out whole.
TEST_F(Salida, PorPaginasYDiferidoDanLasMismasPaginasYElMismoPdf)
{
    QList<TFila> filas;
    for (int i = 1; i <= 130; ++i)
        filas << TFila{i, QStringLiteral("Empleado %1").arg(i), QString(), 10.0 * i};
    auto ds = Tabla(filas);
    // Builds a new report on each call, so no layout starts from the state of an earlier one. All
    // of them read the same table, one after the other, which works because Preparar leaves its
    // position as it was.
    const auto armar = [&ds] {
        auto r = std::make_shared<TReporte>();
        Listado(*r);
        r->AgregarDatos(QStringLiteral("D"), ds.get());
        return r;
    };
    const TReportePreparado entero = armar()->Preparar();
    ASSERT_GE(entero.CuentaPaginas(), 3);

    QList<TPaginaPreparada> entregadas;
    QList<int> indices;
    // 99 is deliberately not the real count: the headers must print the total they are told, while
    // the return value gives the pages really made. Each page is copied into the list as it
    // arrives.
    const int cuenta = armar()->PrepararPorPaginas(99, [&](const TPaginaPreparada& p, int i) {
        entregadas << p;
        indices << i;
    });
    ASSERT_EQ(cuenta, entero.CuentaPaginas());
    ASSERT_EQ(entregadas.size(), cuenta);
    for (int i = 0; i < cuenta; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(indices.at(i), i);
        // The page header is compared on its own because its total differs, "de 99" here; the
        // bands in the loop below must match the whole layout word for word.
        EXPECT_EQ(entregadas.at(i).Textos(TTipoBanda::EncabezadoPagina, QStringLiteral("Pagina")),
                  QStringList{QStringLiteral("Página: %1 de 99").arg(i + 1)});
        for (TTipoBanda banda : {TTipoBanda::TituloReporte, TTipoBanda::EncabezadoColumnas, TTipoBanda::Datos,
                                 TTipoBanda::Resumen, TTipoBanda::PiePagina})
            EXPECT_EQ(entregadas.at(i).Textos(banda), entero.Textos(i, banda));
        // Equal sizes are required first, so that the index of the next loop is valid in both
        // lists.
        ASSERT_EQ(entregadas.at(i).Elementos.size(), entero.Paginas.at(i).Elementos.size());
        for (int e = 0; e < entregadas.at(i).Elementos.size(); ++e)
            EXPECT_EQ(entregadas.at(i).Elementos.at(e).RectMm, entero.Paginas.at(i).Elementos.at(e).RectMm);
    }

    // With and without the total in the header (without it, no pass counts the pages).
    for (const char* encabezado : {"Página: [PAGE#] de [ totalpages# ]", "Página: [PAGE#]"}) {
        SCOPED_TRACE(encabezado);
        const auto conEncabezado = [&] {
            auto r = armar();
            // Replaces the text of "Pagina", which is the first memo of the first band that
            // Listado adds; the override depends on that order.
            r->Bandas.first().Memos.first().Texto = QString::fromUtf8(encabezado);
            return r;
        };
        // The marker is written in lower case and with blanks inside the brackets, and still has
        // to be recognised as the total.
        EXPECT_EQ(conEncabezado()->UsaTotalPaginas(), QByteArray(encabezado).contains("total"));
        const auto diferido = TReporte::Diferir(conEncabezado());
        const QString rutaEntero = Ruta(QStringLiteral("entero.pdf"));
        const QString rutaDiferido = Ruta(QStringLiteral("diferido.pdf"));
        const TReportePreparado preparado = conEncabezado()->Preparar();
        ExportarPdf(preparado, rutaEntero);
        ExportarPdf(*diferido, rutaDiferido);
        // Checked right after the export, since reading the pages of a deferred report, as the end
        // of this test does, lays it out whole.
        EXPECT_FALSE(diferido->Completado()) << "the PDF laid it out page by page";
        QFile a(rutaEntero), b(rutaDiferido);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        const QByteArray bytesEntero = a.readAll();
        EXPECT_EQ(PaginasPdf(bytesEntero), entero.CuentaPaginas());
        // Compared as a plain condition, so a failure does not fill the log with the bytes of both
        // files.
        EXPECT_TRUE(SinFechaPdf(b.readAll()) == SinFechaPdf(bytesEntero));
    }
    const auto diferido = TReporte::Diferir(armar());

    // Read, it is the whole layout.
    EXPECT_EQ(diferido->CuentaPaginas(), entero.CuentaPaginas());
    // The count asked for above has already laid out the whole report, and the texts below come
    // from that result.
    EXPECT_TRUE(diferido->Completado());
    EXPECT_EQ(diferido->Textos(TTipoBanda::Datos), entero.Textos(TTipoBanda::Datos));
    EXPECT_EQ(diferido->Textos(TTipoBanda::EncabezadoPagina), entero.Textos(TTipoBanda::EncabezadoPagina));
}

// A one-line text is drawn from its laid-out glyphs; a text that takes more lines, from the
// document. Both must look as the document draws it: the same memos as HTML (always drawn
// through the document) give the same picture.
TEST(Reporte, UnTextoDeUnaLineaSeDibujaComoElDocumento)
{
    struct TCaso
    {
        const char* texto;
        double ancho;
        Qt::Alignment alineacion;
        bool negrita;
        bool cursiva;
        double puntos;
    };
    // The cases cover each alignment, bold, italic, several sizes, a text that wraps between words
    // and one with no blank to wrap at. The repeated "SOLES" must look the same when its layout is
    // reused.
    const TCaso casos[] = {
        {"PEÑA ÑAHUI JOSÉ", 60, Qt::AlignLeft | Qt::AlignVCenter, false, false, 8},
        {"2,541.76", 30, Qt::AlignRight | Qt::AlignVCenter, false, false, 5.5},
        {"Identificación", 40, Qt::AlignHCenter | Qt::AlignTop, true, false, 8},
        {"TOTAL NETO", 40, Qt::AlignRight | Qt::AlignBottom, true, true, 9},
        {"UN NOMBRE MUY LARGO QUE NO CABE EN SU CELDA", 25, Qt::AlignLeft | Qt::AlignVCenter, false, false, 8},
        {"SINESPACIOSYMUYLARGOPARASUCELDA", 15, Qt::AlignLeft | Qt::AlignVCenter, false, false, 8},
        {"SOLES", 20, Qt::AlignLeft | Qt::AlignVCenter, false, false, 8}, // again: from the cache
        {"SOLES", 20, Qt::AlignLeft | Qt::AlignVCenter, false, false, 8},
    };
    // Draws the same memos as plain text or as HTML, so the flag is the only difference between
    // the two pictures.
    const auto pagina = [&casos](bool html) {
        TReporte r;
        double y = 0;
        // A title band needs no dataset. The eight memos start every 8 mm, the last at 56 mm, and
        // being 6 mm high they end at 62, inside the 100 mm of the band.
        TBanda banda = Banda(TTipoBanda::TituloReporte, 100, {});
        for (const TCaso& c : casos) {
            TMemo m = Memo(QStringLiteral("M"), QString::fromUtf8(c.texto), 10, c.ancho, 6);
            m.Rect.moveTop(y);
            m.Alineacion = c.alineacion;
            m.Negrita = c.negrita;
            m.Cursiva = c.cursiva;
            m.Puntos = c.puntos;
            m.Color = Qt::darkBlue;
            if (html) {
                m.Html = true;
                // Escaping keeps characters such as "<" or "&" as text; otherwise the HTML reading
                // could change what is printed.
                m.Texto = m.Texto.toHtmlEscaped();
            }
            banda.Memos << m;
            y += 8;
        }
        r.Bandas << banda;
        return RenderizarPagina(r.Preparar(), 0, 150);
    };
    const QImage plano = pagina(false);
    const QImage documento = pagina(true);
    ASSERT_EQ(plano.size(), documento.size());
    int tinta = 0;
    for (int y = 0; y < plano.height(); ++y)
        for (int x = 0; x < plano.width(); ++x)
            tinta += plano.pixel(x, y) != qRgb(255, 255, 255);
    // Two blank pages would also be equal, so the page must first be shown to have ink.
    EXPECT_GT(tinta, 1000);
    // The pictures must agree pixel for pixel: a shift of one pixel between the two ways of
    // drawing fails here.
    EXPECT_TRUE(plano == documento);
}

} // namespace
