/*
 * Turns a listing of payments into printable reports and into rows for a workbook. The rows come
 * as a client dataset, which FilasDe wraps, or as a shared row source. Agrupar adds them up per
 * currency word, or per entity branch and currency word, and LlenarGrupos puts those groups in
 * small local tables that feed the summary and total bands. ArmarListado puts the bands together;
 * PrepararListado lays the report out at once, MostrarListado on demand. The list of employees
 * left out has its own path through PrepararNoIncluidos. Texts given to SetMensaje must be set
 * before a report is built, because the message is copied into it.
 */
#include "engine/DNmRpema.h"

#include "data/SClientDataSet.h"
#include "runtime/VxRuntime.h"

#include <QHash>

#include <algorithm>
#include <memory>

using namespace vx::rpt;

// The constructor does not set this pointer, so it has to be assigned from outside; the destructor
// clears it only when it points to the object being destroyed.
TDtmNmRpema* DtmNmRpema = nullptr;

namespace {

// Thousands separated and two decimals: 1234.5 prints as 1,234.50.
const QString kMonto = QStringLiteral("#,##0.00");
const QColor kSombra(0xE8, 0xE8, 0xE8);

// The memo sits at the top of its band (y is 0); a caller that wants it lower moves the rectangle
// afterwards, as the group title of PrepararNoIncluidos does.
TMemo Celda(double x, double ancho, const QString& texto, double alto = 4.5, bool negrita = false,
            Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter)
{
    TMemo m;
    m.Rect = QRectF(x, 0, ancho, alto);
    m.Texto = texto;
    m.Puntos = 8;
    m.Negrita = negrita;
    m.Alineacion = alineacion;
    return m;
}

// One description of a column gives its title cell, its data cell and the place of the totals
// under it, so the three stay aligned as long as they are built from the same list.
struct TColumna
{
    double Ancho;
    QString Titulo;
    // Left empty when a before-print handler writes the text; the column then needs a Nombre, by
    // which the handler finds the memo.
    QString Texto;         // the data memo's text
    QString Nombre;        // memo name, for the before-print handlers
    // An amount is right-aligned in title and data alike, and its data cell gets the kMonto
    // format.
    bool Importe = false;
};

// A header band with the titles and a data-row memo list with the same x positions.
TBanda BandaTitulos(TTipoBanda tipo, const QList<TColumna>& columnas)
{
    TBanda banda;
    banda.Tipo = tipo;
    banda.AltoMm = 6;
    double x = 0;
    for (const TColumna& c : columnas) {
        TMemo m = Celda(x, c.Ancho, c.Titulo, 5.5, true,
                        (c.Importe ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        m.Fondo = kSombra;
        banda.Memos << m;
        x += c.Ancho;
    }
    return banda;
}

// Walks the columns with the same running x as BandaTitulos, so both must get the list after
// AjustarAncho has changed it. The type is one point smaller than Celda's default of 8.
QList<TMemo> CeldasFila(const QList<TColumna>& columnas)
{
    QList<TMemo> memos;
    double x = 0;
    for (const TColumna& c : columnas) {
        TMemo m = Celda(x, c.Ancho, c.Texto, 4.5, false,
                        (c.Importe ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        m.Puntos = 7;
        m.Nombre = c.Nombre;
        if (c.Importe)
            m.FormatoNumero = kMonto;
        memos << m;
        x += c.Ancho;
    }
    return memos;
}

// Column widths made to fit the sheet's printable width (a narrower paper or a portrait
// sheet the page set-up chose); a sheet wide enough keeps them.
void AjustarAncho(QList<TColumna>& columnas, double ancho)
{
    // The total is taken before any width changes, so each column shrinks by the same factor.
    // Columns adding up to 259 on a sheet 200 wide turn a width of 24 into 24 * 200 / 259, about
    // 18.5. Only widths change; the type size stays.
    double total = 0;
    for (const TColumna& c : columnas)
        total += c.Ancho;
    if (total <= ancho)
        return;
    for (TColumna& c : columnas)
        c.Ancho *= ancho / total;
}

// Left edge of column number hasta, counted from 0: the sum of the widths before it. Passing a
// column's number plus one gives its right edge.
double Izquierda(const QList<TColumna>& columnas, int hasta)
{
    double x = 0;
    for (int i = 0; i < hasta; ++i)
        x += columnas.at(i).Ancho;
    return x;
}

// A local table of groups or totals, for a data band of the report.
void LlenarGrupos(SClientDataSet& tabla, const QList<TGrupoListado>& grupos)
{
    // The fields must be defined before CreateDataSet makes the table from them. Both the summary
    // and the totals use this layout; for totals CdsSucursal stays blank, since Agrupar leaves the
    // branch unset.
    tabla.FieldDefs->Add(QStringLiteral("CdsSucursal"), ftString, 50);
    tabla.FieldDefs->Add(QStringLiteral("CdsMoneda"), ftString, 20);
    tabla.FieldDefs->Add(QStringLiteral("CdsCantidad"), ftInteger);
    tabla.FieldDefs->Add(QStringLiteral("CdsNeto"), ftFloat);
    tabla.CreateDataSet();
    for (const TGrupoListado& g : grupos) {
        tabla.Append();
        tabla.FieldByName(QStringLiteral("CdsSucursal"))->SetAsString(g.Sucursal);
        tabla.FieldByName(QStringLiteral("CdsMoneda"))->SetAsString(g.Moneda);
        tabla.FieldByName(QStringLiteral("CdsCantidad"))->SetAsInteger(g.Cantidad);
        tabla.FieldByName(QStringLiteral("CdsNeto"))->SetAsFloat(g.Neto);
        tabla.Post();
    }
    // Appending leaves the cursor on the last group, so it goes back to the first one for whoever
    // reads the table next.
    tabla.First();
}

// The message of the listing options, under the titles of the first page.
void BandaMensaje(TReporte& r, const QString& mensaje)
{
    // No message means no band at all, so the first page keeps no blank strip for it.
    if (mensaje.isEmpty())
        return;
    // The memo holds only the variable's name and the text travels as its value, so square
    // brackets typed in a message print as they are.
    r.Variables.insert(QStringLiteral("gStMensaje"), mensaje); // a value: never read for [names]
    TBanda banda;
    banda.Tipo = TTipoBanda::TituloReporte;
    banda.AltoMm = 6;
    TMemo m = Celda(0, r.Pagina.AnchoUtilMm(), QStringLiteral("[gStMensaje]"), 5, false,
                    Qt::AlignHCenter | Qt::AlignTop);
    m.Puntos = 9;
    // A message longer than one line makes the memo grow instead of being cut.
    m.Estirar = true;
    m.Nombre = QStringLiteral("Mensaje");
    banda.Memos << m;
    r.Bandas << banda;
}

// One line per currency: "TOTAL NETO" left of the amount column, the amount, its word.
TBanda BandaTotales(const QList<TColumna>& columnas, int columnaNeto, int columnaMoneda, int columnaCantidad)
{
    // The band reads CdsTotales, which ArmarListado registers before it calls this. Cells take
    // their x and width from the listing's own columns, already fitted to the sheet. A
    // columnaCantidad of -1 leaves the count out.
    TBanda banda;
    banda.Tipo = TTipoBanda::Datos;
    banda.Fuente = QStringLiteral("CdsTotales");
    banda.AltoMm = 6;
    const auto celda = [&](int columna, const QString& texto, const QString& nombre, bool importe) {
        TMemo m = Celda(Izquierda(columnas, columna), columnas.at(columna).Ancho, texto, 5.5, true,
                        (importe ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        m.Nombre = nombre;
        if (importe)
            m.FormatoNumero = kMonto;
        return m;
    };
    const double antesDelNeto = Izquierda(columnas, columnaNeto);
    // The label ends where the amount column starts and is at most 50 wide, less if the count
    // column leaves less room. In the summary at full widths the amount starts at 136 and the
    // count ends at 50, so 86 are free and the label runs from 86 to 136. Without a count column
    // the room is measured from the left margin.
    const double anchoEtiqueta = std::min(50.0, antesDelNeto - (columnaCantidad >= 0 ? Izquierda(columnas, columnaCantidad + 1) : 0));
    banda.Memos << Celda(antesDelNeto - anchoEtiqueta, anchoEtiqueta, QStringLiteral("TOTAL NETO"), 5.5, true,
                         Qt::AlignRight | Qt::AlignVCenter);
    banda.Memos.last().Nombre = QStringLiteral("EtiquetaTotal");
    if (columnaCantidad >= 0)
        banda.Memos << celda(columnaCantidad, QStringLiteral("[CdsTotales.CdsCantidad]"), QStringLiteral("TotalCantidad"),
                             false);
    banda.Memos << celda(columnaNeto, QStringLiteral("[CdsTotales.CdsNeto]"), QStringLiteral("TotalNeto"), true)
                << celda(columnaMoneda, QStringLiteral("[CdsTotales.CdsMoneda]"), QStringLiteral("TotalMoneda"), false);
    return banda;
}

// One pass over the rows. The hash gives the position of a group in the list, so groups come out
// in order of first appearance and rows of one group need not be adjacent. Currency totals of PEN
// 100, USD 50 and a blank currency 25 give SOLES with 2 rows and 125, then DOLAR with 1 row and
// 50.
QList<TGrupoListado> Agrupar(const TFilasReporte& filas, bool porSucursal)
{
    QList<TGrupoListado> grupos;
    QHash<QString, qsizetype> indice;
    const QStringList campos = filas.Campos();
    const auto columna = [&campos](const char* nombre) {
        // Positions are looked up once, before any row is read, so a listing without a needed
        // field fails by name instead of reading the wrong column.
        const qsizetype c = campos.indexOf(QString::fromLatin1(nombre), 0);
        if (c < 0)
            throw vx::EVxError(QStringLiteral("El listado no tiene el campo \"%1\".").arg(QString::fromLatin1(nombre)));
        return c;
    };
    // The entity fields are required even for plain currency totals, which do not use them.
    const qsizetype tipEnti = columna("CdsTipEnti"), codEnti = columna("CdsCodEnti"), codSucu = columna("CdsCodSucu"),
                    sucursal = columna("CdsSucursal"), moneda = columna("CdsMoneda"), neto = columna("CdsNeto");
    for (int i = 0; i < filas.Cuenta(); ++i) {
        const QVariantList fila = filas.Fila(i);
        TGrupoListado g;
        // Grouping goes by the word and not the stored code, so "PEN" and "SOLES" fall in one
        // group.
        g.Moneda = PalabraMoneda(fila.at(moneda).toString());
        // Without branches these members keep their defaults, equal for each row, and the key
        // below then differs by currency alone.
        if (porSucursal) {
            g.TipEnti = fila.at(tipEnti).toString().trimmed();
            g.CodEnti = fila.at(codEnti).toInt();
            g.CodSucu = fila.at(codSucu).toInt();
            // The branch name is not part of the key: a group shows the name found on its first
            // row.
            g.Sucursal = fila.at(sucursal).toString();
        }
        // The separator keeps neighbouring codes apart: entity 1 with branch 12 and entity 11 with
        // branch 2 would otherwise both read "112".
        const QString clave = QStringList{g.TipEnti, QString::number(g.CodEnti), QString::number(g.CodSucu), g.Moneda}
                                  .join(QChar(0x1F));
        qsizetype i2 = indice.value(clave, -1);
        if (i2 < 0) {
            i2 = grupos.size();
            indice.insert(clave, i2);
            grupos.append(g);
        }
        // A new group was appended with its initial count and amount, so its first row is added
        // here like the later ones.
        ++grupos[i2].Cantidad;
        grupos[i2].Neto += fila.at(neto).toDouble();
    }
    return grupos;
}

// Form used only to compare two texts; the setters store the text with its case kept.
QString CompararTexto(const QString& s)
{
    return s.trimmed().toUpper();
}

} // namespace

// A blank currency counts as SOLES, and an unknown one passes through trimmed and in upper case: "
// eur " gives "EUR". The function returns its own results unchanged, so a word can be put through
// it again.
QString PalabraMoneda(const QString& pStMoneda)
{
    const QString m = pStMoneda.trimmed().toUpper();
    if (m.isEmpty() || m == QLatin1String("PEN") || m == QLatin1String("SOLES"))
        return QStringLiteral("SOLES");
    if (m == QLatin1String("USD") || m == QLatin1String("DOLAR") || m == QLatin1String("DOLARES"))
        return QStringLiteral("DOLAR");
    return m;
}

// One group per entity type, entity, branch and currency word, so a branch paid in two currencies
// gives two groups. The wrapped rows live until Agrupar returns, and the groups hold their own
// copies.
QList<TGrupoListado> GruposDelListado(SClientDataSet& pCdsListado)
{
    return Agrupar(*FilasDe(pCdsListado), true);
}

QList<TGrupoListado> GruposDelListado(const TFilasReporte& pFilas)
{
    return Agrupar(pFilas, true);
}

// One group per currency word with the entity members unset; amounts of different currencies are
// never added together.
QList<TGrupoListado> TotalesPorMoneda(SClientDataSet& pCdsListado)
{
    return Agrupar(*FilasDe(pCdsListado), false);
}

QList<TGrupoListado> TotalesPorMoneda(const TFilasReporte& pFilas)
{
    return Agrupar(pFilas, false);
}

// The whole book in memory: it drains the deferred one into Filas. The row function is then
// cleared, since it is used up and the rows must have a single source.
vx::rpt::TLibroListado LibroDelListado(SClientDataSet& pCdsListado, const QStringList& pSlTitulos)
{
    vx::rpt::TLibroListado libro = LibroDelListadoDiferido(pCdsListado, pSlTitulos);
    QVariantList fila;
    while (libro.SiguienteFila(fila))
        libro.Filas << fila;
    libro.SiguienteFila = nullptr;
    return libro;
}

vx::rpt::TLibroListado LibroDelListadoDiferido(SClientDataSet& pCdsListado, const QStringList& pSlTitulos)
{
    return LibroDelListadoDiferido(FilasDe(pCdsListado), pSlTitulos);
}

// The returned book shares ownership of the rows through its row function, so it can outlive the
// caller's pointer. A missing field throws here, before any row is asked for.
vx::rpt::TLibroListado LibroDelListadoDiferido(std::shared_ptr<const TFilasReporte> pFilas, const QStringList& pSlTitulos)
{
    vx::rpt::TLibroListado libro;
    libro.Titulos = pSlTitulos;
    libro.Columnas = {QStringLiteral("# Reg."),      QStringLiteral("Tipo Cta."),   QStringLiteral("Identificación"),
                      QStringLiteral("Nombres y Apellidos"), QStringLiteral("Entidad"), QStringLiteral("Nro. Cuenta"),
                      QStringLiteral("Valor Neto"),  QStringLiteral("Moneda")};
    // Positions in Columnas counted from 0: 6 is "Valor Neto" and 7 is "Moneda". They have to
    // follow if a column is added or moved.
    libro.ColumnasImporte = {6};
    libro.ColumnaTotales = 7;
    // The rows are read from the listing as the workbook is written: none is kept.
    const QStringList campos = pFilas->Campos();
    QList<qsizetype> columnas;
    // The order matters: the row function picks fields by their place in this list, 5 being the
    // amount and 6 the currency. The sheet's first column is the row number and has no field here.
    for (const char* nombre : {"CdsTipo", "CdsIdentificacion", "CdsNombre", "CdsSucursal", "CdsCuenta", "CdsNeto",
                               "CdsMoneda"}) {
        columnas << campos.indexOf(QString::fromLatin1(nombre));
        if (columnas.last() < 0)
            throw vx::EVxError(QStringLiteral("El listado no tiene el campo \"%1\".").arg(QString::fromLatin1(nombre)));
    }
    // The counter is shared, so copies of the row function go on from the same place instead of
    // starting over. A book gives its rows once; a second pass needs a new book.
    auto siguiente = std::make_shared<int>(0);
    libro.SiguienteFila = [pFilas, columnas, siguiente](QVariantList& fila) {
        if (*siguiente >= pFilas->Cuenta())
            return false;
        const int i = (*siguiente)++;
        const QVariantList valores = pFilas->Fila(i);
        const auto texto = [&](int k) { return valores.at(columnas.at(k)).toString(); };
        // The row number goes out as a number counted from 1, and the amount stays a number too;
        // the other cells are text.
        fila = {double(i + 1), texto(0), texto(1), texto(2), texto(3), texto(4), valores.at(columnas.at(5)).toDouble(),
                PalabraMoneda(texto(6))};
        return true;
    };
    return libro;
}

// The workbook goes beside the listing file under the same name. Four characters are cut whatever
// they are, so the listing's name must end in an extension of that length: a name ending in
// "X.Lst" gives "X.xlsx".
QString RutaLibroListado()
{
    QString ruta = vx::MapPath(vx::suite::ListingFile());
    ruta.chop(QStringLiteral(".Lst").size());
    return ruta + QStringLiteral(".xlsx");
}

TDtmNmRpema::TDtmNmRpema(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DtmNmRpema"));
}

// Destroying another instance leaves the shared pointer as it is.
TDtmNmRpema::~TDtmNmRpema()
{
    if (DtmNmRpema == this)
        DtmNmRpema = nullptr;
}

// A text that differs from the stored one only in case or outer spaces does not replace it. An
// empty text clears the message, and the reports then have no message band.
void TDtmNmRpema::SetMensaje(const QString& pStTexto)
{
    if (CompararTexto(pStTexto) != CompararTexto(gStMensaje))
        gStMensaje = pStTexto.trimmed();
}

// Same comparison as SetMensaje. The value is read when a report asks for gStObservaNoIncl, not
// copied when the report is built.
void TDtmNmRpema::SetObservaNoIncl(const QString& pStTexto)
{
    if (CompararTexto(pStTexto) != CompararTexto(gStObservaNoIncl))
        gStObservaNoIncl = pStTexto.trimmed();
}

// Answers the variables the reports name in their memos. The name is matched without regard to
// case; once the caller has set Datos.ObservaNoIncl, that name goes to ValorReporteListado like
// the others.
QVariant TDtmNmRpema::frxRptListadoGetValue(const QString& pStVariable) const
{
    // Without a per-row rule of the caller, the observation is the stored default.
    if (!Datos.ObservaNoIncl && pStVariable.compare(QLatin1String("gStObservaNoIncl"), Qt::CaseInsensitive) == 0)
        return gStObservaNoIncl;
    return ValorReporteListado(pStVariable, Datos);
}

// The titles come through the same function that answers the printed report, so workbook and
// report carry the same two lines.
QStringList TDtmNmRpema::TitulosListado() const
{
    return {frxRptListadoGetValue(QStringLiteral("gStTitRepo")).toString(),
            frxRptListadoGetValue(QStringLiteral("gStDesRepo")).toString()};
}

// Lays the report out before returning; the report itself is released once Preparar has finished.
TReportePreparado TDtmNmRpema::PrepararListado(TClaseListado pClase, SClientDataSet& pCdsListado,
                                               const TEmpresaReporte& pEmpresa) const
{
    return ArmarListado(pClase, pCdsListado, pEmpresa)->Preparar();
}

std::shared_ptr<TReporte> TDtmNmRpema::ArmarListado(TClaseListado pClase, SClientDataSet& pCdsListado,
                                                    const TEmpresaReporte& pEmpresa) const
{
    return ArmarListado(pClase, FilasDe(pCdsListado), pEmpresa);
}

// Builds the report without laying it out. Page orientation comes first, then the fitted widths,
// then the bands made from them; another order would place cells for the wrong sheet.
std::shared_ptr<TReporte> TDtmNmRpema::ArmarListado(TClaseListado pClase, std::shared_ptr<const TFilasReporte> pFilas,
                                                    const TEmpresaReporte& pEmpresa) const
{
    const TFilasReporte& listado = *pFilas;
    auto reporte = std::make_shared<TReporte>();
    TReporte& r = *reporte;
    r.Momento = MomentoFijo;
    // The function keeps a pointer to this module, so the module must live until the report has
    // been laid out.
    r.ValorVariable = [this](const QString& nombre) { return frxRptListadoGetValue(nombre); };
    // No total adds two currencies: one line per currency word closes both reports.
    auto totales = std::make_shared<SClientDataSet>();
    // The report is given only a plain pointer to the table below, so it also has to own the
    // table: this function returns before the layout needs it.
    r.Propios << totales;
    // The listing is read through once here, so the totals are those of the rows at this moment.
    // The rows should not change between this call and a deferred layout.
    LlenarGrupos(*totales, TotalesPorMoneda(listado));
    r.AgregarDatos(QStringLiteral("CdsTotales"), totales.get());

    if (pClase == TClaseListado::Detallado) {
        r.Pagina.Orientar(TOrientacion::Horizontal);
        r.AgregarDatos(QStringLiteral("CdsListado"), pFilas);
        EncabezadoYPieReporte(r, pEmpresa, QStringLiteral("[gStTitRepo]"), QStringLiteral("[gStDesRepo]"));
        BandaMensaje(r, gStMensaje);
        QList<TColumna> columnas = {
            {13, QStringLiteral("# Reg."), QStringLiteral("[LINE#]"), QString()},
            {21, QStringLiteral("Tipo Cta."), QStringLiteral("[CdsListado.CdsTipo]"), QString()},
            {23, QStringLiteral("Identificación"), QStringLiteral("[CdsListado.CdsIdentificacion]"), QString()},
            {64, QStringLiteral("Nombres y Apellidos"), QStringLiteral("[CdsListado.CdsNombre]"), QString()},
            {62, QStringLiteral("Entidad"), QStringLiteral("[CdsListado.CdsSucursal]"), QString()},
            {36, QStringLiteral("Nro. Cuenta"), QStringLiteral("[CdsListado.CdsCuenta]"), QString()},
            {24, QStringLiteral("Valor Neto"), QStringLiteral("[CdsListado.CdsNeto]"), QString(), true},
            {16, QStringLiteral("Moneda"), QString(), QStringLiteral("Moneda")},
        };
        // The widths add up to 259 as written and shrink only if the sheet offers less.
        AjustarAncho(columnas, r.Pagina.AnchoUtilMm());
        TBanda titulos = BandaTitulos(TTipoBanda::EncabezadoColumnas, columnas);
        titulos.Fuente = QStringLiteral("CdsListado");
        r.Bandas << titulos;
        TBanda datos;
        datos.Tipo = TTipoBanda::Datos;
        datos.Fuente = QStringLiteral("CdsListado");
        datos.AltoMm = 4.5;
        datos.Memos = CeldasFila(columnas);
        // The currency cell has no text of its own; it gets the same word as the total lines, so a
        // row stored as "PEN" reads SOLES like its total.
        datos.AntesDeImprimir = [](TContextoBanda& ctx) {
            ctx.PonerTexto(QStringLiteral("Moneda"), PalabraMoneda(ctx.Valor(QStringLiteral("CdsMoneda")).toString()));
        };
        // Amount in column 6, currency in column 7 and no count: the rows are numbered already.
        r.Bandas << datos << BandaTotales(columnas, 6, 7, -1);
        return reporte;
    }

    // The summary: one line per entity branch and currency, wherever its rows are in the
    // listing, then the totals per currency.
    r.Pagina.Orientar(TOrientacion::Vertical);
    // Owned by the report for the same reason as the totals table: only a plain pointer to it is
    // registered.
    auto resumen = std::make_shared<SClientDataSet>();
    r.Propios << resumen;
    LlenarGrupos(*resumen, GruposDelListado(listado));
    r.AgregarDatos(QStringLiteral("CdsResumen"), resumen.get());
    EncabezadoYPieReporte(r, pEmpresa, QStringLiteral("[gStTitRepo]"), QStringLiteral("[gStDesRepo]"));
    BandaMensaje(r, gStMensaje);
    QList<TColumna> columnas = {
        {16, QStringLiteral("# Reg."), QStringLiteral("[LINE#]"), QStringLiteral("Grupo")},
        {34, QStringLiteral("Cantidad Empleados"), QStringLiteral("[CdsResumen.CdsCantidad]"), QStringLiteral("Cantidad")},
        {86, QStringLiteral("Entidad"), QStringLiteral("[CdsResumen.CdsSucursal]"), QStringLiteral("Sucursal")},
        {36, QStringLiteral("Valor Neto"), QStringLiteral("[CdsResumen.CdsNeto]"), QStringLiteral("Neto"), true},
        {20, QStringLiteral("Moneda"), QStringLiteral("[CdsResumen.CdsMoneda]"), QStringLiteral("Moneda")},
    };
    AjustarAncho(columnas, r.Pagina.AnchoUtilMm());
    TBanda titulos = BandaTitulos(TTipoBanda::EncabezadoColumnas, columnas);
    titulos.Fuente = QStringLiteral("CdsResumen");
    TBanda filas;
    filas.Tipo = TTipoBanda::Datos;
    filas.Fuente = QStringLiteral("CdsResumen");
    filas.AltoMm = 5;
    filas.Memos = CeldasFila(columnas);
    // Amount in column 3, currency in column 4 and the employee count in column 1, so each total
    // line also gives the number of rows in its currency.
    r.Bandas << titulos << filas << BandaTotales(columnas, 3, 4, 1);
    return reporte;
}

// Unlike the listings, this report is a local object and is laid out before the method returns, so
// the dataset registered by address has to last only for the call.
TReportePreparado TDtmNmRpema::PrepararNoIncluidos(SClientDataSet& pNoIncluidos, const TEmpresaReporte& pEmpresa) const
{
    TReporte r;
    r.Momento = MomentoFijo;
    r.Pagina.Orientar(TOrientacion::Vertical);
    r.ValorVariable = [this](const QString& nombre) { return frxRptListadoGetValue(nombre); };
    r.AgregarDatos(QStringLiteral("QryNoInclud"), &pNoIncluidos);
    EncabezadoYPieReporte(r, pEmpresa, QStringLiteral("NÓMINA - Magnéticos"),
                          QStringLiteral("Reporte de Empleados no incluidos en el Magnético"));
    // Columns with an empty text are filled by the handler below. Each column has a name, because
    // the handler also shades cells by name.
    QList<TColumna> columnas = {
        {10, QString(), QString(), QStringLiteral("Numero")},
        {24, QStringLiteral("Identificación"), QString(), QStringLiteral("Identificacion")},
        {66, QStringLiteral("Nombres y Apellidos"), QString(), QStringLiteral("Nombre")},
        {26, QStringLiteral("Nro. Contrato"), QStringLiteral("[QryNoInclud.NRO_CONT]"), QStringLiteral("Contrato")},
        {69.9, QStringLiteral("Motivo por el cual no fue incluido"), QString(), QStringLiteral("Motivo")},
    };
    AjustarAncho(columnas, r.Pagina.AnchoUtilMm());
    TBanda titulos = BandaTitulos(TTipoBanda::EncabezadoColumnas, columnas);
    titulos.Fuente = QStringLiteral("QryNoInclud");
    r.Bandas << titulos;
    // One group per definition: its code and name over its employees.
    TBanda grupo;
    grupo.Tipo = TTipoBanda::EncabezadoGrupo;
    grupo.CampoGrupo = QStringLiteral("DEFINICION");
    grupo.AltoMm = 7;
    TMemo titulo = Celda(0, r.Pagina.AnchoUtilMm(), QStringLiteral("[QryNoInclud.DEFINICION]"), 5, true);
    // Moves the title down without changing its height: 1.5 above it, 5 of text and 0.5 below fill
    // the band's 7.
    titulo.Rect.moveTop(1.5);
    titulo.Puntos = 9;
    titulo.Nombre = QStringLiteral("Definicion");
    grupo.Memos << titulo;
    r.Bandas << grupo;
    TBanda datos;
    datos.Tipo = TTipoBanda::Datos;
    datos.Fuente = QStringLiteral("QryNoInclud");
    datos.AltoMm = 4.5;
    datos.Memos = CeldasFila(columnas);
    // A long reason takes more lines rather than being cut.
    TMemo& motivo = datos.Memos.last();
    motivo.Estirar = true;
    motivo.Alineacion = Qt::AlignLeft | Qt::AlignTop;
    // The columns are captured by value, so the handler has its own copy whenever it runs.
    datos.AntesDeImprimir = [columnas](TContextoBanda& ctx) {
        // Written before the test for an employee, so a definition without employees still shows
        // its reason text.
        ctx.PonerTexto(QStringLiteral("Motivo"), ctx.Valor(QStringLiteral("MOTIVO")).toString());
        const QVariant empleado = ctx.Valor(QStringLiteral("COD_EMPL"));
        if (empleado.isNull())
            return; // a definition that left nobody out: its line says so, unnumbered
        // The count is the group's, so numbering starts again with each definition.
        const int numero = ctx.CuentaGrupo() + 1;
        ctx.PonerTexto(QStringLiteral("Numero"), QString::number(numero));
        // The code is printed as a whole number without separators: 12345678 stays "12345678".
        ctx.PonerTexto(QStringLiteral("Identificacion"), vx::FormatFloat(QStringLiteral("0"), empleado.toDouble()));
        ctx.PonerTexto(QStringLiteral("Nombre"), ctx.Valor(QStringLiteral("NOM_EMPL")).toString().trimmed()
                                                     + QLatin1Char(' ')
                                                     + ctx.Valor(QStringLiteral("APE_EMPL")).toString().trimmed());
        // Even rows are shaded, cell by cell; as the number restarts per definition, the first
        // employee of each one is on a plain row.
        if (numero % 2 == 0)
            for (const TColumna& c : columnas)
                ctx.PonerFondo(c.Nombre, kSombra);
    };
    r.Bandas << datos;
    return r.Preparar();
}

void TDtmNmRpema::MostrarListado(TClaseListado pClase, SClientDataSet& pCdsListado,
                                 const TEmpresaReporte& pEmpresa)
{
    MostrarListado(pClase, FilasDe(pCdsListado), pEmpresa);
}

// The shared rows pass on to the report, so the caller may drop its own pointer after the call.
// The module has to outlive the preview, since the report asks it for its variables at layout.
void TDtmNmRpema::MostrarListado(TClaseListado pClase, std::shared_ptr<const TFilasReporte> pFilas,
                                 const TEmpresaReporte& pEmpresa)
{
    // Laid out when it is read or drawn: a PDF of a big listing keeps no page it has drawn.
    MostrarVistaPrevia(TReporte::Diferir(ArmarListado(pClase, std::move(pFilas), pEmpresa)),
                       pClase == TClaseListado::Detallado ? QStringLiteral("Listado de Abonos")
                                                          : QStringLiteral("Resumen de Abonos"));
}

// The pages are complete before the preview opens, so it does not go back to the dataset.
void TDtmNmRpema::MostrarNoIncluidos(SClientDataSet& pNoIncluidos, const TEmpresaReporte& pEmpresa)
{
    MostrarVistaPrevia(std::make_shared<const TReportePreparado>(PrepararNoIncluidos(pNoIncluidos, pEmpresa)),
                       QStringLiteral("Empleados no incluidos"));
}
