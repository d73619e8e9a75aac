/*
 * Turns the header and field rows of a file definition into a TDefinicionMagnetico and answers
 * what its codes mean: separator, line ending, amount truncation and group roles.
 * LeerCabeceraDefinicion comes first, as it reads and validates the header; LeerCamposDefinicion
 * then fills the groups of that same object and gives them roles that depend on the header's
 * RegRepi. Field codes are translated through one catalogue, indexed by code on first use. Blank
 * or unknown codes mostly fall back to a default instead of failing; ValidarCabeceraDefinicion is
 * where a definition is refused.
 */
#include "engine/DMgEngin_Definicion.h"

#include "data/SClientDataSet.h"
#include "runtime/VxError.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

using T = TTipoInformacion;

// Each entry holds the code, its enum value, a flag and a description. The flag is true for data
// of one employee, such as the net pay or the account number, and false for dates, totals and
// company data. A code added to the enum also needs an entry here, or TipoInformacionDe returns
// tiOtro for it.
const QList<TEntradaCatalogoTipInfo> kCatalogo = {
    {"VF", T::tiVF, false, "Valor fijo del campo"},
    {"FP", T::tiFP, false, "Fecha de hoy"},
    {"HP", T::tiHP, false, "Hora actual (hhmm)"},
    {"FA", T::tiFA, false, "Fecha de abono"},
    {"CE", T::tiCE, false, "Cantidad de empleados"},
    {"CR", T::tiCR, false, "Cantidad de registros"},
    {"NL", T::tiNL, false, "Cantidad de líneas de detalle"},
    {"SN", T::tiSN, false, "Suma de netos"},
    {"NT", T::tiNT, false, "Parte entera de la suma de netos"},
    {"ND", T::tiND, false, "Decimales de la suma de netos"},
    {"SU", T::tiSU, false, "Suma de control de cuentas"},
    {"CS", T::tiCS, false, "Sucursal del proceso"},
    {"OC", T::tiOC, false, "Suma de netos a cuentas corrientes"},
    {"OA", T::tiOA, false, "Suma de netos a cuentas de ahorros"},
    {"OD", T::tiOD, false, "Suma de netos a desprendibles"},
    {"OE", T::tiOE, false, "Suma de netos en efectivo"},
    {"OH", T::tiOH, false, "Suma de netos en cheque"},
    {"CC", T::tiCC, false, "Empleados con cuenta corriente"},
    {"CA", T::tiCA, false, "Empleados con cuenta de ahorros"},
    {"CD", T::tiCD, false, "Empleados pagados con desprendible"},
    {"CF", T::tiCF, false, "Empleados pagados en efectivo"},
    {"CH", T::tiCH, false, "Empleados pagados con cheque"},
    {"SE", T::tiSE, true, "Secuencia del empleado"},
    {"LG", T::tiLG, false, "Secuencia del registro"},
    {"LE", T::tiLE, false, "RUC de la empresa"},
    {"TC", T::tiTC, true, "Texto del tipo de cuenta"},
    {"NC", T::tiNC, true, "Número de cuenta"},
    {"SC", T::tiSC, true, "Sucursal de la cuenta"},
    {"NS", T::tiNS, true, "Nombre de la sucursal de la entidad"},
    {"NE", T::tiNE, true, "Neto a pagar"},
    {"IN", T::tiIN, true, "Parte entera del neto"},
    {"DN", T::tiDN, true, "Decimales del neto"},
    {"NA", T::tiNA, true, "Nombres y apellidos"},
    {"AN", T::tiAN, true, "Apellidos y nombres"},
    {"NO", T::tiNO, true, "Nombres"},
    {"AP", T::tiAP, true, "Apellidos"},
    {"PA", T::tiPA, true, "Primer apellido"},
    {"SA", T::tiSA, true, "Segundo apellido"},
    {"DP", T::tiDP, true, "Departamento de residencia"},
    {"MU", T::tiMU, true, "Municipio de residencia"},
    {"LO", T::tiLO, true, "Localidad de residencia"},
    {"DE", T::tiDE, true, "Dirección de residencia"},
    {"TI", T::tiTI, true, "Texto del tipo de documento"},
    {"NI", T::tiNI, true, "Número de identificación"},
    {"NU", T::tiNU, false, "Hora de inicio de la generación (hhnnss)"},
    {"SR", T::tiSR, true, "Código de relación de la sucursal"},
    {"EC", T::tiEC, true, "Código de la sucursal en la entidad"},
    {"MO", T::tiMO, true, "Código de movimiento (AFP)"},
    {"FM", T::tiFM, true, "Fecha del movimiento (AFP)"},
    {"VB", T::tiVB, true, "Remuneración asegurable (AFP)"},
    {"BC", T::tiBC, true, "Remuneración asegurable por 100 (AFP)"},
    {"TM", T::tiTM, true, "Texto de la moneda de la cuenta"},
    {"CG", T::tiCG, false, "Cuenta de cargo de la empresa"},
    {"TG", T::tiTG, false, "Texto del tipo de la cuenta de cargo"},
    {"MG", T::tiMG, false, "Texto de la moneda de la cuenta de cargo"},
    {"TK", T::tiTK, false, "Total de control de cuentas (sin la oficina)"},
    {"RI", T::tiRI, true, "Inicio de la relación laboral en el periodo (S/N)"},
    {"RC", T::tiRC, true, "Cese de la relación laboral en el periodo (S/N)"},
};

// Built once, from kCatalogo as it stands at the first call. That call must not come from a static
// initializer of another source file, which could run before kCatalogo is filled and leave the
// index empty for good.
const QHash<QString, TTipoInformacion>& IndiceCatalogo()
{
    static const QHash<QString, TTipoInformacion> indice = [] {
        QHash<QString, TTipoInformacion> h;
        // A repeated code would replace the earlier entry, so codes have to stay unique in the
        // catalogue.
        for (const auto& e : kCatalogo)
            h.insert(QString::fromLatin1(e.Codigo), e.Tipo);
        return h;
    }();
    return indice;
}

} // namespace

const QList<TEntradaCatalogoTipInfo>& CatalogoTipInfo()
{
    return kCatalogo;
}

// The match is exact, with no trimming or change of case: "VF" is found, while "vf" and "VF " give
// tiOtro.
TTipoInformacion TipoInformacionDe(const QString& codigo)
{
    return IndiceCatalogo().value(codigo, TTipoInformacion::tiOtro);
}

// Blank and "F" mean fixed positions; any other value, a lower-case "f" included, counts as
// delimited.
bool TDefinicionMagnetico::EsDelimitado() const
{
    const QString tipo = TipFile.trimmed();
    return !(tipo.isEmpty() || tipo == QLatin1String("F"));
}

// A blank or unknown letter gives an empty separator.
QString TDefinicionMagnetico::SeparadorCampos() const
{
    const QString letra = SepFile.trimmed();
    if (letra == QLatin1String("T"))
        return QStringLiteral("\t");
    if (letra == QLatin1String("P"))
        return QStringLiteral(";");
    if (letra == QLatin1String("C"))
        return QStringLiteral(",");
    if (letra == QLatin1String("E"))
        return QStringLiteral(" ");
    // Returned untrimmed, so a separator made of blanks or a tab survives.
    if (letra == QLatin1String("O"))
        return CarSepa;
    return QString();
}

// The pointer goes into Grupos and is valid only until that list changes. With a repeated OrdRegi
// the first group wins; with no match the result is null.
const TGrupoMagnetico* TDefinicionMagnetico::Grupo(short ordRegi) const
{
    for (const auto& g : Grupos)
        if (g.OrdRegi == ordRegi)
            return &g;
    return nullptr;
}

// The result follows the order of Grupos, which is ascending OrdRegi after LeerCamposDefinicion.
QList<short> TDefinicionMagnetico::GruposConGenInte(const QString& genInte) const
{
    QList<short> ordenes;
    for (const auto& g : Grupos)
        if (g.GenInte == genInte)
            ordenes.append(g.OrdRegi);
    return ordenes;
}

// Asking for tiOtro tells whether some field carries a code that is not in the catalogue.
bool TDefinicionMagnetico::UsaCodigo(TTipoInformacion tipo) const
{
    for (const auto& g : Grupos)
        for (const auto& c : g.Campos)
            if (c.Tipo == tipo)
                return true;
    return false;
}

// Only "LF" selects a bare line feed; a blank or any other value gives CR LF.
QString TDefinicionMagnetico::FinDeLinea() const
{
    return FinLine.trimmed() == QLatin1String("LF") ? QStringLiteral("\n") : QStringLiteral("\r\n");
}

// A final line break is the default: only "N" turns it off.
bool TDefinicionMagnetico::SaltoFinal() const
{
    return FinUlti.trimmed() != QLatin1String("N");
}

bool TDefinicionMagnetico::TruncaImportes() const
{
    return RedImpo.trimmed() == QLatin1String("T");
}

// Cuts the amount to CanDeci decimals, toward zero, when the definition asks for truncation;
// otherwise the amount comes back unchanged. With 2 decimals, 10.129 becomes "10.12900", then
// "10.12"; -1.239 becomes -1.23.
vx::extended ImporteDefinicion(const TDefinicionMagnetico& definicion, vx::extended importe)
{
    // Infinity and NaN leave here because their text has no decimals to cut: "inf" without its
    // last three characters would be read as 0.
    if (!definicion.TruncaImportes() || !std::isfinite(importe))
        return importe;
    // The clamp covers a definition that did not go through ValidarCabeceraDefinicion; a negative
    // count would otherwise cut into the whole part.
    const int decimales = qBound(0, int(definicion.CanDeci), kMaxDecimalesImporte);
    // Three more digits than kept, rounded: the binary noise of 0.29 (0.28999...) goes, a
    // real third decimal stays to be dropped.
    QString texto = QString::number(double(importe), 'f', decimales + 3);
    texto.chop(3);
    // With 0 decimals, 12.9 is "12.900", and the cut leaves "12." with its point still on.
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    return texto.toDouble();
}

// The order of the tests matters: the group named by RegRepi is the detail even when its GenInte
// is "S". With RegRepi 3 and no "S", groups 1 and 2 are headers and group 4 is totals; a group 5
// with "S" is an extra employee group. If no group has the number RegRepi, none becomes the
// detail.
void AsignarRolesGrupos(TDefinicionMagnetico& definicion)
{
    for (auto& g : definicion.Grupos) {
        if (g.OrdRegi == definicion.RegRepi)
            g.Rol = TRolGrupo::rgDetalle;
        else if (g.GenInte == QLatin1String("S"))
            g.Rol = TRolGrupo::rgExtraEmpleado;
        else
            g.Rol = g.OrdRegi < definicion.RegRepi ? TRolGrupo::rgCabecera : TRolGrupo::rgTotales;
    }
}

// Throws vx::EVxError at the first rule broken, decimals before separator. The separator of a
// fixed-position definition is not examined, since EsDelimitado is false there.
void ValidarCabeceraDefinicion(const TDefinicionMagnetico& definicion)
{
    // Every line is built after this check: the name is put together only for a message.
    const auto cual = [&definicion] {
        // Code 12 with the name Pagos reads as 12 "Pagos"; a blank name leaves just the code,
        // without empty quotes.
        const QString nombre = definicion.NomMagn.trimmed();
        return QStringLiteral("%1%2").arg(definicion.CodMagn).arg(
            nombre.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(nombre));
    };
    const int decimales = definicion.CanDeci;
    if (decimales < 0 || decimales > kMaxDecimalesImporte)
        throw vx::EVxError(
            QStringLiteral("La definición %1 pide %2 decimales (CAN_DECI); un importe admite de 0 a %3.")
                .arg(cual())
                .arg(decimales)
                .arg(kMaxDecimalesImporte));
    // A CR, LF or NUL between the fields would end or break every line of the file.
    if (definicion.EsDelimitado())
        for (const QChar c : definicion.SeparadorCampos())
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F)
                throw vx::EVxError(
                    QStringLiteral("La definición %1 separa los campos con un carácter de control "
                                   "(CAR_SEPA); de ellos solo el tabulador separa campos.")
                        .arg(cual()));
}

// --- Reading a definition from its datasets ------------------------------------------------------

namespace {

QString Texto(SDataSet& ds, const char* campo)
{
    return ds.FieldByName(QString::fromLatin1(campo))->AsString();
}

// The column's value has to fit a short, -32768 to 32767, because the cast does not check it.
short Corto(SDataSet& ds, const char* campo)
{
    return short(ds.FieldByName(QString::fromLatin1(campo))->AsInteger());
}

// Columns added after the first definitions: a dataset that does not carry them (a query
// written before them) reads as their defaults.
QString Opcional(SDataSet& ds, const char* campo)
{
    TField* f = ds.FindField(QString::fromLatin1(campo));
    return f ? f->AsString() : QString();
}

// The empty defaults have a meaning further on: FinDeLinea gives CR LF, SaltoFinal gives true and
// TruncaImportes gives false.
void LeerCabeceraAmpliada(SDataSet& q, TDefinicionMagnetico& d)
{
    d.StrCtam = Opcional(q, "STR_CTAM");
    d.StrCtai = Opcional(q, "STR_CTAI");
    d.StrPasa = Opcional(q, "STR_PASA");
    d.StrRuce = Opcional(q, "STR_RUCE");
    d.StrMoso = Opcional(q, "STR_MOSO");
    d.StrModo = Opcional(q, "STR_MODO");
    d.CtaCarg = Opcional(q, "CTA_CARG");
    d.ClaCarg = Opcional(q, "CLA_CARG");
    d.MonCarg = Opcional(q, "MON_CARG");
    d.FinLine = Opcional(q, "FIN_LINE");
    d.FinUlti = Opcional(q, "FIN_ULTI");
    d.RedImpo = Opcional(q, "RED_IMPO");
}

} // namespace

// Reads the row the dataset stands on and does not move it. Grupos stays empty until
// LeerCamposDefinicion is called with the result.
TDefinicionMagnetico LeerCabeceraDefinicion(SClientDataSet& q)
{
    TDefinicionMagnetico d;
    d.CodEmpr = Corto(q, "COD_EMPR");
    d.CodMagn = Corto(q, "COD_MAGN");
    d.NomMagn = Texto(q, "NOM_MAGN");
    d.TipEnti = Texto(q, "TIP_ENTI");
    d.CodEnti = Corto(q, "COD_ENTI");
    d.NomFisi = Texto(q, "NOM_FISI");
    d.FmtFech = Texto(q, "FMT_FECH");
    d.StrCtaa = Texto(q, "STR_CTAA");
    d.StrCtac = Texto(q, "STR_CTAC");
    d.StrDesp = Texto(q, "STR_DESP");
    d.StrEfec = Texto(q, "STR_EFEC");
    d.StrCheq = Texto(q, "STR_CHEQ");
    d.StrCedu = Texto(q, "STR_CEDU");
    d.StrTarj = Texto(q, "STR_TARJ");
    d.StrCeex = Texto(q, "STR_CEEX");
    d.RegLine = Corto(q, "REG_LINE");
    d.RegRepi = Corto(q, "REG_REPI");
    d.SepDeci = Texto(q, "SEP_DECI");
    d.CanDeci = Corto(q, "CAN_DECI");
    d.TipFile = Texto(q, "TIP_FILE");
    d.SepFile = Texto(q, "SEP_FILE");
    d.CarSepa = Texto(q, "CAR_SEPA");
    d.TipMone = Texto(q, "TIP_MONE");
    LeerCabeceraAmpliada(q, d);
    // Comes last because it needs the decimals, the separator columns and, for its message, the
    // code and name. When it throws, the caller gets no definition at all.
    ValidarCabeceraDefinicion(d);
    return d;
}

// The dataset must hold the fields of this one definition, since the rows' definition code is not
// compared. Rows may come in any order: (2,1), (1,2), (1,1) as group and field give group 1 with
// fields 1 and 2, then group 2 with field 1. The dataset is left at its end.
void LeerCamposDefinicion(SClientDataSet& q, TDefinicionMagnetico& definicion)
{
    QMap<short, TGrupoMagnetico> grupos;
    for (q.First(); !q.Eof(); q.Next()) {
        TCampoMagnetico c;
        c.OrdRegi = Corto(q, "ORD_REGI");
        c.OrdCamp = Corto(q, "ORD_CAMP");
        c.PosInic = Corto(q, "POS_INIC");
        c.PosFina = Corto(q, "POS_FINA");
        c.TipInfo = Texto(q, "TIP_INFO");
        // The raw code stays in TipInfo, so an unknown one can still be named after Tipo has
        // become tiOtro.
        c.Tipo = TipoInformacionDe(c.TipInfo);
        c.JusInfo = Texto(q, "JUS_INFO");
        c.CarRell = Texto(q, "CAR_RELL");
        c.ValFijo = Texto(q, "VAL_FIJO");
        c.GenInte = Texto(q, "GEN_INTE");
        // The map creates the group at its first row and keeps the groups sorted by OrdRegi.
        TGrupoMagnetico& g = grupos[c.OrdRegi];
        // A group without fields is one just created. Its GenInte comes from the first row read,
        // not from the lowest OrdCamp; a different value in a later row stays only in that field.
        if (g.Campos.isEmpty()) {
            g.OrdRegi = c.OrdRegi;
            g.GenInte = c.GenInte;
        }
        g.Campos.append(c);
    }
    // Cleared only after all rows were read: reading again replaces the groups, and an exception
    // in the loop leaves the earlier ones in place.
    definicion.Grupos.clear();
    for (TGrupoMagnetico& g : grupos) {
        // The stable sort keeps fields with the same OrdCamp in the order the dataset gave them.
        std::stable_sort(g.Campos.begin(), g.Campos.end(),
                         [](const TCampoMagnetico& a, const TCampoMagnetico& b) {
                             return a.OrdCamp < b.OrdCamp;
                         });
        definicion.Grupos.append(g);
    }
    // Needs the complete group list and RegRepi from the header. If either changes later, the
    // roles must be assigned again.
    AsignarRolesGrupos(definicion);
}
