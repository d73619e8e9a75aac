/*
 * Turns employee data into lines of 13 values, writes them to the listing file, and turns such
 * lines back into typed rows for the reports. Writing goes from TextoLineaListado to
 * GrabarLineaListado, which needs CrearArchivoListado to have run first and CerrarArchivoListado
 * to finish. Reading goes through FilasListado, which parses each line, fits its values to the
 * field table and can add rows for employees paid by cheque. CargarFilas keeps those rows in
 * memory, while CargarDTS copies them into CdsListado. The cheque rows come from three provider
 * datasets, which need the connection given to ConectarListado.
 */
#include "engine/DMgEngin_Listado.h"

#include "data/SClientDataSet.h"
#include "report/VxReporte.h"

#include <iterator>

namespace {

// LeerLineaListado guarantees this many values, and FilaDeLinea relies on it when it indexes v[0]
// to v[12] unchecked.
constexpr int kValoresPorLinea = 13;

// CdsListado's fields, in order.
struct TCampoListado
{
    const char* nombre;
    TFieldType tipo;
    int tamano;
};
// The order is a contract: FilaDeLinea and FilasCheques supply their values by position, and
// CargarDTS writes them by field index. A field added or moved here must be changed in both row
// builders too. A size of 0 means no cut.
constexpr TCampoListado kCamposListado[] = {
    {"CdsTipo", ftString, 20},       {"CdsIdentificacion", ftString, 20}, {"CdsNombre", ftString, 70},
    {"CdsSucursal", ftString, 50},   {"CdsCuenta", ftString, 20},         {"CdsNeto", ftFloat, 0},
    {"CdsMoneda", ftString, 20},
    // The entity branch as codes: two branches may share a name, and the summary groups by them.
    {"CdsTipEnti", ftString, 3},     {"CdsCodEnti", ftInteger, 0},        {"CdsCodSucu", ftInteger, 0},
};
constexpr int kCampos = int(std::size(kCamposListado));

// A row's values as CdsListado keeps them: converted to the field's type, texts cut at its size.
QVariantList ValoresDeFila(QVariantList valores)
{
    // The list must hold at least kCampos values, in the table's order.
    for (int c = 0; c < kCampos; ++c) {
        const TCampoListado& campo = kCamposListado[c];
        QVariant v = ConvertToFieldType(valores[c], campo.tipo, QLatin1StringView("el campo "),
                                        QString::fromLatin1(campo.nombre));
        // Cut after the conversion, on the text as it will be kept: a name of 75 characters keeps
        // its first 70.
        if (campo.tamano > 0 && campo.tipo == ftString && v.toString().size() > campo.tamano)
            v = v.toString().left(campo.tamano);
        valores[c] = std::move(v);
    }
    return valores;
}

// Reorders a listing line into the fields of CdsListado. The identification is padded to eight
// digits, so 123 becomes "00000123", and the name is put together as surnames, blank, given names.
// The contract and the cost centre, v[10] and v[11], have no field and are left out. A branch code
// that is not a number becomes 0.
QVariantList FilaDeLinea(const QString& linea)
{
    const QStringList v = LeerLineaListado(linea);
    return ValoresDeFila({v[0], vx::FormatFloat(QStringLiteral("00000000"), vx::StrToFloat(v[1])),
                          QString(v[4].trimmed() + QLatin1Char(' ') + v[3].trimmed()), v[5], v[2],
                          double(vx::StrToFloat(v[6])), v[12], v[7], v[8].trimmed().toInt(), v[9].trimmed().toInt()});
}

QString Trimmed(const TField* campo)
{
    return campo->AsString().trimmed();
}

// Closes and reopens a provider dataset with its parameters set by name.
void Reconsultar(SClientDataSet& ds, const QList<QPair<QString, QVariant>>& valores)
{
    // The dataset is closed first so that Open runs the query again with the new values.
    ds.Close();
    for (const auto& [nombre, valor] : valores)
        ds.ParamByName(nombre)->SetValue(valor);
    ds.Open();
}

// No row counts as 0, so FilasCheques can add both sources even when an employee appears in only
// one of them.
vx::extended ValorCheque(SClientDataSet& ds)
{
    return ds.IsEmpty() ? 0 : ds.FieldByName(QStringLiteral("VALOR"))->AsFloat();
}

// The listing has no quoting: a ";" inside a value would move every later value of its line
// (the register and CargarDTS read the amount, entity and contract by position), and a CR or
// LF would cut the line. Such a character becomes "," or a blank when the line is written;
// every other control character a blank as well, as the files write it.
void AnexarValor(QString& pLinea, const QString& pValor)
{
    // Marks where the new value begins, so the separators already in the line are not replaced.
    // Each replacement is one character for one, and the length stays the same: "A;B" goes in as
    // "A,B".
    const qsizetype inicio = pLinea.size();
    pLinea += pValor;
    QChar* c = pLinea.data() + inicio;
    for (QChar* fin = pLinea.data() + pLinea.size(); c != fin; ++c) {
        if (*c == QLatin1Char(';'))
            *c = QLatin1Char(',');
        else if (c->unicode() < 0x20 || c->unicode() == 0x7f)
            *c = QLatin1Char(' ');
    }
}

// The identification as the picture "#" writes it: no digit at all for zero.
void AnexarIdentificacion(QString& pLinea, vx::extended pValor)
{
    // Zero is recognised on the rounded text, after the decimals are gone.
    const QString texto = vx::FormatFixed(pValor, 0, QStringView());
    if (texto != QLatin1String("0"))
        pLinea += texto;
}

} // namespace

// --- The line -----------------------------------------------------------------------------

QString TextoLineaListado(const TLineaListado& l)
{
    QString linea;
    TextoLineaListado(l, linea);
    return linea;
}

void TextoLineaListado(const TLineaListado& l, QString& pLinea)
{
    const QLatin1Char punto(';');
    // Empties the text but keeps its memory, which GrabarArchivoListado reuses from line to line.
    pLinea.resize(0);
    AnexarValor(pLinea, l.ClaCuen);
    pLinea += punto;
    AnexarIdentificacion(pLinea, l.NI);
    pLinea += punto;
    AnexarValor(pLinea, l.NC);
    pLinea += punto;
    AnexarValor(pLinea, l.NO);
    pLinea += punto;
    AnexarValor(pLinea, l.AP);
    pLinea += punto;
    AnexarValor(pLinea, l.NomEnti);
    pLinea += punto;
    AnexarValor(pLinea, l.Importe);
    pLinea += punto;
    AnexarValor(pLinea, l.TipEnti);
    pLinea += punto;
    // Numbers are added directly, since their digits and sign can hold no separator.
    pLinea += QString::number(l.CodEnti);
    pLinea += punto;
    pLinea += QString::number(l.SC);
    pLinea += punto;
    AnexarValor(pLinea, l.NroCont);
    pLinea += punto;
    pLinea += QString::number(l.CodCcos);
    pLinea += punto;
    // The last value takes no separator after it, so a line has 12 separators for 13 values.
    AnexarValor(pLinea, l.TipMone);
}

QStringList LeerLineaListado(const QString& pLinea)
{
    QStringList valores;
    QString actual;
    for (const QChar c : pLinea) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            valores.append(actual);
            actual.clear();
            // Stops at a separator after the thirteenth value. In a line of exactly 13 the last
            // value has no separator after it and is added below the loop instead.
            if (valores.size() == kValoresPorLinea)
                return valores;
        } else {
            actual.append(c);
        }
    }
    valores.append(actual);
    while (valores.size() < kValoresPorLinea)
        valores.append(QString());
    return valores;
}

// --- Report values ------------------------------------------------------------------------

QString TituloReporteListado(const QString& pStTipoMagnetico, vx::TDateTime pDtFechaInicial)
{
    // Every kind but "AFC" is titled by the month of the start date.
    if (pStTipoMagnetico != QStringLiteral("AFC"))
        return (QStringLiteral("Reporte de Abonos ") +
                vx::FormatDateTime(QStringLiteral("mmmm - yyyy"), pDtFechaInicial))
            .toUpper();
    int ano = 0, mes = 0, dia = 0;
    vx::DecodeDate(pDtFechaInicial, ano, mes, dia);
    QString semestre;
    // The semester from November to April spans two years, so the year shown depends on which side
    // of New Year the date falls. March 2024 gives November 2023 to April 2024, June 2024 gives
    // May to October 2024, and December 2024 gives November 2024 to April 2025.
    if (mes <= 4)
        semestre = QStringLiteral("CTS SEMESTRE NOVIEMBRE %1 - ABRIL %2").arg(ano - 1).arg(ano);
    else if (mes <= 10)
        semestre = QStringLiteral("CTS SEMESTRE MAYO %1 - OCTUBRE %1").arg(ano);
    else
        semestre = QStringLiteral("CTS SEMESTRE NOVIEMBRE %1 - ABRIL %2").arg(ano).arg(ano + 1);
    return semestre.toUpper();
}

QString DescripcionReporteListado(const QString& pStNominas, const QString& pStGrupos)
{
    return (QStringLiteral("PLANILLA ") + pStNominas + QStringLiteral(" - ") + pStGrupos).toUpper();
}

QString TextoGrupoPrototipos(int pInIndiceElegido, const QString& pStNombreElegido,
                             const QStringList& pSlTodosLosGrupos)
{
    // Index 0 and a negative index, such as -1 for no choice, both give the full list.
    if (pInIndiceElegido > 0)
        return pStNombreElegido;
    return pSlTodosLosGrupos.join(QStringLiteral(", "));
}

QVariant ValorReporteListado(const QString& pStVariable, const TDatosReporteListado& d)
{
    // Variable names match without regard to case.
    const auto es = [&pStVariable](const char* nombre) {
        return pStVariable.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
    };
    if (es("gStTitRepo"))
        return TituloReporteListado(d.TipoMagnetico, d.FechaInicial);
    if (es("gStDesRepo"))
        return DescripcionReporteListado(d.NominasSeleccionadas, d.GrupoPrototipos);
    if (es("gStCodUsua"))
        return d.CodUsua;
    if (es("gStNomProg"))
        return d.CodProg;
    // Called only when this variable is asked for, so the text belongs to the row current at that
    // moment. Without a function the value is an empty text.
    if (es("gStObservaNoIncl"))
        return d.ObservaNoIncl ? d.ObservaNoIncl() : QString();
    return QVariant();
}

// --- The file -----------------------------------------------------------------------------

struct TMgListado::TArchivo
{
    std::unique_ptr<vx::TVxTextWriter> escritor;
    QString linea; // kept between lines: its memory is reused
};

TMgListado::TMgListado()
    : CdsListado(std::make_unique<SClientDataSet>()),
      QryEmplCheques(std::make_unique<SClientDataSet>()),
      QryValCheEmpPreno(std::make_unique<SClientDataSet>()),
      QryValCheEmpAcumu(std::make_unique<SClientDataSet>()),
      FArchivoListado(std::make_unique<TArchivo>())
{
    CdsListado->setObjectName(QStringLiteral("CdsListado"));
    // Only the fields are defined here; the table itself is made by the first CargarDTS.
    for (const TCampoListado& campo : kCamposListado)
        CdsListado->FieldDefs->Add(QString::fromLatin1(campo.nombre), campo.tipo, campo.tamano);

    QryEmplCheques->setObjectName(QStringLiteral("QryEmplCheques"));
    QryEmplCheques->ProviderName = QStringLiteral("DtsPEmplCheques");
    QryValCheEmpPreno->setObjectName(QStringLiteral("QryValCheEmpPreno"));
    QryValCheEmpPreno->ProviderName = QStringLiteral("DtsPValCheEmpPreno");
    QryValCheEmpAcumu->setObjectName(QStringLiteral("QryValCheEmpAcumu"));
    QryValCheEmpAcumu->ProviderName = QStringLiteral("DtsPValCheEmpAcumu");
}

// Defined here because the header only declares TArchivo and SClientDataSet, and unique_ptr needs
// the full types to delete them.
TMgListado::~TMgListado() = default;

void TMgListado::ConectarListado(SDCOMConnection* pConexion)
{
    QryEmplCheques->RemoteServer = pConexion;
    QryValCheEmpPreno->RemoteServer = pConexion;
    QryValCheEmpAcumu->RemoteServer = pConexion;
}

// Leaves a writer that is ready but not open: until CrearArchivoListado calls Rewrite,
// GrabarLineaListado still throws.
void TMgListado::AbrirArchivoListado()
{
    CerrarArchivoListado();
    FArchivoListado->escritor = std::make_unique<vx::TVxTextWriter>();
    FArchivoListadoAbierto = true;
}

void TMgListado::CrearArchivoListado()
{
    AbrirArchivoListado();
    FArchivoListado->escritor->Rewrite(vx::suite::ListingFile());
}

void TMgListado::CerrarArchivoListado()
{
    if (!FArchivoListadoAbierto)
        return;
    // The flag drops before the close, so a close that fails is not tried again by a later call.
    FArchivoListadoAbierto = false;
    // Released even when the last bytes cannot be written; that failure still reaches the caller.
    std::unique_ptr<vx::TVxTextWriter> escritor = std::move(FArchivoListado->escritor);
    if (escritor && escritor->IsOpen())
        escritor->Close();
}

// The counterpart of CerrarArchivoListado for a failed run: the writer is told to discard instead
// of close. With no writer there is nothing to do.
void TMgListado::DescartarArchivoListado()
{
    FArchivoListadoAbierto = false;
    std::unique_ptr<vx::TVxTextWriter> escritor = std::move(FArchivoListado->escritor);
    if (escritor)
        escritor->Discard();
}

void TMgListado::GrabarArchivoListado(const TLineaListado& pLinea)
{
    TextoLineaListado(pLinea, FArchivoListado->linea);
    GrabarLineaListado(FArchivoListado->linea);
}

void TMgListado::GrabarLineaListado(const QString& pStLinea)
{
    // The flag alone is not enough, since AbrirArchivoListado raises it before the file is open.
    if (!FArchivoListadoAbierto || !FArchivoListado->escritor || !FArchivoListado->escritor->IsOpen())
        throw vx::EVxError(QStringLiteral("El archivo de listado no está abierto: ") +
                           vx::MapPath(vx::suite::ListingFile()));
    FArchivoListado->escritor->WriteLine(pStLinea);
}

void TMgListado::CargarDTS(bool BoCheque, int pSmCodEmpr, vx::TDateTime pDtFecInic,
                           vx::TDateTime pDtFecFina)
{
    CargarDTS(vx::ReadTextLines(vx::suite::ListingFile()), BoCheque, pSmCodEmpr, pDtFecInic, pDtFecFina);
}

// Builds the rows in one order for both CargarFilas and CargarDTS: first the listing lines as they
// come, then the cheque employees if asked for. A value that cannot be converted throws, and no
// partial set is returned.
std::shared_ptr<const vx::rpt::TFilasReporte> TMgListado::FilasListado(const vx::TLineasTexto& pSlLineas, bool BoCheque,
                                                                       int pSmCodEmpr, vx::TDateTime pDtFecInic,
                                                                       vx::TDateTime pDtFecFina)
{
    QStringList nombres;
    QList<TFieldType> tipos;
    for (const TCampoListado& campo : kCamposListado) {
        nombres << QString::fromLatin1(campo.nombre);
        tipos << campo.tipo;
    }
    auto filas = std::make_shared<vx::rpt::TFilasCompactas>(nombres, tipos);
    for (const QString& linea : pSlLineas)
        filas->Agregar(FilaDeLinea(linea));
    if (BoCheque)
        for (const QVariantList& fila : FilasCheques(pSmCodEmpr, pDtFecInic, pDtFecFina))
            filas->Agregar(fila);
    return filas;
}

void TMgListado::CargarFilas(const vx::TLineasTexto& pSlLineas, bool BoCheque, int pSmCodEmpr,
                             vx::TDateTime pDtFecInic, vx::TDateTime pDtFecFina)
{
    // If FilasListado then throws, Filas stays null and holds no rows of an earlier run.
    Filas.reset(); // the earlier rows go before the new ones are made
    Filas = FilasListado(pSlLineas, BoCheque, pSmCodEmpr, pDtFecInic, pDtFecFina);
}

void TMgListado::CargarDTS(const vx::TLineasTexto& pSlLineas, bool BoCheque, int pSmCodEmpr, vx::TDateTime pDtFecInic,
                           vx::TDateTime pDtFecFina)
{
    // The table is created once and emptied on each later load.
    if (!CdsListado->Active())
        CdsListado->CreateDataSet();
    CdsListado->EmptyDataSet();

    // All rows are made before the first one is added, so a line that cannot be converted leaves
    // the table empty rather than half filled.
    const std::shared_ptr<const vx::rpt::TFilasReporte> filas =
        FilasListado(pSlLineas, BoCheque, pSmCodEmpr, pDtFecInic, pDtFecFina);
    CdsListado->DisableControls();
    // Turns the controls back on when the function ends, also when a row throws.
    struct Habilitar
    {
        SClientDataSet& ds;
        ~Habilitar() { ds.EnableControls(); }
    } habilitar{*CdsListado};
    for (int i = 0; i < filas->Cuenta(); ++i) {
        const QVariantList valores = filas->Fila(i);
        CdsListado->Append();
        try {
            for (int c = 0; c < kCampos; ++c)
                CdsListado->Fields(c)->SetValue(valores[c]);
            CdsListado->Post();
        } catch (...) {
            // Drops the row being added, so the dataset is not left in insert state; the rows
            // posted before it stay.
            CdsListado->Cancel();
            throw;
        }
    }
    CdsListado->First();
}

// Gives one row per employee in QryEmplCheques, asking two more queries for each, so the time
// grows with the number of employees. The amount is the sum of both: 300 in one and 200 in the
// other give 500, and an employee found in neither still gets a row with 0.
QList<QVariantList> TMgListado::FilasCheques(int pSmCodEmpr, vx::TDateTime pDtFecInic, vx::TDateTime pDtFecFina)
{
    QList<QVariantList> filas;
    Reconsultar(*QryEmplCheques, {{QStringLiteral("COD_EMPR"), pSmCodEmpr}});
    for (QryEmplCheques->First(); !QryEmplCheques->Eof(); QryEmplCheques->Next()) {
        // Both keys are passed on, so each contract of an employee is valued by itself.
        const QVariant codEmpl = QryEmplCheques->FieldByName(QStringLiteral("COD_EMPL"))->Value();
        const QVariant nroCont = QryEmplCheques->FieldByName(QStringLiteral("NRO_CONT"))->Value();
        const QList<QPair<QString, QVariant>> parametros = {
            {QStringLiteral("COD_EMPR"), pSmCodEmpr},
            {QStringLiteral("FEC_INIC"), vx::ToQDateTime(pDtFecInic)},
            {QStringLiteral("FEC_FINA"), vx::ToQDateTime(pDtFecFina)},
            {QStringLiteral("COD_EMPL"), codEmpl},
            {QStringLiteral("NRO_CONT"), nroCont},
        };
        Reconsultar(*QryValCheEmpPreno, parametros);
        Reconsultar(*QryValCheEmpAcumu, parametros);
        // No entity type: a cheque has no entity branch.
        filas << ValoresDeFila({QStringLiteral("CHEQUE"),
                                vx::FormatFloat(QStringLiteral("00000000"),
                                                QryEmplCheques->FieldByName(QStringLiteral("COD_EMPL"))->AsFloat()),
                                QString(Trimmed(QryEmplCheques->FieldByName(QStringLiteral("APE_EMPL"))) + QLatin1Char(' ')
                                        + Trimmed(QryEmplCheques->FieldByName(QStringLiteral("NOM_EMPL")))),
                                QString(), QString(),
                                double(ValorCheque(*QryValCheEmpPreno) + ValorCheque(*QryValCheEmpAcumu)),
                                QStringLiteral("SOLES"), QVariant(), 0, 0});
    }
    return filas;
}
