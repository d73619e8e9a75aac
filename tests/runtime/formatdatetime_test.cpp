#include "runtime/VxFormat.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return FromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
}

struct DateCase
{
    const char* name;
    const char* pattern;
    TDateTime value;
    const char* expected;
};

} // namespace

TEST(FormatDateTime, PatternsOfTheFilesAndTheLibrary)
{
    const TDateTime thursday = At(2026, 3, 5, 7, 8, 9, 45);
    const TDateTime lateSunday = At(2024, 12, 22, 23, 4, 5, 600);
    const DateCase cases[] = {
        {"compact year first", "yyyymmdd", thursday, "20260305"},
        {"compact day first", "ddmmyyyy", thursday, "05032026"},
        {"short date", "dd/mm/yyyy", thursday, "05/03/2026"},
        {"no leading zeros, two-digit year", "d/m/yy", thursday, "5/3/26"},
        {"upper-case letters", "YYYYMMDD", thursday, "20260305"},
        {"compact time", "hhnnss", thursday, "070809"},
        {"m after h is minutes", "hh:mm", thursday, "07:08"},
        {"upper-case M after H is minutes", "HH:MM", thursday, "07:08"},
        {"m after h across a literal is minutes", "hh 'h' mm", thursday, "07 h 08"},
        {"another letter between ends the hour", "hh x mm", thursday, "07 x 03"},
        {"hhmm without separator", "hhmm", lateSunday, "2304"},
        {"hhnn of the file headers", "hhnn", thursday, "0708"},
        {"period caption", "mmmm - yyyy", lateSunday, "diciembre - 2024"},
        {"m before h is the month", "mm/dd hh", thursday, "03/05 07"},
        {"unpadded time", "h:n:s", thursday, "7:8:9"},
        {"milliseconds", "hh:nn:ss.zzz", thursday, "07:08:09.045"},
        {"milliseconds unpadded", "z", thursday, "45"},
        {"full month name", "mmmm", thursday, "marzo"},
        {"short month name", "mmm", thursday, "mar"},
        {"short day name", "ddd", thursday, "jue"},
        {"full day name", "dddd", thursday, "jueves"},
        {"sunday", "dddd", lateSunday, "domingo"},
        {"accented day", "dddd ddd", At(2026, 3, 7), "sábado sáb"},
        {"quoted words", "dd 'de' mmmm 'de' yyyy", thursday, "05 de marzo de 2026"},
        {"double-quoted separators", "dd\"/\"mm\"-\"yyyy", thursday, "05/03-2026"},
        {"other characters copied", "dd.mm.yyyy", thursday, "05.03.2026"},
        {"am/pm keeps the pattern's case", "h:nn am/pm", lateSunday, "11:04 pm"},
        {"AM/PM upper case", "hh AM/PM", thursday, "07 AM"},
        {"a/p", "h a/p", lateSunday, "11 p"},
        {"ampm from the settings", "h ampm", lateSunday, "11 p.m."},
        {"midnight on a 12-hour clock", "h am/pm", At(2026, 3, 5), "12 am"},
        {"c with a time", "c", thursday, "05/03/2026 07:08:09"},
        {"c at midnight has no time", "c", At(2026, 3, 5), "05/03/2026"},
        {"ddddd is the short date", "ddddd", thursday, "05/03/2026"},
        {"t and tt", "t|tt", thursday, "07:08|07:08:09"},
        {"before 1899", "dd/mm/yyyy hh:nn", -36522.75, "01/01/1800 18:00"},
        {"last millisecond of the day", "dd hh:nn:ss.zzz", At(2024, 2, 29, 23, 59, 59, 999),
         "29 23:59:59.999"},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.value, TFormatSettings::Peru()),
                  QString::fromUtf8(c.expected))
            << c.name;
}

TEST(FormatDateTime, SlashAndColonAreTheDeskSeparators)
{
    TFormatSettings fs = TFormatSettings::Peru();
    fs.DateSeparator = '-';
    fs.TimeSeparator = '.';
    const TDateTime value = FromQDateTime(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", value, fs), "05-03-2026 07.08");
    EXPECT_EQ(FormatDateTime("dd'/'mm", value, fs), "05/03");
    ScopedFormatSettings scoped(fs);
    EXPECT_EQ(DateToStr(value), "05-03-2026");
    EXPECT_EQ(DateTimeToStr(value), "05-03-2026 07.08.09");
    EXPECT_EQ(DateTimeToStr(DateOf(value)), "05-03-2026");
}
