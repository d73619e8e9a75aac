/*
 * Turns the rows of client data sets into paged reports (a detailed listing, a summary by branch
 * and the employees left out) and into the rows of a workbook. A preparing method fills a TReporte
 * with a value handler, a data set and bands, and Preparar turns it into pages that the showing
 * methods hand to the preview. One column list feeds both the titles and the cells of a report, so
 * the two stay aligned. Datos, gStObservaNoIncl and MomentoFijo are read while a report is
 * prepared and must be set before that. The currency word passes from row to row, so row order
 * affects the result.
 */
#include "engine/DNmRpema.h"

#include "engine/DMgEngin_Control.h"
#include "host/data/SClientDataSet.h"
#include "host/runtime/VxRuntime.h"

using namespace vx::rpt;

TDtmNmRpema* DtmNmRpema = nullptr;

namespace {

const QString kMonto = QStringLiteral("#,##0.00");
const QColor kSombra(0xE8, 0xE8, 0xE8);

// The memo starts at the top of its band, with x measured from the band's left edge. The 8 points
// are a default that a caller may lower afterwards, as CeldasFila does.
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

// One entry describes a column twice: its title and its cell. Importe right-aligns both and gives
// the cell the amount format.
struct TColumna
{
    double Ancho;
    QString Titulo;
    QString Texto;         // the data memo's text
    QString Nombre;        // memo name, for the before-print handlers
    bool Importe = false;
};

// A header band with the titles and a data-row memo list with the same x positions.
TBanda BandaTitulos(TTipoBanda tipo, const QList<TColumna>& columnas)
{
    TBanda banda;
    banda.Tipo = tipo;
    banda.AltoMm = 6;
    // Running left edge: widths 13, 21 and 23 put the first three titles at 0, 13 and 34.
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

// Adds up the widths exactly as BandaTitulos does, so cells fall under their titles as long as
// both get the same list.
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

// The currency word carried from line to line (a value it does not know keeps the last one).
void AnotarMoneda(TContextoBanda& ctx)
{
    // The previous word is read back from the report variable before it is overwritten. After a
    // USD row, a row with an unknown code therefore prints DOLAR again.
    const QString anterior = ctx.Variable(QStringLiteral("gStMoneda")).toString();
    ctx.PonerVariable(QStringLiteral("gStMoneda"),
                      PalabraMoneda(ctx.Valor(QStringLiteral("CdsListado.CdsMoneda")).toString(), anterior));
}

// Form used to compare two texts, not to store them: outer blanks and letter case do not count.
QString CompararTexto(const QString& s)
{
    return s.trimmed().toUpper();
}

} // namespace

QString PalabraMoneda(const QString& pStMoneda, const QString& pAnterior)
{
    // Blanks and case are removed first, so " usd " gives DOLAR and a code of blanks alone counts
    // as empty and gives SOLES.
    const QString m = pStMoneda.trimmed().toUpper();
    if (m.isEmpty() || m == QLatin1String("PEN"))
        return QStringLiteral("SOLES");
    if (m == QLatin1String("USD"))
        return QStringLiteral("DOLAR");
    return pAnterior;
}

// Walks the caller's own data set rather than a copy, which is why the cursor has to be put back
// at the end.
vx::rpt::TLibroListado LibroDelListado(SClientDataSet& pCdsListado, const QStringList& pSlTitulos)
{
    vx::rpt::TLibroListado libro;
    libro.Titulos = pSlTitulos;
    libro.Columnas = {QStringLiteral("# Reg."),      QStringLiteral("Tipo Cta."),   QStringLiteral("Identificación"),
                      QStringLiteral("Nombres y Apellidos"), QStringLiteral("Entidad"), QStringLiteral("Nro. Cuenta"),
                      QStringLiteral("Valor Neto"),  QStringLiteral("Moneda")};
    // Zero-based position of "Valor Neto" in the list above; it must follow that column if the
    // order changes.
    libro.ColumnasImporte = {6};
    const auto texto = [&pCdsListado](const char* campo) {
        return pCdsListado.FieldByName(QString::fromLatin1(campo))->AsString();
    };
    // Taken before First() moves the cursor; afterwards the caller's row could no longer be found.
    const TBookmark marca = pCdsListado.GetBookmark();
    QString moneda;
    int numero = 0;
    for (pCdsListado.First(); !pCdsListado.Eof(); pCdsListado.Next()) {
        // The word of the row before is the fallback, so this has to run once for each row, in
        // table order.
        moneda = PalabraMoneda(texto("CdsMoneda"), moneda);
        // Values go in the order of libro.Columnas. The row number and the net value are passed as
        // numbers, the rest as text.
        libro.Filas.append({double(++numero), texto("CdsTipo"), texto("CdsIdentificacion"), texto("CdsNombre"),
                            texto("CdsSucursal"), texto("CdsCuenta"),
                            double(pCdsListado.FieldByName(QStringLiteral("CdsNeto"))->AsFloat()), moneda});
    }
    // Without a usable bookmark the cursor stays where the loop left it, at the end of the table.
    if (marca && pCdsListado.BookmarkValid(marca))
        pCdsListado.GotoBookmark(marca);
    return libro;
}

QString RutaLibroListado()
{
    QString ruta = vx::MapPath(TMgListado::RutaArchivoListado());
    // Cuts four characters without looking at them, so the listing path has to end in an extension
    // of that length: "Abonos.Lst" becomes "Abonos.xlsx".
    ruta.chop(QStringLiteral(".Lst").size());
    return ruta + QStringLiteral(".xlsx");
}

TDtmNmRpema::TDtmNmRpema(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DtmNmRpema"));
}

TDtmNmRpema::~TDtmNmRpema()
{
    // Clears the global pointer only when it refers to this object, so destroying a second
    // instance leaves the registered one reachable.
    if (DtmNmRpema == this)
        DtmNmRpema = nullptr;
}

void TDtmNmRpema::SetMensaje(const QString& pStTexto)
{
    // A text that differs only in case or outer blanks keeps the stored spelling: with "Pago"
    // stored, " PAGO " changes nothing.
    if (CompararTexto(pStTexto) != CompararTexto(gStMensaje))
        gStMensaje = pStTexto.trimmed();
}

void TDtmNmRpema::SetObservaNoIncl(const QString& pStTexto)
{
    // Same rule as SetMensaje. The stored text is the fallback reason for an employee left out.
    if (CompararTexto(pStTexto) != CompararTexto(gStObservaNoIncl))
        gStObservaNoIncl = pStTexto.trimmed();
}

QVariant TDtmNmRpema::frxRptListadoGetValue(const QString& pStVariable) const
{
    // Without a per-row rule of the caller, the observation is the stored default.
    if (!Datos.ObservaNoIncl && pStVariable.compare(QLatin1String("gStObservaNoIncl"), Qt::CaseInsensitive) == 0)
        return gStObservaNoIncl;
    return ValorReporteListado(pStVariable, Datos);
}

// Asks the same handler that resolves the printed headings, so both places get the same titles.
// The title comes first, the description second.
QStringList TDtmNmRpema::TitulosListado() const
{
    return {frxRptListadoGetValue(QStringLiteral("gStTitRepo")).toString(),
            frxRptListadoGetValue(QStringLiteral("gStDesRepo")).toString()};
}

TReportePreparado TDtmNmRpema::PrepararListado(TClaseListado pClase, SClientDataSet& pCdsListado,
                                               const TEmpresaReporte& pEmpresa) const
{
    TReporte r;
    r.Momento = MomentoFijo;
    // The handler captures this object; it is called for names such as gStTitRepo while Preparar
    // runs, further down in this method.
    r.ValorVariable = [this](const QString& nombre) { return frxRptListadoGetValue(nombre); };
    r.AgregarDatos(QStringLiteral("CdsListado"), &pCdsListado);
    // Starting word for AnotarMoneda: a first row with an unknown code has no row before it and
    // prints SOLES.
    r.Variables.insert(QStringLiteral("gStMoneda"), QStringLiteral("SOLES"));

    if (pClase == TClaseListado::Detallado) {
        r.Pagina.Orientacion = TOrientacion::Horizontal;
        EncabezadoYPieReporte(r, pEmpresa, QStringLiteral("[gStTitRepo]"), QStringLiteral("[gStDesRepo]"));
        // The loop and the fixed index used for the total below depend on this order: six columns,
        // then the net value.
        const QList<TColumna> columnas = {
            {13, QStringLiteral("# Reg."), QStringLiteral("[LINE#]"), QString()},
            {21, QStringLiteral("Tipo Cta."), QStringLiteral("[CdsListado.CdsTipo]"), QString()},
            {23, QStringLiteral("Identificación"), QStringLiteral("[CdsListado.CdsIdentificacion]"), QString()},
            {64, QStringLiteral("Nombres y Apellidos"), QStringLiteral("[CdsListado.CdsNombre]"), QString()},
            {62, QStringLiteral("Entidad"), QStringLiteral("[CdsListado.CdsSucursal]"), QString()},
            {36, QStringLiteral("Nro. Cuenta"), QStringLiteral("[CdsListado.CdsCuenta]"), QString()},
            {24, QStringLiteral("Valor Neto"), QStringLiteral("[CdsListado.CdsNeto]"), QString(), true},
            {16, QStringLiteral("Moneda"), QStringLiteral("[gStMoneda]"), QStringLiteral("Moneda")},
        };
        r.Bandas << BandaTitulos(TTipoBanda::EncabezadoColumnas, columnas);
        TBanda datos;
        datos.Tipo = TTipoBanda::Datos;
        datos.Fuente = QStringLiteral("CdsListado");
        datos.AltoMm = 4.5;
        datos.Memos = CeldasFila(columnas);
        // Sets the currency word before the row is printed, so the [gStMoneda] cell shows the word
        // of its own row.
        datos.AntesDeImprimir = AnotarMoneda;
        r.Bandas << datos;
        TBanda resumen;
        resumen.Tipo = TTipoBanda::Resumen;
        resumen.AltoMm = 7;
        // Left edge of the net column: 13 + 21 + 23 + 64 + 62 + 36 = 219. The total goes there, 24
        // wide, and its label takes the 50 before it, from 169 to 219.
        double antesDelNeto = 0;
        for (int i = 0; i < 6; ++i)
            antesDelNeto += columnas.at(i).Ancho;
        resumen.Memos << Celda(antesDelNeto - 50, 50, QStringLiteral("TOTAL NETO"), 5.5, true,
                               Qt::AlignRight | Qt::AlignVCenter);
        TMemo total = Celda(antesDelNeto, columnas.at(6).Ancho, QStringLiteral("[SUM(CdsListado.CdsNeto)]"), 5.5,
                            true, Qt::AlignRight | Qt::AlignVCenter);
        total.FormatoNumero = kMonto;
        total.Nombre = QStringLiteral("TotalNeto");
        resumen.Memos << total;
        r.Bandas << resumen;
        return r.Preparar();
    }

    // The summary: consecutive rows of one entity branch make a group; the group header shows
    // the titles, its footer the branch's count and sum.
    r.Pagina.Orientacion = TOrientacion::Vertical;
    EncabezadoYPieReporte(r, pEmpresa, QStringLiteral("[gStTitRepo]"), QStringLiteral("[gStDesRepo]"));
    const QList<TColumna> columnas = {
        {16, QStringLiteral("# Reg."), QString(), QStringLiteral("Grupo")},
        {34, QStringLiteral("Cantidad Empleados"), QStringLiteral("[COUNT]"), QString()},
        {86, QStringLiteral("Entidad"), QStringLiteral("[CdsListado.CdsSucursal]"), QString()},
        {36, QStringLiteral("Valor Neto"), QStringLiteral("[SUM(CdsListado.CdsNeto)]"), QString(), true},
        {20, QStringLiteral("Moneda"), QStringLiteral("[gStMoneda]"), QString()},
    };
    TBanda cabecera = BandaTitulos(TTipoBanda::EncabezadoGrupo, columnas);
    // Header and footer must name the same field. Since only consecutive rows are grouped, a table
    // not ordered by branch would print one branch as several groups.
    cabecera.CampoGrupo = QStringLiteral("CdsSucursal");
    TBanda filas;
    filas.Tipo = TTipoBanda::Datos;
    filas.Fuente = QStringLiteral("CdsListado");
    // The rows print nothing and take no height, but the band must exist: it feeds the table to
    // the groups and to their count and sum.
    filas.AltoMm = 0;
    TBanda pie;
    pie.Tipo = TTipoBanda::PieGrupo;
    pie.CampoGrupo = QStringLiteral("CdsSucursal");
    pie.AltoMm = 5;
    // The cells sit in the footer because the count and sum of a group are complete only after its
    // last row.
    pie.Memos = CeldasFila(columnas);
    // The row band has no handler here, so the currency word is updated once per group. The number
    // goes into the memo named "Grupo", whose column has no text of its own.
    pie.AntesDeImprimir = [](TContextoBanda& ctx) {
        AnotarMoneda(ctx);
        ctx.PonerTexto(QStringLiteral("Grupo"), QString::number(ctx.Linea()));
    };
    r.Bandas << cabecera << filas << pie;
    return r.Preparar();
}

TReportePreparado TDtmNmRpema::PrepararNoIncluidos(SClientDataSet& pQryNoInclud, TMgControl& pControl,
                                                   const TEmpresaReporte& pEmpresa) const
{
    TReporte r;
    r.Momento = MomentoFijo;
    r.Pagina.Orientacion = TOrientacion::Vertical;
    r.ValorVariable = [this](const QString& nombre) { return frxRptListadoGetValue(nombre); };
    r.AgregarDatos(QStringLiteral("QryNoInclud"), &pQryNoInclud);
    EncabezadoYPieReporte(r, pEmpresa, QStringLiteral("NÓMINA - Magnéticos"),
                          QStringLiteral("Reporte de Empleados no incluidos en el Magnético"));
    // Columns with an empty text are filled by name in the handler below. Every column has a name
    // because the shading addresses each cell through it.
    const QList<TColumna> columnas = {
        {10, QString(), QStringLiteral("[LINE#]"), QStringLiteral("Numero")},
        {24, QStringLiteral("Identificación"), QStringLiteral("[QryNoInclud.COD_EMPL]"), QStringLiteral("Identificacion")},
        {66, QStringLiteral("Nombres y Apellidos"), QString(), QStringLiteral("Nombre")},
        {26, QStringLiteral("Nro. Contrato"), QStringLiteral("[QryNoInclud.NRO_CONT]"), QStringLiteral("Contrato")},
        {69.9, QStringLiteral("Motivo por el cual no fue incluido"), QString(), QStringLiteral("Motivo")},
    };
    r.Bandas << BandaTitulos(TTipoBanda::EncabezadoColumnas, columnas);
    TBanda datos;
    datos.Tipo = TTipoBanda::Datos;
    datos.Fuente = QStringLiteral("QryNoInclud");
    datos.AltoMm = 4.5;
    datos.Memos = CeldasFila(columnas);
    // A long reason takes more lines rather than being cut.
    TMemo& motivo = datos.Memos.last();
    // The reference above takes the last memo, so the reason has to stay the last column.
    motivo.Estirar = true;
    motivo.Alineacion = Qt::AlignLeft | Qt::AlignTop;
    const QString observacionDefecto = gStObservaNoIncl;
    // pControl is captured by reference and used while Preparar runs at the end of this method;
    // the default reason and the columns are copies.
    datos.AntesDeImprimir = [&pControl, observacionDefecto, columnas](TContextoBanda& ctx) {
        const double empleado = ctx.Valor(QStringLiteral("COD_EMPL")).toDouble();
        const QString contrato = ctx.Valor(QStringLiteral("NRO_CONT")).toString();
        const QString motivo = pControl.ObservacionNoIncluido(empleado, contrato, observacionDefecto);
        // An employee the run wrote into the file is not one of these.
        if (motivo == QLatin1String("NI")) {
            // Returns before any text is set, since a hidden row needs none.
            ctx.Visible = false;
            return;
        }
        // The code arrives as a double, and the "0" picture prints it without decimals.
        ctx.PonerTexto(QStringLiteral("Identificacion"), vx::FormatFloat(QStringLiteral("0"), empleado));
        ctx.PonerTexto(QStringLiteral("Nombre"), ctx.Valor(QStringLiteral("NOM_EMPL")).toString().trimmed()
                                                     + QLatin1Char(' ')
                                                     + ctx.Valor(QStringLiteral("APE_EMPL")).toString().trimmed());
        ctx.PonerTexto(QStringLiteral("Motivo"), motivo);
        // Shades the whole row on even lines, cell by cell, so that neighbouring rows are easy to
        // tell apart.
        if (ctx.Linea() % 2 == 0)
            for (const TColumna& c : columnas)
                ctx.PonerFondo(c.Nombre, kSombra);
    };
    r.Bandas << datos;
    return r.Preparar();
}

void TDtmNmRpema::MostrarListado(TClaseListado pClase, SClientDataSet& pCdsListado,
                                 const TEmpresaReporte& pEmpresa)
{
    // The pages are complete before the preview opens, and the shared pointer lets it keep them
    // after this call returns.
    MostrarVistaPrevia(std::make_shared<const TReportePreparado>(PrepararListado(pClase, pCdsListado, pEmpresa)),
                       pClase == TClaseListado::Detallado ? QStringLiteral("Listado de Abonos")
                                                          : QStringLiteral("Resumen de Abonos"));
}

void TDtmNmRpema::MostrarNoIncluidos(SClientDataSet& pQryNoInclud, TMgControl& pControl,
                                     const TEmpresaReporte& pEmpresa)
{
    // Same path as MostrarListado: the control table is consulted while the pages are prepared,
    // before the preview gets them.
    MostrarVistaPrevia(std::make_shared<const TReportePreparado>(PrepararNoIncluidos(pQryNoInclud, pControl, pEmpresa)),
                       QStringLiteral("Empleados no incluidos"));
}
