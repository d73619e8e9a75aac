#include "engine/DMgEngin_Registro.h"

#include "engine/DMgEngin_Apellidos.h"
#include "runtime/VxTextFile.h"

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

// The whole part of an amount with every digit: the plain-number form would turn 16 whole
// digits or more into "1E20", which fits a field and says nothing.
QString EnteroImporte(vx::extended parteEntera)
{
    return vx::FormatFixed(parteEntera, 0, QStringView());
}

QString Importe(const TContextoRegistro& ctx, vx::extended valor)
{
    return FormatearImporte(ctx.Definicion->SepDeci, ctx.Definicion->CanDeci, valor);
}

vx::extended ParteEntera(vx::extended valor)
{
    return std::trunc(valor);
}

// The control total with the charge account added. It is never cut: an account that does
// not add or a sum past 64 bits is the file's error, not a smaller number.
QString TextoTotalControl(const TTotalesMagnetico& t, const TDefinicionMagnetico& d)
{
    if (t.TKDesborde)
        throw vx::EVxError(QStringLiteral("El total de control (TK) de las cuentas pasa de lo que se puede sumar"));
    qint64 cargo = 0;
    if (!ParteTotalControl(d.CtaCarg, d.ClaCarg, cargo))
        throw vx::EVxError(QStringLiteral("El total de control (TK) necesita la cuenta de cargo (CTA_CARG) en "
                                          "dígitos; la definición tiene \"%1\"")
                               .arg(d.CtaCarg.trimmed()));
    qint64 suma = t.TK;
    if (!SumarTotalControl(suma, cargo))
        throw vx::EVxError(QStringLiteral("El total de control (TK) de las cuentas pasa de lo que se puede sumar"));
    return QString::number(suma);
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
    case T::tiNT: valor = EnteroImporte(ParteEntera(t.SN)); return true;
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
    case T::tiCG:
        // A bank refuses a file without the account it charges: no blanks in its place.
        if (d.CtaCarg.trimmed().isEmpty())
            throw vx::EVxError(QStringLiteral("Falta la cuenta de cargo de la empresa (CTA_CARG) en la definición"));
        valor = d.CtaCarg;
        return true;
    case T::tiTG: valor = TextoTipoCuenta(d, d.ClaCarg); return true;
    case T::tiMG: valor = TextoMoneda(d, d.MonCarg.trimmed()); return true;
    case T::tiTK: valor = TextoTotalControl(t, d); return true;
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
    case T::tiIN: valor = EnteroImporte(ParteEntera(e.NE)); return true;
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
    case T::tiTM: valor = TextoMoneda(d, e.tip_mone.trimmed()); return true;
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
    // The movement's own letters: hired ("1") or left ("2") in the period.
    case T::tiRI:
    case T::tiRC: {
        const QString codigo = c ? c->Movimiento(*ctx.Empleado).Codigo : QString();
        valor = codigo == QLatin1String(tipo == T::tiRI ? "1" : "2") ? QStringLiteral("S") : QStringLiteral("N");
        return true;
    }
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

// --- Values as the file holds them -----------------------------------------------------------

// A value in the file's code page, one character per byte (DecodeCp1252 of its bytes), and
// the positions that the conversion or the line's integrity changed.
struct TTextoArchivo
{
    QString Texto;        // control characters still in place; see ReemplazarControles
    QByteArray Fuera;     // per position, 1 where a character outside the page became "?";
                          // empty when there is none
};

bool EsAsciiImprimible(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool EsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// The width of a field counts bytes of the page: an emoji (two UTF-16 units) or a Chinese
// character is one "?", one position, exactly as the writer will put it.
TTextoArchivo FormaCp1252(const QString& valor)
{
    if (EsAsciiImprimible(valor))
        return {valor, QByteArray()};
    const QByteArray bytes = vx::EncodeCp1252(valor);
    TTextoArchivo t{vx::DecodeCp1252(bytes), QByteArray()};
    qsizetype i = 0; // in valor: the encoder writes one byte per character, a pair is one
    for (qsizetype j = 0; j < bytes.size() && i < valor.size(); ++j) {
        const QChar c = valor.at(i);
        i += c.isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate() ? 2
                                                                                              : 1;
        if (bytes.at(j) == '?' && c != QLatin1Char('?')) {
            if (t.Fuera.isEmpty())
                t.Fuera = QByteArray(bytes.size(), 0);
            t.Fuera[j] = 1;
        }
    }
    return t;
}

// The fill of a field as the file holds it, like its values: a character outside the page is
// "?", a control character a blank.
QChar RellenoArchivo(const QString& carRell)
{
    const QChar primero = PrimerCaracter(carRell, ' ');
    if (primero.unicode() >= 0x20 && primero.unicode() <= 0x7E)
        return primero;
    const QChar relleno = FormaCp1252(QString(PrimerCaracter(carRell, ' '))).Texto.at(0);
    return EsControl(relleno) ? QLatin1Char(' ') : relleno;
}

// Blanks every control character (a CR, LF or NUL would break the line; a TAB would move the
// columns of a fixed-width file) and counts those inside [inicio, inicio + largo).
int ReemplazarControles(QString& texto, qsizetype inicio, qsizetype largo)
{
    int contados = 0;
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (EsControl(texto.at(i))) {
            texto[i] = QLatin1Char(' ');
            if (i >= inicio && i < inicio + largo)
                ++contados;
        }
    return contados;
}

int ContarFuera(const QByteArray& fuera, qsizetype inicio, qsizetype largo)
{
    if (fuera.isEmpty())
        return 0;
    int contados = 0;
    for (qsizetype i = inicio; i < inicio + largo && i < fuera.size(); ++i)
        contados += fuera.at(i) ? 1 : 0;
    return contados;
}

// The part of a value that a field keeps: (start, length). A delimited value is cut on the
// right at POS_FINA characters; a fixed-width one as AjustarLongitud cuts it.
struct TTramo
{
    qsizetype Inicio = 0;
    qsizetype Largo = 0;
};

TTramo TramoConservado(int ancho, qsizetype largo, QChar lado)
{
    if (largo <= ancho)
        return {0, largo};
    if (ancho <= 0)
        return {0, 0};
    if (lado == QLatin1Char('D'))
        return {0, ancho};
    if (lado == QLatin1Char('I'))
        return {largo - ancho, ancho};
    return {0, 0};
}

QString Caracteres(int n)
{
    return n == 1 ? QStringLiteral("1 carácter") : QStringLiteral("%1 caracteres").arg(n);
}

// How messages name a field: by its positions in a fixed-width record, by its order and
// longest length in a delimited one.
QString NombreCampo(const TCampoMagnetico& campo, bool delimitado, bool conLargo)
{
    QString lugar;
    if (delimitado) {
        lugar = QStringLiteral("orden %1").arg(campo.OrdCamp);
        if (conLargo)
            lugar += QStringLiteral(", hasta ") + Caracteres(campo.PosFina);
    } else {
        lugar = QStringLiteral("posiciones %1 a %2").arg(campo.PosInic).arg(campo.PosFina);
        if (conLargo)
            lugar += QStringLiteral(", ") + Caracteres(campo.Ancho());
    }
    return QStringLiteral("%1 (%2)").arg(campo.TipInfo, lugar);
}

// Codes whose value is money: an employee's net amount and its parts, the pension base, the
// sum of nets and its parts, the class sums. They are never cut. Counters and the account
// checksum SU are not money: their fields keep the cut the definition asks for.
bool EsImporte(TTipoInformacion tipo)
{
    using T = TTipoInformacion;
    switch (tipo) {
    case T::tiNE: case T::tiIN: case T::tiDN: case T::tiVB: case T::tiBC:
    case T::tiSN: case T::tiNT: case T::tiND:
    case T::tiOC: case T::tiOA: case T::tiOD: case T::tiOE: case T::tiOH:
        return true;
    default:
        return false;
    }
}

// An amount as a person reads it in a message: the definition's decimals with a ".", for the
// codes printed that way; the field's own text for the others.
QString ImporteLegible(const TCampoMagnetico& campo, const TContextoRegistro& ctx,
                       const QString& texto)
{
    using T = TTipoInformacion;
    const int decimales = ctx.Definicion->CanDeci;
    const QString punto = QStringLiteral(".");
    switch (campo.Tipo) {
    case T::tiNE: return FormatearImporte(punto, decimales, ctx.Empleado->NE);
    case T::tiSN: return FormatearImporte(punto, decimales, ctx.Totales->SN);
    case T::tiOC: return FormatearImporte(punto, decimales, ctx.Totales->OC);
    case T::tiOA: return FormatearImporte(punto, decimales, ctx.Totales->OA);
    case T::tiOD: return FormatearImporte(punto, decimales, ctx.Totales->OD);
    case T::tiOE: return FormatearImporte(punto, decimales, ctx.Totales->OE);
    case T::tiOH: return FormatearImporte(punto, decimales, ctx.Totales->OH);
    default: return texto;
    }
}

// Money that does not fit is refused, never cut: a cut amount is a different amount, and a
// header total would no longer match its detail. A zero-width field writes nothing at all.
void ComprobarImporte(const TCampoMagnetico& campo, const TContextoRegistro& ctx,
                      const QString& texto, int limite, bool delimitado)
{
    using T = TTipoInformacion;
    // The plain-number form of the pension base turns very large (or tiny) values into
    // "1E20"; that would fit and be wrong.
    if ((campo.Tipo == T::tiVB || campo.Tipo == T::tiBC) && texto.contains(QLatin1Char('E')))
        throw vx::EVxError(QStringLiteral("El importe %1 del campo %2 no se puede escribir sin "
                                          "exponente")
                               .arg(texto, NombreCampo(campo, delimitado, true)));
    if (limite > 0 && texto.size() > limite)
        throw vx::EVxError(QStringLiteral("El importe %1 no cabe en el campo %2")
                               .arg(ImporteLegible(campo, ctx, texto),
                                    NombreCampo(campo, delimitado, true)));
}

QString DescripcionSeparador(const QString& separador)
{
    if (separador == QLatin1String("\t"))
        return QStringLiteral("(tabulador)");
    if (separador == QLatin1String(" "))
        return QStringLiteral("(espacio)");
    return QStringLiteral("\"%1\"").arg(separador);
}

QString AvisoCampo(const TCampoMagnetico& campo, bool delimitado, int controles, int fuera)
{
    QStringList cambios;
    if (controles == 1)
        cambios << QStringLiteral("carácter de control reemplazado por un blanco");
    else if (controles > 1)
        cambios << QStringLiteral("%1 caracteres de control reemplazados por blancos")
                       .arg(controles);
    if (fuera == 1)
        cambios << QStringLiteral("carácter fuera de la página de códigos 1252 escrito como \"?\"");
    else if (fuera > 1)
        cambios << QStringLiteral("%1 caracteres fuera de la página de códigos 1252 escritos "
                                  "como \"?\"")
                       .arg(fuera);
    return QStringLiteral("Campo %1: %2")
        .arg(NombreCampo(campo, delimitado, false), cambios.join(QStringLiteral("; ")));
}

// AjustarLongitud appended to the line, without the fitted value in between; the number of
// characters it wrote.
qsizetype AnexarAjustado(QString& linea, int ancho, const QString& valor, QChar lado, QChar relleno,
                         QChar justificacion)
{
    const int largo = int(valor.size());
    if (largo == ancho) {
        linea += valor;
        return largo;
    }
    if (largo > ancho) {
        const TTramo tramo = TramoConservado(ancho, largo, lado);
        linea += QStringView(valor).mid(tramo.Inicio, tramo.Largo);
        return tramo.Largo;
    }
    const int faltan = ancho - largo;
    const QChar lleno = relleno == QLatin1Char('S') ? QLatin1Char(' ') : relleno;
    if (justificacion == QLatin1Char('D')) {
        linea.resize(linea.size() + faltan, lleno);
        linea += valor;
        return ancho;
    }
    if (justificacion == QLatin1Char('I')) {
        linea += valor;
        linea.resize(linea.size() + faltan, lleno);
        return ancho;
    }
    return 0;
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
        const TTramo tramo = TramoConservado(ancho, largo, lado);
        return valor.mid(tramo.Inicio, tramo.Largo);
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
    return vx::FormatFixed(importe, decimales, separador);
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
    if (claseCuenta == QLatin1String("MAESTRA"))
        return definicion.StrCtam;
    if (claseCuenta == QLatin1String("INTERBANC"))
        return definicion.StrCtai;
    return QString();
}

QString TextoTipoIdentificacion(const TDefinicionMagnetico& definicion, const QString& tipo)
{
    switch (PrimerCaracter(tipo, QChar()).unicode()) {
    case 'C': return definicion.StrCedu.trimmed();
    case 'E': return definicion.StrCeex.trimmed();
    case 'T': return definicion.StrTarj.trimmed();
    case 'P': return definicion.StrPasa.trimmed();
    case 'R': return definicion.StrRuce.trimmed();
    default: return QString();
    }
}

bool ParteTotalControl(const QString& cuenta, const QString& claseCuenta, qint64& parte)
{
    const QString digitos = cuenta.trimmed();
    if (digitos.isEmpty())
        return false;
    for (QChar c : digitos)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int cuantos = claseCuenta.trimmed() == QLatin1String("AHORROS") ? 11 : 10;
    parte = digitos.right(cuantos).toLongLong();
    return true;
}

bool SumarTotalControl(qint64& suma, qint64 parte)
{
    qint64 nueva = 0;
    if (__builtin_add_overflow(suma, parte, &nueva))
        return false;
    suma = nueva;
    return true;
}

QString TextoMoneda(const TDefinicionMagnetico& definicion, const QString& moneda)
{
    if (moneda == QLatin1String("PEN"))
        return definicion.StrMoso;
    if (moneda == QLatin1String("USD"))
        return definicion.StrModo;
    return QString();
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
    const QChar punto = vx::FormatSettings().DecimalSeparator;
    QString texto = vx::FormatFixed(fraccion, 2, QStringView(&punto, 1));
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
    QString linea;
    ConstruirLinea(grupo, ctx, linea);
    return linea;
}

void ConstruirLinea(const TGrupoMagnetico& grupo, const TContextoRegistro& ctx, QString& linea)
{
    linea.resize(0);
    const TDefinicionMagnetico& d = *ctx.Definicion;
    // The run refuses such a definition when it reads it; a line built from one that did not
    // pass through that reading still never carries digits a double does not hold.
    ValidarCabeceraDefinicion(d);
    const bool delimitado = d.EsDelimitado();
    const QString separador = delimitado ? FormaCp1252(d.SeparadorCampos()).Texto : QString();
    QStringList avisos;   // handed over only when the whole line is built
    QChar lado = 'D';
    for (const TCampoMagnetico& campo : grupo.Campos) {
        TTextoArchivo valor = FormaCp1252(ValorCampo(campo, ctx, lado));
        QString& texto = valor.Texto;
        const int limite = delimitado ? campo.PosFina : campo.Ancho();
        if (EsImporte(campo.Tipo))
            ComprobarImporte(campo, ctx, texto, limite, delimitado);
        if (campo.Tipo == TTipoInformacion::tiTK && limite > 0 && texto.size() > limite)
            throw vx::EVxError(QStringLiteral("El total de control %1 no cabe en el campo %2")
                                   .arg(texto, NombreCampo(campo, delimitado, true)));
        const TTramo tramo = delimitado
                                 ? TTramo{0, qBound(qsizetype(0), qsizetype(limite), texto.size())}
                                 : TramoConservado(limite, texto.size(), lado);
        const auto conSeparador = [&] {
            return vx::EVxError(
                QStringLiteral("El valor del campo %1 contiene el separador de campos %2")
                    .arg(NombreCampo(campo, true, true), DescripcionSeparador(separador)));
        };
        // Checked before the blanking: a TAB inside a tab-delimited value is a second field,
        // not a control character to hide.
        if (!separador.isEmpty() && QStringView(texto).mid(tramo.Inicio, tramo.Largo).contains(separador))
            throw conSeparador();
        const int controles = ReemplazarControles(texto, tramo.Inicio, tramo.Largo);
        const int fuera = ContarFuera(valor.Fuera, tramo.Inicio, tramo.Largo);
        qsizetype escritos = 0;
        if (delimitado) {
            const QString escrito = texto.left(tramo.Largo);
            // And as written: a blank left for a control character in a blank-delimited file,
            // or a value whose end runs into the separator ("xa" before "aa"), would read as
            // one field more.
            if (!separador.isEmpty() && (escrito + separador).indexOf(separador) != escrito.size())
                throw conSeparador();
            linea += escrito;
            linea += separador;
            escritos = escrito.size();
        } else {
            escritos = AnexarAjustado(linea, limite, texto, lado, RellenoArchivo(campo.CarRell),
                                      PrimerCaracter(campo.JusInfo, QChar()));
        }
        // A field whose justification writes nothing changed nothing in the file.
        if ((controles > 0 || fuera > 0) && escritos > 0)
            avisos << AvisoCampo(campo, delimitado, controles, fuera);
    }
    if (ctx.Avisos)
        ctx.Avisos->append(avisos);
}
