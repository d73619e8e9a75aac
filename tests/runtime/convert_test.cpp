#include "runtime/VxError.h"
#include "runtime/VxFormat.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Fixes "today" for the cases that depend on the current year.
class FixedToday
{
public:
    explicit FixedToday(TDateTime today) { SetClock([today] { return today; }); }
    ~FixedToday() { SetClock(nullptr); }
};

template <typename F>
QString FailureOf(F convert)
{
    try {
        convert();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return QStringLiteral("(accepted)");
}

} // namespace

TEST(StrToFloat, AcceptsWholeNumbersOnly)
{
    const TFormatSettings fs = TFormatSettings::Peru();
    struct Good { const char* text; extended value; };
    const Good good[] = {{"12.5", 12.5L}, {" -3 ", -3}, {"+4.25", 4.25L}, {"1e3", 1000},
                         {"1.5E-2", 0.015L}, {".5", 0.5L}, {"5.", 5}, {"0.1", 0.1L}};
    for (const Good& g : good)
        EXPECT_EQ(StrToFloat(g.text, fs), g.value) << g.text;

    const char* bad[] = {"12a", "", "  ", "1,5", "1.2.3", "e5", "1e", "--1", "1 2", "abc",
                         "1e99999", "0x10", "5-"};
    for (const char* text : bad) {
        extended value = 7;
        EXPECT_FALSE(TryStrToFloat(text, value, fs)) << text;
        EXPECT_EQ(value, 7) << text << " changed the output";
    }
}

TEST(StrToFloat, FollowsTheDecimalSeparator)
{
    TFormatSettings fs = TFormatSettings::Peru();
    fs.DecimalSeparator = ',';
    EXPECT_EQ(StrToFloat("1,5", fs), 1.5L);
    extended value = 0;
    EXPECT_FALSE(TryStrToFloat("1.5", value, fs));
}

TEST(StrictConversions, FailuresNameTheText)
{
    EXPECT_EQ(FailureOf([] { StrToFloat("12a"); }), QString::fromUtf8("'12a' no es un valor numérico válido"));
    EXPECT_EQ(FailureOf([] { StrToInt("4.0"); }), QString::fromUtf8("'4.0' no es un valor entero válido"));
    EXPECT_EQ(FailureOf([] { StrToInt64("x"); }), QString::fromUtf8("'x' no es un valor entero válido"));
    EXPECT_EQ(FailureOf([] { StrToDate("31/04/2026"); }), QString::fromUtf8("'31/04/2026' no es una fecha válida"));
    EXPECT_EQ(FailureOf([] { StrToDateTime("05/03/2026 25:00"); }),
              QString::fromUtf8("'05/03/2026 25:00' no es una fecha y hora válida"));
}

TEST(StrToInt, RangeAndForm)
{
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -2147483648"), -2147483647 - 1);
    EXPECT_EQ(StrToInt("+2147483647"), 2147483647);
    EXPECT_EQ(StrToInt64("9223372036854775807"), Q_INT64_C(9223372036854775807));
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    int i = 0;
    qint64 l = 0;
    for (const char* text : {"2147483648", "-2147483649", "4.0", "", "-", "1 2", "0x10", "12a"})
        EXPECT_FALSE(TryStrToInt(text, i)) << text;
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", l));
    EXPECT_FALSE(TryStrToInt64("-9223372036854775809", l));
}

TEST(StrToDate, ReadsTheShortDateFormat)
{
    FixedToday today(EncodeDate(2026, 12, 22));
    const TFormatSettings fs = TFormatSettings::Peru();
    struct Case { const char* name; const char* text; TDateTime expected; };
    const Case cases[] = {
        {"full date", "05/03/2026", EncodeDate(2026, 3, 5)},
        {"one-digit day and month", "5/3/2026", EncodeDate(2026, 3, 5)},
        {"two-digit year in this century", "5/3/26", EncodeDate(2026, 3, 5)},
        {"last year of the window", "5/3/75", EncodeDate(2075, 3, 5)},
        {"first year of the window", "5/3/76", EncodeDate(1976, 3, 5)},
        {"day and month only: this year", "5/3", EncodeDate(2026, 3, 5)},
        {"surrounding blanks", " 29/02/2024 ", EncodeDate(2024, 2, 29)},
        {"four digits keep a small year", "01/01/0099", EncodeDate(99, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToDate(c.text, fs), c.expected) << c.name;

    for (const char* text : {"31/04/2026", "29/02/2023", "2026-03-05", "05/03/2026 10:00",
                             "aa/bb/cccc", "5//2026", "05/03/02026", "", "5", "1/2/3/4", "-5/3/2026"}) {
        TDateTime value = 0;
        EXPECT_FALSE(TryStrToDate(text, value, fs)) << text;
    }
}

TEST(StrToDate, OtherOrdersAndSeparators)
{
    TFormatSettings ymd = TFormatSettings::Peru();
    ymd.ShortDateFormat = "yyyy-mm-dd";
    ymd.DateSeparator = '-';
    EXPECT_EQ(StrToDate("2026-03-05", ymd), EncodeDate(2026, 3, 5));
    TFormatSettings mdy = TFormatSettings::Peru();
    mdy.ShortDateFormat = "mm/dd/yyyy";
    EXPECT_EQ(StrToDate("03/05/2026", mdy), EncodeDate(2026, 3, 5));
    EXPECT_EQ(StrToDate("12/31/2026", mdy), EncodeDate(2026, 12, 31));
}

TEST(StrToDateTime, DateTimeOrTimeAlone)
{
    EXPECT_EQ(StrToDateTime("05/03/2026 07:08:09"),
              ComposeDateTime(EncodeDate(2026, 3, 5), EncodeTime(7, 8, 9, 0)));
    EXPECT_EQ(StrToDateTime("05/03/2026 07:08"),
              ComposeDateTime(EncodeDate(2026, 3, 5), EncodeTime(7, 8, 0, 0)));
    EXPECT_EQ(StrToDateTime("05/03/2026 07:08:09.5"),
              ComposeDateTime(EncodeDate(2026, 3, 5), EncodeTime(7, 8, 9, 500)));
    EXPECT_EQ(StrToDateTime("07:08"), EncodeTime(7, 8, 0, 0));
    EXPECT_EQ(StrToDateTime("05/03/2026"), EncodeDate(2026, 3, 5));
    TDateTime value = 0;
    for (const char* text : {"05/03/2026 7", "05/03/2026 07:60", "07:08:09:10", "hoy"})
        EXPECT_FALSE(TryStrToDateTime(text, value)) << text;
}
