// Number formatting and the four roundings.
#include "support/ComaDecimal.h"
#include "library/UGnLibre_Utilidades.h"

#include <gtest/gtest.h>

#include <cmath>

using U = TGnLibreUtilidades;
using vx::extended;

TEST(FormatearFloat, RoundsAsThePatternShows)
{
    struct Caso
    {
        const char* nombre;
        const char* patron;
        extended numero;
        extended esperado;
    };
    const Caso casos[] = {
        {"half up to a whole number", "0", 2.5L, 3},
        {"negative half away from zero", "0", -2.5L, -3},
        {"two decimals", "0.00", 1.125L, 1.13L},
        {"optional digits", "#.##", 10.0L, 10},
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(static_cast<double>(U::FormatearFloat(QString::fromLatin1(c.patron), c.numero)),
                    static_cast<double>(c.esperado), 1e-12)
            << c.nombre;
}

TEST(FormatearFloat, ReadsBackWithTheMachineDecimalSeparator)
{
    vx::ScopedFormatSettings coma(ConComaDecimal());
    EXPECT_NEAR(static_cast<double>(U::FormatearFloat(QStringLiteral("0.00"), 1.125L)), 1.13,
                1e-12);
}

TEST(FormatearFloat, OutputThatIsNoNumberIsAConversionError)
{
    EXPECT_THROW(U::FormatearFloat(QStringLiteral("#,##0.00"), 1234.5L), vx::EConvertError);
    EXPECT_THROW(U::FormatearFloat(QStringLiteral("#.##"), 0.001L), vx::EConvertError);
}

TEST(FStFormatearFlotante, WritesAPointOnACommaDecimalMachine)
{
    vx::ScopedFormatSettings coma(ConComaDecimal());
    struct Caso
    {
        const char* nombre;
        extended numero;
        const char* esperado;
    };
    const Caso casos[] = {
        {"one thousand two hundred thirty-four and a half", 1234.5L, "1234.5"},
        {"negative", -0.25L, "-0.25"},
        {"whole number has no separator", 100, "100"},
        {"fifteen significant digits", 2.0L / 3.0L, "0.666666666666667"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::FStFormatearFlotante(c.numero), QString::fromLatin1(c.esperado)) << c.nombre;
    EXPECT_EQ(vx::FormatSettings().DecimalSeparator, QLatin1Char(','));
}

TEST(FStFormatearFlotante, SameTextOnAPointDecimalMachine)
{
    EXPECT_EQ(U::FStFormatearFlotante(1234.5L), QStringLiteral("1234.5"));
}

TEST(FormatearNumero, WholePartSeparatorAndDecimals)
{
    struct Caso
    {
        const char* nombre;
        extended numero;
        const char* separador;
        int decimales;
        const char* esperado;
    };
    const Caso casos[] = {
        {"point separator", 12.05L, ".", 2, "12.05"},
        {"no separator", 12.05L, "", 2, "1205"},
        {"small fraction zero-filled", 3.07L, ",", 2, "3,07"},
        {"whole number", 7, ".", 3, "7.000"},
        {"decimals rounding up carry into the whole part", 12.999L, ".", 2, "13.00"},
        {"negative keeps one sign in front", -12.05L, ".", 2, "-12.05"},
        {"negative below one", -0.5L, ".", 2, "-0.50"},
        {"negative that rounds to zero has no sign", -0.001L, ".", 2, "0.00"},
        {"no decimals drops the fraction", 12.7L, ".", 0, "12."},
        {"negative decimals count as none", 12.7L, "", -2, "12"},
        {"large whole part without grouping", 1234567.891L, ".", 1, "1234567.9"},
        // 2^240, exact in binary: every one of its 73 digits is written.
        {"whole part of seventy-three digits", std::ldexp(1.0L, 240), "", 0,
         "1766847064778384329583297500742918515827483896875618958121606201292619776"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::FormatearNumero(c.numero, QString::fromLatin1(c.separador),
                                     static_cast<qint16>(c.decimales)),
                  QString::fromLatin1(c.esperado))
            << c.nombre;
}

TEST(RedondearFloat, RoundsToAPowerOfTen)
{
    struct Caso
    {
        const char* nombre;
        extended numero;
        int potencia;
        extended esperado;
    };
    const Caso casos[] = {
        {"tens, half goes up", 1235, 1, 1240},
        {"tens, below half goes down", 1234, 1, 1230},
        {"negative is cut toward zero", -1235, 1, -1230},
        {"power zero", 2.5L, 0, 3},
        {"power beyond a float gives zero", 1235, 40, 0},
        {"power finer than a float leaves the number", 1.5L, -50, 1.5L},
        // 0.145 is 0.1449999... in binary; divided by the single-precision 0.01
        // (0.0099999998) it is above 14.5, so it rounds up.
        {"single-precision hundredth", 0.145, -2, 15 * static_cast<extended>(0.01f)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::RedondearFloat(c.numero, static_cast<qint16>(c.potencia)), c.esperado)
            << c.nombre;
}

TEST(RedondearValor, RoundsToAMultiple)
{
    struct Caso
    {
        const char* nombre;
        extended numero;
        int multiplo;
        TTipoRedondeo tipo;
        extended esperado;
    };
    const Caso casos[] = {
        {"normal, half goes up", 1250, 100, trNormal, 1300},
        {"normal, below half goes down", 1249, 100, trNormal, 1200},
        {"up from just above", 1201, 100, trPorArriba, 1300},
        {"down from just below", 1299, 100, trPorAbajo, 1200},
        {"exact multiple unchanged going up", 1200, 100, trPorArriba, 1200},
        {"negative unchanged", -1250, 100, trNormal, -1250},
        {"fractions to a multiple of one", 2.4L, 1, trPorArriba, 3},
        {"multiple of zero leaves the number", 1250, 0, trNormal, 1250},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::RedondearValor(c.numero, c.multiplo, c.tipo), c.esperado) << c.nombre;
}

TEST(RedondearVenez, RoundsToHundredthsInTwoSteps)
{
    struct Caso
    {
        const char* nombre;
        extended numero;
        double esperado;
    };
    const Caso casos[] = {
        {"thousandths of six go up", 1.2346L, 1.24},
        {"thousandths of four go down", 1.2344L, 1.23},
        {"four and nine ten-thousandths reach five", 1.2349L, 1.24},
        {"exact five thousandths", 1.235L, 1.24},
        // Here the thousandths work out at exactly 4.5, which goes to the even 4.
        {"thousandths on a half go to the even neighbour", 0.0045L, 0.0},
        {"negative half away from zero", -1.2356L, -1.24},
        {"negative below half", -1.2344L, -1.23},
        {"already hundredths", 7.5L, 7.5},
        {"carry into the whole part", 2.996L, 3.0},
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(static_cast<double>(U::RedondearVenez(c.numero)), c.esperado, 1e-12)
            << c.nombre;
}
