// T-REGISTRO structures of the worker: 4 ".ide" (identification), 5 ".tra" (labour data),
// 13 the dependants file "RD_..._ddmmyyyy_ALTA.TXT" and 30 ".cta" (pay account). Each takes
// the workers who joined in the period (the dependants file also the dependants entered in it).
//
// A person is declared once per file: a worker with several selected contracts that joined
// in the period gets the line of the first of them.
//
// Fields take SUNAT's published form: texts trimmed and cut at their width, codes at their
// table's width, amounts with a units digit. A value that form cannot hold (a stored text
// with a line break or a "|", a code wider than its table, a country without its SUNAT code)
// keeps the worker out with a message naming the column; every line is also checked against
// the field count of its structure.
#include "sunat/UEstructurasSunat.h"
#include "sunat/DMgSunat_Cuenta.h"

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "data/SClientDataSet.h"
#include "runtime/VxError.h"
#include "library/UGnLibre_Utilidades.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <cmath>

namespace {

constexpr int kCamposIde = 41;
constexpr int kCamposTra = 23;
constexpr int kCamposDependientes = 46;
constexpr int kCamposCta = 5;

// The column's text without the blanks around it ("" when null); a text that would break
// the line is the worker's error.
QString Guardado(SDataSet& ds, const char* campo)
{
    return TDtmMgSunat::TextoCampo(ds, campo);
}

bool Nulo(SDataSet& ds, const char* campo)
{
    return ds.FieldByName(QString::fromLatin1(campo))->IsNull();
}

// Written at its own length: the nominal width documents the SUNAT field, it is not applied.
QString Tal(qint16 ancho, const QString& texto)
{
    return TDtmMgSunat::TextoSinAjuste(ancho, texto, QLatin1Char('D'), QLatin1Char(' '), QLatin1Char('D'));
}

QString SinAjuste(qint16 ancho, SDataSet& ds, const char* campo)
{
    return Tal(ancho, Guardado(ds, campo));
}

// A code column at its table's width.
QString Codigo(SDataSet& ds, const char* campo, int ancho)
{
    return TDtmMgSunat::CodigoSunat(Guardado(ds, campo), ancho, QString::fromLatin1(campo));
}

// SUNAT's yes/no: "1" only for a stored "S".
QString SiNo(SDataSet& ds, const char* campo)
{
    return Guardado(ds, campo) == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("0");
}

qint64 CodigoEmpleado(TDtmMgSunat& s)
{
    return std::llround(double(s.Empleados().FieldByName(QStringLiteral("cod_empl"))->AsFloat()));
}

// Fields 1-2 of every line: the worker's document type and number, with their separators.
QString Identificacion(TDtmMgSunat& s)
{
    return s.IdentificacionTrabajador();
}

// Fields 1-3 of the T-REGISTRO lines: the identification and the issuing country.
QString Persona(TDtmMgSunat& s)
{
    return Identificacion(s) + s.PaisEmisorDocumento();
}

// The line: the leading text (with its separators) and the fields, each followed by "|".
QString Linea(const QString& inicio, const QStringList& campos, int esperados)
{
    const QString linea = inicio + campos.join(QLatin1Char('|')) + QLatin1Char('|');
    const qsizetype n = linea.count(QLatin1Char('|'));
    if (n != esperados || linea.contains(QLatin1Char('\n')) || linea.contains(QLatin1Char('\r')))
        throw vx::EVxError(QStringLiteral("La línea del trabajador tiene %1 campos y la estructura %2.")
                               .arg(n)
                               .arg(esperados));
    return linea;
}

TEstructuraSunat TRegistro(int numero, const char* extension, const char* filtro)
{
    TEstructuraSunat e;
    e.Numero = numero;
    e.Registro = numero;
    e.Familia = TFamiliaSunat::TRegistro;
    e.Extension = QString::fromLatin1(extension);
    e.Filtro = QString::fromLatin1(filtro);
    return e;
}

// A source of the structure on the run's connection, for the company.
void AbrirFuente(TDtmMgSunat& s, SClientDataSet& ds, const char* nombre, const char* proveedor)
{
    ds.setObjectName(QString::fromLatin1(nombre));
    ds.Close();
    ds.ProviderName = QString::fromLatin1(proveedor);
    ds.RemoteServer = s.SClntNmPesun->RemoteServer;
    ds.Params->Clear();
    ds.Params->CreateParam(ftSmallint, QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(short(s.CodigoEmpresa()));
    ds.Open();
}

// The thirteen address columns of one address (suffix "1" or "2") and their nominal widths.
struct TColumnaDireccion
{
    const char* prefijo;
    qint16 ancho;
};
constexpr TColumnaDireccion kDireccion[] = {
    {"TIV_DIR", 2}, {"NBV_DIR", 20}, {"NUV_DIR", 4}, {"DTO_DIR", 4}, {"INT_DIR", 4},
    {"MAN_DIR", 4}, {"LOT_DIR", 4},  {"KIL_DIR", 4}, {"BLK_DIR", 4}, {"ETA_DIR", 4},
    {"TIZ_DIR", 2}, {"NBZ_DIR", 20}, {"REF_DIR", 40},
};

void Direccion(SDataSet& ds, char sufijo, QStringList& campos)
{
    for (const TColumnaDireccion& c : kDireccion) {
        const QByteArray campo = QByteArray(c.prefijo) + sufijo;
        campos << TDtmMgSunat::TextoSunat(Guardado(ds, campo.constData()), c.ancho);
    }
}

// The location code (department, province, district) of one address.
QByteArray Ubigeo(const char* columna, char sufijo)
{
    return QByteArray(columna) + sufijo;
}

// Tabla 28: department, province and district, two digits each (six in all); empty when
// any part is missing. A part of more than two digits is the worker's error.
QString UbigeoRelleno(SDataSet& ds, char sufijo)
{
    QString codigo;
    for (const char* parte : {"DTO_DSU", "MPI_DSU", "LOC_DSU"}) {
        const QByteArray campo = Ubigeo(parte, sufijo);
        if (Nulo(ds, campo.constData()))
            return QString();
        codigo += TDtmMgSunat::CodigoSunat(Guardado(ds, campo.constData()), 2, QString::fromLatin1(campo));
    }
    return codigo;
}

// The mobile number of the identification file: 9 digits beginning with 9, else nothing.
QString Movil(SDataSet& ds, const char* campo)
{
    const QString numero = Guardado(ds, campo).trimmed();
    if (numero.size() != 9 || !numero.startsWith(QLatin1Char('9')))
        return QString();
    for (const QChar c : numero)
        if (!c.isDigit())
            return QString();
    return numero;
}

// Nationality (Tabla 4): the SUNAT code (NAC_SUNA) of the country, which is the country of
// birth when it is Peru's (6), else PAI_EXTR; empty without a country. A country without
// its code is the worker's error.
QString Nacionalidad(TDtmMgSunat& s, SDataSet& t)
{
    TField* naci = t.FieldByName(QStringLiteral("PAI_NACI"));
    TField* extr = t.FieldByName(QStringLiteral("PAI_EXTR"));
    TField* pais = !naci->IsNull() && naci->AsInteger() == 6 ? naci : extr;
    if (pais->IsNull())
        return QString();
    SClientDataSet& paises = *s.SClntGnPaise;
    const bool hallado = paises.Active() && paises.Locate(QStringLiteral("COD_PAIS"), pais->Value());
    const QString codigo = hallado ? Guardado(paises, "NAC_SUNA").trimmed() : QString();
    if (codigo.size() != 4)
        throw vx::EVxError(QStringLiteral("El país %1 de la nacionalidad no tiene código de nacionalidad del SUNAT "
                                          "(NAC_SUNA).")
                               .arg(pais->AsString()));
    return TDtmMgSunat::CodigoSunat(codigo, 4, QStringLiteral("NAC_SUNA"));
}

// The dependant's issuing country (Tabla 26): IND_PAIS of PAI_EXPE; empty when null.
QString PaisDerechohabiente(TDtmMgSunat& s, SDataSet& f)
{
    TField* expide = f.FieldByName(QStringLiteral("PAI_EXPE"));
    if (expide->IsNull())
        return QString();
    SClientDataSet& paises = *s.SClntGnPaise;
    const QString codigo = paises.Active() && paises.Locate(QStringLiteral("COD_PAIS"), expide->Value())
                               ? Guardado(paises, "IND_PAIS").trimmed()
                               : QString();
    if (codigo.isEmpty())
        throw vx::EVxError(QStringLiteral("El país emisor %1 del documento del derechohabiente no tiene código SUNAT "
                                          "(IND_PAIS)")
                               .arg(expide->AsString()));
    return TDtmMgSunat::CodigoSunat(codigo, 3, QStringLiteral("IND_PAIS"));
}

// ---------------------------------------------------------------- 4 ".ide"
// Workers who joined in the period (IngresoEnPeriodo), one line each:
//   1-2 IdentificacionTrabajador | 3 PaisEmisorDocumento
//   | 4 FEC_NACI dd/mm/yyyy | 5-6 SepararApellido(ape_empl, 1 and 2) | 7 nom_empl trimmed
//   | 8 SEX_EMPL: "M" 1, "F" 2, else empty | 9 nationality: NAC_SUNA (Tabla 4) of PAI_NACI
//   when it is 6, else of PAI_EXTR (empty when null) | 10 empty (LDN, not in force)
//   | 11 TEL_RESI when a mobile number (9 digits, first 9), else empty | 12 BOX_MAIL
//   (texts trimmed and cut at SUNAT's widths)
//   | 13-25 first address of the worker parameters (TIV_DIR1 .. REF_DIR1)
//   | 26 DTO_DSU1, MPI_DSU1, LOC_DSU1 two digits each | 27-39, 40 the same with suffix 2
//   | 41 DIR_RSUN |
void Estructura04(TDtmMgSunat& s)
{
    TEstructuraSunat e = TRegistro(4, ".ide", "COD_EMPL > 0 ");
    QSet<qint64> declarados;
    e.Lineas = [&s, &declarados] {
        if (!s.IngresoEnPeriodo() || declarados.contains(CodigoEmpleado(s)))
            return QStringList();
        SClientDataSet& t = s.Empleados();
        SClientDataSet& p = s.ParametrosTrabajador();
        const QString inicio = Persona(s);
        QStringList campos;
        campos << s.FormatearFechaSunat(t.FieldByName(QStringLiteral("FEC_NACI"))->AsDateTime());
        const QString apellidos = Guardado(t, "ape_empl");
        campos << TDtmMgSunat::TextoSunat(TDtmMgEngine::SepararApellido(apellidos, 1), 40);
        campos << TDtmMgSunat::TextoSunat(TDtmMgEngine::SepararApellido(apellidos, 2), 40);
        campos << TDtmMgSunat::TextoSunat(Guardado(t, "nom_empl"), 40);
        const QString sexo = Guardado(t, "SEX_EMPL").left(1);
        campos << (sexo == QLatin1String("M") ? QStringLiteral("1")
                   : sexo == QLatin1String("F") ? QStringLiteral("2")
                                                : QString());
        campos << Nacionalidad(s, t);
        campos << QString();
        campos << Movil(t, "TEL_RESI");
        campos << TDtmMgSunat::TextoSunat(Guardado(t, "BOX_MAIL"), 50);
        Direccion(p, '1', campos);
        campos << UbigeoRelleno(p, '1');
        Direccion(p, '2', campos);
        campos << UbigeoRelleno(p, '2');
        campos << Guardado(p, "DIR_RSUN");
        const QString linea = Linea(inicio, campos, kCamposIde);
        declarados.insert(CodigoEmpleado(s));
        return QStringList{linea};
    };
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 5 ".tra"
// Workers who joined in the period, one line each (p: worker parameters, t: the contract):
//   1-3 as ".ide" | 4 REG_LABO | 5 NIV_EDUC | 6 OCU_PACI (codes zero-filled to their
//   table's width, empty when absent) | 7 IND_DISC yes/no | 8 NUM_CUSS | 9 SCT_PENS: 0 when
//   null or "N", else 1 | 10 TIP_CONT | 11-14 REG_ALTE, JOR_MAXI, HOR_NOCT, SIN_DICA yes/no
//   | 15 PER_REMU | 16 SUE_BASI "0.00" (0 when null) | 17 ind_acti: A and R 1, I 0, else
//   EPS_SITU (0 or 1) | 18 QUI_EXON yes/no | 19 SIT_ESPT | 20 TIP_PAGO | 21 CAT_OCEM
//   | 22 CON_DOTR | 23 RUC_TIPO (11 digits or empty) |
// A field SUNAT leaves out for the worker's type (TIP_TRAB) is empty: 4, 10, 14, 15 and 20
// for 23, 66, 71, 73; 5 also for 77; 6 for 23, 66, 71; 7 for 66; 9 for 88, 98; 21 (the
// category the type already says) for 19-21, 23, 66, 71, 88-91, 98.
void Estructura05(TDtmMgSunat& s)
{
    TEstructuraSunat e = TRegistro(5, ".tra", "COD_EMPL > 0 ");
    QSet<qint64> declarados;
    e.Lineas = [&s, &declarados] {
        if (!s.IngresoEnPeriodo() || declarados.contains(CodigoEmpleado(s)))
            return QStringList();
        SClientDataSet& t = s.Empleados();
        SClientDataSet& p = s.ParametrosTrabajador();
        const QString inicio = Persona(s);
        QStringList campos;
        campos << Codigo(p, "REG_LABO", 2);
        campos << Codigo(p, "NIV_EDUC", 2);
        campos << Codigo(p, "OCU_PACI", 6);
        campos << SiNo(t, "IND_DISC");
        campos << SinAjuste(12, p, "NUM_CUSS");
        const QString sctr = Guardado(p, "SCT_PENS");
        campos << TDtmMgSunat::AjustarSunat(1, Nulo(p, "SCT_PENS") || sctr == QLatin1String("N") ? QStringLiteral("0")
                                                                                : QStringLiteral("1"),
                          QLatin1Char(' '));
        campos << Codigo(p, "TIP_CONT", 2);
        campos << SiNo(p, "REG_ALTE") << SiNo(p, "JOR_MAXI") << SiNo(p, "HOR_NOCT") << SiNo(p, "SIN_DICA");
        campos << Guardado(p, "PER_REMU");
        TField* sueldo = t.FieldByName(QStringLiteral("SUE_BASI"));
        const double basico = sueldo->IsNull() ? 0.0 : double(sueldo->AsFloat());
        TDtmMgSunat::MontoSunat(basico, 7, QStringLiteral("SUE_BASI"), 0);
        campos << TDtmMgSunat::FormatearMontoSunat(basico);
        // SUNAT's validator takes 0 (baja) or 1 (activo) here; a contract paid to another
        // person ("R") is still an active link.
        const QString estado = Guardado(t, "ind_acti");
        if (estado == QLatin1String("A") || estado == QLatin1String("R"))
            campos << QStringLiteral("1");
        else if (estado == QLatin1String("I"))
            campos << QStringLiteral("0");
        else {
            const QString situacion = Guardado(p, "EPS_SITU").trimmed();
            if (situacion != QLatin1String("0") && situacion != QLatin1String("1"))
                throw vx::EVxError(QStringLiteral("La situación \"%1\" del trabajador (EPS_SITU) no es 0 ni 1.")
                                       .arg(situacion));
            campos << situacion;
        }
        campos << SiNo(p, "QUI_EXON");
        campos << Codigo(p, "SIT_ESPT", 1);
        campos << Codigo(p, "TIP_PAGO", 1);
        campos << Codigo(p, "CAT_OCEM", 2);
        campos << Codigo(p, "CON_DOTR", 1);
        const QString ruc = Guardado(p, "RUC_TIPO").trimmed();
        if (!ruc.isEmpty() && ruc.size() != 11)
            throw vx::EVxError(QStringLiteral("El RUC \"%1\" (RUC_TIPO) no tiene 11 dígitos.").arg(ruc));
        campos << ruc;
        // What SUNAT's structure leaves out for the worker's type goes empty.
        static const QList<QPair<QList<int>, QList<int>>> kNoVan = {
            {{4, 10, 14, 15, 20}, {23, 66, 71, 73}}, {{5}, {23, 66, 71, 73, 77}}, {{6}, {23, 66, 71}}, {{7}, {66}},
            {{9}, {88, 98}},                         {{21}, {19, 20, 21, 23, 66, 71, 88, 89, 90, 91, 98}}};
        const int tipo = Nulo(p, "TIP_TRAB") ? -1 : p.FieldByName(QStringLiteral("TIP_TRAB"))->AsInteger();
        for (const auto& [numeros, tipos] : kNoVan)
            if (tipos.contains(tipo))
                for (int n : numeros)
                    campos[n - 4].clear();
        const QString linea = Linea(inicio, campos, kCamposTra);
        declarados.insert(CodigoEmpleado(s));
        return QStringList{linea};
    };
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 13 dependants
// The relationship code of a dependant; a child is "06" above 18 completed years on the day
// of the run, "05" otherwise (also without a birth date).
QString Vinculo(SDataSet& f)
{
    if (Nulo(f, "TIP_RELA"))
        return QString();
    const QString rela = Guardado(f, "TIP_RELA");
    if (rela == QLatin1String("C"))
        return QStringLiteral("02");
    if (rela == QLatin1String("O"))
        return QStringLiteral("03");
    if (rela == QLatin1String("R"))
        return QStringLiteral("04");
    if (rela != QLatin1String("H"))
        return QString();
    if (Nulo(f, "FEC_NACI"))
        return QStringLiteral("05");
    const QDate naci = vx::ToQDate(f.FieldByName(QStringLiteral("FEC_NACI"))->AsDateTime());
    const QDate hoy = vx::ToQDate(vx::Now());
    int anios = hoy.year() - naci.year();
    if (hoy.month() < naci.month() || (hoy.month() == naci.month() && hoy.day() < naci.day()))
        --anios;
    return anios > 18 ? QStringLiteral("06") : QStringLiteral("05");
}

// One line per dependant of the worker's first selected contract (a person is declared once
// per file), every dependant when that contract joined in the period, else those entered
// (FEC_INDR) in it. f: BI_FAMIL, d: the dependant's SUNAT parameters, t: the worker.
//   1-2 IdentificacionTrabajador | 3 TipoDocumentoSunat(TIP_IDEN) two digits | 4 COD_FAMI
//   | 5 IND_PAIS (Tabla 26) of PAI_EXPE | 6 FEC_NACI dd/mm/yyyy | 7-8 SepararApellido(APE_FAMI,
//   1 and 2) | 9 NOM_FAMI | 10 SEX_FAMI: "M" 1, else 2, null " " | 11 TIP_RELA: C 02, O 03,
//   R 04, H 05 or 06 (06 only with DOC_ACRE 04: a child of age without it is not declared and
//   is listed as left out; so is a partner, 03, without DOC_ACRE 08, 09 or 11) | 12 DOC_ACRE two digits (Tabla 27) | 13 NRO_DOVI
//   | 14 for "R": FEC_NACI mmyyyy
//   | 15-27 first address (TIV_DIR1 .. REF_DIR1 of d) | 28 DTO_DSU1, MPI_DSU1, LOC_DSU1 two
//   digits each (Tabla 28)
//   | 29-41, 42 the same with suffix 2 | 43 DIR_RSUN | 44 COD_LADI | 45 TEL_RESI of t
//   | 46 BOX_MAIL of t |
// A dependant without SUNAT parameters ends the worker's dependants: the earlier ones stay.
void Estructura13(TDtmMgSunat& s)
{
    SClientDataSet familia;
    SClientDataSet parametros;
    AbrirFuente(s, familia, "SClntBiFamil", "SPrvdrBiFamil");
    AbrirFuente(s, parametros, "SClntNmDdsuf", "SPrvdrNmDdsuf");

    TEstructuraSunat e;
    e.Numero = 13;
    e.Registro = 13;
    e.Familia = TFamiliaSunat::Dependientes;
    e.Extension = QStringLiteral("_ALTA.TXT");
    e.Filtro = QStringLiteral("COD_EMPL > 0 ");

    const QHash<qint64, QStringList> contratos = s.ContratosPorTrabajador(e.Filtro);

    e.Lineas = [&s, &familia, &parametros, &contratos] {
        SClientDataSet& t = s.Empleados();
        const qint64 codigo = CodigoEmpleado(s);
        if (contratos.value(codigo).value(0) != t.FieldByName(QStringLiteral("nro_cont"))->AsString())
            return QStringList();
        const bool ingreso = s.IngresoEnPeriodo();
        const QString inicio = Identificacion(s);
        const QString telefono = SinAjuste(10, t, "TEL_RESI");
        const QString correo = SinAjuste(50, t, "BOX_MAIL");
        QStringList lineas;
        familia.SetFilter(QStringLiteral("COD_EMPL = %1 ").arg(codigo));
        familia.SetFiltered(true);
        for (familia.First(); !familia.Eof(); familia.Next()) {
            TField* registro = familia.FieldByName(QStringLiteral("FEC_INDR"));
            const bool registrado = !registro->IsNull() && s.FechaInicial() <= registro->AsDateTime() &&
                                    registro->AsDateTime() <= s.FechaFinal();
            if (!ingreso && !registrado)
                continue;
            QStringList campos;
            const QString fami = Guardado(familia, "COD_FAMI");
            const QString vinculo = Vinculo(familia);
            const QString acredita = Codigo(familia, "DOC_ACRE", 2);
            // A child of age is declared only with the document of a permanent incapacity.
            if (vinculo == QLatin1String("06") && acredita != QLatin1String("04")) {
                s.AnotarNoIncluido(QStringLiteral("El hijo %1, mayor de 18 años, no se declara: no tiene el documento "
                                                  "de incapacidad permanente (DOC_ACRE 04).")
                                       .arg(fami));
                continue;
            }
            // A partner's bond is proven only by the documents 08, 09 or 11 of Tabla 27.
            if (vinculo == QLatin1String("03") && acredita != QLatin1String("08") && acredita != QLatin1String("09") &&
                acredita != QLatin1String("11")) {
                s.AnotarNoIncluido(QStringLiteral("La concubina(o) %1 no se declara: el documento que acredita el "
                                                  "vínculo (DOC_ACRE) debe ser 08, 09 u 11.")
                                       .arg(fami));
                continue;
            }
            const QString tipoDocumento = Nulo(familia, "TIP_IDEN") ? QString() : s.TipoDocumentoSunat(Guardado(familia, "TIP_IDEN"));
            if (tipoDocumento.isEmpty())
                throw vx::EVxError(QStringLiteral("El derechohabiente %1 no tiene un tipo de documento con código "
                                                  "SUNAT (TIP_IDEN).")
                                       .arg(fami));
            campos << TDtmMgSunat::CodigoSunat(tipoDocumento, 2, QStringLiteral("TIP_IDEN"));
            campos << TDtmMgSunat::TextoSunat(fami, 15);
            campos << PaisDerechohabiente(s, familia);
            TField* naci = familia.FieldByName(QStringLiteral("FEC_NACI"));
            campos << s.FormatearFechaSunat(naci->AsDateTime());
            const QString apellidos = Guardado(familia, "APE_FAMI");
            campos << TDtmMgSunat::TextoSunat(TDtmMgEngine::SepararApellido(apellidos, 1), 40);
            campos << TDtmMgSunat::TextoSunat(TDtmMgEngine::SepararApellido(apellidos, 2), 40);
            campos << TDtmMgSunat::TextoSunat(Guardado(familia, "NOM_FAMI"), 40);
            campos << (Nulo(familia, "SEX_FAMI")                           ? QString()
                       : Guardado(familia, "SEX_FAMI") == QLatin1String("M") ? QStringLiteral("1")
                                                                              : QStringLiteral("2"));
            campos << vinculo;
            campos << acredita;
            campos << TDtmMgSunat::TextoSunat(Guardado(familia, "NRO_DOVI"), 20);
            campos << (vinculo == QLatin1String("04") && !naci->IsNull()
                           ? vx::ToQDate(naci->AsDateTime()).toString(QStringLiteral("MMyyyy"))
                           : QString());
            if (!parametros.Locate(QStringLiteral("COD_EMPL;COD_FAMI"), QVariantList{double(codigo), fami})) {
                const QString mensaje = QStringLiteral("Derecho Habiente NO existe en Parametros SUNAT");
                if (lineas.isEmpty())
                    throw vx::EVxError(mensaje);
                // The dependants already built stay in the file; the frame only keeps a
                // worker out entirely, so this failure is logged here as it would log it.
                s.AnotarError(QString::number(codigo), TDtmMgSunat::PrefijoError(13) + mensaje);
                s.Progreso().UltimoError(mensaje);
                break;
            }
            Direccion(parametros, '1', campos);
            campos << UbigeoRelleno(parametros, '1');
            Direccion(parametros, '2', campos);
            campos << UbigeoRelleno(parametros, '2');
            campos << Guardado(parametros, "DIR_RSUN");
            campos << SinAjuste(2, familia, "COD_LADI");
            campos << telefono << correo;
            lineas << Linea(inicio, campos, kCamposDependientes);
        }
        return lineas;
    };
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 30 ".cta"
// Workers who joined in the period and are paid by deposit (TIP_PAGO 2), one line each:
//   1-3 as ".ide" | 4 COD_SUC1 of the bank (SClntBancos by COD_ENTI, COD_SUCU of the
//   worker's "BAN" account of SClntNmCuent), three digits (Tabla 36) | 5 NRO_CUEN of that
//   account, 6 to 20 digits, of a length the bank uses or a sound CCI | ; without the account or the bank's code the worker is an
//   error, never a line with empty fields.
void Estructura30(TDtmMgSunat& s)
{
    SClientDataSet cuentas;
    SClientDataSet bancos;
    AbrirFuente(s, cuentas, "SClntNmCuent", "SPrvdrNmCuent");
    AbrirFuente(s, bancos, "SClntBancos", "SPrvdrBancos");

    // The workers' filter goes back to the selection's own, also when the structure fails.
    struct TRestaurarFiltro
    {
        SClientDataSet& t;
        ~TRestaurarFiltro()
        {
            try {
                t.SetFilter(QStringLiteral("cod_empl > 0"));
            } catch (const std::exception&) {
            }
        }
    } restaurar{s.Empleados()};

    TEstructuraSunat e = TRegistro(30, ".cta", "COD_EMPL > 0");
    QSet<qint64> declarados;
    e.Lineas = [&s, &cuentas, &bancos, &declarados] {
        if (!s.IngresoEnPeriodo() || declarados.contains(CodigoEmpleado(s)))
            return QStringList();
        // Only pay deposited into an account (Tabla 16 code 2) has an account to declare.
        if (Guardado(s.ParametrosTrabajador(), "TIP_PAGO").trimmed() != QLatin1String("2"))
            return QStringList();
        SClientDataSet& t = s.Empleados();
        const QString inicio = Persona(s);
        if (!cuentas.Locate(QStringLiteral("COD_EMPL;NRO_CONT;TIP_ENTI"),
                            QVariantList{double(CodigoEmpleado(s)), t.FieldByName(QStringLiteral("nro_cont"))->AsString(),
                                         QStringLiteral("BAN")}))
            throw vx::EVxError(QStringLiteral("El pago es por depósito en cuenta (TIP_PAGO 2) y el trabajador no tiene "
                                              "cuenta bancaria (BAN)."));
        if (!bancos.Locate(QStringLiteral("COD_ENTI;COD_SUCU"),
                           QVariantList{cuentas.FieldByName(QStringLiteral("COD_ENTI"))->Value(),
                                        cuentas.FieldByName(QStringLiteral("COD_SUCU"))->Value()}) ||
            Guardado(bancos, "COD_SUC1").trimmed().isEmpty())
            throw vx::EVxError(QStringLiteral("El banco de la cuenta del trabajador no tiene código SUNAT de la "
                                              "Tabla 36 (COD_SUC1)."));
        const QString banco = TDtmMgSunat::CodigoSunat(Guardado(bancos, "COD_SUC1"), 3, QStringLiteral("COD_SUC1"));
        const QString numero = Guardado(cuentas, "NRO_CUEN").trimmed();
        bool digitos = numero.size() >= 6 && numero.size() <= 20;
        for (const QChar c : numero)
            digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digitos)
            throw vx::EVxError(QStringLiteral("La cuenta \"%1\" (NRO_CUEN) no tiene de 6 a 20 dígitos.").arg(numero));
        // SUNAT refuses the whole load for an account its bank does not use or a broken CCI.
        const TRevisionCuentaSunat revision = RevisarCuentaSunat(banco, numero);
        if (revision.Falla != TFallaCuentaSunat::Ninguna)
            throw vx::EVxError(QStringLiteral("La cuenta \"%1\" (NRO_CUEN) no la toma SUNAT: %2.").arg(numero, revision.Motivo));
        const QString linea = Linea(inicio, {banco, numero}, kCamposCta);
        declarados.insert(CodigoEmpleado(s));
        return QStringList{linea};
    };
    s.EjecutarEstructura(e);
}

} // namespace

void AgregarEstructurasTrabajador(TTablaRutinas& tabla)
{
    tabla.insert(4, Estructura04);
    tabla.insert(5, Estructura05);
    tabla.insert(13, Estructura13);
    tabla.insert(30, Estructura30);
}
