// PLAME per-worker structures 21 ".for", 22 ".pte", 25 ".tas", 26 ".toc", 27 ".poc" and
// 28 ".sec": one line per worker, after the worker's SUNAT parameters are found.
//
// Each keeps its history row while the line is built; the row is written after the line is
// in the file. A row the server refuses is only logged (with the structure's prefix) and the
// line stays.
#include "sunat/UEstructurasSunat.h"

#include "data/SClientDataSet.h"
#include "library/UGnLibre_Utilidades.h"

#include <functional>
#include <memory>

namespace {

QString Texto(SDataSet& ds, const char* campo)
{
    return ds.FieldByName(QString::fromLatin1(campo))->AsString();
}

// A float column, 0 when null.
double Numero(SDataSet& ds, const char* campo)
{
    TField* f = ds.FieldByName(QString::fromLatin1(campo));
    return f->IsNull() ? 0.0 : double(f->AsFloat());
}

// A picture pattern with "." as decimal separator whatever the desk says: SUNAT reads only
// that. "#######.##" writes zero as an empty field and no leading zero; "######0.##" and
// "##0.00" write the units digit.
QString ConPatron(const char* patron, double valor)
{
    return TDtmMgSunat::FormatearPatronSunat(QString::fromLatin1(patron), valor);
}

// A rate of SUNAT's form (0.00 to 100.00, a units digit); outside that, the worker's error.
QString Tasa(double valor, const char* campo)
{
    if (valor > 100)
        throw vx::EVxError(QStringLiteral("La tasa %1 del campo %2 está fuera del rango del SUNAT (0 a 100).")
                               .arg(TDtmMgSunat::FormatearMontoSunat(valor), QString::fromLatin1(campo)));
    return TDtmMgSunat::MontoSunat(valor, 3, QString::fromLatin1(campo), 0);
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

// The worker's summary row of the structure, kept while the line is built and written by
// the frame's history step once the line is in the file (the earlier row of the period goes
// first), so a worker left out leaves the earlier history as it was.
struct TFilaHistoria
{
    bool Hay = false;
    bool SoloBorrar = false;   // another contract of a worker declared at its first one
    int Numero = 0;
    QStringList Columnas;
    QVariantList Valores;
};
using TFilaPendiente = std::shared_ptr<TFilaHistoria>;

void HistoriaPlame(const TFilaPendiente& fila, int numero, QStringList columnas, QVariantList valores)
{
    columnas << QStringLiteral("TIP_REGI") << QStringLiteral("TIP_PLAN");
    valores << numero << QStringLiteral("N");
    *fila = TFilaHistoria{true, false, numero, columnas, valores};
}

// The structure's per-worker pieces: the line callback starts with no row pending. With
// `porPersona` the line holds the person's conditions: it is written once, from the first
// selected contract that gives one, and the later contracts' rows of the period go.
void ConHistoria(TDtmMgSunat& s, TEstructuraSunat& e, std::function<QStringList(const TFilaPendiente&)> lineas,
                 bool porPersona = false)
{
    auto fila = std::make_shared<TFilaHistoria>();
    std::shared_ptr<TPrimerContrato> contratos;
    if (porPersona)
        contratos = std::make_shared<TPrimerContrato>(s, e.Filtro);
    e.Lineas = [fila, lineas = std::move(lineas), contratos, numero = e.Numero] {
        *fila = TFilaHistoria();
        if (contratos && contratos->Declarado()) {
            fila->SoloBorrar = true;
            fila->Numero = numero;
            return QStringList();
        }
        QStringList l = lineas(fila);
        if (contratos && !l.isEmpty())
            contratos->Declarar();
        return l;
    };
    e.Historia = [&s, fila](bool activa) {
        if (activa && fila->SoloBorrar)
            s.Historia.BorrarNmHiass(fila->Numero);
        if (!activa || !fila->Hay)
            return;
        s.Historia.BorrarNmHiass(fila->Numero);
        s.Historia.AgregarNmHiass(fila->Columnas, fila->Valores);
    };
}

// The current worker's key, as the frame locates the worker's parameters.
QVariantList ClaveTrabajador(TDtmMgSunat& s)
{
    SClientDataSet& t = s.Empleados();
    return {double(t.FieldByName(QStringLiteral("cod_empl"))->AsFloat()),
            t.FieldByName(QStringLiteral("nro_cont"))->AsString()};
}

// A source of the structure on the run's connection, for the company.
void AbrirFuente(TDtmMgSunat& s, SClientDataSet& ds, const char* proveedor)
{
    ds.ProviderName = QString::fromLatin1(proveedor);
    ds.RemoteServer = s.SClntNmPesun->RemoteServer;
    ds.Params->Clear();
    ds.Params->CreateParam(ftSmallint, QStringLiteral("P_COD_EMPR"))->SetAsSmallInt(short(s.CodigoEmpresa()));
}

// ---------------------------------------------------------------- 21 ".for"
// Trainees' pay: the workers whose parameters say PER_FORM "S".
//   identification | SUE_BASI of the contract, "#######.##" (0 when null) |
//   history MON_PAGA = SUE_BASI (0 when null)
void Estructura21(TDtmMgSunat& s)
{
    TEstructuraSunat e = Plame(21, ".for", "COD_EMPL > 0");
    ConHistoria(s, e, [&s](const TFilaPendiente& fila) {
        if (Texto(s.ParametrosTrabajador(), "PER_FORM") != QLatin1String("S"))
            return QStringList();
        const double sueldo = Numero(s.Empleados(), "SUE_BASI");
        const QString linea = s.IdentificacionTrabajador() + TDtmMgSunat::MontoSunat(sueldo, 7, QStringLiteral("SUE_BASI"), 0) +
                              QLatin1Char('|');
        HistoriaPlame(fila, 21, {QStringLiteral("MON_PAGA")}, {sueldo});
        return QStringList{linea};
    });
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 22 ".pte"
// SCTR health bases of the provision chosen in the parameters dialog (null when none was
// chosen: then no base is found), for the workers whose parameters say SCT_SALU "1".
//   identification
//   | TAS_SCTR of the parameters, "#######.##" (0 when null, an empty field)
//   | BAS_LIQU of the provision rows of the period summed per contract, "#######.##";
//     "0" ("######0.##") when the contract has none or the sum is null |
//   history TAS_SCRT = the rate, BAS_SCTR = the base (0 when null or absent)
void Estructura22(TDtmMgSunat& s)
{
    SClientDataSet bases;
    bases.setObjectName(QStringLiteral("SClntMgnEst22"));
    AbrirFuente(s, bases, "SPrvdrMgnEst22");
    bases.Params->CreateParam(ftSmallint, QStringLiteral("P_COD_PROV"))->SetValue(s.Parametros.Provision);
    bases.Params->CreateParam(ftDateTime, QStringLiteral("P_FEC_INIC"))->SetAsDateTime(s.FechaInicial());
    bases.Params->CreateParam(ftDateTime, QStringLiteral("P_FEC_FINA"))->SetAsDateTime(s.FechaFinal());
    bases.Open();

    TEstructuraSunat e = Plame(22, ".pte", "COD_EMPL > 0");
    ConHistoria(s, e, [&s, &bases](const TFilaPendiente& fila) {
        SClientDataSet& p = s.ParametrosTrabajador();
        if (Texto(p, "SCT_SALU") != QLatin1String("1"))
            return QStringList();
        const double tasa = Numero(p, "TAS_SCTR");
        QString linea = s.IdentificacionTrabajador() + Tasa(tasa, "TAS_SCTR") + QLatin1Char('|');
        double base = 0;
        if (bases.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), ClaveTrabajador(s)) &&
            !bases.FieldByName(QStringLiteral("BAS_LIQU"))->IsNull()) {
            base = Numero(bases, "BAS_LIQU");
            linea += TDtmMgSunat::MontoSunat(base, 7, QStringLiteral("BAS_LIQU"), 0);
        } else {
            linea += ConPatron("######0.##", 0);
        }
        linea += QLatin1Char('|');
        HistoriaPlame(fila, 22, {QStringLiteral("TAS_SCRT"), QStringLiteral("BAS_SCTR")}, {tasa, base});
        return QStringList{linea};
    });
    s.EjecutarEstructura(e);
    s.Empleados().SetFilter(QStringLiteral("cod_empl > 0"));
}

// ---------------------------------------------------------------- 25 ".tas"
// SCTR rates of the workers who joined in the period (IngresoEnPeriodo), once per person.
//   identification
//   | IND_SCTR of the parameters fitted to 1 with " " (" " when null)
//   | TAR_ATEP of the contract's work centre, "0.00"; for a work centre not found, TAS_SCTR
//     of the parameters, "0.00", or "0.00" ("##0.00") when null |
//   history IND_SCTR = the indicator as written, TAS_APOR = the rate read (0 when TAS_SCTR
//   is null)
void Estructura25(TDtmMgSunat& s)
{
    TEstructuraSunat e = Plame(25, ".tas", "COD_EMPL > 0 ");
    ConHistoria(s, e, [&s](const TFilaPendiente& fila) {
        if (!s.IngresoEnPeriodo())
            return QStringList();
        SClientDataSet& p = s.ParametrosTrabajador();
        QString linea = s.IdentificacionTrabajador();
        const QString indicador = TDtmMgSunat::CodigoSunat(TDtmMgSunat::TextoCampo(p, "IND_SCTR"), 1, QStringLiteral("IND_SCTR"));
        linea += indicador + QLatin1Char('|');
        TField* centro = s.Empleados().FieldByName(QStringLiteral("cod_cenp"));
        QVariant tasa;
        if (!centro->IsNull() && s.SClntNmCentp->Locate(QStringLiteral("COD_CENP"), centro->Value())) {
            TField* tarifa = s.SClntNmCentp->FieldByName(QStringLiteral("TAR_ATEP"));
            tasa = tarifa->Value();
            const double valor = tarifa->IsNull() ? 0 : double(tarifa->AsFloat());
            Tasa(valor, "TAR_ATEP");
            linea += TDtmMgSunat::FormatearMontoSunat(valor);
        } else if (!p.FieldByName(QStringLiteral("TAS_SCTR"))->IsNull()) {
            tasa = Numero(p, "TAS_SCTR");
            Tasa(tasa.toDouble(), "TAS_SCTR");
            linea += TDtmMgSunat::FormatearMontoSunat(tasa.toDouble());
        } else {
            tasa = 0.0;
            linea += ConPatron("##0.00", 0);
        }
        linea += QLatin1Char('|');
        HistoriaPlame(fila, 25, {QStringLiteral("IND_SCTR"), QStringLiteral("TAS_APOR")}, {indicador, tasa});
        return QStringList{linea};
    }, true);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 26 ".toc"
// Other conditions of every worker, all from the worker's parameters.
//   identification
//   | "0": the contribution of AFI_PENS is derogated (history IND_AAPE)
//   | APO_VSEA, one digit, empty when absent       (history IND_AVSA)
//   | APO_FDSA, one digit, empty when absent       (history IND_AFDS)
//   | "1" when DOM_ICIL is "S", else "2"           (history DOM_ICIL) |
// The conditions are the person's: one line per worker, from its first selected contract.
void Estructura26(TDtmMgSunat& s)
{
    TEstructuraSunat e = Plame(26, ".toc", "COD_EMPL > 0 ");
    ConHistoria(s, e, [&s](const TFilaPendiente& fila) {
        SClientDataSet& p = s.ParametrosTrabajador();
        // "Asegura tu Pensión" is no longer collected (R.S. 223-2017/SUNAT): SUNAT takes only 0.
        const QString pension = QStringLiteral("0");
        const QString vida = TDtmMgSunat::CodigoSunat(TDtmMgSunat::TextoCampo(p, "APO_VSEA"), 1, QStringLiteral("APO_VSEA"));
        const QString fondo = TDtmMgSunat::CodigoSunat(TDtmMgSunat::TextoCampo(p, "APO_FDSA"), 1, QStringLiteral("APO_FDSA"));
        const QString domicilio =
            TDtmMgSunat::AjustarSunat(1, Texto(p, "DOM_ICIL") == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("2"),
                    QLatin1Char(' '));
        const QString linea = s.IdentificacionTrabajador() + pension + QLatin1Char('|') + vida + QLatin1Char('|') +
                              fondo + QLatin1Char('|') + domicilio + QLatin1Char('|');
        HistoriaPlame(fila, 26,
                      {QStringLiteral("IND_AAPE"), QStringLiteral("IND_AVSA"), QStringLiteral("IND_AFDS"),
                       QStringLiteral("DOM_ICIL")},
                      {pension, vida, fondo, domicilio});
        return QStringList{linea};
    }, true);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 27 ".poc"
// Trainees' pension plan: the contracts of type "P" (once per person); "1" when the contract
// has an account of entity type "CPP" (the company's accounts, read once), else "0".
//   identification | the indicator | history IND_AAPE = the indicator
void Estructura27(TDtmMgSunat& s)
{
    SClientDataSet cuentas;
    cuentas.setObjectName(QStringLiteral("SClntNmCuent"));
    AbrirFuente(s, cuentas, "SPrvdrNmCuent");
    cuentas.Open();

    TEstructuraSunat e = Plame(27, ".poc", "COD_EMPL > 0 AND TIP_CONT = 'P'");
    ConHistoria(s, e, [&s, &cuentas](const TFilaPendiente& fila) {
        const bool plan = cuentas.Locate(QStringLiteral("COD_EMPL;NRO_CONT;TIP_ENTI"),
                                         ClaveTrabajador(s) << QStringLiteral("CPP"));
        const QString indicador = TDtmMgSunat::AjustarSunat(1, plan ? QStringLiteral("1") : QStringLiteral("0"), QLatin1Char(' '));
        const QString linea = s.IdentificacionTrabajador() + indicador + QLatin1Char('|');
        HistoriaPlame(fila, 27, {QStringLiteral("IND_AAPE")}, {indicador});
        return QStringList{linea};
    }, true);
    s.EjecutarEstructura(e);
}

// ---------------------------------------------------------------- 28 ".sec"
// Fishing workers (TIP_TRAB 36, 39, 25 or 66) of contracts of type "F", once per person (the
// week is the period's, whatever the contract). The payroll keeps no
// contributory weeks: the week is the one that holds the period's last day (ISO number,
// 1 to 53), with fishing activity "1" and the position the worker holds (CAR_DESE of the
// parameters, 1 to 7, which SUNAT asks with that activity: without it the worker is refused).
//   identification | week, two digits | "1" | CAR_DESE |
//   history NUM_SEMA = the week, ACT_PESQ = "1", CAR_DESE = the position
void Estructura28(TDtmMgSunat& s)
{
    TEstructuraSunat e = Plame(28, ".sec", "COD_EMPL > 0 AND TIP_CONT = 'F' ");
    ConHistoria(s, e, [&s](const TFilaPendiente& fila) {
        static const QStringList kPesqueros{QStringLiteral("36"), QStringLiteral("39"), QStringLiteral("25"),
                                            QStringLiteral("66")};
        if (!kPesqueros.contains(Texto(s.ParametrosTrabajador(), "TIP_TRAB")))
            return QStringList();
        const QString semana =
            QStringLiteral("%1").arg(vx::ToQDate(s.FechaFinal()).weekNumber(), 2, 10, QLatin1Char('0'));
        const QString cargo = TDtmMgSunat::CodigoSunat(TDtmMgSunat::TextoCampo(s.ParametrosTrabajador(), "CAR_DESE"), 1,
                                                       QStringLiteral("CAR_DESE"));
        if (cargo.isEmpty() || cargo < QLatin1String("1") || cargo > QLatin1String("7"))
            throw vx::EVxError(QStringLiteral("Falta el cargo desempeñado en la semana (CAR_DESE, de 1 a 7), que el "
                                              "SUNAT pide con la actividad pesquera."));
        const QString linea = s.IdentificacionTrabajador() + semana + QStringLiteral("|1|") + cargo + QLatin1Char('|');
        HistoriaPlame(fila, 28, {QStringLiteral("NUM_SEMA"), QStringLiteral("ACT_PESQ"), QStringLiteral("CAR_DESE")},
                      {semana, QStringLiteral("1"), cargo});
        return QStringList{linea};
    }, true);
    s.EjecutarEstructura(e);
}

} // namespace

void AgregarEstructurasPlame2(TTablaRutinas& tabla)
{
    tabla.insert(21, Estructura21);
    tabla.insert(22, Estructura22);
    tabla.insert(25, Estructura25);
    tabla.insert(26, Estructura26);
    tabla.insert(27, Estructura27);
    tabla.insert(28, Estructura28);
}
