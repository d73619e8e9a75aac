#include "runtime/VxFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace vx;

namespace {

TFormatSettings CommaDecimal()
{
    TFormatSettings fs = TFormatSettings::Peru();
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    return fs;
}

struct FloatCase
{
    const char* name;
    const char* pattern;
    extended value;
    const char* expected;
};

} // namespace

TEST(FormatFloat, PicturesOfTheFiles)
{
    static const FloatCase cases[] = {
        {"two decimals fill zeros", "0.00", 1234.5, "1234.50"},
        {"exact half rounds away from zero", "0.00", 0.125, "0.13"},
        {"exact negative half rounds away from zero", "0.00", -0.125, "-0.13"},
        {"double just below 1.005 rounds down", "0.00", 1.005, "1.00"},
        {"double just below 2.675 rounds down", "0.00", 2.675, "2.67"},
        {"double just above 2.345 rounds up", "0.00", 2.345, "2.35"},
        {"double just below 1.115 rounds down", "0.00", 1.115, "1.11"},
        {"long double just above 1.115 rounds up", "0.00", 1.115L, "1.12"},
        {"whole half rounds up", "0", 2.5, "3"},
        {"negative whole half rounds down", "0", -2.5, "-3"},
        {"largest double below a half", "0", 0.49999999999999994, "0"},
        {"negative rounding to zero has no sign", "0.00", -0.004, "0.00"},
        {"negative just over half a cent", "0.00", -0.005, "-0.01"},
        {"carry through every digit", "0.00", 99.999, "100.00"},
        {"all hash writes zero empty", "#######.##", 0, ""},
        {"all hash drops trailing decimal zeros", "#######.##", 12.5, "12.5"},
        {"all hash drops the point of a whole number", "#######.##", 12, "12"},
        {"all hash has no leading zero", "#######.##", 0.5, ".5"},
        {"last zero forces a units digit", "######0.##", 0, "0"},
        {"last zero keeps the leading zero", "######0.##", 0.5, "0.5"},
        {"hash decimals round", "######0.##", 1234.567, "1234.57"},
        {"zeros before hash write three digits of zero", "00#", 0, "000"},
        {"zeros before hash pad", "00#", 5, "005"},
        {"wider number than the picture", "00#", 1234, "1234"},
        {"eight zeros pad a document number", "00000000", 1234567, "01234567"},
        {"single hash writes zero empty", "#", 0, ""},
        {"single hash rounds to a whole number", "#", 41.5, "42"},
        {"grouping", "#,##0.00", 1234567.891, "1,234,567.89"},
        {"grouping small number", "#,##0.00", 0, "0.00"},
        {"grouping negative", "#,##0.00", -1234.5, "-1,234.50"},
        {"rounding carry adds a group", "#,##0.00", 999.995, "1,000.00"},
        {"leading comma turns grouping on", ",0.00", 1234567, "1,234,567.00"},
        {"comma after the point is ignored", "0.0,0", 1234.5, "1234.50"},
        {"huge value written whole", "0.00", 1e20, "100000000000000000000.00"},
        {"huge grouped", "#,##0", 1e15, "1,000,000,000,000,000"},
        {"two to the seventieth exactly", "0", 1180591620717411303424.0L, "1180591620717411303424"},
        {"tiny value", "0.00", 1e-30, "0.00"},
        {"twenty decimals", "0.00000000000000000000", 0.125, "0.12500000000000000000"},
        {"twenty decimals of a binary fraction", "0.00000000000000000000", 0.1,
         "0.10000000000000000555"},
        {"nineteen decimals of a binary fraction", "0.0000000000000000000", 0.1,
         "0.1000000000000000056"},
        // 2^-21 has 21 decimals ending in 5: an exact half at the twentieth.
        {"exact half beyond nineteen decimals rounds up", "0.00000000000000000000",
         0.000000476837158203125, "0.00000047683715820313"},
        {"half of the largest whole double below 2^64", "0.0", 9223372036854775807.5L,
         "9223372036854775807.5"},
        {"just below two to the sixty-fourth", "0", 18446744073709551615.0L, "18446744073709551615"},
        {"quoted literal prefix", "'S/ '#,##0.00", 1234.5, "S/ 1,234.50"},
        {"minus goes before the literal", "'S/ '#,##0.00", -1234.5, "-S/ 1,234.50"},
        {"double quoted literal", "\"US$\"0.00", 3, "US$3.00"},
        {"literal characters kept in place", "0.00 x", 3, "3.00 x"},
        {"negative section has no minus", "0.00;(0.00)", -5, "(5.00)"},
        {"positive section ignores the others", "0.00;(0.00);'cero'", 5, "5.00"},
        {"zero section", "0.00;(0.00);'cero'", 0, "cero"},
        {"value rounding to zero takes the zero section", "0.00;(0.00);'cero'", -0.001, "cero"},
        {"negative rounding to zero without zero section", "0.00;(0.00)", -0.001, "0.00"},
        {"empty negative section falls back to minus", "0.00;;'cero'", -5, "-5.00"},
        {"semicolon inside quotes is literal", "'a;b'0", 7, "a;b7"},
        {"exponent with sign", "0.00E+00", 12345, "1.23E+04"},
        {"exponent negative", "0.00E-00", 0.000123, "1.23E-04"},
        {"exponent minus form hides plus", "0.00E-0", 12345, "1.23E4"},
        {"exponent of zero", "0.00E+00", 0, "0.00E+00"},
        {"empty pattern is the general text", "", 1234.5, "1234.5"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value, TFormatSettings::Peru()),
                  QString::fromUtf8(c.expected))
            << c.name;
}

TEST(FormatFloat, CommaDecimalSeparator)
{
    const TFormatSettings fs = CommaDecimal();
    EXPECT_EQ(FormatFloat("0.00", 12.5, fs), "12,50");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.5, fs), "1.234.567,50");
    EXPECT_EQ(FormatFloat("#######.##", 0.25, fs), ",25");
}

TEST(FormatFloat, UsesTheDeskSettingsByDefault)
{
    ScopedFormatSettings scoped(CommaDecimal());
    EXPECT_EQ(FormatFloat("0.00", 1.5), "1,50");
}

TEST(FormatFloat, NotFiniteValues)
{
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<extended>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<extended>::infinity()), "INF");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<extended>::infinity()), "-INF");
}

TEST(FloatToStr, GeneralText)
{
    static const FloatCase cases[] = {
        {"whole number", "", 1234, "1234"},
        {"zero", "", 0, "0"},
        {"negative zero", "", -0.0, "0"},
        {"binary fraction shown short", "", 0.1, "0.1"},
        {"fifteen significant digits", "", 1.0L / 3, "0.333333333333333"},
        {"rounded at the fifteenth digit", "", 2.0L / 3, "0.666666666666667"},
        {"negative", "", -2.5, "-2.5"},
        {"fifteen whole digits stay fixed", "", 999999999999999.0, "999999999999999"},
        {"exact half at the sixteenth digit rounds up", "", 123456789012345.5, "123456789012346"},
        {"sixteen whole digits go to exponent", "", 1e15, "1E15"},
        {"exponent keeps fifteen digits", "", 123456789012345678.0, "1.23456789012346E17"},
        {"smallest fixed value", "", 0.00001, "0.00001"},
        {"below it goes to exponent", "", 0.0000015, "1.5E-6"},
        {"account sum plus a constant", "", 19901029.0 + 123, "19901152"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(FloatToStr(c.value, TFormatSettings::Peru()), QString::fromUtf8(c.expected))
            << c.name;
    EXPECT_EQ(FloatToStr(1234.5, CommaDecimal()), "1234,5");
}

// The GUI host sets the process locale from the desk; the C library then prints and reads
// numbers with that locale's decimal point. The picture rules must not change with it.
TEST(FormatFloat, IndependentOfTheProcessLocale)
{
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string restore = saved ? saved : "C";
    bool switched = false;
    for (const char* name : {"es_PE.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const QString formatted = FormatFloat("#,##0.00", 1234567.125, TFormatSettings::Peru());
    const QString general = FloatToStr(1e20, TFormatSettings::Peru());
    const QString wide = FormatFloat("0.0000000000000000000000", 0.5, TFormatSettings::Peru());
    extended read = 0;
    const bool parsed = TryStrToFloat("2.5", read, TFormatSettings::Peru());
    std::setlocale(LC_NUMERIC, restore.c_str());
    EXPECT_EQ(formatted, "1,234,567.13");
    EXPECT_EQ(general, "1E20");
    EXPECT_EQ(wide, "0.5000000000000000000000");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(read, 2.5L);
}

namespace {

// Values the two fast paths must write exactly as the general ones: exact halves at every
// place, their neighbours one unit in the last place away, both signs, zero, whole numbers
// and the edges of the ranges the fast paths take, and a fixed pseudo-random spread of
// magnitudes (long doubles with all 64 bits of mantissa among them).
QList<extended> MuestraDeValores()
{
    QList<extended> valores = {0.0L, -0.0L, 1, -1, 0.5L, -0.5L, 2.5L, -2.5L, 0.125L, -0.125L,
                               0.005L, 1.005, 1.005L, 2.675, 1.115, 1.115L, 99.995L, 99.999,
                               999999999999999.0L, 999999999999999.4L, 999999999999999.5L,
                               999999999999999.9L, 1e15L, -1e15L, 1e15L - 0.5L, 1e16L, 1e19L,
                               9.2233720368547758e18L, 1e20L, 1e-5L, 9.9999e-6L, 1e-7L, 0.1, 0.2L,
                               19901029, 19901029.5L, 12345678.9, 4294967296.0L, 0.49999999999999994,
                               std::numeric_limits<extended>::min(),
                               std::numeric_limits<extended>::max()};
    for (int escala = 0; escala <= 17; ++escala)
        for (long long n : {1LL, 5LL, 15LL, 25LL, 125LL, 12345LL, 99995LL, 999999LL, 1234567890123LL}) {
            const extended base = extended(n) * std::pow(10.0L, escala - 8) / 2;
            for (extended v : {base, std::nextafter(base, 0.0L), std::nextafter(base, 1e30L)}) {
                valores << v << -v;
                valores << extended(double(v)) << -extended(double(v));
            }
        }
    std::uint64_t estado = 0x9E3779B97F4A7C15ULL;
    const auto siguiente = [&estado] {
        estado ^= estado << 13;
        estado ^= estado >> 7;
        estado ^= estado << 17;
        return estado;
    };
    for (int i = 0; i < 2500; ++i) {
        const int exponente = int(siguiente() % 80) - 30;
        const extended mantisa = extended(siguiente() >> 1) / extended(1ULL << 63);
        const extended v = std::ldexp(mantisa, exponente);
        valores << v << -v << extended(double(v)) << std::round(v * 100) / 100
                << std::round(v * 1000) / 1000 + 0.0005L << std::trunc(v);
    }
    return valores;
}

QString FormatoFijoGeneral(extended valor, int decimales, const QString& separador)
{
    const QString patron = decimales == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimales, '0');
    QString texto = FormatFloat(patron, valor);
    if (decimales > 0) {
        const qsizetype pos = texto.indexOf(FormatSettings().DecimalSeparator);
        if (pos >= 0)
            texto.replace(pos, 1, separador);
    }
    return texto;
}

} // namespace

TEST(FormatFloat, FixedTextIsThePictureTextWithTheSeparator)
{
    const QList<extended> valores = MuestraDeValores();
    for (const TFormatSettings& fs : {TFormatSettings::Peru(), CommaDecimal()}) {
        ScopedFormatSettings regional(fs);
        for (const QString& separador : {QString(), QStringLiteral("."), QStringLiteral(","), QStringLiteral("--")})
            for (int decimales : {0, 1, 2, 3, 6, 19, 20})
                for (extended v : valores)
                    ASSERT_EQ(FormatFixed(v, decimales, separador), FormatoFijoGeneral(v, decimales, separador))
                        << double(v) << " decimales=" << decimales << " separador=" << separador.toStdString();
    }
    EXPECT_EQ(FormatFixed(-0.004L, 2, u","), QStringLiteral("0,00"));
    EXPECT_EQ(FormatFixed(-0.005, 2, u""), QStringLiteral("-001"));
    EXPECT_EQ(FormatFixed(1234.5L, 0, u"."), QStringLiteral("1235"));
    EXPECT_EQ(FormatFixed(std::numeric_limits<extended>::quiet_NaN(), 2, u"."), QStringLiteral("NAN"));
}

TEST(FormatFloat, FloatToStrWithoutPrintingWritesWhatPrintingWrites)
{
    for (const TFormatSettings& fs : {TFormatSettings::Peru(), CommaDecimal()})
        for (extended v : MuestraDeValores())
            ASSERT_EQ(FloatToStr(v, fs), detail::FloatToStrPrinted(v, fs)) << double(v);
    EXPECT_EQ(FloatToStr(999999999999999.5L), QStringLiteral("1E15"));
    EXPECT_EQ(FloatToStr(-19901029.0L), QStringLiteral("-19901029"));
    EXPECT_EQ(FloatToStr(1234.5678901234567L), QStringLiteral("1234.56789012346"));
}
