#include "VxFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace vx {

namespace {

// Digits printed beyond the rounding position. The C library prints the exact binary
// value correctly rounded, so with this many extra digits a value just below or above a
// half is never mistaken for the half itself.
constexpr int kGuardDigits = 40;

// A finite non-negative value as decimal digits: value = 0.d1d2d3... x 10^exponent.
// No leading or trailing zeros; zero has no digits.
struct Decimal
{
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
    // Digit at a position counted from the decimal point: 1 is the units, 2 the tens...;
    // 0 is the first decimal, -1 the second...
    char DigitAt(int place) const
    {
        const int index = exponent - place;
        return index >= 0 && index < int(digits.size()) ? digits[size_t(index)] : '0';
    }
    int IntegerDigits() const { return IsZero() ? 0 : std::max(exponent, 0); }
    int FractionDigits() const { return std::max(int(digits.size()) - exponent, 0); }
};

std::string PrintC(const char* format, int precision, extended value)
{
    const int length = std::snprintf(nullptr, 0, format, precision, value);
    std::vector<char> buffer(size_t(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, precision, value);
    return std::string(buffer.data(), size_t(length));
}

void Normalize(Decimal& d)
{
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    d.exponent -= int(lead);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// |value| rounded half away from zero to `decimals` places, exactly, in 128-bit integers:
// |value| = M / 2^k with a 64-bit M, so the scaled value M * 10^decimals / 2^k has an
// exact quotient and remainder. False when the value or the places are beyond that.
bool RoundFixedFast(extended value, int decimals, Decimal& out)
{
    static_assert(std::numeric_limits<extended>::digits <= 64, "mantissa wider than 64 bits");
    if (decimals < 0 || decimals > 19)
        return false;
    int binaryExponent = 0;
    const extended mantissa = std::frexp(std::fabs(value), &binaryExponent);
    const int shift = 64 - binaryExponent; // |value| = M / 2^shift
    if (mantissa == 0) {
        out = Decimal();
        return true;
    }
    if (shift < 0 || shift > 127)
        return false;
    using u128 = unsigned __int128;
    const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    u128 power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    const u128 scaled = u128(m) * power;
    u128 quotient = shift == 0 ? scaled : scaled >> shift;
    if (shift > 0) {
        const u128 remainder = scaled - (quotient << shift);
        if (remainder >= (u128(1) << (shift - 1)))
            ++quotient;
    }
    std::string digits;
    for (; quotient > 0; quotient /= 10)
        digits.insert(digits.begin(), char('0' + int(quotient % 10)));
    out.digits = digits;
    out.exponent = int(digits.size()) - decimals;
    Normalize(out);
    return true;
}

// Digits of a number printed by the C library. The decimal point is whatever the process
// locale prints (the GUI host sets the desk's locale), so any non-digit marks it.
Decimal ParsePrinted(const std::string& mantissa, int exponentOffset)
{
    Decimal d;
    int integerDigits = -1;
    for (const char c : mantissa) {
        if (c >= '0' && c <= '9')
            d.digits += c;
        else if (integerDigits < 0)
            integerDigits = int(d.digits.size());
    }
    d.exponent = (integerDigits < 0 ? int(d.digits.size()) : integerDigits) + exponentOffset;
    Normalize(d);
    return d;
}

// Exact decimal text of |value| with at least `decimals` places (plus guard digits).
Decimal FixedDigits(extended value, int decimals)
{
    return ParsePrinted(PrintC("%.*Lf", decimals + kGuardDigits, std::fabs(value)), 0);
}

// Exact decimal text of |value| with at least `significant` digits (plus guard digits).
Decimal ScientificDigits(extended value, int significant)
{
    const std::string text
        = PrintC("%.*Le", std::max(significant, 1) + kGuardDigits, std::fabs(value));
    const size_t e = text.find('e');
    return ParsePrinted(text.substr(0, e), std::stoi(text.substr(e + 1)));
}

// Keeps `count` leading digits, rounding half away from zero on the first dropped one.
void RoundToDigits(Decimal& d, int count)
{
    if (d.IsZero() || count >= int(d.digits.size()))
        return;
    if (count < 0) {
        d = Decimal();
        return;
    }
    const bool up = d.digits[size_t(count)] >= '5';
    d.digits.resize(size_t(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9')
            d.digits[size_t(i--)] = '0';
        if (i >= 0)
            ++d.digits[size_t(i)];
        else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    Normalize(d);
}

void RoundToDecimals(Decimal& d, int decimals)
{
    RoundToDigits(d, d.exponent + decimals);
}

// What one section of a picture asks for.
struct Picture
{
    QString text;
    int integerPlaces = 0;   // 0/# before the point
    int forcedInteger = 0;   // integer places from the first 0 to the point
    int decimalPlaces = 0;   // 0/# after the point
    int forcedDecimals = 0;  // decimal places up to the last 0
    bool grouping = false;
    bool scientific = false;
};

bool IsQuote(QChar c)
{
    return c == '\'' || c == '"';
}

// Index just past the quoted text that starts at `i`.
int SkipQuoted(const QString& text, int i)
{
    const QChar quote = text[i];
    const int close = text.indexOf(quote, i + 1);
    return close < 0 ? int(text.size()) : close + 1;
}

bool IsExponentAt(const QString& text, int i)
{
    return (text[i] == 'E' || text[i] == 'e') && i + 1 < text.size()
           && (text[i + 1] == '+' || text[i + 1] == '-');
}

QStringList SplitSections(const QString& pattern)
{
    QStringList sections;
    int start = 0;
    for (int i = 0; i < pattern.size();) {
        if (IsQuote(pattern[i])) {
            i = SkipQuoted(pattern, i);
        } else if (pattern[i] == ';') {
            sections << pattern.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    sections << pattern.mid(start);
    return sections;
}

Picture ScanPicture(const QString& text)
{
    Picture p;
    p.text = text;
    bool afterPoint = false;
    int firstZero = -1;
    for (int i = 0; i < text.size();) {
        const QChar c = text[i];
        if (IsQuote(c)) {
            i = SkipQuoted(text, i);
            continue;
        }
        if (IsExponentAt(text, i)) {
            p.scientific = true;
            break;
        }
        if (c == '0' || c == '#') {
            if (afterPoint) {
                ++p.decimalPlaces;
                if (c == '0')
                    p.forcedDecimals = p.decimalPlaces;
            } else {
                if (c == '0' && firstZero < 0)
                    firstZero = p.integerPlaces;
                ++p.integerPlaces;
            }
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',' && !afterPoint) {
            p.grouping = true;
        }
        ++i;
    }
    p.forcedInteger = firstZero < 0 ? 0 : p.integerPlaces - firstZero;
    return p;
}

Decimal RoundForPicture(extended value, const Picture& p)
{
    if (p.scientific) {
        Decimal d = ScientificDigits(value, p.integerPlaces + p.decimalPlaces);
        RoundToDigits(d, p.integerPlaces + p.decimalPlaces);
        return d;
    }
    Decimal d;
    if (RoundFixedFast(value, p.decimalPlaces, d))
        return d;
    d = FixedDigits(value, p.decimalPlaces);
    RoundToDecimals(d, p.decimalPlaces);
    return d;
}

// Writes one picture section for a rounded value; the sign is the caller's.
class PictureWriter
{
public:
    PictureWriter(const Picture& p, Decimal d, const TFormatSettings& fs)
        : m_p(p), m_fs(fs), m_d(std::move(d))
    {
        if (m_p.scientific && !m_d.IsZero()) {
            m_exponent = m_d.exponent - m_p.integerPlaces;
            m_d.exponent = m_p.integerPlaces;
        }
        m_integerShown = std::max(m_d.IntegerDigits(), m_p.forcedInteger);
        m_decimalsShown = std::max(std::min(m_d.FractionDigits(), m_p.decimalPlaces),
                                   m_p.forcedDecimals);
    }

    QString Write()
    {
        const QString& text = m_p.text;
        for (int i = 0; i < text.size();) {
            const QChar c = text[i];
            if (IsQuote(c)) {
                const int close = text.indexOf(c, i + 1);
                const int end = close < 0 ? int(text.size()) : close;
                m_out += text.mid(i + 1, end - i - 1); // an open quote runs to the end
                i = end + 1;
            } else if (m_p.scientific && IsExponentAt(text, i)) {
                i = WriteExponent(i);
            } else if (c == '0' || c == '#') {
                WritePlaceholder();
                ++i;
            } else if (c == '.') {
                WritePoint();
                ++i;
            } else {
                if (c != ',')
                    m_out += c;
                ++i;
            }
        }
        if (!m_pointSeen)
            WriteIntegerOverflow(0); // a picture without places still shows the number
        return m_out;
    }

private:
    void WriteIntegerDigit(int place)
    {
        m_out += QChar(m_d.DigitAt(place));
        if (m_p.grouping && place > 1 && (place - 1) % 3 == 0)
            m_out += m_fs.ThousandSeparator;
    }

    // Digits wider than the picture's integer places, written at its first place.
    void WriteIntegerOverflow(int places)
    {
        if (m_overflowDone)
            return;
        m_overflowDone = true;
        for (int place = m_integerShown; place > places; --place)
            WriteIntegerDigit(place);
    }

    void WritePlaceholder()
    {
        if (m_pointSeen) {
            ++m_decimalIndex;
            if (m_decimalIndex <= m_decimalsShown)
                m_out += QChar(m_d.DigitAt(1 - m_decimalIndex));
            return;
        }
        const int place = m_p.integerPlaces - m_integerIndex++;
        WriteIntegerOverflow(m_p.integerPlaces);
        if (place <= m_integerShown)
            WriteIntegerDigit(place);
    }

    void WritePoint()
    {
        if (m_pointSeen)
            return;
        WriteIntegerOverflow(0);
        m_pointSeen = true;
        if (m_decimalsShown > 0)
            m_out += m_fs.DecimalSeparator;
    }

    int WriteExponent(int i)
    {
        const QString& text = m_p.text;
        m_out += text[i];
        const bool alwaysSign = text[i + 1] == '+';
        i += 2;
        int width = 0;
        while (i < text.size() && text[i] == '0' && width < 4) {
            ++width;
            ++i;
        }
        if (m_exponent < 0)
            m_out += '-';
        else if (alwaysSign)
            m_out += '+';
        m_out += QString::number(std::abs(m_exponent)).rightJustified(width, '0');
        return i;
    }

    const Picture& m_p;
    const TFormatSettings& m_fs;
    Decimal m_d;
    QString m_out;
    int m_exponent = 0;
    int m_integerShown = 0;
    int m_decimalsShown = 0;
    int m_integerIndex = 0;
    int m_decimalIndex = 0;
    bool m_pointSeen = false;
    bool m_overflowDone = false;
};

QString NonFiniteText(extended value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString DigitsText(const Decimal& d, int from, int to) // places from..to, descending
{
    QString out;
    for (int place = from; place >= to; --place)
        out += QChar(d.DigitAt(place));
    return out;
}

} // namespace

QString FormatFloat(const QString& pattern, extended value)
{
    return FormatFloat(pattern, value, FormatSettings());
}

QString FormatFloat(const QString& pattern, extended value, const TFormatSettings& fs)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    if (pattern.isEmpty())
        return FloatToStr(value, fs);

    const QStringList sections = SplitSections(pattern);
    auto section = [&](int index) -> QString {
        return index < sections.size() && !sections[index].isEmpty() ? sections[index]
                                                                     : QString();
    };
    const bool negative = value < 0;
    const bool negativeSection = negative && !section(1).isNull();
    Picture picture = ScanPicture(negativeSection ? section(1) : sections[0]);
    Decimal rounded = RoundForPicture(value, picture);
    if (rounded.IsZero()) {
        if (!section(2).isNull())
            picture = ScanPicture(section(2));
        else if (negativeSection)
            picture = ScanPicture(sections[0]);
        return PictureWriter(picture, Decimal(), fs).Write();
    }
    const QString body = PictureWriter(picture, std::move(rounded), fs).Write();
    return negative && !negativeSection ? QLatin1Char('-') + body : body;
}

QString FormatFixed(extended value, int decimals, QStringView separator)
{
    decimals = std::max(decimals, 0);
    const TFormatSettings& fs = FormatSettings();
    Decimal d;
    // A separator that can stand for the sign or a digit is replaced where the picture's
    // text has it first: that one path stays the general one.
    const bool plainSeparator = fs.DecimalSeparator != QLatin1Char('-') && !fs.DecimalSeparator.isDigit();
    if (!std::isfinite(value) || !plainSeparator || !RoundFixedFast(value, decimals, d)) {
        const QString pattern
            = decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
        QString text = FormatFloat(pattern, value, fs);
        if (decimals > 0) {
            const qsizetype pos = text.indexOf(fs.DecimalSeparator);
            if (pos >= 0)
                text.replace(pos, 1, separator.toString());
        }
        return text;
    }
    const int integers = std::max(d.IntegerDigits(), 1);
    QString text;
    text.reserve(1 + integers + separator.size() + decimals);
    if (value < 0 && !d.IsZero())
        text += QLatin1Char('-');
    for (int place = integers; place >= 1; --place)
        text += QLatin1Char(d.DigitAt(place));
    if (decimals > 0) {
        text += separator;
        for (int place = 0; place > -decimals; --place)
            text += QLatin1Char(d.DigitAt(place));
    }
    return text;
}

namespace {

// The 15 significant digits of a value of 1 or more below 10^15, exactly rounded like
// ScientificDigits and RoundToDigits round them, with no printing: the places after the point
// that 15 digits leave, rounded in integers. False outside that range.
bool SignificantDigitsFast(extended value, Decimal& out)
{
    const extended magnitude = std::fabs(value);
    if (!(magnitude >= 1 && magnitude < 1e15L))
        return false;
    auto whole = static_cast<std::uint64_t>(magnitude);
    int integers = 0;
    for (; whole > 0; whole /= 10)
        ++integers;
    return RoundFixedFast(magnitude, 15 - integers, out);
}

} // namespace

QString FloatToStr(extended value)
{
    return FloatToStr(value, FormatSettings());
}

namespace {

constexpr int kPrecision = 15;

Decimal SignificantDigitsPrinted(extended value)
{
    Decimal d = ScientificDigits(value, kPrecision);
    RoundToDigits(d, kPrecision);
    return d;
}

QString GeneralText(extended value, const Decimal& d, const TFormatSettings& fs)
{
    if (d.IsZero())
        return QStringLiteral("0");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const int decimals = d.FractionDigits();
    if (d.exponent >= -4 && d.exponent <= kPrecision) {
        QString text = DigitsText(d, std::max(d.exponent, 1), 1);
        if (decimals > 0)
            text += fs.DecimalSeparator + DigitsText(d, 0, 1 - decimals);
        return sign + text;
    }
    QString mantissa = QChar(d.digits[0]);
    if (d.digits.size() > 1)
        mantissa += fs.DecimalSeparator + QString::fromLatin1(d.digits.c_str() + 1);
    return sign + mantissa + QLatin1Char('E') + QString::number(d.exponent - 1);
}

} // namespace

QString FloatToStr(extended value, const TFormatSettings& fs)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    Decimal d;
    if (!SignificantDigitsFast(value, d))
        d = SignificantDigitsPrinted(value);
    return GeneralText(value, d, fs);
}

namespace detail {

QString FloatToStrPrinted(extended value, const TFormatSettings& fs)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    return GeneralText(value, SignificantDigitsPrinted(value), fs);
}

} // namespace detail

} // namespace vx
