/*
 * Rounds extended values and turns them into text with a fixed number of decimals. The rounding
 * methods and FormatearNumero split a value with std::trunc, decide on the fraction and put the
 * parts back together. FormatearNumero also takes plain digits from Entero and leading zeros from
 * CorregirLongitud. The methods keep no state of their own between calls, so their order does not
 * matter.
 */
#include "library/UGnLibre_Utilidades.h"

#include <cmath>

namespace {

using vx::extended;

extended Fraccion(extended valor)
{
    // The sign stays with the fraction: -2.75 gives -0.75.
    return valor - std::trunc(valor);
}

// Digits of a whole, non-negative value, no grouping, however many there are.
QString Entero(extended valor)
{
    return vx::FormatFloat(QStringLiteral("0"), valor);
}

// More decimal places than a long double holds are written as zeros.
constexpr int kDecimalesSignificativos = 18;

} // namespace

extended TGnLibreUtilidades::FormatearFloat(const QString& pStFormato, extended pExNumero)
{
    // The value takes the precision of the pattern by going through text, so the pattern must
    // produce something vx::StrToFloat can read back.
    return vx::StrToFloat(vx::FormatFloat(pStFormato, pExNumero));
}

QString TGnLibreUtilidades::FStFormatearFlotante(extended PExValFlot)
{
    QString texto = vx::FloatToStr(PExValFlot);
    const qsizetype coma = texto.indexOf(QLatin1Char(','));
    // Only the first comma is replaced; text without one is returned as it came.
    if (coma >= 0)
        texto[coma] = QLatin1Char('.');
    return texto;
}

QString TGnLibreUtilidades::FormatearNumero(extended pExNumero, const QString& pStSeparador,
                                            qint16 pSmDecimales)
{
    const int decimales = qMax<int>(0, pSmDecimales);
    // Places past 18 are not computed: with 20 decimals, 18 come from the value and two zeros are
    // appended.
    const int calculados = qMin(decimales, kDecimalesSignificativos);
    const extended magnitud = std::fabs(pExNumero);

    extended entero = std::trunc(magnitud);
    QString digitos;
    if (decimales > 0) {
        const extended escala = std::pow(10.0L, calculados);
        extended fraccion = std::round(Fraccion(magnitud) * escala); // half away from zero
        if (fraccion >= escala) { // .999 -> 1.00: the unit goes to the whole part
            entero += 1;
            fraccion -= escala;
        }
        // Entero drops leading zeros, so they are restored here: 1.05 with two decimals has a
        // fraction of 5, padded to "05".
        digitos = CorregirLongitud(static_cast<qint16>(calculados), Entero(fraccion),
                                   QLatin1Char('D'), QLatin1Char('0'), QLatin1Char('D'))
                  + QString(decimales - calculados, QLatin1Char('0'));
    }

    // A value that rounds to nothing carries no minus: -0.001 with two decimals gives "0" and
    // "00", not "-0.00".
    const bool cero = entero == 0 && digitos.count(QLatin1Char('0')) == digitos.size();
    const QString signo = pExNumero < 0 && !cero ? QStringLiteral("-") : QString();
    return signo + Entero(entero) + pStSeparador + digitos;
}

extended TGnLibreUtilidades::RedondearFloat(extended pExNumero, qint16 pSmPotenciaDiez)
{
    const float potencia = static_cast<float>(std::pow(10.0L, pSmPotenciaDiez));
    if (potencia == 0.0f) // finer than a float holds: nothing to round
        return pExNumero;
    // A power of 39 or more overflows the float, and a value that small beside its unit becomes 0.
    if (std::isinf(potencia))
        return 0;

    // Rounds to a multiple of the power: 1250 with power 2 gives 12.5, then 13, then 1300.
    extended cociente = pExNumero / potencia;
    cociente = Fraccion(cociente) >= 0.5L ? std::trunc(cociente) + 1 : std::trunc(cociente);
    return potencia * cociente;
}

extended TGnLibreUtilidades::RedondearValor(extended pNumeroARedondear, qint32 pNumeroDeRedondeo,
                                            TTipoRedondeo pTipoRedondeo)
{
    if (pNumeroDeRedondeo == 0)
        return pNumeroARedondear;

    // For 123 in steps of 50 the quotient is 2.46: trNormal and trPorAbajo give 100, trPorArriba
    // gives 150.
    double cociente = static_cast<double>(pNumeroARedondear / pNumeroDeRedondeo);
    const double fraccion = cociente - std::trunc(cociente);
    // An exact multiple has no fraction, so trPorArriba leaves 150 in steps of 50 at 150.
    if (fraccion > 0) {
        switch (pTipoRedondeo) {
        case trNormal:
            cociente = fraccion >= 0.5 ? std::trunc(cociente) + 1 : std::trunc(cociente);
            break;
        case trPorArriba:
            cociente = std::trunc(cociente) + 1;
            break;
        case trPorAbajo:
            cociente = std::trunc(cociente);
            break;
        }
    }
    return static_cast<extended>(pNumeroDeRedondeo) * cociente;
}

extended TGnLibreUtilidades::RedondearVenez(extended pExNumero)
{
    extended numero = pExNumero;
    // 1.2346 has 23.46 hundredths and 4.6 thousandths, which round to 5, so the value becomes 1.24
    // although 1.2346 is nearer to 1.23.
    const extended centesimas = Fraccion(numero) * 100;
    // Halves of the thousandths go to the even neighbour (the host's Round).
    const extended milesimas = std::nearbyint(Fraccion(centesimas) * 10);
    if (milesimas >= 5)
        numero = std::trunc(numero) + (std::trunc(centesimas) + 1) / 100;

    // Doubling the fraction before truncating adds one from a half upwards, so a 1.24 held as
    // slightly less still ends at 124 hundredths.
    const extended y = numero * 100;
    return (std::trunc(y) + std::trunc(2 * Fraccion(y))) / 100;
}
