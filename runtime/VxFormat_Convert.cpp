/*
 * Turns text the user typed into floats, integers, dates and times, following the separators, date
 * order and century window of a TFormatSettings. Each public conversion comes as a Try function,
 * which reports bad text by returning false and leaves the caller's value untouched, and as a
 * plain one, which throws EConvertError quoting the text. Overloads without settings pass
 * FormatSettings() on. The parsers in the unnamed namespace check the form of the text strictly,
 * then leave calendar and clock ranges to TryEncodeDate and TryEncodeTime. Blanks around the text
 * are accepted throughout.
 */
#include "VxFormat.h"

#include "VxError.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace vx {

namespace {

bool IsBlank(QChar c)
{
    return c == ' ' || c == '\t';
}

// Only narrows the view, without copying, so the text behind it must outlive the result.
QStringView TrimBlanks(QStringView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

bool IsAsciiDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

// Counts the unbroken run of ASCII digits from i; at or past the end of the text it gives 0.
int CountDigits(QStringView text, int i)
{
    int n = 0;
    while (i + n < text.size() && IsAsciiDigit(text[i + n]))
        ++n;
    return n;
}

// Sign, digits, optional decimal separator and digits, optional exponent: rewritten with
// a "." so the C library reads it in its own locale.
bool ToCNumber(QStringView text, QChar decimalSeparator, QByteArray& out)
{
    int i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        out += char(text[i++].unicode());
    const int whole = CountDigits(text, i);
    out += text.mid(i, whole).toLatin1();
    i += whole;
    int decimals = 0;
    if (i < text.size() && text[i] == decimalSeparator) {
        ++i;
        decimals = CountDigits(text, i);
        out += '.';
        out += text.mid(i, decimals).toLatin1();
        i += decimals;
    }
    // Digits may be missing on one side of the separator (",5" or "5,") but not on both; this also
    // turns away a lone sign and words such as "inf", which strtold would read.
    if (whole + decimals == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            out += char(text[i++].unicode());
        const int exponent = CountDigits(text, i);
        if (exponent == 0)
            return false;
        out += text.mid(i, exponent).toLatin1();
        i += exponent;
    }
    // The whole text must have been consumed: "0x10" stops after its first 0 and fails here,
    // though the C library would take it as hexadecimal.
    return i == text.size();
}

// Reads an optional sign and at least one digit. Each limit is tested before the multiplication,
// so the running result never overflows, even when min and max are those of qint64.
bool ParseInteger(QStringView text, qint64 min, qint64 max, qint64& value)
{
    text = TrimBlanks(text);
    int i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    if (i == text.size())
        return false;
    // Accumulate toward the sign's side so the most negative value fits.
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        if (!IsAsciiDigit(text[i]))
            return false;
        const int digit = text[i].unicode() - '0';
        if (negative) {
            // Division cuts toward zero, which suits both tests. For int, after 214748364 a
            // further 8 fits when negative, since (min + 8) / 10 is -214748364, while a 9 gives
            // -214748363 and is refused.
            if (result < (min + digit) / 10)
                return false;
            result = result * 10 - digit;
        } else {
            // For int, after 214748364 a 7 still fits, but an 8 lowers the bound to 214748363 and
            // is refused.
            if (result > (max - digit) / 10)
                return false;
            result = result * 10 + digit;
        }
    }
    value = result;
    return true;
}

// The order of day, month and year in a short date format, e.g. "DMY".
QString DateOrder(const QString& shortDateFormat)
{
    QString order;
    for (QChar c : shortDateFormat) {
        const QChar upper = c.toUpper();
        if ((upper == 'D' || upper == 'M' || upper == 'Y') && !order.contains(upper))
            order += upper;
    }
    // Letters the format lacks go last, so the result always has three and can be indexed by
    // field: "mm/yyyy" gives "MYD".
    for (QChar part : {QChar('D'), QChar('M'), QChar('Y')})
        if (!order.contains(part))
            order += part;
    return order;
}

// Places a two-digit year in the hundred years that start window years before the current one.
// With 2024 and a window of 50 the base is 1974: 80 stays 1980, while 30 becomes 1930, falls below
// the base and moves to 2030. A window of 0 keeps the current century.
int ExpandTwoDigitYear(int year, int window)
{
    int currentYear = 0, month = 0, day = 0;
    DecodeDate(vx::Date(), currentYear, month, day);
    const int base = currentYear - window;
    year += base / 100 * 100;
    if (window > 0 && year < base)
        year += 100;
    return year;
}

// Accepts two or three fields in the order of the short date format. Every field is plain digits,
// at most four, with blanks allowed around it.
bool ParseDate(QStringView text, const TFormatSettings& fs, TDateTime& value)
{
    const QList<QStringView> fields = TrimBlanks(text).split(fs.DateSeparator);
    if (fields.size() < 2 || fields.size() > 3)
        return false;
    QString order = DateOrder(fs.ShortDateFormat);
    // Without a year the two fields are day and month, in the order the format gives them.
    if (fields.size() == 2)
        order.remove('Y');
    int year = -1, month = 0, day = 0;
    for (int k = 0; k < fields.size(); ++k) {
        const QStringView field = TrimBlanks(fields[k]);
        qint64 number = 0;
        // Counting digits first rules out the sign that ParseInteger would accept.
        if (field.isEmpty() || field.size() > 4 || CountDigits(field, 0) != field.size()
            || !ParseInteger(field, 0, 9999, number))
            return false;
        switch (order[k].unicode()) {
        case 'D': day = int(number); break;
        case 'M': month = int(number); break;
        default:
            // The number of digits typed decides, not the value: "24" is expanded to a century,
            // "0024" is the year 24.
            year = field.size() <= 2 ? ExpandTwoDigitYear(int(number), fs.TwoDigitYearCenturyWindow)
                                     : int(number);
        }
    }
    // Still -1 when no year was typed, so the current one, by the module's clock, is used; "29/02"
    // is therefore valid only in a leap year.
    if (year < 0) {
        int m = 0, d = 0;
        DecodeDate(vx::Date(), year, m, d);
    }
    return TryEncodeDate(year, month, day, value);
}

// hh:nn[:ss[.zzz]] with the settings' time separator. A desk whose time separator is "."
// writes the milliseconds as a fourth field.
bool ParseTime(QStringView text, const TFormatSettings& fs, TDateTime& value)
{
    QStringView rest = TrimBlanks(text);
    int msec = 0;
    const int dot = fs.TimeSeparator == '.' ? (rest.count('.') == 3 ? int(rest.lastIndexOf('.')) : -1)
                                            : int(rest.indexOf('.'));
    if (dot >= 0) {
        const QStringView fraction = rest.mid(dot + 1);
        if (fraction.isEmpty() || fraction.size() > 3 || CountDigits(fraction, 0) != fraction.size())
            return false;
        // The digits are a decimal fraction of a second, so they are padded on the right: "5" is
        // 500 ms and "05" is 50 ms.
        msec = fraction.toString().leftJustified(3, '0').toInt();
        rest = rest.left(dot);
    }
    const QList<QStringView> fields = rest.split(fs.TimeSeparator);
    // Milliseconds need the seconds written too: "10:20.5" is refused.
    if (fields.size() < 2 || fields.size() > 3 || (dot >= 0 && fields.size() != 3))
        return false;
    int parts[3] = {0, 0, 0};
    for (int k = 0; k < fields.size(); ++k) {
        qint64 number = 0;
        if (fields[k].isEmpty() || fields[k].size() > 2
            || CountDigits(fields[k], 0) != fields[k].size()
            || !ParseInteger(fields[k], 0, 99, number))
            return false;
        parts[k] = int(number);
    }
    // Fields were only held to two digits; an hour of 24 or a minute of 60 is refused here.
    return TryEncodeTime(parts[0], parts[1], parts[2], msec, value);
}

[[noreturn]] void Fail(const QString& text, const char* what)
{
    // Both arguments go in one arg() call, so a "%2" inside the user's text is not taken for a
    // place to fill.
    throw EConvertError(QStringLiteral("'%1' %2").arg(text, QString::fromUtf8(what)));
}

constexpr const char* kNotNumber = "no es un valor numérico válido";
constexpr const char* kNotInteger = "no es un valor entero válido";
constexpr const char* kNotDate = "no es una fecha válida";
constexpr const char* kNotDateTime = "no es una fecha y hora válida";

} // namespace

bool TryStrToFloat(const QString& text, extended& value)
{
    return TryStrToFloat(text, value, FormatSettings());
}

// Takes the settings' decimal separator only; digit grouping is not accepted, so "1.234,5" fails
// when the separator is a comma.
bool TryStrToFloat(const QString& text, extended& value, const TFormatSettings& fs)
{
    QByteArray number;
    if (!ToCNumber(TrimBlanks(text), fs.DecimalSeparator, number))
        return false;
    // Read in the C locale: the process locale may use another decimal point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // No end pointer is needed, because ToCNumber has already vetted every character.
    const extended result = strtold_l(number.constData(), nullptr, cLocale);
    // A number too large for the type comes back infinite and counts as bad text.
    if (!std::isfinite(result))
        return false;
    value = result;
    return true;
}

extended StrToFloat(const QString& text)
{
    return StrToFloat(text, FormatSettings());
}

extended StrToFloat(const QString& text, const TFormatSettings& fs)
{
    extended value = 0;
    if (!TryStrToFloat(text, value, fs))
        Fail(text, kNotNumber);
    return value;
}

bool TryStrToInt(const QString& text, int& value)
{
    qint64 wide = 0;
    // Parsed as 64 bits but held to the limits of int, so the narrowing below loses nothing.
    if (!ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide))
        return false;
    value = int(wide);
    return true;
}

bool TryStrToInt64(const QString& text, qint64& value)
{
    return ParseInteger(text, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max(), value);
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        Fail(text, kNotInteger);
    return value;
}

qint64 StrToInt64(const QString& text)
{
    qint64 value = 0;
    if (!TryStrToInt64(text, value))
        Fail(text, kNotInteger);
    return value;
}

bool TryStrToDate(const QString& text, TDateTime& value)
{
    return TryStrToDate(text, value, FormatSettings());
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs)
{
    return ParseDate(text, fs, value);
}

TDateTime StrToDate(const QString& text)
{
    return StrToDate(text, FormatSettings());
}

TDateTime StrToDate(const QString& text, const TFormatSettings& fs)
{
    TDateTime value = 0;
    if (!ParseDate(text, fs, value))
        Fail(text, kNotDate);
    return value;
}

bool TryStrToDateTime(const QString& text, TDateTime& value)
{
    return TryStrToDateTime(text, value, FormatSettings());
}

// Tries a date alone, then a time alone if the text holds no space, then both. A time alone is
// stored as a bare fraction, that is, on day zero.
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs)
{
    const QStringView trimmed = TrimBlanks(text);
    TDateTime date = 0, time = 0;
    // A date alone may hold blanks around its parts ("05/ 2"); a time holds none, so the
    // time of a date and time starts after the last blank.
    if (ParseDate(trimmed, fs, date)) {
        value = date;
        return true;
    }
    const int blank = int(trimmed.lastIndexOf(' '));
    if (blank < 0) {
        if (!ParseTime(trimmed, fs, time))
            return false;
        value = time;
        return true;
    }
    if (!ParseDate(trimmed.left(blank), fs, date) || !ParseTime(trimmed.mid(blank + 1), fs, time))
        return false;
    // A plain sum would be wrong before 1899, where the time has to be subtracted from the
    // negative day.
    value = ComposeDateTime(date, time);
    return true;
}

TDateTime StrToDateTime(const QString& text)
{
    return StrToDateTime(text, FormatSettings());
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value, fs))
        Fail(text, kNotDateTime);
    return value;
}

} // namespace vx
