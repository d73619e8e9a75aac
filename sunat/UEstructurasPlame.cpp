// PLAME per-worker structures 7 (".ps4"), 12 (".or5" / ".REG"), 14 (".jor"), 15 (".snl") and
// 20 (".4ta").
//
// Each routine opens its own sources once per structure and reaches the worker's rows by
// indexed Locate (the providers order their rows by COD_EMPL, NRO_CONT, so a worker's rows
// follow the located one). The lines are built in Lineas; what the history needs is kept
// there too, so Historia only writes what the line declared and a worker left out (no line)
// leaves no history either.
#include "sunat/UEstructurasSunat.h"

#include "engine/DMgEngin_Apellidos.h"
#include "data/SClientDataSet.h"
#include "runtime/VxFormat.h"
#include "library/UGnLibre_Utilidades.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kPlan = QStringLiteral("N");

QString Texto(SDataSet& ds, const char* campo)
{
    return ds.FieldByName(QString::fromLatin1(campo))->AsString();
}

// A stored text that goes into the file: one that would break the line is the worker's error.
QString Escrito(SDataSet& ds, const char* campo)
{
    return TDtmMgSunat::TextoCampo(ds, campo);
}

bool Nulo(SDataSet& ds, const char* campo)
{
    return ds.FieldByName(QString::fromLatin1(campo))->IsNull();
}

// A whole number read from a numeric column, as text ("20555012345", "21").
QString Entero(SDataSet& ds, const char* campo)
{
    TField* f = ds.FieldByName(QString::fromLatin1(campo));
    return f->IsNull() ? QString() : QString::number(std::llround(double(f->AsFloat())));
}

std::unique_ptr<SClientDataSet> Fuente(TDtmMgSunat& s, const char* nombre, const char* proveedor)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->setObjectName(QString::fromLatin1(nombre));
    ds->ProviderName = QString::fromLatin1(proveedor);
    ds->RemoteServer = s.SClntNmPesun->RemoteServer;
    return ds;
}

void AbrirEmpresa(SClientDataSet& ds, TDtmMgSunat& s)
{
    ds.Close();
    ds.Params->Clear();
    ds.Params->CreateParam(ftSmallint, QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(short(s.CodigoEmpresa()));
    ds.Open();
}

void AbrirPeriodo(SClientDataSet& ds, TDtmMgSunat& s)
{
    ds.Close();
    ds.Params->Clear();
    ds.Params->CreateParam(ftSmallint, QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(short(s.CodigoEmpresa()));
    ds.Params->CreateParam(ftDateTime, QStringLiteral("P_FEC_INIC"))->SetAsDateTime(s.FechaInicial());
    ds.Params->CreateParam(ftDateTime, QStringLiteral("P_FEC_FINA"))->SetAsDateTime(s.FechaFinal());
    ds.Open();
}

// The current worker's key, as the frame set it for the history.
QVariantList ClaveTrabajador(TDtmMgSunat& s)
{
    return {s.Historia.Empleado.CodEmpl, s.Historia.Empleado.NroCont};
}

// The dataset's row is still the current worker's (after a Locate and some Next).
bool DelTrabajador(SDataSet& ds, TDtmMgSunat& s)
{
    return !ds.Eof() && std::llround(double(ds.FieldByName(QStringLiteral("COD_EMPL"))->AsFloat())) ==
                            std::llround(s.Historia.Empleado.CodEmpl) &&
           Texto(ds, "NRO_CONT") == s.Historia.Empleado.NroCont;
}

TEstructuraSunat Plame(int numero, const char* extension, const char* filtro)
{
    TEstructuraSunat e;
    e.Numero = numero;
    e.Registro = numero;
    e.Familia = TFamiliaSunat::Plame;
    e.Extension = QString::fromLatin1(extension);
    e.Filtro = QString::fromLatin1(filtro);
    return e;
}

// A domiciled provider is identified by its RUC (document "06"), in ".ps4" (every line a
// provider) as in ".4ta" (worker type 98), so that both files name the same person.
QString IdentificacionPrestador(TDtmMgSunat& s, bool prestador)
{
    SClientDataSet& emp = s.Empleados();
    SClientDataSet& par = s.ParametrosTrabajador();
    const bool tipo98 = Entero(par, "TIP_TRAB") == QLatin1String("98");
    const bool domiciliado = Texto(par, "DOM_ICIL") == QLatin1String("S");
    if (!tipo98 && !(prestador && domiciliado))
        return s.IdentificacionTrabajador();
    const QString documento = domiciliado        ? QStringLiteral("06")
                              : Nulo(emp, "tip_docu") ? QString()
                                                      : s.TipoDocumentoSunat(Texto(emp, "tip_docu"));
    QString linea = TDtmMgSunat::AjustarSunat(2, documento, QLatin1Char('0')) + QLatin1Char('|');
    if (domiciliado) {
        const QString ruc = Escrito(par, "RUC_TIPO").trimmed();
        if (ruc.size() != 11 || !std::all_of(ruc.cbegin(), ruc.cend(), [](QChar c) { return c.isDigit(); }))
            throw vx::EVxError(QStringLiteral("El RUC \"%1\" del prestador (RUC_TIPO) no tiene 11 dígitos.").arg(ruc));
        return linea + ruc + QLatin1Char('|');
    }
    if (documento.isEmpty())
        throw vx::EVxError(QStringLiteral("El prestador no tiene un tipo de documento con código SUNAT (TIP_DOCU)."));
    TField* rel = emp.FindField(QStringLiteral("REL_EMPL"));
    const QString numero = rel && !rel->IsNull() ? Escrito(emp, "REL_EMPL").trimmed() : Entero(emp, "COD_EMPL");
    return linea + TDtmMgSunat::TextoSunat(numero, 15) + QLatin1Char('|');
}

// --- 7 ".ps4": service providers' identification -----------------------------------------------
// The provider as in ".4ta" (a domiciled one by its RUC, document "06"), once per person.
// Fields after the identification: first surname, second surname (SepararApellido of
// ape_empl) and nom_empl, each trimmed and cut at 40; the domicile code ("1" when the worker
// parameters' DOM_ICIL is "S", else "2"; history DOM_ILIA); CON_DOTR of the worker
// parameters (Tabla 25, one digit; empty when absent; history CON_DOTR).
void Estructura07(TDtmMgSunat& s)
{
    TEstructuraSunat e = Plame(7, ".ps4", "COD_EMPL > 0 AND TIP_CONT = 'F' AND TIP_CNFJ = 'L'");
    auto historia = std::make_shared<QVariantList>();
    // A provider is declared once, from its first contract; a later one's row of the period goes.
    auto contratos = std::make_shared<TPrimerContrato>(s, e.Filtro);
    auto otroContrato = std::make_shared<bool>(false);
    e.Lineas = [&s, historia, contratos, otroContrato] {
        historia->clear();
        *otroContrato = contratos->Declarado();
        if (*otroContrato)
            return QStringList();
        SClientDataSet& emp = s.Empleados();
        SClientDataSet& par = s.ParametrosTrabajador();
        const QString apellidos = Escrito(emp, "ape_empl");
        QString linea = IdentificacionPrestador(s, true);
        linea += TDtmMgSunat::TextoSunat(SepararApellido(apellidos, 1), 40) + QLatin1Char('|');
        linea += TDtmMgSunat::TextoSunat(SepararApellido(apellidos, 2), 40) + QLatin1Char('|');
        linea += TDtmMgSunat::TextoSunat(Escrito(emp, "nom_empl"), 40) + QLatin1Char('|');
        const QString domicilio = TDtmMgSunat::AjustarSunat(1, Texto(par, "DOM_ICIL") == QLatin1String("S") ? QStringLiteral("1")
                                                                                           : QStringLiteral("2"),
                                          QLatin1Char(' '));
        linea += domicilio + QLatin1Char('|');
        const QString convenio = TDtmMgSunat::CodigoSunat(Escrito(par, "CON_DOTR"), 1, QStringLiteral("CON_DOTR"));
        linea += convenio + QLatin1Char('|');
        *historia = {domicilio, convenio, 7, kPlan};
        contratos->Declarar();
        return QStringList{linea};
    };
    e.Historia = [&s, historia, otroContrato](bool activa) {
        if (activa && *otroContrato)
            s.Historia.BorrarNmHiass(7);
        if (!activa || historia->isEmpty())
            return;
        s.Historia.BorrarNmHiass(7);
        s.Historia.AgregarNmHiass({QStringLiteral("DOM_ILIA"), QStringLiteral("CON_DOTR"), QStringLiteral("TIP_REGI"),
                                   QStringLiteral("TIP_PLAN")},
                                  *historia);
    };
    s.EjecutarEstructura(e);
}

// --- 12 ".or5" / ".REG": income from other employers --------------------------------------------
// From SPrvdrNmEcsri of the period, the worker's first row: COD_TERC (the other employer's
// RUC, its 11 digits; history RUC_OTRO), IMP_CAUS with a units digit, at most 7 integer
// digits (history MON_OTRO, 0 when null). A worker without a row gets no line and no history.
void Estructura12(TDtmMgSunat& s)
{
    const bool regularizacion = s.Parametros.OpcionReporte12 == 1;
    TEstructuraSunat e = Plame(12, regularizacion ? ".REG" : ".or5", "COD_EMPL > 0 ");
    std::shared_ptr<SClientDataSet> ecsri = Fuente(s, "SClntNmEcsri", "SPrvdrNmEcsri");
    AbrirPeriodo(*ecsri, s);
    auto historia = std::make_shared<QVariantList>();
    e.Lineas = [&s, ecsri, historia] {
        historia->clear();
        if (!ecsri->Locate(QStringLiteral("COD_EMPL;NRO_CONT"), ClaveTrabajador(s)))
            return QStringList();
        const QString ruc = Entero(*ecsri, "COD_TERC");
        if (ruc.size() != 11 || ruc.startsWith(QLatin1Char('-')))
            throw vx::EVxError(QStringLiteral("El RUC \"%1\" del otro empleador (COD_TERC) no tiene 11 dígitos.").arg(ruc));
        const vx::extended monto = Nulo(*ecsri, "IMP_CAUS") ? 0 : ecsri->FieldByName(QStringLiteral("IMP_CAUS"))->AsFloat();
        QString linea = s.IdentificacionTrabajador();
        linea += ruc + QLatin1Char('|');
        linea += TDtmMgSunat::MontoSunat(monto, 7, QStringLiteral("IMP_CAUS"), 0) + QLatin1Char('|');
        *historia = {ruc, double(monto), 12, kPlan};
        return QStringList{linea};
    };
    e.Historia = [&s, historia](bool activa) {
        if (!activa || historia->isEmpty())
            return;
        s.Historia.BorrarNmHiass(12);
        s.Historia.AgregarNmHiass({QStringLiteral("RUC_OTRO"), QStringLiteral("MON_OTRO"), QStringLiteral("TIP_REGI"),
                                   QStringLiteral("TIP_PLAN")},
                                  *historia);
    };
    s.EjecutarEstructura(e);
}

// --- 14 ".jor": hours worked ----------------------------------------------------------------------
// From SPrvdrNmMahpe (hours and minutes summed per worker, contract and hour type over the
// period): ordinary "O" hours and minutes (history HOR_ORTR, MIN_ORTR), then overtime "S"
// (HOR_SOTR, MIN_SOTR); minutes past 59 are carried into the hours. No row: 0 and 0.
// One line per worker (SUNAT refuses a repeated person): at the first selected contract, the
// hours of all of them; the history row is that line's, under that contract, and the other
// contracts' rows of the period go.
void Estructura14(TDtmMgSunat& s)
{
    TEstructuraSunat e = Plame(14, ".jor", "COD_EMPL > 0 ");
    std::shared_ptr<SClientDataSet> mahpe = Fuente(s, "SClntNmMahpe", "SPrvdrNmMahpe");
    AbrirPeriodo(*mahpe, s);
    auto contratos = std::make_shared<TPrimerContrato>(s, e.Filtro);
    auto historia = std::make_shared<QVariantList>();
    auto otroContrato = std::make_shared<bool>(false);   // of a worker declared at its first one
    e.Lineas = [&s, mahpe, historia, contratos, otroContrato] {
        historia->clear();
        *otroContrato = !contratos->EsPrimero() && contratos->Declarado();
        if (!contratos->EsPrimero())
            return QStringList();
        QString linea = s.IdentificacionTrabajador();
        QVariantList valores;
        for (const QString& tipo : {QStringLiteral("O"), QStringLiteral("S")}) {
            int horas = 0;
            int minutos = 0;
            for (const QString& contrato : contratos->Contratos()) {
                if (mahpe->Locate(QStringLiteral("COD_EMPL;NRO_CONT;TIP_HORA"),
                                  QVariantList{s.Historia.Empleado.CodEmpl, contrato, tipo})) {
                    horas += mahpe->FieldByName(QStringLiteral("NUM_HORA"))->AsInteger();
                    minutos += mahpe->FieldByName(QStringLiteral("NUM_MINU"))->AsInteger();
                }
            }
            if (minutos > 59) {
                horas += minutos / 60;
                minutos %= 60;
            }
            // SUNAT takes 0 to 360 hours and 0 to 59 minutes: more is the worker's error.
            if (horas < 0 || horas > 360 || minutos < 0)
                throw vx::EVxError(QStringLiteral("Las horas %1 (%2) del periodo están fuera del rango del SUNAT "
                                                  "(0 a 360 horas, 0 a 59 minutos); no se recortan.")
                                       .arg(horas)
                                       .arg(tipo == QLatin1String("O") ? QStringLiteral("ordinarias")
                                                                        : QStringLiteral("en sobretiempo")));
            linea += QString::number(horas) + QLatin1Char('|') + QString::number(minutos) + QLatin1Char('|');
            valores << horas << minutos;
        }
        *historia = valores << 14 << kPlan;
        contratos->Declarar();
        return QStringList{linea};
    };
    e.Historia = [&s, historia, otroContrato](bool activa) {
        if (activa && *otroContrato)
            s.Historia.BorrarNmHiass(14);
        if (!activa || historia->isEmpty())
            return;
        s.Historia.BorrarNmHiass(14);
        s.Historia.AgregarNmHiass({QStringLiteral("HOR_ORTR"), QStringLiteral("MIN_ORTR"), QStringLiteral("HOR_SOTR"),
                                   QStringLiteral("MIN_SOTR"), QStringLiteral("TIP_REGI"), QStringLiteral("TIP_PLAN")},
                                  *historia);
    };
    s.EjecutarEstructura(e);
}

// --- 15 ".snl": suspensions of the labour relation ---------------------------------------------
// Lines from SPrvdrDiasSubsidiados: the SUNAT suspension type and the days of the period,
// each fitted to 2 with zeros. History whatever the switch: the worker's NM_DHSDN and NM_HIASS
// rows of 15 deleted and the summary row appended; with the switch on, one NM_DHSDN row per
// absence of SPrvdrNmAusen: TIP_SURL = HOM_PLAM of its absence type (SPrvdrNmMause),
// FEC_INIS/FEC_FINS = its dates, NUM_DISU = the days between them in the commercial calendar.
// No worker-parameters lookup; contracts of type "S" are skipped.
struct TSuspension
{
    QString Tipo;
    qint16 Dias = 0;
    QVariant Desde, Hasta;
};

void Estructura15(TDtmMgSunat& s)
{
    TEstructuraSunat e = Plame(15, ".snl", "COD_EMPL > 0 ");
    e.BuscarParametros = false;
    std::shared_ptr<SClientDataSet> dias = Fuente(s, "SClntDiasSubsidiados", "SPrvdrDiasSubsidiados");
    std::shared_ptr<SClientDataSet> ausencias = Fuente(s, "SClntNmAusen", "SPrvdrNmAusen");
    std::shared_ptr<SClientDataSet> tipos = Fuente(s, "SClntNmMause", "SPrvdrNmMause");
    AbrirPeriodo(*dias, s);
    AbrirPeriodo(*ausencias, s);
    AbrirEmpresa(*tipos, s);
    struct TEstado
    {
        bool Procesado = false;
        QList<TSuspension> Suspensiones;
    };
    auto estado = std::make_shared<TEstado>();
    e.Lineas = [&s, dias, ausencias, tipos, estado] {
        *estado = TEstado();
        if (Texto(s.Empleados(), "TIP_CONT") == QLatin1String("S"))
            return QStringList();
        if (ausencias->Locate(QStringLiteral("COD_EMPL;NRO_CONT"), ClaveTrabajador(s))) {
            for (; DelTrabajador(*ausencias, s); ausencias->Next()) {
                const QVariantList tipo{ausencias->FieldByName(QStringLiteral("COD_CONC"))->Value(),
                                        ausencias->FieldByName(QStringLiteral("COD_MAUS"))->Value()};
                if (!tipos->Locate(QStringLiteral("COD_CONC;COD_MAUS"), tipo))
                    throw vx::EVxError(QStringLiteral("El motivo de ausencia %1-%2 no existe")
                                           .arg(tipo.at(0).toString(), tipo.at(1).toString()));
                TSuspension su;
                su.Tipo = Entero(*tipos, "HOM_PLAM");
                TField* desde = ausencias->FieldByName(QStringLiteral("FEC_DESD"));
                TField* hasta = ausencias->FieldByName(QStringLiteral("FEC_HAST"));
                su.Desde = desde->Value();
                su.Hasta = hasta->IsNull() ? QVariant() : hasta->Value();
                // An open absence counts up to the end of the period.
                su.Dias = TGnLibreUtilidades::DiasEntre(desde->AsDateTime(),
                                                        hasta->IsNull() ? s.FechaFinal() : hasta->AsDateTime(),
                                                        QStringLiteral("C"));
                estado->Suspensiones.append(su);
            }
        }
        QStringList lineas;
        if (dias->Locate(QStringLiteral("COD_EMPL;NRO_CONT"), ClaveTrabajador(s))) {
            for (; DelTrabajador(*dias, s); dias->Next()) {
                // Days 0 to 31 of the period (two digits); more is the worker's error, never cut.
                const QString numero = Entero(*dias, "DIA_SUBS");
                if (numero.toInt() < 0 || numero.toInt() > 31)
                    throw vx::EVxError(QStringLiteral("Los %1 días de suspensión (DIA_SUBS) están fuera del rango del "
                                                      "SUNAT (0 a 31).")
                                           .arg(numero));
                lineas << s.IdentificacionTrabajador() +
                              TDtmMgSunat::CodigoSunat(Entero(*dias, "TIP_SURL"), 2, QStringLiteral("TIP_SURL")) +
                              QLatin1Char('|') + TDtmMgSunat::AjustarSunat(2, numero, QLatin1Char('0')) + QLatin1Char('|');
            }
        }
        estado->Procesado = true;
        return lineas;
    };
    e.Historia = [&s, estado](bool activa) {
        if (!estado->Procesado)
            return;
        s.Historia.BorrarNmDhsdn(15);
        s.Historia.BorrarNmHiass(15);
        s.Historia.AgregarNmHiassBase(15);
        if (!activa)
            return;
        for (const TSuspension& su : std::as_const(estado->Suspensiones))
            s.Historia.AgregarNmDhsdn({QStringLiteral("TIP_SURL"), QStringLiteral("NUM_DISU"), QStringLiteral("FEC_INIS"),
                                       QStringLiteral("FEC_FINS"), QStringLiteral("TIP_REGI"), QStringLiteral("TIP_PLAN")},
                                      {su.Tipo, int(su.Dias), su.Desde, su.Hasta, 15, kPlan});
    };
    s.EjecutarEstructura(e);
}

// --- 20 ".4ta": fourth-category receipts ---------------------------------------------------------
// From SPrvdrNmMappe, the worker's first receipt. A worker type 98 is identified by RUC
// (document "06" and RUC_TIPO to 11) when domiciled, else by its document and REL_EMPL (or
// COD_EMPL) to 15; any other type by IdentificacionTrabajador. Then TIP_COMP, SER_COMP and
// NUM_COMP at SUNAT's widths 1, 4 and 8 (series and number filled with zeros; longer is an
// error), MON_TOTA with a units digit (12 integer digits at most), FEC_EMIS, FEC_PAGO,
// "1"/"0" from RET_CCAT, IND_RRPE (SUNAT's 1, 2 or 3; anything else is the worker's error), IMP_ARPE
// with a units digit (empty for indicator 3). History TIP_CEMI, SER_CEMI, NUM_CEMI, MON_TOTS,
// FEC_EMIS, FEC_PAGO, IND_RECC, IND_RRPE, IMP_ARPE: the same values.
// A receipt's text at its width; one longer than SUNAT's field is the worker's error.
QString Comprobante(SDataSet& ds, const char* campo, int ancho, QChar relleno)
{
    if (Nulo(ds, campo))
        return QString();
    const QString valor = Escrito(ds, campo).trimmed();
    if (valor.size() > ancho)
        throw vx::EVxError(QStringLiteral("El campo %1 (\"%2\") tiene más de %3 caracteres.")
                               .arg(QString::fromLatin1(campo), valor)
                               .arg(ancho));
    return valor.isEmpty() ? valor : TDtmMgSunat::AjustarSunat(qint16(ancho), valor, relleno);
}

void Estructura20(TDtmMgSunat& s)
{
    TEstructuraSunat e = Plame(20, ".4ta", "COD_EMPL > 0");
    std::shared_ptr<SClientDataSet> mappe = Fuente(s, "SClntNmMappe", "SPrvdrNmMappe");
    AbrirEmpresa(*mappe, s);
    auto historia = std::make_shared<QVariantList>();
    e.Lineas = [&s, mappe, historia] {
        historia->clear();
        if (!mappe->Locate(QStringLiteral("COD_EMPL;NRO_CONT"), ClaveTrabajador(s)))
            return QStringList();
        SClientDataSet& r = *mappe;
        const QString tipo = Comprobante(r, "TIP_COMP", 1, QLatin1Char(' '));
        const QString serie = Comprobante(r, "SER_COMP", 4, QLatin1Char('0'));
        const QString numero = Comprobante(r, "NUM_COMP", 8, QLatin1Char('0'));
        const vx::extended total = Nulo(r, "MON_TOTA") ? 0 : r.FieldByName(QStringLiteral("MON_TOTA"))->AsFloat();
        const vx::extended aporte = Nulo(r, "IMP_ARPE") ? 0 : r.FieldByName(QStringLiteral("IMP_ARPE"))->AsFloat();
        TField* emision = r.FieldByName(QStringLiteral("FEC_EMIS"));
        TField* pago = r.FieldByName(QStringLiteral("FEC_PAGO"));
        const QString retencion = TDtmMgSunat::AjustarSunat(1, Texto(r, "RET_CCAT") == QLatin1String("S") ? QStringLiteral("1")
                                                                                       : QStringLiteral("0"),
                                          QLatin1Char('0'));
        TField* rrpe = r.FieldByName(QStringLiteral("IND_RRPE"));
        const QString indicadorAporte = Escrito(r, "IND_RRPE").trimmed();
        // SUNAT's indicator: 1 ONP, 2 SPP, 3 without retention; anything else is refused.
        if (indicadorAporte != QLatin1String("1") && indicadorAporte != QLatin1String("2") &&
            indicadorAporte != QLatin1String("3"))
            throw vx::EVxError(QStringLiteral("El indicador de retención al régimen pensionario (IND_RRPE) \"%1\" "
                                              "no es del SUNAT (1 ONP, 2 SPP, 3 sin retención).")
                                   .arg(indicadorAporte));
        QString linea = IdentificacionPrestador(s, false);
        linea += tipo + QLatin1Char('|') + serie + QLatin1Char('|') + numero + QLatin1Char('|');
        linea += TDtmMgSunat::MontoSunat(total, 12, QStringLiteral("MON_TOTA"), 0) + QLatin1Char('|');
        linea += TDtmMgSunat::FormatearFechaSunat(emision->IsNull() ? 0 : emision->AsDateTime()) + QLatin1Char('|');
        linea += TDtmMgSunat::FormatearFechaSunat(pago->IsNull() ? 0 : pago->AsDateTime()) + QLatin1Char('|');
        linea += retencion + QLatin1Char('|');
        linea += indicadorAporte + QLatin1Char('|');
        // No contribution amount without a retention to a pension regime (indicator 3).
        linea += (indicadorAporte == QLatin1String("3") ? QString()
                                                         : TDtmMgSunat::MontoSunat(aporte, 7, QStringLiteral("IMP_ARPE"), 0)) +
                 QLatin1Char('|');
        *historia = {tipo,
                     serie,
                     numero,
                     double(total),
                     emision->IsNull() ? QVariant() : emision->Value(),
                     pago->IsNull() ? QVariant() : pago->Value(),
                     retencion,
                     rrpe->IsNull() ? QVariant() : rrpe->Value(),
                     double(aporte),
                     20,
                     kPlan};
        return QStringList{linea};
    };
    e.Historia = [&s, historia](bool activa) {
        if (!activa || historia->isEmpty())
            return;
        s.Historia.BorrarNmHiass(20);
        s.Historia.AgregarNmHiass({QStringLiteral("TIP_CEMI"), QStringLiteral("SER_CEMI"), QStringLiteral("NUM_CEMI"),
                                   QStringLiteral("MON_TOTS"), QStringLiteral("FEC_EMIS"), QStringLiteral("FEC_PAGO"),
                                   QStringLiteral("IND_RECC"), QStringLiteral("IND_RRPE"), QStringLiteral("IMP_ARPE"),
                                   QStringLiteral("TIP_REGI"), QStringLiteral("TIP_PLAN")},
                                  *historia);
    };
    s.EjecutarEstructura(e);
}

} // namespace

void AgregarEstructurasPlame(TTablaRutinas& tabla)
{
    tabla.insert(7, Estructura07);
    tabla.insert(12, Estructura12);
    tabla.insert(14, Estructura14);
    tabla.insert(15, Estructura15);
    tabla.insert(20, Estructura20);
}
