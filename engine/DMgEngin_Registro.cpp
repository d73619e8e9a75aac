#include "engine/DMgEngin_Registro.h"

#include "engine/DMgEngin_Apellidos.h"

#include <cmath>

namespace {

QChar PrimerCaracter(const QString& texto, QChar siVacio)
{
    return texto.isEmpty() ? siVacio : texto.at(0);
}

QString Entero(qint64 valor)
{
    return QString::number(valor);
}

QString Importe(const TContextoRegistro& ctx, vx::extended valor)
{
    return FormatearImporte(ctx.Definicion->SepDeci, ctx.Definicion->CanDeci, valor);
}

vx::extended ParteEntera(vx::extended valor)
{
    return std::trunc(valor);
}

// Values taken from the running totals.
bool ValorDeTotales(TTipoInformacion tipo, const TContextoRegistro& ctx, QString& valor,
                    QChar& lado)
{
    using T = TTipoInformacion;
    const TTotalesMagnetico& t = *ctx.Totales;
    const TDefinicionMagnetico& d = *ctx.Definicion;
    switch (tipo) {
    case T::tiFP: valor = FormatearFechaDefinicion(d.FmtFech, t.FP); return true;
    case T::tiHP: valor = vx::FormatDateTime(QStringLiteral("hhnn"), ctx.Ahora); return true;
    case T::tiFA: valor = FormatearFechaDefinicion(d.FmtFech, t.FA); return true;
    case T::tiCE: valor = Entero(t.CE); return true;
    case T::tiCR: valor = Entero(t.CR); return true;
    case T::tiNL: valor = Entero(t.NL); return true;
    case T::tiSN: valor = Importe(ctx, t.SN); return true;
    case T::tiNT: valor = NumeroPlano(ParteEntera(t.SN)); return true;
    case T::tiND: valor = DosDecimales(t.SN); return true;
    case T::tiSU: valor = NumeroPlano(t.SU + 19901029); return true;
    case T::tiCS: valor = NumeroPlano(t.CS); return true;
    case T::tiOC: valor = Importe(ctx, t.OC); return true;
    case T::tiOA: valor = Importe(ctx, t.OA); return true;
    case T::tiOD: valor = Importe(ctx, t.OD); return true;
    case T::tiOE: valor = Importe(ctx, t.OE); return true;
    case T::tiOH: valor = Importe(ctx, t.OH); return true;
    case T::tiCC: valor = Entero(t.CC); return true;
    case T::tiCA: valor = Entero(t.CA); return true;
    case T::tiCD: valor = Entero(t.CD); return true;
    case T::tiCF: valor = Entero(t.CF); return true;
    case T::tiCH: valor = Entero(t.CH); return true;
    case T::tiSE: valor = Entero(t.SE); lado = 'I'; return true;
    case T::tiLG: valor = Entero(t.LG); return true;
    case T::tiNU: valor = t.NU; return true;
    default: return false;
    }
}

QString Identificacion(const TContextoRegistro& ctx, vx::extended ni)
{
    if (ctx.MascaraIdentificacion.isEmpty())
        return NumeroPlano(ni);
    return vx::FormatFloat(ctx.MascaraIdentificacion, ni);
}

// Values taken from the employee being written.
bool ValorDeEmpleado(const TCampoMagnetico& campo, const TContextoRegistro& ctx,
                     QString& valor, QChar& lado)
{
    using T = TTipoInformacion;
    const TDatosEmpleado& e = *ctx.Empleado;
    const TDefinicionMagnetico& d = *ctx.Definicion;
    switch (campo.Tipo) {
    case T::tiTC: valor = TextoTipoCuenta(d, e.cla_cuen); return true;
    case T::tiNC:
        valor = e.NC;
        lado = campo.JusInfo == QLatin1String("I") ? 'D' : 'I';
        return true;
    case T::tiSC: valor = Entero(e.SC); lado = 'I'; return true;
    case T::tiNS: valor = e.NS; lado = 'I'; return true;
    case T::tiNE: valor = Importe(ctx, e.NE); return true;
    case T::tiIN: valor = NumeroPlano(ParteEntera(e.NE)); return true;
    case T::tiDN: valor = DosDecimales(e.NE); return true;
    case T::tiNA: valor = e.NO + QLatin1Char(' ') + e.AP; return true;
    case T::tiAN: valor = e.AP + QLatin1Char(' ') + e.NO; return true;
    case T::tiNO: valor = e.NO; return true;
    case T::tiAP: valor = e.AP; return true;
    case T::tiPA: valor = SepararApellido(e.AP, 1); return true;
    case T::tiSA: valor = SepararApellido(e.AP, 2); return true;
    case T::tiDP: valor = e.DP; return true;
    case T::tiMU: valor = e.MU; return true;
    case T::tiLO: valor = e.LO; return true;
    case T::tiDE: valor = e.DE; return true;
    case T::tiTI: valor = TextoTipoIdentificacion(d, e.TI); return true;
    case T::tiNI: valor = Identificacion(ctx, e.NI); return true;
    case T::tiSR: valor = e.SR; return true;
    case T::tiVB: valor = NumeroPlano(e.VB); return true;
    case T::tiBC: valor = NumeroPlano(e.VB * 100); return true;
    default: return false;
    }
}

// Values that need a lookup.
bool ValorDeConsulta(TTipoInformacion tipo, const TContextoRegistro& ctx, QString& valor)
{
    using T = TTipoInformacion;
    IConsultasRegistro* c = ctx.Consultas;
    switch (tipo) {
    case T::tiLE: valor = c ? c->AtributoEmpresa() : QString(); return true;
    case T::tiEC: valor = c ? c->CodigoSucursalEntidad(*ctx.Empleado) : QString(); return true;
    case T::tiMO: valor = c ? c->Movimiento(*ctx.Empleado).Codigo : QString(); return true;
    case T::tiFM: {
        if (!c)
            return true;
        const TMovimientoAfp m = c->Movimiento(*ctx.Empleado);
        valor = m.Codigo.isEmpty() ? QString() : TextoFechaMovimiento(m.Fecha);
        return true;
    }
    default: return false;
    }
}

} // namespace

QString RepetirCaracter(QChar caracter, int cantidad)
{
    if (cantidad <= 0)
        return QString();
    return QString(cantidad, caracter == QLatin1Char('S') ? QLatin1Char(' ') : caracter);
}

QString AjustarLongitud(int ancho, const QString& valor, QChar lado, QChar relleno,
                        QChar justificacion)
{
    const int largo = int(valor.size());
    if (largo == ancho)
        return valor;
    if (largo > ancho) {
        if (ancho <= 0)
            return QString();
        if (lado == QLatin1Char('D'))
            return valor.left(ancho);
        if (lado == QLatin1Char('I'))
            return valor.right(ancho);
        return QString();
    }
    const int faltan = ancho - largo;
    if (justificacion == QLatin1Char('D'))
        return RepetirCaracter(relleno, faltan) + valor;
    if (justificacion == QLatin1Char('I'))
        return valor + RepetirCaracter(relleno, faltan);
    return QString();
}

QString FormatearImporte(const QString& separador, int decimales, vx::extended importe)
{
    const QString patron =
        decimales <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimales, '0');
    QString texto = vx::FormatFloat(patron, importe);
    if (decimales > 0) {
        const qsizetype pos = texto.indexOf(vx::FormatSettings().DecimalSeparator);
        if (pos >= 0) {
            texto.remove(pos, 1);
            texto.insert(pos, separador);
        }
    }
    return texto;
}

QString FormatearFechaDefinicion(const QString& formato, vx::TDateTime fecha)
{
    return vx::FormatDateTime(formato.toLower(), fecha);
}

QString TextoTipoCuenta(const TDefinicionMagnetico& definicion, const QString& claseCuenta)
{
    if (claseCuenta == QLatin1String("AHORROS"))
        return definicion.StrCtaa;
    if (claseCuenta == QLatin1String("CORRIENTE"))
        return definicion.StrCtac;
    if (claseCuenta == QLatin1String("DESPRENDIB"))
        return definicion.StrDesp;
    if (claseCuenta == QLatin1String("EFECTIVO"))
        return definicion.StrEfec;
    if (claseCuenta == QLatin1String("CHEQUE"))
        return definicion.StrCheq;
    return QString();
}

QString TextoTipoIdentificacion(const TDefinicionMagnetico& definicion, const QString& tipo)
{
    switch (PrimerCaracter(tipo, QChar()).unicode()) {
    case 'C': return definicion.StrCedu.trimmed();
    case 'E': return definicion.StrCeex.trimmed();
    case 'T': return definicion.StrTarj.trimmed();
    default: return QString();
    }
}

QString NumeroPlano(vx::extended valor)
{
    return vx::FloatToStr(valor);
}

QString DosDecimales(vx::extended importe)
{
    const vx::extended fraccion = importe - std::trunc(importe);
    if (fraccion == 0)
        return QString();
    QString texto = vx::FormatFloat(QStringLiteral("0.00"), fraccion);
    for (QChar marca : {QLatin1Char('.'), QLatin1Char(',')}) {
        const qsizetype pos = texto.indexOf(marca);
        if (pos >= 0)
            texto.remove(0, pos + 1);
    }
    return texto;
}

TMovimientoAfp MovimientoPorContrato(const TDatosEmpleado& e, vx::TDateTime fecInic)
{
    TMovimientoAfp m;
    if (e.FEC_INGR >= fecInic)
        m = {QStringLiteral("1"), e.FEC_INGR};
    if (e.FEC_DEJA >= fecInic && e.IND_ACTI == QLatin1String("I"))
        m = {QStringLiteral("2"), e.FEC_DEJA};
    return m;
}

void AplicarRangoMovimiento(TMovimientoAfp& movimiento, const TRangoFechas& rango,
                            vx::TDateTime fecInic, vx::TDateTime fecFina,
                            const QString& codigoInicio)
{
    if (!rango.Existe)
        return;
    if (rango.Desde >= fecInic && rango.Hasta > fecFina)
        movimiento = {codigoInicio, rango.Desde};
    else if (rango.Desde < fecInic && rango.Hasta <= fecFina)
        movimiento = {QStringLiteral("6"), rango.Hasta};
}

QString TextoFechaMovimiento(vx::TDateTime fecha)
{
    return vx::DateTimeToStr(fecha);
}

QString ValorCampo(const TCampoMagnetico& campo, const TContextoRegistro& ctx, QChar& lado)
{
    if (campo.Tipo == TTipoInformacion::tiOtro)
        return QString();
    lado = 'D';
    QString valor;
    if (campo.Tipo == TTipoInformacion::tiVF)
        return campo.ValFijo;
    if (ValorDeTotales(campo.Tipo, ctx, valor, lado))
        return valor;
    if (ValorDeEmpleado(campo, ctx, valor, lado))
        return valor;
    ValorDeConsulta(campo.Tipo, ctx, valor);
    return valor;
}

QString ConstruirLinea(const TGrupoMagnetico& grupo, const TContextoRegistro& ctx)
{
    const bool delimitado = ctx.Definicion->EsDelimitado();
    const QString separador = delimitado ? ctx.Definicion->SeparadorCampos() : QString();
    QString linea;
    QChar lado = 'D';
    for (const TCampoMagnetico& campo : grupo.Campos) {
        const QString valor = ValorCampo(campo, ctx, lado);
        if (delimitado) {
            linea += valor.left(qMax<int>(0, campo.PosFina));
            linea += separador;
        } else {
            linea += AjustarLongitud(campo.Ancho(), valor, lado, PrimerCaracter(campo.CarRell, ' '),
                                     PrimerCaracter(campo.JusInfo, QChar()));
        }
    }
    return linea;
}
