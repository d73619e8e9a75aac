// T-REGISTRO structures 1 ".esp", 2 ".edd"/".ldd", 3 ".med", 6 ".pen", 9 ".pfl", 10 ".ter",
// 11 ".per", 17 ".est", 23 ".lug", 29 ".edu" and the dependants' leavings 24 "_BAJA.txt",
// each with the fields of SUNAT's published structure of its number.
//
// Every structure goes through the frame: the worker's parameters are located first (a
// worker without them is logged and written nowhere), then the worker's lines are built.
// A stored text is written as it is; one holding "|" or a line break would break the line,
// so it keeps the worker out with a message that names the column. A line already in the
// file is not written again (an employer several workers bring, a second contract).
//
// Who is who, from the worker's parameters (NM_PESUN):
//   category 2 pensioner      TIP_PENS holds a pensioner type
//   category 5 in training    PER_FORM "S"
//   category 4 third party    TIP_DESP "T": a worker of the employer RUC_DESP placed here
//   category 1 worker         everyone else; TIP_DESP "D": placed by us at RUC_DESP
// The files of the registered data (6, 9, 10, 17, 23, 29) list the selected workers of
// their category whose contract is not inactive: a leaver's load carries only its leaving
// row of ".per" (SUNAT refuses anything else about that person in the same load).
#include "sunat/UEstructurasSunat.h"

#include "engine/DMgEngin_Apellidos.h"
#include "data/SClientDataSet.h"
#include "runtime/VxError.h"
#include "library/UGnLibre_Utilidades.h"

#include <QSet>

#include <memory>

namespace {

const QChar kSep = QLatin1Char('|');

// Filter of the files of registered data: leavers carry nothing but their leaving row.
const char* const kFiltroVigentes = "COD_EMPL > 0 AND IND_ACTI <> 'I'";

TField* Campo(SDataSet& ds, const char* campo)
{
    return ds.FieldByName(QString::fromLatin1(campo));
}

QString Texto(SDataSet& ds, const char* campo)
{
    return Campo(ds, campo)->AsString();
}

bool Vacio(SDataSet& ds, const char* campo)
{
    return Texto(ds, campo).isEmpty();
}

[[noreturn]] void Falla(const QString& mensaje)
{
    throw vx::EVxError(mensaje);
}

// A stored text column, written unchanged.
QString Guardado(SDataSet& ds, const char* campo)
{
    return TDtmMgSunat::TextoCampo(ds, campo);
}

// "1" when the column holds exactly "S", else "0".
QString SiNo(SDataSet& ds, const char* campo)
{
    return Texto(ds, campo) == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("0");
}

QString Fecha(SDataSet& ds, const char* campo)
{
    TField* f = Campo(ds, campo);
    return f->IsNull() ? QString() : TDtmMgSunat::FormatearFechaSunat(f->AsDateTime());
}

QString Linea(const QStringList& campos)
{
    QString linea;
    for (const QString& c : campos)
        linea += c + kSep;
    return linea;
}

// Type and number of the worker's document (two fields with their separators).
QString Identificacion(TDtmMgSunat& s)
{
    return s.IdentificacionTrabajador();
}

// Fields 1 to 3 of the person structures, with their separators.
QString Persona(TDtmMgSunat& s)
{
    return Identificacion(s) + s.PaisEmisorDocumento();
}

enum class TCategoria { Trabajador = 1, Pensionista = 2, Terceros = 4, Formacion = 5 };

TCategoria Categoria(TDtmMgSunat& s)
{
    SClientDataSet& p = s.ParametrosTrabajador();
    if (!Vacio(p, "TIP_PENS"))
        return TCategoria::Pensionista;
    if (Texto(p, "PER_FORM") == QLatin1String("S"))
        return TCategoria::Formacion;
    if (Texto(p, "TIP_DESP") == QLatin1String("T"))
        return TCategoria::Terceros;
    return TCategoria::Trabajador;
}

QString CodigoCategoria(TCategoria c)
{
    return QString::number(int(c));
}

// TIP_TRAB (Tabla 8) in two digits; empty when null.
QString TipoTrabajador(TDtmMgSunat& s)
{
    TField* f = Campo(s.ParametrosTrabajador(), "TIP_TRAB");
    return f->IsNull() ? QString() : TDtmMgSunat::AjustarSunat(2, QString::number(f->AsInteger()), QLatin1Char('0'));
}

bool TipoEntre(TDtmMgSunat& s, std::initializer_list<const char*> tipos)
{
    const QString tipo = TipoTrabajador(s);
    for (const char* t : tipos)
        if (tipo == QLatin1String(t))
            return true;
    return false;
}

// The own establishment where the worker works: COD_ESTA of the parameters, else that of
// the contract's work centre; empty when neither has one.
QString EstablecimientoPropio(TDtmMgSunat& s)
{
    SClientDataSet& p = s.ParametrosTrabajador();
    if (!Vacio(p, "COD_ESTA"))
        return Guardado(p, "COD_ESTA");
    TField* centro = Campo(s.Empleados(), "cod_cenp");
    if (!centro->IsNull() && s.SClntNmCentp->Locate(QStringLiteral("COD_CENP"), centro->Value()))
        return Guardado(*s.SClntNmCentp, "COD_ESTA");
    return QString();
}

// A RUC of another employer: SUNAT refuses the company's own.
QString RucOtroEmpleador(TDtmMgSunat& s)
{
    const QString ruc = Guardado(s.ParametrosTrabajador(), "RUC_DESP");
    if (ruc.isEmpty())
        Falla(QStringLiteral("Falta el RUC del otro empleador del desplazamiento (RUC_DESP)"));
    if (ruc == s.RucEmpresa)
        Falla(QStringLiteral("El RUC del otro empleador del desplazamiento (RUC_DESP) es el de la propia empresa"));
    return ruc;
}

// Start and end of the displacement: the start is required, an end may not precede it.
QStringList FechasDesplazamiento(TDtmMgSunat& s)
{
    SClientDataSet& p = s.ParametrosTrabajador();
    TField* inicio = Campo(p, "FEC_IDES");
    TField* fin = Campo(p, "FEC_FDES");
    if (inicio->IsNull())
        Falla(QStringLiteral("Falta la fecha de inicio del desplazamiento (FEC_IDES)"));
    if (!fin->IsNull() && fin->AsDateTime() < inicio->AsDateTime())
        Falla(QStringLiteral("La fecha de fin del desplazamiento (FEC_FDES) es anterior a la de inicio (FEC_IDES)"));
    return {Fecha(p, "FEC_IDES"), Fecha(p, "FEC_FDES")};
}

TEstructuraSunat Registro(int numero, const char* extension, const char* filtro)
{
    TEstructuraSunat e;
    e.Numero = numero;
    e.Registro = numero;
    e.Familia = TFamiliaSunat::TRegistro;
    e.Extension = QString::fromLatin1(extension);
    e.Filtro = QString::fromLatin1(filtro);
    return e;
}

// A line is written once per file: an employer or establishment that several workers
// bring, or a worker whose second contract gives the same line (SUNAT refuses repeated rows).
void UnaVez(TEstructuraSunat& e)
{
    auto vistas = std::make_shared<QSet<QString>>();
    e.Lineas = [vistas, lineas = e.Lineas] {
        QStringList nuevas;
        for (const QString& l : lineas()) {
            if (vistas->contains(l))
                continue;
            vistas->insert(l);
            nuevas << l;
        }
        return nuevas;
    };
}

// ---------------------------------------------------------------- 1 ".esp"
// Own establishments, from the workers that work in them (not those placed elsewhere):
//   1 establishment   EstablecimientoPropio (params COD_ESTA, else the work centre's)
//   2 risk centre     IND_RIES of the work centre holding that establishment code, else
//                     of the contract's work centre, else of NM_PARAM; as stored
// A worker without an own establishment brings no line.
void Estructura1(TDtmMgSunat& s)
{
    TEstructuraSunat e = Registro(1, ".esp", "COD_EMPL > 0");
    e.Lineas = [&s] {
        if (Texto(s.ParametrosTrabajador(), "TIP_DESP") == QLatin1String("D"))
            return QStringList();
        const QString establecimiento = EstablecimientoPropio(s);
        if (establecimiento.isEmpty())
            return QStringList();
        QString riesgo;
        TField* centro = Campo(s.Empleados(), "cod_cenp");
        if (s.SClntNmCentp->Locate(QStringLiteral("COD_ESTA"), establecimiento) ||
            (!centro->IsNull() && s.SClntNmCentp->Locate(QStringLiteral("COD_CENP"), centro->Value())))
            riesgo = Guardado(*s.SClntNmCentp, "IND_RIES");
        else if (!s.SClntNmParam->IsEmpty())
            riesgo = Guardado(*s.SClntNmParam, "IND_RIES");
        return QStringList{Linea({establecimiento, riesgo})};
    };
    UnaVez(e);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 2 ".edd" and ".ldd"
// Employers to whom we place workers (TIP_DESP "D"), one line per different content:
//   ".edd"  1 RUC_DESP  2 SER_DESP (service, Tabla 1)  3 FEC_IDES  4 FEC_FDES
//   ".ldd"  1 RUC_DESP  2 EST_DESP (their establishment)  3 RIE_DESP (SCTR risk 0/1)
// The start date is required and an end date may not precede it; the establishment of
// ".ldd" is required.
void Estructura2(TDtmMgSunat& s)
{
    TEstructuraSunat e = Registro(2, ".edd", "COD_EMPL > 0");
    e.Lineas = [&s] {
        SClientDataSet& p = s.ParametrosTrabajador();
        if (Texto(p, "TIP_DESP") != QLatin1String("D"))
            return QStringList();
        return QStringList{Linea(QStringList{RucOtroEmpleador(s), Guardado(p, "SER_DESP")} + FechasDesplazamiento(s))};
    };
    UnaVez(e);
    s.EjecutarEstructura(e);

    TEstructuraSunat l = Registro(2, ".ldd", "COD_EMPL > 0");
    l.Lineas = [&s] {
        SClientDataSet& p = s.ParametrosTrabajador();
        if (Texto(p, "TIP_DESP") != QLatin1String("D"))
            return QStringList();
        const QString ruc = RucOtroEmpleador(s);
        if (Vacio(p, "EST_DESP"))
            Falla(QStringLiteral("Falta el establecimiento del empleador de destino (EST_DESP)"));
        return QStringList{Linea({ruc, Guardado(p, "EST_DESP"), Guardado(p, "RIE_DESP")})};
    };
    UnaVez(l);
    s.EjecutarEstructura(l);
}

// ---------------------------------------------------------------- 3 ".med"
// Employers that place their workers with us (TIP_DESP "T"), one line per different content:
//   1 RUC_DESP  2 SER_DESP (service received, Tabla 1)  3 FEC_IDES  4 FEC_FDES
void Estructura3(TDtmMgSunat& s)
{
    TEstructuraSunat e = Registro(3, ".med", "COD_EMPL > 0");
    e.Lineas = [&s] {
        SClientDataSet& p = s.ParametrosTrabajador();
        if (Texto(p, "TIP_DESP") != QLatin1String("T"))
            return QStringList();
        return QStringList{Linea(QStringList{RucOtroEmpleador(s), Guardado(p, "SER_DESP")} + FechasDesplazamiento(s))};
    };
    UnaVez(e);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 6 ".pen"
// Pensioners (category 2):
//   1-2 document         IdentificacionTrabajador
//   3   issuing country  PaisEmisor (passport and foreign document only)
//   4   pensioner type   TIP_PENS (Tabla 8), as stored
//   5   pension regime   REG_PENS (Tabla 11), as stored; required, never 99
//   6   CUSPP            NUM_CUSS, only for a private pension fund (REG_PENS 21 to 25)
//   7   payment type     TIP_PAGO (Tabla 16), as stored
void Estructura6(TDtmMgSunat& s)
{
    TEstructuraSunat e = Registro(6, ".pen", kFiltroVigentes);
    e.Lineas = [&s] {
        if (Categoria(s) != TCategoria::Pensionista)
            return QStringList();
        SClientDataSet& p = s.ParametrosTrabajador();
        const QString regimen = Guardado(p, "REG_PENS");
        if (regimen.isEmpty() || regimen == QLatin1String("99"))
            Falla(QStringLiteral("El régimen pensionario del pensionista (REG_PENS) falta o es 99"));
        static const QStringList kAfp{"21", "22", "23", "24", "25"};
        const QString cuspp = kAfp.contains(regimen) ? Guardado(p, "NUM_CUSS") : QString();
        return QStringList{Persona(s) + Linea({Guardado(p, "TIP_PENS"), regimen, cuspp, Guardado(p, "TIP_PAGO")})};
    };
    UnaVez(e);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 9 ".pfl"
// Personnel in training (category 5):
//   1-3 document and issuing country
//   4   training modality    MOD_FORM (Tabla 18), as stored
//   5   health insurance     SEG_MEDI (1 EsSalud, 2 private), as stored
//   6   education            NIV_EDUC fitted to 2 with "0" (as in ".tra")
//   7   occupation           OCU_PACI fitted to 6 with "0"; empty when null
//   8   mother with family responsibility  "1"/"0" of MAD_RESP "S"; women only, empty for men
//   9   disability           "1"/"0" of the worker's IND_DISC "S"
//   10  kind of centre       CEN_FORM, as stored
//   11  night schedule       "1"/"0" of HOR_NOCT "S"
// SECIGRA (modality 10) sends 5 and 7 to 11 empty, as SUNAT asks.
void Estructura9(TDtmMgSunat& s)
{
    TEstructuraSunat e = Registro(9, ".pfl", kFiltroVigentes);
    e.Lineas = [&s] {
        if (Categoria(s) != TCategoria::Formacion)
            return QStringList();
        SClientDataSet& p = s.ParametrosTrabajador();
        SClientDataSet& t = s.Empleados();
        const QString modalidad = Guardado(p, "MOD_FORM");
        if (modalidad.isEmpty())
            Falla(QStringLiteral("Falta la modalidad formativa (MOD_FORM)"));
        const QString educacion = TDtmMgSunat::AjustarSunat(2, Guardado(p, "NIV_EDUC"), QLatin1Char('0'));
        if (modalidad == QLatin1String("10"))
            return QStringList{Persona(s) + Linea({modalidad, QString(), educacion, QString(), QString(), QString(),
                                                   QString(), QString()})};
        TField* ocupacion = Campo(p, "OCU_PACI");
        const QString madre = Texto(t, "SEX_EMPL").startsWith(QLatin1Char('F')) ? SiNo(p, "MAD_RESP") : QString();
        return QStringList{
            Persona(s) +
            Linea({modalidad, Guardado(p, "SEG_MEDI"), educacion,
                   ocupacion->IsNull() ? QString() : TDtmMgSunat::AjustarSunat(6, QString::number(ocupacion->AsInteger()), QLatin1Char('0')),
                   madre, SiNo(t, "IND_DISC"), Guardado(p, "CEN_FORM"), SiNo(p, "HOR_NOCT")})};
    };
    UnaVez(e);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 10 ".ter"
// Third parties' personnel placed with us (category 4):
//   1-3 document and issuing country
//   4   RUC of the employer that places them   RUC_DESP (not the company's own)
//   5   SCTR pension                            ASE_SCTR: 1 ONP, 2 private insurer
void Estructura10(TDtmMgSunat& s)
{
    TEstructuraSunat e = Registro(10, ".ter", kFiltroVigentes);
    e.Lineas = [&s] {
        if (Categoria(s) != TCategoria::Terceros)
            return QStringList();
        const QString seguro = Guardado(s.ParametrosTrabajador(), "ASE_SCTR");
        if (seguro != QLatin1String("1") && seguro != QLatin1String("2"))
            Falla(QStringLiteral("El SCTR pensión del personal de terceros (ASE_SCTR) debe ser 1 (ONP) o 2 (seguro privado)"));
        return QStringList{Persona(s) + Linea({RucOtroEmpleador(s), seguro})};
    };
    UnaVez(e);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 11 ".per"
// Periods, chosen by the report code of the parameters dialog:
//   "1" altas   workers who joined in the period (IngresoEnPeriodo): one row per concept,
//               each with FEC_INGR as start date (SUNAT wants every start at the link's):
//                 type 1  the link, indicator empty                       (every category)
//                 type 2  worker type TIP_TRAB                            (category 1)
//                 type 3  health regime REG_SALU (Tabla 32), with EPS_PROP in field 9
//                         when it is 01 or 03                  (category 1, not TT 88, 98)
//                 type 4  pension regime REG_PENS           (category 1, not TT 66, 73, 88, 98)
//                 type 5  SCTR health SCT_SALU when it is 1 (EsSalud) or 2 (EPS)
//                                                                         (categories 1 and 4)
//   "2" bajas   workers who left in the period (CeseEnPeriodo): the type-1 row alone, with
//               FEC_DEJA as end date and the SUNAT code (HOM_PLAM, Tabla 17) of the
//               contract's leaving reason as indicator
//   "3" updates the other workers of the selection, not inactive: the row of the current
//               worker type without dates (type 2, fields 1 to 5 and 8), the one form of the
//               layout that states a value without opening or closing a period; one per
//               person (SUNAT takes one), from the first contract
// Fields: 1-3 document and issuing country, 4 category, 5 register type, 6 start, 7 end,
// 8 indicator, 9 EPS.
QString FilaPeriodo(const QString& persona, TCategoria categoria, int tipo, const QString& inicio,
                    const QString& fin, const QString& indicador, const QString& eps = QString())
{
    return persona + Linea({CodigoCategoria(categoria), QString::number(tipo), inicio, fin, indicador, eps});
}

QStringList Altas(TDtmMgSunat& s)
{
    SClientDataSet& p = s.ParametrosTrabajador();
    const TCategoria categoria = Categoria(s);
    const QString persona = Persona(s);
    const QString inicio = Fecha(s.Empleados(), "FEC_INGR");
    QStringList filas{FilaPeriodo(persona, categoria, 1, inicio, QString(), QString())};
    if (categoria == TCategoria::Trabajador) {
        const QString tipo = TipoTrabajador(s);
        if (tipo.isEmpty())
            Falla(QStringLiteral("Falta el tipo de trabajador (TIP_TRAB)"));
        filas << FilaPeriodo(persona, categoria, 2, inicio, QString(), tipo);
        if (!TipoEntre(s, {"88", "98"})) {
            const QString salud = Guardado(p, "REG_SALU");
            if (salud.isEmpty())
                Falla(QStringLiteral("Falta el régimen de aseguramiento de salud (REG_SALU)"));
            const bool conEps = salud == QLatin1String("01") || salud == QLatin1String("03");
            filas << FilaPeriodo(persona, categoria, 3, inicio, QString(), salud,
                                 conEps ? Guardado(p, "EPS_PROP") : QString());
        }
        if (!TipoEntre(s, {"66", "73", "88", "98"})) {
            const QString pension = Guardado(p, "REG_PENS");
            if (pension.isEmpty())
                Falla(QStringLiteral("Falta el régimen pensionario (REG_PENS)"));
            filas << FilaPeriodo(persona, categoria, 4, inicio, QString(), pension);
        }
    }
    const QString sctr = Texto(p, "SCT_SALU");
    if ((categoria == TCategoria::Trabajador || categoria == TCategoria::Terceros) &&
        (sctr == QLatin1String("1") || sctr == QLatin1String("2")))
        filas << FilaPeriodo(persona, categoria, 5, inicio, QString(), sctr);
    return filas;
}

QStringList Bajas(TDtmMgSunat& s)
{
    SClientDataSet& t = s.Empleados();
    const QString motivo = Texto(t, "COD_MDEJ");
    if (motivo.isEmpty())
        Falla(QStringLiteral("El contrato no tiene motivo de cese (COD_MDEJ)"));
    if (!s.SClntNmMdeja->Locate(QStringLiteral("COD_MDEJ"), motivo) || Vacio(*s.SClntNmMdeja, "HOM_PLAM"))
        Falla(QStringLiteral("El motivo de cese %1 no tiene código SUNAT (HOM_PLAM)").arg(motivo));
    return {FilaPeriodo(Persona(s), Categoria(s), 1, QString(), Fecha(t, "FEC_DEJA"),
                        Guardado(*s.SClntNmMdeja, "HOM_PLAM"))};
}

QStringList Actualizaciones(TDtmMgSunat& s)
{
    const QString tipo = TipoTrabajador(s);
    if (tipo.isEmpty())
        Falla(QStringLiteral("Falta el tipo de trabajador (TIP_TRAB)"));
    return {FilaPeriodo(Persona(s), Categoria(s), 2, QString(), QString(), tipo)};
}

void Estructura11(TDtmMgSunat& s)
{
    const QString codigo = s.Parametros.CodigoReporte11;
    TEstructuraSunat e = Registro(11, ".per", "COD_EMPL > 0");
    if (codigo == QLatin1String("1")) {
        e.Lineas = [&s] { return s.IngresoEnPeriodo() ? Altas(s) : QStringList(); };
    } else if (codigo == QLatin1String("2")) {
        e.Lineas = [&s] { return s.CeseEnPeriodo() ? Bajas(s) : QStringList(); };
    } else if (codigo == QLatin1String("3")) {
        // One current worker type per person (SUNAT takes one such row): the first contract's.
        e.Filtro = QString::fromLatin1(kFiltroVigentes);
        e.Lineas = [&s, personas = std::make_shared<QSet<QString>>()] {
            if (s.IngresoEnPeriodo())
                return QStringList();
            const QString persona = Persona(s);
            if (personas->contains(persona))
                return QStringList();
            const QStringList filas = Actualizaciones(s);
            personas->insert(persona);
            return filas;
        };
    } else {
        Falla(QStringLiteral("El código de reporte de la estructura 11 debe ser 1 (Altas), 2 (Bajas) o 3 "
                             "(Actualización), no \"%1\"")
                  .arg(codigo));
    }
    UnaVez(e);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 17 ".est"
// Establishments where the worker works (category 1; not worker types 66, 71, 73, 88):
//   1-3 document and issuing country
//   4   RUC    the company's own; RUC_DESP for a worker placed at another employer
//   5   code   EstablecimientoPropio; EST_DESP for a worker placed elsewhere; required
void Estructura17(TDtmMgSunat& s)
{
    TEstructuraSunat e = Registro(17, ".est", kFiltroVigentes);
    e.Lineas = [&s] {
        if (Categoria(s) != TCategoria::Trabajador || TipoEntre(s, {"66", "71", "73", "88"}))
            return QStringList();
        SClientDataSet& p = s.ParametrosTrabajador();
        const bool destacado = Texto(p, "TIP_DESP") == QLatin1String("D");
        const QString ruc = destacado ? RucOtroEmpleador(s) : s.RucEmpresa;
        const QString establecimiento = destacado ? Guardado(p, "EST_DESP") : EstablecimientoPropio(s);
        if (establecimiento.isEmpty())
            Falla(destacado ? QStringLiteral("Falta el establecimiento del empleador de destino (EST_DESP)")
                            : QStringLiteral("Falta el establecimiento donde labora el trabajador (COD_ESTA)"));
        return QStringList{Persona(s) + Linea({ruc, establecimiento})};
    };
    UnaVez(e);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 23 ".lug"
// Place of training or of the placement (categories 5 and 4):
//   1-3 document and issuing country
//   4   category           5 in training, 4 third parties' personnel
//   5   own establishment  EstablecimientoPropio; required
void Estructura23(TDtmMgSunat& s)
{
    TEstructuraSunat e = Registro(23, ".lug", kFiltroVigentes);
    e.Lineas = [&s] {
        const TCategoria categoria = Categoria(s);
        if (categoria != TCategoria::Formacion && categoria != TCategoria::Terceros)
            return QStringList();
        const QString establecimiento = EstablecimientoPropio(s);
        if (establecimiento.isEmpty())
            Falla(QStringLiteral("Falta el establecimiento de formación o destaque (COD_ESTA)"));
        return QStringList{Persona(s) + Linea({CodigoCategoria(categoria), establecimiento})};
    };
    UnaVez(e);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 29 ".edu"
// Completed studies, for the workers whose parameters hold them (FOR_SUPE); not for worker
// types 23, 66, 71, 73, 77, 88, 98:
//   1-3 document and issuing country
//   4   completed higher education  FOR_SUPE: 11 stays, 13 to 21 are sent as 13 (SUNAT
//                                   takes only 11 or 13); anything else is an error
//   5   studied in Peru             EST_PERU, "1" or "0"; with "0" fields 6 to 8 go empty
//   6   institution                 COD_INST (Tabla 34), as stored
//   7   career                      COD_CARR (Tabla 34), as stored
//   8   year of graduation          ANO_EGRE, as stored
void Estructura29(TDtmMgSunat& s)
{
    TEstructuraSunat e = Registro(29, ".edu", kFiltroVigentes);
    e.Lineas = [&s] {
        SClientDataSet& p = s.ParametrosTrabajador();
        if (Vacio(p, "FOR_SUPE") || TipoEntre(s, {"23", "66", "71", "73", "77", "88", "98"}))
            return QStringList();
        const QString guardada = Guardado(p, "FOR_SUPE");
        bool numero = false;
        const int nivel = guardada.toInt(&numero);
        if (!numero || (nivel != 11 && (nivel < 13 || nivel > 21)))
            Falla(QStringLiteral("La formación superior completa (FOR_SUPE) debe ser 11 o de 13 a 21, no \"%1\"")
                      .arg(guardada));
        const QString formacion = nivel == 11 ? QStringLiteral("11") : QStringLiteral("13");
        const QString peru = Guardado(p, "EST_PERU");
        if (peru == QLatin1String("0"))
            return QStringList{Persona(s) + Linea({formacion, peru, QString(), QString(), QString()})};
        if (peru != QLatin1String("1"))
            Falla(QStringLiteral("El indicador de estudios en el Perú (EST_PERU) debe ser 1 o 0"));
        return QStringList{Persona(s) + Linea({formacion, peru, Guardado(p, "COD_INST"), Guardado(p, "COD_CARR"),
                                               Guardado(p, "ANO_EGRE")})};
    };
    UnaVez(e);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 24 "_BAJA.txt"
// Dependants who leave in the period (FEC_BAJA between the period's dates), each once per
// file however many contracts the worker has:
//   1-2 worker's document      IdentificacionTrabajador
//   3   dependant's document   TipoDocumentoSunat(TIP_IDEN) fitted to 2 with "0"
//   4   its number             COD_FAMI, as stored
//   5   issuing country        IND_PAIS (Tabla 26) of PAI_EXPE; empty when null
//   6   birth date             FEC_NACI
//   7-8 surnames               SepararApellido(APE_FAMI, 1 and 2)
//   9   given names            NOM_FAMI, as stored
//   10  relationship (Tabla 19) C 02, O 03, R 04, H 05, or 06 above 18 whole years on the
//                              day of the run (as in the dependants' entry file)
//   11  leaving date           FEC_BAJA
//   12  leaving reason         MOT_BAJA (Tabla 20), as stored; required
QString Vinculo(SDataSet& f)
{
    const QString tipo = Texto(f, "TIP_RELA");
    if (tipo == QLatin1String("C"))
        return QStringLiteral("02");
    if (tipo == QLatin1String("O"))
        return QStringLiteral("03");
    if (tipo == QLatin1String("R"))
        return QStringLiteral("04");
    if (tipo == QLatin1String("H")) {
        TField* naci = Campo(f, "FEC_NACI");
        if (naci->IsNull())
            Falla(QStringLiteral("Falta la fecha de nacimiento del hijo %1 (FEC_NACI)").arg(Texto(f, "COD_FAMI")));
        const QDate nacimiento = vx::ToQDate(naci->AsDateTime());
        const QDate hoy = vx::ToQDate(vx::Now());
        int anos = hoy.year() - nacimiento.year();
        if (hoy < nacimiento.addYears(anos))
            --anos;
        return anos > 18 ? QStringLiteral("06") : QStringLiteral("05");
    }
    Falla(QStringLiteral("El vínculo familiar \"%1\" del derechohabiente %2 no tiene código SUNAT (TIP_RELA)")
              .arg(tipo, Texto(f, "COD_FAMI")));
}

QString LineaBaja(TDtmMgSunat& s, SDataSet& f)
{
    TField* tipo = Campo(f, "TIP_IDEN");
    QString pais;
    TField* expide = Campo(f, "PAI_EXPE");
    if (!expide->IsNull()) {
        if (!s.SClntGnPaise->Locate(QStringLiteral("COD_PAIS"), expide->Value()) || Vacio(*s.SClntGnPaise, "IND_PAIS"))
            Falla(QStringLiteral("El país emisor %1 del documento del derechohabiente no tiene código SUNAT (IND_PAIS)")
                      .arg(expide->AsString()));
        pais = TDtmMgSunat::AjustarSunat(3, Texto(*s.SClntGnPaise, "IND_PAIS"), QLatin1Char('0'));
    }
    const QString motivo = Guardado(f, "MOT_BAJA");
    if (motivo.isEmpty())
        Falla(QStringLiteral("Falta el motivo de baja del derechohabiente %1 (MOT_BAJA)").arg(Texto(f, "COD_FAMI")));
    const QString apellidos = Guardado(f, "APE_FAMI");
    return Identificacion(s) +
           Linea({TDtmMgSunat::AjustarSunat(2, tipo->IsNull() ? QString() : s.TipoDocumentoSunat(tipo->AsString()), QLatin1Char('0')),
                  Guardado(f, "COD_FAMI"), pais, Fecha(f, "FEC_NACI"), SepararApellido(apellidos, 1),
                  SepararApellido(apellidos, 2), Guardado(f, "NOM_FAMI"), Vinculo(f), Fecha(f, "FEC_BAJA"), motivo});
}

void Estructura24(TDtmMgSunat& s)
{
    SClientDataSet familia;
    familia.setObjectName(QStringLiteral("SClntBiFamil"));
    familia.ProviderName = QStringLiteral("SPrvdrBiFamil");
    familia.RemoteServer = s.SClntNmPesun->RemoteServer;
    familia.Params->Clear();
    familia.Params->CreateParam(ftSmallint, QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(short(s.CodigoEmpresa()));
    familia.Open();
    QSet<QString> declarados;

    TEstructuraSunat e;
    e.Numero = 24;
    e.Registro = 13;
    e.Familia = TFamiliaSunat::Dependientes;
    e.Extension = QStringLiteral("_BAJA.TXT");
    e.Filtro = QStringLiteral("COD_EMPL > 0");
    e.Lineas = [&s, &familia, &declarados] {
        QStringList lineas;
        QStringList claves;
        const QVariant empleado = Campo(s.Empleados(), "cod_empl")->Value();
        // The dependants come ordered by worker: from the worker's first one while it lasts.
        if (!familia.Locate(QStringLiteral("COD_EMPL"), empleado))
            return lineas;
        const double codigo = empleado.toDouble();
        for (; !familia.Eof() && double(Campo(familia, "COD_EMPL")->AsFloat()) == codigo; familia.Next()) {
            TField* baja = Campo(familia, "FEC_BAJA");
            if (baja->IsNull() || baja->AsDateTime() < s.FechaInicial() || baja->AsDateTime() > s.FechaFinal())
                continue;
            const QString clave = QString::number(codigo, 'f', 0) + kSep + Texto(familia, "COD_FAMI");
            if (declarados.contains(clave))
                continue;
            lineas << LineaBaja(s, familia);
            claves << clave;
        }
        for (const QString& c : std::as_const(claves))
            declarados.insert(c);
        return lineas;
    };
    s.EjecutarEstructura(e);
}

} // namespace

void AgregarEstructurasRegistro(TTablaRutinas& tabla)
{
    tabla.insert(1, Estructura1);
    tabla.insert(2, Estructura2);
    tabla.insert(3, Estructura3);
    tabla.insert(6, Estructura6);
    tabla.insert(9, Estructura9);
    tabla.insert(10, Estructura10);
    tabla.insert(11, Estructura11);
    tabla.insert(17, Estructura17);
    tabla.insert(23, Estructura23);
    tabla.insert(24, Estructura24);
    tabla.insert(29, Estructura29);
}
