#include "library/UGnLibre_Utilidades.h"

#include <cmath>

namespace {

using vx::TDateTime;

struct Fecha
{
    quint16 ano = 0;
    quint16 mes = 0;
    quint16 dia = 0;
};

Fecha Partir(TDateTime fecha)
{
    int ano = 0, mes = 0, dia = 0;
    vx::DecodeDate(fecha, ano, mes, dia);
    return {static_cast<quint16>(ano), static_cast<quint16>(mes), static_cast<quint16>(dia)};
}

// EncodeDateC on plain ints, so that SumaAFecha's sums cannot wrap on the way in.
TDateTime CodificarFechaAjustada(int ano, int mes, int dia)
{
    const int sentido = mes == 0 ? -1 : (mes > 0 ? 1 : -1);
    while (mes < 1 || mes > 12) {
        mes -= 12 * sentido;
        ano += sentido;
    }
    // The month's real length: February 1900 or 2100 has no 29th to land on.
    if (dia >= 29 && dia <= 31 && ano >= 1 && ano <= 9999)
        dia = qMin(dia, vx::DaysInMonth(ano, mes));
    return vx::EncodeDate(ano, mes, dia);
}

[[noreturn]] void UnidadInvalida()
{
    throw vx::EVxError(QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha"));
}

int UltimoDiaDeFebrero(int ano)
{
    return vx::DaysInMonth(ano, 2);
}

// How many 31st days fall between two days, both included.
int TreintaiunosEntre(TDateTime desde, TDateTime hasta)
{
    if (hasta < desde)
        return 0;
    const Fecha inicio = Partir(desde);
    const Fecha fin = Partir(hasta);
    int cuenta = 0;
    for (int ano = inicio.ano, mes = inicio.mes; ano < fin.ano || (ano == fin.ano && mes <= fin.mes);) {
        if (vx::DaysInMonth(ano, mes) == 31) {
            const TDateTime dia31 = vx::EncodeDate(ano, mes, 31);
            if (dia31 >= desde && dia31 <= hasta)
                ++cuenta;
        }
        if (++mes > 12) {
            mes = 1;
            ++ano;
        }
    }
    return cuenta;
}

using AjusteDeInicio = void (*)(quint16&, quint16&, quint16&);

// 30-day months. Both days in February, the start its last day and the end the day before
// its last: the span is whole Februaries, counted without the extra day.
int DiasComerciales(TDateTime inicio, TDateTime fin, AjusteDeInicio ajustarInicio,
                    bool ajustarInicioEnFebrero)
{
    Fecha a = Partir(inicio);
    Fecha b = Partir(fin);
    const auto diferencia = [&] {
        return 360 * (int(b.ano) - int(a.ano)) + 30 * (int(b.mes) - int(a.mes))
               + (int(b.dia) - int(a.dia));
    };

    if (a.mes == 2 && b.mes == 2 && a.dia == UltimoDiaDeFebrero(a.ano)
        && b.dia + 1 == UltimoDiaDeFebrero(b.ano)) {
        ++b.dia;
        ajustarInicio(a.ano, a.mes, a.dia);
        TGnLibreUtilidades::ValidarLimFecCalCom(b.ano, b.mes, b.dia);
        return diferencia();
    }
    if (a.mes != 2 || ajustarInicioEnFebrero)
        ajustarInicio(a.ano, a.mes, a.dia);
    TGnLibreUtilidades::ValidarLimFecCalCom(b.ano, b.mes, b.dia);
    return diferencia() + 1;
}

QChar Calendario(const QString& tipo)
{
    return tipo.isEmpty() ? QChar() : tipo.front();
}

} // namespace

quint16 TGnLibreUtilidades::Year(TDateTime pTDFecha)
{
    return Partir(pTDFecha).ano;
}

quint16 TGnLibreUtilidades::Month(TDateTime pTDFecha)
{
    return Partir(pTDFecha).mes;
}

quint16 TGnLibreUtilidades::Day(TDateTime pTDFecha)
{
    return Partir(pTDFecha).dia;
}

bool TGnLibreUtilidades::EsBisiesto(quint16 Year)
{
    return Year % 4 == 0;
}

TDateTime TGnLibreUtilidades::EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia)
{
    return CodificarFechaAjustada(pSmAno, pSmMes, pSmDia);
}

TDateTime TGnLibreUtilidades::PrimerDiaDelMes(TDateTime pDTFecha)
{
    const Fecha f = Partir(pDTFecha);
    return vx::EncodeDate(f.ano, f.mes, 1);
}

TDateTime TGnLibreUtilidades::UltimoDiaDelMes(TDateTime pDTFecha)
{
    return PrimerDiaDelMes(SumaAFecha(1, QLatin1Char('m'), pDTFecha, false)) - 1;
}

TDateTime TGnLibreUtilidades::EneroPrimero(TDateTime pDTFecha)
{
    return vx::EncodeDate(Partir(pDTFecha).ano, 1, 1);
}

TDateTime TGnLibreUtilidades::DiciembreUltimo(TDateTime pDTFecha)
{
    return vx::EncodeDate(Partir(pDTFecha).ano, 12, 31);
}

TDateTime TGnLibreUtilidades::SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha,
                                         bool pBoAjusteUnDia)
{
    const TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    switch (pChUnidad.toUpper().unicode()) {
    case 'A':
    case 'Y': {
        const Fecha f = Partir(fecha);
        return CodificarFechaAjustada(f.ano + pSmCantidad, f.mes, f.dia);
    }
    case 'M': {
        const Fecha f = Partir(fecha);
        return CodificarFechaAjustada(f.ano, f.mes + pSmCantidad, f.dia);
    }
    case 'D':
        return fecha + pSmCantidad;
    case 'S':
        return fecha + 7 * pSmCantidad;
    default:
        UnidadInvalida();
    }
}

TDateTime TGnLibreUtilidades::SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad,
                                               TDateTime pTDFecha, bool pBoAjusteUnDia,
                                               QChar pChTipoCalen)
{
    const TDateTime resultado = SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
    if (pChUnidad.toUpper() != QLatin1Char('D') || pChTipoCalen != QLatin1Char('C'))
        return resultado;
    const TDateTime desde = vx::DateOf(pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha);
    return resultado + TreintaiunosEntre(desde, desde + pSmCantidad);
}

qint16 TGnLibreUtilidades::DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                                     const QString& pStTipoDeCalentario)
{
    const QChar tipo = Calendario(pStTipoDeCalentario);
    if (tipo == QLatin1Char('A'))
        return static_cast<qint16>(
            static_cast<qint64>(std::trunc(std::fabs(pDTFechaFin - pDTFechaIni))) + 1);
    if (tipo == QLatin1Char('C'))
        return static_cast<qint16>(
            DiasComerciales(pDTFechaIni, pDTFechaFin, &ValidarLimFecCalCom, false));
    return 0;
}

qint16 TGnLibreUtilidades::DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                                           const QString& pStTipoDeCalentario)
{
    const QChar tipo = Calendario(pStTipoDeCalentario);
    if (tipo == QLatin1Char('A'))
        return static_cast<qint16>(
            static_cast<qint64>(std::trunc(pDTFechaFin - pDTFechaIni + 1)));
    if (tipo == QLatin1Char('C'))
        return static_cast<qint16>(
            DiasComerciales(pDTFechaIni, pDTFechaFin, &ValidarLimFecCalComInic, true));
    return 0;
}

void TGnLibreUtilidades::ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay)
{
    const int ultimo = pWoMonth == 2 ? UltimoDiaDeFebrero(pWoYear) : 31;
    if (pWoDay == ultimo)
        pWoDay = 30;
}

void TGnLibreUtilidades::ValidarLimFecCalComInic(quint16& /*pWoYear*/, quint16& /*pWoMonth*/,
                                                 quint16& pWoDay)
{
    if (pWoDay == 31)
        pWoDay = 30;
}

TDateTime TGnLibreUtilidades::SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo)
{
    int hora = 0, minuto = 0, segundo = 0, milisegundo = 0;
    vx::DecodeTime(pTDTiempo, hora, minuto, segundo, milisegundo);
    switch (pChUnidad.toUpper().unicode()) {
    case 'H': hora += pSmCantidad; break;
    case 'M': minuto += pSmCantidad; break;
    case 'S': segundo += pSmCantidad; break;
    case 'L': milisegundo += pSmCantidad; break;
    default: break;
    }
    // Carry (or borrow) each part into the next, keeping a remainder in range.
    const auto llevar = [](int& parte, int& siguiente, int base) {
        int acarreo = parte / base;
        if (parte % base < 0)
            --acarreo;
        parte -= acarreo * base;
        siguiente += acarreo;
    };
    llevar(milisegundo, segundo, 1000);
    llevar(segundo, minuto, 60);
    llevar(minuto, hora, 60);
    return vx::EncodeTime(hora, minuto, segundo, milisegundo);
}

QString TGnLibreUtilidades::TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina)
{
    // Nearest millisecond: a date-time holds 5 seconds as 4999.9999... ms.
    qint64 resto = std::llround((pDtHorFina - pDtHorInic) * vx::MSecsPerDay);
    const auto tomar = [&resto](qint64 unidad) {
        const qint64 cuantas = resto / unidad;
        resto %= unidad;
        return QString::number(cuantas);
    };
    const QString dias = tomar(86400000);
    const QString horas = tomar(3600000);
    const QString minutos = tomar(60000);
    const QString segundos = tomar(1000);
    return dias + QLatin1String("D:") + horas + QLatin1String("H:") + minutos
           + QLatin1String("M:") + segundos + QLatin1String("S.");
}

QString TGnLibreUtilidades::FormatearFecha(TDateTime pTDFecha, const QString& pStFormato)
{
    return vx::FormatDateTime(pStFormato.toLower(), pTDFecha);
}

QString TGnLibreUtilidades::FechaServidor(TDateTime pDTFecha)
{
    const vx::TIniFile textos(vx::suite::TextsFile());
    const QString formato = textos.ReadString(QStringLiteral("FormatoFechaServidor"),
                                              QStringLiteral("Formato"), QString());
    if (formato.isEmpty())
        throw vx::EVxError(
            QStringLiteral("No se ha configurado un formato para fecha de servidor"));
    return vx::FormatDateTime(formato, pDTFecha);
}

vx::TDateTime TGnLibreUtilidades::Cronometro(quint8 pByCronometro, QChar pChAccion)
{
    if (pChAccion != QLatin1Char('I') && pChAccion != QLatin1Char('R'))
        throw vx::EVxError(QStringLiteral("Accion inválida para la función Cronometro"));
    if (pByCronometro < 1 || pByCronometro > kCronometros)
        throw vx::EVxError(QStringLiteral("Número de cronómetro inválido para la función "
                                          "Cronometro: debe estar entre 1 y %1")
                               .arg(kCronometros));
    TDateTime& inicio = FCronometros[pByCronometro - 1];
    if (pChAccion == QLatin1Char('I')) {
        inicio = vx::Now();
        return inicio;
    }
    return vx::Now() - inicio;
}

void TGnLibreUtilidades::IniciarCronometro(quint8 pByCronometro)
{
    Cronometro(pByCronometro, QLatin1Char('I'));
}

vx::TDateTime TGnLibreUtilidades::GetTiempoCronometro(quint8 pByCronometro)
{
    return Cronometro(pByCronometro, QLatin1Char('R'));
}
