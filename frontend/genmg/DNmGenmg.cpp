#include "frontend/genmg/DNmGenmg.h"

#include "host/Ugnproce.h"
#include "host/VxUi.h"
#include "host/data/SClientDataSet.h"
#include "host/runtime/VxPaths.h"
#include "library/UGnLibre_Utilidades.h"

#include <QRegularExpression>

#include <exception>

TDtmNmGenmg* DtmNmGenmg = nullptr;

namespace {

// The eight payroll flags in their fixed order, with the names the reports print.
struct TNomina
{
    const char* campo;
    const char* nombre;
    QString TDatosGenmg::*miembro;
    char letra;   // the payroll type's letter in the run's statements and the batch options
};
const TNomina kNominas[] = {
    {"nom_norm", "Normal", &TDatosGenmg::nom_norm, 'N'},
    {"nom_extr", "Extranómina", &TDatosGenmg::nom_extr, 'E'},
    {"nom_adic", "Adicional", &TDatosGenmg::nom_adic, 'A'},
    {"nom_cesa", "CTS", &TDatosGenmg::nom_cesa, 'C'},
    {"nom_prim", "Gratificación", &TDatosGenmg::nom_prim, 'P'},
    {"nom_prix", "Gratificación Extralegal", &TDatosGenmg::nom_prix, 'X'},
    {"nom_vaca", "Vacaciones", &TDatosGenmg::nom_vaca, 'V'},
    {"nom_defi", "Definitiva", &TDatosGenmg::nom_defi, 'D'},
};

const QString kErrorFechaInicial = QStringLiteral(
    "Error en el rango de fechas: la Fecha Inicial debe ser menor o igual a la Fecha Final del proceso.");
const QString kErrorFechaFinal = QStringLiteral(
    "Error en el rango de fechas: la Fecha Final debe ser mayor o igual a la Fecha Inicial del proceso.");

QString L(const char* texto)
{
    return QString::fromUtf8(texto);
}

TField* Campo(const SClientDataSet& ds, const char* nombre)
{
    return ds.FieldByName(L(nombre));
}

vx::TDateTime AFecha(const QVariant& valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDateTime:
        return vx::FromQDateTime(valor.toDateTime());
    case QMetaType::QDate:
        return vx::FromQDate(valor.toDate());
    case QMetaType::QString:
        return vx::StrToDateTime(valor.toString());
    default:
        return valor.toDouble();
    }
}

// The period, payroll types, data source and sequence: the parameter row and every run row
// carry them.
void DefinirCamposDelPeriodo(TFieldDefs& defs)
{
    defs.Add(L("fec_apli"), ftDateTime);
    defs.Add(L("fec_inic"), ftDateTime);
    defs.Add(L("fec_fina"), ftDateTime);
    for (const TNomina& n : kNominas)
        defs.Add(L(n.campo), ftString, 1);
    defs.Add(L("fnt_data"), ftString, 1);
    defs.Add(L("sec_empl"), ftFloat);
}

// The :NAME parameters of a statement, in order of first appearance; quoted texts and
// "::" casts are skipped.
QStringList NombresParametros(const QString& sql)
{
    QStringList nombres;
    bool enTexto = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            enTexto = !enTexto;
        } else if (!enTexto && c == QLatin1Char(':')) {
            if (i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char(':')) {
                ++i;
                continue;
            }
            int fin = i + 1;
            while (fin < sql.size() && (sql.at(fin).isLetterOrNumber() || sql.at(fin) == QLatin1Char('_')))
                ++fin;
            const QString nombre = sql.mid(i + 1, fin - i - 1);
            if (!nombre.isEmpty() && !nombres.contains(nombre, Qt::CaseInsensitive))
                nombres.append(nombre);
            i = fin - 1;
        }
    }
    return nombres;
}

// A value as BuscarDato's callers write it: a text in single quotes is the literal it
// stands for, a text of digits a number; anything else travels as it is.
QVariant ValorEnlazado(const QVariant& valor)
{
    if (valor.typeId() != QMetaType::QString)
        return valor;
    const QString texto = valor.toString();
    if (texto.size() >= 2 && texto.startsWith(QLatin1Char('\'')) && texto.endsWith(QLatin1Char('\'')))
        return texto.mid(1, texto.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    static const QRegularExpression entero(QStringLiteral("^[-+]?\\d{1,18}$"));
    static const QRegularExpression decimal(QStringLiteral("^[-+]?\\d+\\.\\d+$"));
    const QString limpio = texto.trimmed();
    if (entero.match(limpio).hasMatch())
        return limpio.toLongLong();
    if (decimal.match(limpio).hasMatch())
        return limpio.toDouble();
    return texto;
}

void ExigirIdentificadores(const QString& texto, const QRegularExpression& patron, const QString& que)
{
    if (!patron.match(texto).hasMatch())
        throw vx::EVxError(QStringLiteral("BuscarDato: %1 no válido: \"%2\".").arg(que, texto));
}

// A file name read from a definition names a file inside the work folder.
void ExigirNombreArchivo(const QString& nombre, int codMagn)
{
    const QString falla = vx::StoredFileNameFault(nombre);
    if (falla.isEmpty() || nombre.trimmed().isEmpty())
        return; // an empty name is the run's own message
    if (vx::HasControlCharacter(nombre))
        throw vx::EVxError(QStringLiteral("El nombre de archivo \"%1\" del magnético %2 no es válido: %3.")
                               .arg(vx::EscapeControls(nombre))
                               .arg(codMagn)
                               .arg(falla));
    throw vx::EVxError(QStringLiteral("El nombre de archivo \"%1\" del magnético %2 no es válido: "
                                      "no puede contener separadores de carpeta ni \"..\".")
                           .arg(nombre)
                           .arg(codMagn));
}

} // namespace

void TDtmNmGenmg::ValidarNombreArchivo(const QString& pStNombre, int pSmCodMagn)
{
    ExigirNombreArchivo(pStNombre, pSmCodMagn);
}

TDtmNmGenmg::TDtmNmGenmg(QObject* owner)
    : QObject(owner), QryNmPemag1(std::make_unique<SClientDataSet>()),
      QryNmPemag(std::make_unique<SClientDataSet>())
{
    setObjectName(QStringLiteral("DtmNmGenmg"));
    CrearTablasLocales();
    CrearDatasetsProveedor();
}

TDtmNmGenmg::~TDtmNmGenmg()
{
    // The datasets outlive this body: nothing they signal while closing may reach us.
    QryNmPemag1->disconnect(this);
    QryNmPemag1->OnNewRecord = nullptr;
    if (DtmNmGenmg == this)
        DtmNmGenmg = nullptr;
}

void TDtmNmGenmg::CrearTablasLocales()
{
    QryNmPemag1->setObjectName(QStringLiteral("QryNmPemag1"));
    QryNmPemag1->FieldDefs->Add(L("cod_empr"), ftFloat);
    DefinirCamposDelPeriodo(*QryNmPemag1->FieldDefs);
    QryNmPemag1->OnNewRecord = [this](SDataSet*) { LlenarDatos(); };
    connect(QryNmPemag1.get(), &SDataSet::RecordChanged, this, &TDtmNmGenmg::CampoParametroCambiado);
    connect(QryNmPemag1.get(), &SDataSet::StateChanged, this, &TDtmNmGenmg::RecordarFechas);

    QryNmPemag->setObjectName(QStringLiteral("QryNmPemag"));
    DefinirCamposCorrida(*QryNmPemag->FieldDefs);
}

void TDtmNmGenmg::DefinirCamposCorrida(TFieldDefs& defs)
{
    defs.Add(L("cod_empr"), ftFloat);
    defs.Add(L("cod_magn"), ftFloat);
    defs.Add(L("tip_enti"), ftString, 3);
    defs.Add(L("cod_enti"), ftFloat);
    defs.Add(L("cod_sucu"), ftFloat);
    DefinirCamposDelPeriodo(defs);
    defs.Add(L("dir_fisi"), ftString, 1000);
    defs.Add(L("nom_magn"), ftString, 40);
}

QString TDtmNmGenmg::LetrasNomina(const TDatosGenmg& pDatos)
{
    QString letras;
    for (const TNomina& n : kNominas)
        if (pDatos.*n.miembro == QStringLiteral("S"))
            letras += QLatin1Char(n.letra);
    return letras;
}

void TDtmNmGenmg::AsignarLetrasNomina(TDatosGenmg& pDatos, const QString& pStLetras)
{
    for (const TNomina& n : kNominas)
        pDatos.*n.miembro = pStLetras.contains(QLatin1Char(n.letra)) ? QStringLiteral("S") : QStringLiteral("N");
}

QString TDtmNmGenmg::CampoNominaDeLetra(QChar pChLetra)
{
    for (const TNomina& n : kNominas)
        if (pChLetra == QLatin1Char(n.letra))
            return L(n.campo);
    return QString();
}

void TDtmNmGenmg::CrearDatasetsProveedor()
{
    const auto crear = [this](std::unique_ptr<SClientDataSet>& ds, const char* nombre, const char* proveedor) {
        ds = std::make_unique<SClientDataSet>();
        ds->setObjectName(L(nombre));
        ds->ProviderName = L(proveedor);
    };
    crear(QryNmEntid, "QryNmEntid", "DtsPNmEntid");
    crear(QryEmpleados, "QryEmpleados", "DtsPEmpleados");
    crear(QryMagnetico, "QryMagnetico", "DtsPMagnetico");
    crear(QryNmCheGi, "QryNmCheGi", "DtsPNmCheGi");
    crear(QryNmTurno, "QryNmTurno", "DtsPNmTurno");
    crear(QryNmPainc, "QryNmPainc", "DtsPNmPainc");
    crear(QryNmAusen, "QryNmAusen", "DtsPNmAusen");
    crear(QryNmDiasn, "QryNmDiasn", "DtsPNmDiasn");
    crear(QryNmParco, "QryNmParco", "DtsPNmParco");
    crear(QryNmAcumu, "QryNmAcumu", "DtsPNmAcumu");
    crear(QryNmPreno, "QryNmPreno", "DtsPNmPreno");
    crear(QryGnTerce, "QryGnTerce", "DtsPGnTerce");
    crear(QryNmGprot, "QryNmGprot", "DtsPNmGprot");
    crear(FCdsTemporalPropio, "CdsTemporal", "DtsPTemporal");
    FCdsTemporal = FCdsTemporalPropio.get();

    // The selection starts empty; the main window writes the statement for the file kind.
    QryEmpleados->SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE 1 = 0"));
    QryEmpleados->SetFilter(QStringLiteral("cod_empl > 0"));
    QryEmpleados->SetFiltered(true);
    TFieldDefs& calc = *QryEmpleados->FieldDefs;
    calc.AddCalculated(L("DtfNmbEmpresa"), ftString, 10);
    calc.AddCalculated(L("DtfNomDepartamento"), ftString, 40);
    calc.AddCalculated(L("DtfNomMunicipio"), ftString, 40);
    calc.AddCalculated(L("DtfNomLocalidad"), ftString, 40);

    // QryNmCheGi runs its provider's own statement: DtsPNmCheGi takes no client text.
}

void TDtmNmGenmg::AsignarConexion(SDCOMConnection* pConexion)
{
    for (SClientDataSet* ds : {QryNmEntid.get(), QryEmpleados.get(), QryMagnetico.get(),
                               QryNmCheGi.get(), QryNmTurno.get(), QryNmPainc.get(),
                               QryNmAusen.get(), QryNmDiasn.get(), QryNmParco.get(),
                               QryNmAcumu.get(), QryNmPreno.get(), QryGnTerce.get(),
                               QryNmGprot.get(), FCdsTemporalPropio.get()})
        ds->RemoteServer = pConexion;
}

void TDtmNmGenmg::AsignarTemporal(SClientDataSet* pCdsTemporal)
{
    FCdsTemporal = pCdsTemporal ? pCdsTemporal : FCdsTemporalPropio.get();
}

int TDtmNmGenmg::CodigoEmpresa()
{
    return Application()->Tag;
}

// --- The two local tables ----------------------------------------------------------------

void TDtmNmGenmg::AbrirConsultaCabeceraGenmg()
{
    for (SClientDataSet* ds : {QryNmPemag.get(), QryNmPemag1.get()}) {
        if (!ds->Active()) {
            ds->CreateDataSet();
            if (TField* f = ds->FindField(L("dir_fisi")))
                f->DisplayLabel = QStringLiteral("Ruta Física");
            if (TField* f = ds->FindField(L("nom_magn")))
                f->DisplayLabel = QStringLiteral("Magnético");
        }
        ds->EmptyDataSet();
    }
}

void TDtmNmGenmg::CambioEmpresaArchivoIni()
{
    if (QryNmPemag->Active())
        QryNmPemag->CheckBrowseMode();
    QryNmPemag->SetFilter(QStringLiteral("cod_empr = ") + QString::number(CodigoEmpresa()));
    QryNmPemag->SetFiltered(true);
}

void TDtmNmGenmg::LlenarDatos()
{
    const bool antes = FBoValidandoFechas;
    FBoValidandoFechas = true; // the defaults are a consistent range already
    const vx::TDateTime hoy = vx::Date();
    Campo(*QryNmPemag1, "cod_empr")->SetAsInteger(CodigoEmpresa());
    Campo(*QryNmPemag1, "fec_apli")->SetAsDateTime(hoy);
    // A SUNAT declaration is made for the month before the one it is made in.
    const vx::TDateTime mes = FStTipoMagnetico == QStringLiteral("SUNAT")
                                  ? TGnLibreUtilidades::PrimerDiaDelMes(hoy) - 1
                                  : hoy;
    Campo(*QryNmPemag1, "fec_inic")->SetAsDateTime(TGnLibreUtilidades::PrimerDiaDelMes(mes));
    Campo(*QryNmPemag1, "fec_fina")->SetAsDateTime(TGnLibreUtilidades::UltimoDiaDelMes(mes));
    for (const TNomina& n : kNominas)
        Campo(*QryNmPemag1, n.campo)->SetAsString(QStringLiteral("N"));
    Campo(*QryNmPemag1, "fnt_data")
        ->SetAsString(FStTipoMagnetico == QStringLiteral("SUNAT") ? QStringLiteral("A") : QStringLiteral("P"));
    Campo(*QryNmPemag1, "sec_empl")->SetAsInteger(1);
    FBoValidandoFechas = antes;
    RecordarFechas();
}

TDatosGenmg TDtmNmGenmg::LeerParametros() const
{
    TDatosGenmg d;
    const SClientDataSet& p = *QryNmPemag1;
    d.fec_apli = Campo(p, "fec_apli")->Value();
    d.fec_inic = Campo(p, "fec_inic")->Value();
    d.fec_fina = Campo(p, "fec_fina")->Value();
    for (const TNomina& n : kNominas)
        d.*n.miembro = Campo(p, n.campo)->AsString();
    d.fnt_data = Campo(p, "fnt_data")->AsString();
    return d;
}

void TDtmNmGenmg::CopiarDatos()
{
    QryNmPemag1->CheckBrowseMode();
    FDatos = LeerParametros();
}

// --- Date checks ---------------------------------------------------------------------------

void TDtmNmGenmg::ValidarFechaInicial(const QVariant& pNueva)
{
    if (pNueva.isNull())
        return;
    const vx::TDateTime nueva = AFecha(pNueva);
    TField* final = Campo(*QryNmPemag1, "fec_fina");
    if (final->IsNull()) {
        const bool antes = FBoValidandoFechas;
        FBoValidandoFechas = true;
        final->SetAsDateTime(TGnLibreUtilidades::UltimoDiaDelMes(nueva));
        FBoValidandoFechas = antes;
    } else if (final->AsDateTime() < nueva) {
        throw vx::EVxError(kErrorFechaInicial);
    }
}

void TDtmNmGenmg::ValidarFechaFinal(const QVariant& pNueva)
{
    if (pNueva.isNull())
        return;
    const TField* inicial = Campo(*QryNmPemag1, "fec_inic");
    if (!inicial->IsNull() && inicial->AsDateTime() > AFecha(pNueva))
        throw vx::EVxError(kErrorFechaFinal);
}

QString TDtmNmGenmg::ErrorPeriodoInvertido()
{
    return kErrorFechaFinal;
}

void TDtmNmGenmg::RecordarFechas()
{
    if (FBoValidandoFechas || !QryNmPemag1->Active())
        return;
    if (QryNmPemag1->State() == dsBrowse && QryNmPemag1->IsEmpty())
        return;
    FFechaInicialAceptada = Campo(*QryNmPemag1, "fec_inic")->Value();
    FFechaFinalAceptada = Campo(*QryNmPemag1, "fec_fina")->Value();
}

// A bound control changed a date: a value that breaks the range is shown and undone, the
// way the suite's field validation keeps the old value.
void TDtmNmGenmg::CampoParametroCambiado(int pInCampo)
{
    if (FBoValidandoFechas)
        return;
    TField* campo = QryNmPemag1->Fields(pInCampo);
    const bool esInicial = campo->FieldName().compare(L("fec_inic"), Qt::CaseInsensitive) == 0;
    const bool esFinal = campo->FieldName().compare(L("fec_fina"), Qt::CaseInsensitive) == 0;
    if (!esInicial && !esFinal)
        return;
    FBoValidandoFechas = true;
    try {
        if (esInicial)
            ValidarFechaInicial(campo->Value());
        else
            ValidarFechaFinal(campo->Value());
        FBoValidandoFechas = false;
        RecordarFechas();
    } catch (const vx::EVxError& e) {
        campo->SetValue(esInicial ? FFechaInicialAceptada : FFechaFinalAceptada);
        FBoValidandoFechas = false;
        vx::MessageDlg(e.message(), vx::MsgKind::Error, vx::mbOK);
    }
}

// --- Generation rows -------------------------------------------------------------------------

void TDtmNmGenmg::InsertaRegistroMagnetico(SClientDataSet& pDataset, int pSmCodMagn,
                                           const QString& pStNomFisi, SClientDataSet* pDefiniciones)
{
    if (FStTipoMagnetico == QStringLiteral("SUNAT")) {
        if (!pStNomFisi.isEmpty())
            InsertaRegistroSunat(pDataset, CodigoEmpresa(), pSmCodMagn, pStNomFisi, FDatos);
        return;
    }
    if (!pDefiniciones || !pDefiniciones->Active() ||
        !pDefiniciones->Locate(L("COD_MAGN"), QVariant(pSmCodMagn)))
        throw vx::EVxError(QStringLiteral("No pudo ser localizada la definición de magnético"));
    const QString nomFisi = Campo(*pDefiniciones, "NOM_FISI")->AsString().trimmed();
    ExigirNombreArchivo(nomFisi, pSmCodMagn);
    AgregarFilaCorrida(pDataset, CodigoEmpresa(), pSmCodMagn, Campo(*pDefiniciones, "TIP_ENTI")->AsString(),
                       Campo(*pDefiniciones, "COD_ENTI")->Value(), FDatos, kCarpetaTrabajo + nomFisi,
                       Campo(*pDefiniciones, "NOM_MAGN")->AsString());
}

void TDtmNmGenmg::InsertaRegistroSunat(SClientDataSet& pDataset, int pSmCodEmpr, int pSmRegistro,
                                       const QString& pStNomFisi, const TDatosGenmg& pDatos)
{
    ExigirNombreArchivo(pStNomFisi, pSmRegistro);
    AgregarFilaCorrida(pDataset, pSmCodEmpr, pSmRegistro, QStringLiteral("SUN"), 0, pDatos,
                       kCarpetaSunat + pStNomFisi, pStNomFisi);
}

void TDtmNmGenmg::AgregarFilaCorrida(SClientDataSet& pDataset, int pSmCodEmpr, int pSmCodMagn,
                                     const QString& pStTipEnti, const QVariant& pVaCodEnti,
                                     const TDatosGenmg& pDatos, const QString& pStDirFisi,
                                     const QString& pStNomMagn)
{
    pDataset.Append();
    try {
        Campo(pDataset, "cod_empr")->SetAsInteger(pSmCodEmpr);
        Campo(pDataset, "cod_magn")->SetAsInteger(pSmCodMagn);
        Campo(pDataset, "tip_enti")->SetAsString(pStTipEnti);
        Campo(pDataset, "cod_enti")->SetValue(pVaCodEnti);
        Campo(pDataset, "cod_sucu")->SetAsInteger(0);
        Campo(pDataset, "fec_apli")->SetValue(pDatos.fec_apli);
        Campo(pDataset, "fec_inic")->SetValue(pDatos.fec_inic);
        Campo(pDataset, "fec_fina")->SetValue(pDatos.fec_fina);
        for (const TNomina& n : kNominas)
            Campo(pDataset, n.campo)->SetAsString(pDatos.*n.miembro);
        Campo(pDataset, "fnt_data")->SetAsString(pDatos.fnt_data);
        Campo(pDataset, "sec_empl")->SetAsInteger(1);
        Campo(pDataset, "dir_fisi")->SetAsString(pStDirFisi);
        Campo(pDataset, "nom_magn")->SetAsString(pStNomMagn);
        pDataset.Post();
    } catch (...) {
        pDataset.Cancel();
        throw;
    }
}

QString TDtmNmGenmg::CadenaDeNominas(const TDatosGenmg& pDatos)
{
    QStringList nombres;
    for (const TNomina& n : kNominas)
        if (pDatos.*n.miembro == QStringLiteral("S"))
            nombres.append(L(n.nombre));
    return nombres.join(QStringLiteral(", "));
}

QString TDtmNmGenmg::CadenaDeNominaSeleccionados() const
{
    if (QryNmPemag1->Active() && !QryNmPemag1->IsEmpty())
        return CadenaDeNominas(LeerParametros());
    return CadenaDeNominas(FDatos);
}

QStringList TDtmNmGenmg::NombresGruposPrototipo() const
{
    QStringList nombres;
    SClientDataSet& grupos = *QryNmGprot;
    if (!grupos.Active())
        return nombres;
    const TBookmark marca = grupos.GetBookmark();
    for (grupos.First(); !grupos.Eof(); grupos.Next())
        nombres << Campo(grupos, "NOM_GPRO")->AsString().trimmed();
    if (marca && grupos.BookmarkValid(marca))
        grupos.GotoBookmark(marca);
    return nombres;
}

// --- Lookups on the scratch dataset -------------------------------------------------------

bool TDtmNmGenmg::Buscar(const QString& pStSentencia, const QVariantList& pValores,
                         QVariant& pResultado)
{
    SClientDataSet& ds = *FCdsTemporal;
    pResultado = QVariant();
    ds.Close();
    ds.SetCommandText(pStSentencia);
    ds.Params->Clear();
    const QStringList nombres = NombresParametros(pStSentencia);
    for (int i = 0; i < nombres.size(); ++i)
        ds.Params->CreateParam(ftUnknown, nombres[i])->SetValue(i < pValores.size() ? pValores[i] : QVariant());
    ds.Open();
    if (ds.IsEmpty() || ds.FieldCount() == 0)
        return false;
    ds.First();
    pResultado = ds.Fields(0)->Value();
    return true;
}

QString TDtmNmGenmg::SentenciaBuscarDato(const QString& pStCampos, const QString& pStTabla,
                                         const QStringList& pNombres, int pSmCodEmpr,
                                         const QVariantList& pValores, QVariantList& pEnlazados)
{
    static const QRegularExpression campos(QStringLiteral("^[A-Za-z0-9_.,*() ]+$"));
    static const QRegularExpression tabla(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*( [A-Za-z_][A-Za-z0-9_]*)?$"));
    static const QRegularExpression nombre(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    ExigirIdentificadores(pStCampos.trimmed(), campos, QStringLiteral("lista de campos"));
    ExigirIdentificadores(pStTabla.trimmed(), tabla, QStringLiteral("nombre de tabla"));
    if (pNombres.size() != pValores.size())
        throw vx::EVxError(QStringLiteral("BuscarDato: hay %1 campos de búsqueda y %2 valores.")
                               .arg(pNombres.size())
                               .arg(pValores.size()));

    QStringList condiciones;
    pEnlazados.clear();
    bool conEmpresa = false;
    for (int i = 0; i < pNombres.size(); ++i) {
        const QString n = pNombres[i].trimmed();
        ExigirIdentificadores(n, nombre, QStringLiteral("nombre de campo"));
        conEmpresa = conEmpresa || n.section(QLatin1Char('.'), -1).compare(L("COD_EMPR"), Qt::CaseInsensitive) == 0;
        condiciones << n + QStringLiteral(" = :P") + QString::number(i + 1);
        pEnlazados << ValorEnlazado(pValores[i]);
    }
    if (!conEmpresa) {
        condiciones << QStringLiteral("COD_EMPR = :PSM_COD_EMPR");
        pEnlazados << pSmCodEmpr;
    }
    return QStringLiteral("SELECT ") + pStCampos.trimmed() + QStringLiteral(" FROM ") + pStTabla.trimmed() +
           QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
}

bool TDtmNmGenmg::BuscarDato(const QString& pStCampos, const QString& pStTabla,
                             QVariant& pResultado, const QVariantList& pValores,
                             const QStringList& pNombres)
{
    QVariantList enlazados;
    const QString sentencia =
        SentenciaBuscarDato(pStCampos, pStTabla, pNombres, CodigoEmpresa(), pValores, enlazados);
    return Buscar(sentencia, enlazados, pResultado);
}
