// Fixed-width fitting, word splitting, month names, value tests and range intersection.
#include "support/ComaDecimal.h"
#include "library/UGnLibre_Utilidades.h"

#include <gtest/gtest.h>

#include <QDate>

using U = TGnLibreUtilidades;

// The rows pin down the order of decisions. A text already at the exact width comes back before
// any letter is looked at, so 'X' and 'Z' do no harm there. A longer text needs a valid cut
// letter: 'D' drops the right end ("12345" at 2 gives "12"), 'I' the left ("45"). A shorter one
// needs a valid justification: 'D' fills in front, 'I' behind. Any other letter, where it matters,
// gives an empty text.
TEST(CorregirLongitud, FitsByTheSideLetters)
{
    struct Caso
    {
        const char* nombre;
        int ancho;
        QString texto;
        char corte, relleno, justificacion;
        QString esperado;
    };
    const Caso casos[] = {
        {"zero fill in front when right-justified", 5, "123", 'D', '0', 'D', "00123"},
        {"blank fill behind when left-justified", 5, "123", 'D', ' ', 'I', "123  "},
        {"cut on the right keeps the first", 2, "12345", 'D', ' ', 'D', "12"},
        {"cut on the left keeps the last", 2, "12345", 'I', ' ', 'D', "45"},
        {"exact width ignores meaningless letters", 3, "abc", 'X', '*', 'Z', "abc"},
        {"unknown justification gives empty", 5, "123", 'D', '0', 'X', ""},
        {"unknown cut gives empty", 2, "12345", 'X', '0', 'D', ""},
        {"letters are upper case only", 5, "123", 'D', '0', 'd', ""},
        {"width zero on a longer text gives empty", 0, "123", 'D', '0', 'D', ""},
        {"negative width gives empty", -3, "123", 'D', '0', 'D', ""},
        {"empty text at width zero", 0, "", 'D', '0', 'D', ""},
        {"empty text filled", 3, "", 'D', '0', 'D', "000"},
        {"enye counts as one character", 6, u"PEÑA"_qs, 'D', ' ', 'I', u"PEÑA  "_qs},
        {"accented text cut by characters", 6, u"NÚÑEZ ÁVILA"_qs, 'D', ' ', 'I', u"NÚÑEZ "_qs},
        {"accented text cut on the left", 5, u"NÚÑEZ ÁVILA"_qs, 'I', ' ', 'I', u"ÁVILA"_qs},
        {"accented text right-justified", 7, u"ÑANDÚ"_qs, 'D', '.', 'D', u"..ÑANDÚ"_qs},
    };
    for (const Caso& c : casos) {
        // The table holds plain int and char so that its rows stay literals; the conversion to the
        // parameter types happens here in one place.
        const QString fitted = U::CorregirLongitud(static_cast<qint16>(c.ancho), c.texto,
                                                   QLatin1Char(c.corte), QLatin1Char(c.relleno),
                                                   QLatin1Char(c.justificacion));
        // EXPECT and not ASSERT, so one wrong row does not hide the rows after it; the row's name
        // tells them apart.
        EXPECT_EQ(fitted, c.esperado) << c.nombre;
    }
}

// The blank is the one separator, yet a piece is dropped when nothing but white space is in it. So
// "A \t\r B" loses its middle piece, while "\tA B" keeps the tab in "\tA": the emptiness test
// looks at a trimmed word, the result holds the untrimmed one.
TEST(SepararPalabras, SplitsOnBlanksAndSkipsEmptyWords)
{
    struct Caso
    {
        const char* nombre;
        QString frase;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"double blanks and a trailing blank", "  Juan  Carlos ", {"Juan", "Carlos"}},
        {"one word", "PEREZ", {"PEREZ"}},
        {"empty text", "", {}},
        {"only blanks", "    ", {}},
        {"a word of control characters is blank", "A \t\r B", {"A", "B"}},
        {"only the blank separates", "A\tB C", {"A\tB", "C"}},
        {"words kept as collected", "\tA B", {"\tA", "B"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::SepararPalabras(c.frase), c.esperado) << c.nombre;
}

// The type is compared with upper-case 'C' exactly; any other letter takes the abbreviation, so 9
// with 'c' gives "SEP". A month outside 1 to 12 gives an empty text for either type.
TEST(NombreMes, FullForTypeCAndShortOtherwise)
{
    struct Caso
    {
        const char* nombre;
        int mes;
        char tipo;
        QString esperado;
    };
    const Caso casos[] = {
        {"full name for C", 9, 'C', "SEPTIEMBRE"},
        {"lower-case c is not C", 9, 'c', "SEP"},
        {"any other letter abbreviates", 1, 'X', "ENE"},
        {"december full", 12, 'C', "DICIEMBRE"},
        {"month zero", 0, 'C', ""},
        {"month thirteen", 13, 'X', ""},
        {"negative month", -1, 'C', ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::NombreMes(static_cast<qint16>(c.mes), QLatin1Char(c.tipo)), c.esperado)
            << c.nombre;
}

// A text counts when the whole of it converts, outer blanks allowed. A date value counts too,
// while a null is refused even when its type is double, so the type alone does not decide.
TEST(EsNumero, AcceptsWhatConvertsToADouble)
{
    struct Caso
    {
        const char* nombre;
        QVariant valor;
        bool esperado;
    };
    const Caso casos[] = {
        {"integer", QVariant(42), true},
        {"double", QVariant(-3.25), true},
        {"number text", QVariant(QStringLiteral("12.5")), true},
        {"number text with blanks", QVariant(QStringLiteral(" 12.5 ")), true},
        {"comma is not the decimal separator here", QVariant(QStringLiteral("12,5")), false},
        {"code with letters", QVariant(QStringLiteral("A12")), false},
        {"empty text", QVariant(QStringLiteral("")), false},
        {"never set", QVariant(), false},
        {"database null", QVariant(QMetaType::fromType<double>()), false},
        {"date", QVariant(QDate(2024, 3, 15)), true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::EsNumero(c.valor), c.esperado) << c.nombre;
}

TEST(EsNumero, ReadsTextsWithTheMachineDecimalSeparator)
{
    vx::ScopedFormatSettings coma(ConComaDecimal());
    // The same two texts as in the table above with the answers swapped: under the comma settings
    // "12,5" is a number and "12.5" is not. Both checks must run while the settings object is
    // alive, hence a named local.
    EXPECT_TRUE(U::EsNumero(QStringLiteral("12,5")));
    EXPECT_FALSE(U::EsNumero(QStringLiteral("12.5")));
}

// Numbers pass as day counts, with or without a fraction. A text must match the day/month/year
// order and also be a real day: 31/02/2024 has the right shape but February 2024 ends on the 29th.
// Nulls are refused whatever their type.
TEST(EsFecha, AcceptsDayCountsDatesAndDateTexts)
{
    struct Caso
    {
        const char* nombre;
        QVariant valor;
        bool esperado;
    };
    const Caso casos[] = {
        {"text in the short date format", QVariant(QStringLiteral("15/03/2024")), true},
        {"impossible day", QVariant(QStringLiteral("31/02/2024")), false},
        {"other date order", QVariant(QStringLiteral("2024-03-15")), false},
        {"not a date", QVariant(QStringLiteral("abc")), false},
        {"day count", QVariant(45366), true},
        {"fractional day count", QVariant(45366.5), true},
        {"date value", QVariant(QDate(2024, 3, 15)), true},
        {"never set", QVariant(), false},
        {"database null", QVariant(QMetaType::fromType<QDate>()), false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::EsFecha(c.valor), c.esperado) << c.nombre;
}

// 12.375 has an exact binary form, so this is a true tie at two decimals and gives 12.38. The
// default passes through the same format as a value would, which is why -1 comes out as "-1.00".
TEST(FormatFloatDef, FormatsNumbersAndFallsBackToTheDefault)
{
    struct Caso
    {
        const char* nombre;
        QVariant valor;
        QString esperado;
    };
    const Caso casos[] = {
        {"number", QVariant(12.375), "12.38"},
        {"number text", QVariant(QStringLiteral("7.5")), "7.50"},
        {"text that is no number", QVariant(QStringLiteral("x")), "-1.00"},
        {"null", QVariant(QMetaType::fromType<double>()), "-1.00"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::FormatFloatDef(QStringLiteral("0.00"), c.valor, -1), c.esperado) << c.nombre;
}

// The result runs from the larger lower bound to the smaller upper one: 1..10 with 5..20 gives
// 5..10. Equal ends still meet in one point (5..5). A null in any bound or a gap between the
// ranges gives two nulls. A text against a number compares as a number, two texts compare as
// texts, and the bound comes back in the form it was passed.
TEST(IntersecRangNum, GivesTheCommonPartOrTwoNulls)
{
    struct Caso
    {
        const char* nombre;
        QVariant a1, a2, b1, b2;
        QVariant inferior, superior; // invalid: null expected
    };
    const Caso casos[] = {
        {"overlap", 1, 10, 5, 20, 5, 10},
        {"touching ends", 1, 5, 5, 20, 5, 5},
        {"apart", 1, 4, 5, 20, QVariant(), QVariant()},
        {"one inside the other", 5, 20, 1, 30, 5, 20},
        {"decimals against integers", 1.5, 2.5, 2, 3, 2, 2.5},
        {"number text against numbers", QStringLiteral("7"), 10, 5, 20, QStringLiteral("7"), 10},
        {"texts compare as texts", QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("C"),
         QStringLiteral("Z"), QStringLiteral("C"), QStringLiteral("M")},
        {"null bound", QVariant(), 10, 5, 20, QVariant(), QVariant()},
    };
    for (const Caso& c : casos) {
        const TArrayVar r = U::IntersecRangNum(c.a1, c.a2, c.b1, c.b2);
        // An unset lower bound in the row stands for the whole null result, so both ends are
        // checked here and the value comparisons are skipped.
        if (!c.inferior.isValid()) {
            EXPECT_TRUE(r[0].isNull() && r[1].isNull()) << c.nombre;
            continue;
        }
        EXPECT_EQ(r[0], c.inferior) << c.nombre;
        EXPECT_EQ(r[1], c.superior) << c.nombre;
    }
}
