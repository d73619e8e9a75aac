/*
 * Writes a TDateTime as text by walking a pattern of letter runs, quoted text and separators. The
 * value is decoded once into Parts; DateTimeWriter then consumes the pattern token by token, each
 * step returning the index where the next begins, and appends to a single output string. Some
 * tokens stand for the formats held in the settings and are expanded by writing those patterns
 * with the same writer, so the memory of a preceding hour carries into and out of them. The public
 * functions differ only in the pattern and settings they supply.
 */
#include "VxFormat.h"

namespace vx {

namespace {

// Near the end of the text mid() gives a shorter view, which simply does not match, so callers
// need no bounds check.
bool StartsWithAt(const QString& text, int i, QLatin1String word)
{
    return QStringView(text).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

bool IsQuote(QChar c)
{
    return c == '\'' || c == '"';
}

// Hours are written on a 12-hour clock when the pattern holds an am/pm marker.
bool UsesTwelveHours(const QString& pattern)
{
    for (int i = 0; i < pattern.size(); ++i) {
        if (IsQuote(pattern[i])) {
            const int close = pattern.indexOf(pattern[i], i + 1);
            // An unclosed quote makes the rest of the pattern literal, so no marker can follow.
            if (close < 0)
                return false;
            i = close;
        } else if (StartsWithAt(pattern, i, QLatin1String("am/pm"))
                   || StartsWithAt(pattern, i, QLatin1String("a/p"))
                   || StartsWithAt(pattern, i, QLatin1String("ampm"))) {
            return true;
        }
    }
    return false;
}

struct Parts
{
    int year, month, day, hour, minute, second, msec, dayOfWeek;
    bool hasTime;
};

Parts Decode(TDateTime value)
{
    Parts p{};
    DecodeDate(value, p.year, p.month, p.day);
    DecodeTime(value, p.hour, p.minute, p.second, p.msec);
    p.dayOfWeek = DayOfWeek(value);
    // Judged after rounding to the millisecond; it decides whether "c" writes a time at all.
    p.hasTime = p.hour || p.minute || p.second || p.msec;
    return p;
}

// Made for one value and one result: output accumulates across Write calls, and the settings are
// held by reference, so they must outlive the writer.
class DateTimeWriter
{
public:
    DateTimeWriter(const Parts& parts, const TFormatSettings& fs) : m_v(parts), m_fs(fs) {}

    void Write(const QString& pattern, int depth = 0)
    {
        // Decided for each pattern by itself: a marker inside a nested format does not change the
        // hours of the pattern around it.
        const bool twelve = UsesTwelveHours(pattern);
        for (int i = 0; i < pattern.size();)
            i = WriteToken(pattern, i, twelve, depth);
    }

    QString Text() const { return m_out; }

private:
    // Letter case is ignored, so "Yyyy" is one run of four.
    static int RunLength(const QString& pattern, int i)
    {
        const QChar c = pattern[i].toLower();
        int n = 1;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    }

    // Pads with zeros but never cuts: 7 in width 2 is "07", while 123 in width 1 stays "123".
    static QString Number(int value, int width)
    {
        return QString::number(value).rightJustified(width, '0');
    }

    static QString Name(const QStringList& names, int index)
    {
        return index >= 0 && index < names.size() ? names[index] : QString();
    }

    // Midnight and noon are both 12; 13 becomes 1.
    int Hour12() const
    {
        const int h = m_v.hour % 12;
        return h == 0 ? 12 : h;
    }

    int WriteToken(const QString& pattern, int i, bool twelve, int depth)
    {
        const QChar c = pattern[i];
        const int n = RunLength(pattern, i);
        // Only letters move the "last token": m/mm after an hour stay minutes across
        // separators and quoted text, not across another letter.
        const bool afterHour = m_lastWasHour;
        // The flag was copied first because this letter may clear it: in "hh:mm mm" the first "mm"
        // gives minutes and the second the month.
        if (c.isLetter() && c.unicode() < 128)
            m_lastWasHour = c.toLower() == 'h';
        switch (c.toLower().unicode()) {
        case '\'':
        case '"': {
            const int close = pattern.indexOf(c, i + 1);
            // Without a closing quote the text runs to the end of the pattern; the index returned
            // then lies past it, which ends the loop in Write.
            const int end = close < 0 ? int(pattern.size()) : close;
            m_out += pattern.mid(i + 1, end - i - 1);
            return end + 1;
        }
        case 'y':
            m_out += n <= 2 ? Number(m_v.year % 100, 2) : Number(m_v.year, 4);
            return i + n;
        case 'm':
            WriteMonthOrMinutes(n, afterHour);
            return i + n;
        case 'd':
            WriteDay(n, depth);
            return i + n;
        case 'h':
            m_out += Number(twelve ? Hour12() : m_v.hour, n >= 2 ? 2 : 1);
            return i + n;
        case 'n':
            m_out += Number(m_v.minute, n >= 2 ? 2 : 1);
            return i + n;
        case 's':
            m_out += Number(m_v.second, n >= 2 ? 2 : 1);
            return i + n;
        case 'z':
            // Two or more letters give all three digits: 7 ms is "7" for "z" and "007" for "zz".
            m_out += Number(m_v.msec, n >= 2 ? 3 : 1);
            return i + n;
        case 'a':
            return WriteAmPm(pattern, i);
        case 'c':
            Nested(m_fs.ShortDateFormat, depth);
            // At exactly midnight only the date is written, without a trailing space.
            if (m_v.hasTime) {
                m_out += ' ';
                Nested(m_fs.LongTimeFormat, depth);
            }
            return i + 1;
        case 't':
            Nested(n >= 2 ? m_fs.LongTimeFormat : m_fs.ShortTimeFormat, depth);
            // At most two letters are consumed, so "ttt" is the long time followed by the short
            // one.
            return i + std::min(n, 2);
        case '/':
            m_out += m_fs.DateSeparator;
            return i + 1;
        case ':':
            m_out += m_fs.TimeSeparator;
            return i + 1;
        default:
            m_out += c;
            return i + 1;
        }
    }

    void WriteMonthOrMinutes(int n, bool afterHour)
    {
        // Only one or two letters can mean minutes; "mmm" after an hour is still a month name.
        if (afterHour && n <= 2) {
            m_out += Number(m_v.minute, n);
        } else if (n <= 2) {
            m_out += Number(m_v.month, n);
        } else {
            const QStringList& names = n == 3 ? m_fs.ShortMonthNames : m_fs.LongMonthNames;
            m_out += Name(names, m_v.month - 1);
        }
    }

    void WriteDay(int n, int depth)
    {
        switch (n) {
        case 1:
        case 2: m_out += Number(m_v.day, n); break;
        // dayOfWeek counts from 1 for Sunday, so the lists of day names must start with Sunday.
        case 3: m_out += Name(m_fs.ShortDayNames, m_v.dayOfWeek - 1); break;
        case 4: m_out += Name(m_fs.LongDayNames, m_v.dayOfWeek - 1); break;
        case 5: Nested(m_fs.ShortDateFormat, depth); break;
        default: Nested(m_fs.LongDateFormat, depth); break;
        }
    }

    // Noon counts as pm and midnight as am. The first two markers copy their letters from the
    // pattern, keeping its case ("AM/PM" gives "PM" at 15:00), while "ampm" takes the settings'
    // strings. Any other "a" is written as it stands.
    int WriteAmPm(const QString& pattern, int i)
    {
        const bool pm = m_v.hour >= 12;
        if (StartsWithAt(pattern, i, QLatin1String("am/pm"))) {
            const QString word = pattern.mid(pm ? i + 3 : i, 2);
            m_out += word;
            return i + 5;
        }
        if (StartsWithAt(pattern, i, QLatin1String("a/p"))) {
            m_out += pattern[pm ? i + 2 : i];
            return i + 3;
        }
        if (StartsWithAt(pattern, i, QLatin1String("ampm"))) {
            m_out += pm ? m_fs.TimePMString : m_fs.TimeAMString;
            return i + 4;
        }
        m_out += pattern[i];
        return i + 1;
    }

    // The settings' own formats, expanded in place (never recursing without end).
    void Nested(const QString& pattern, int depth)
    {
        // The caller's pattern runs at depth 0, so formats open at depths 1 and 2 and a reference
        // found at depth 2 writes nothing. A short date format that contains "c" thus still ends.
        if (depth < 2)
            Write(pattern, depth + 1);
    }

    const Parts m_v;
    const TFormatSettings& m_fs;
    QString m_out;
    bool m_lastWasHour = false;
};

} // namespace

QString FormatDateTime(const QString& pattern, TDateTime value)
{
    return FormatDateTime(pattern, value, FormatSettings());
}

QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& fs)
{
    DateTimeWriter writer(Decode(value), fs);
    // An empty pattern means the general form: short date, plus the long time unless it is
    // midnight.
    writer.Write(pattern.isEmpty() ? QStringLiteral("c") : pattern);
    return writer.Text();
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings().ShortDateFormat, value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings().LongTimeFormat, value);
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

} // namespace vx
