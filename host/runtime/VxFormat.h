#pragma once
// Machine format settings, the suite's picture formats for numbers and dates, and strict
// text-to-value conversions.
//
// FormatFloat rounding contract: the value is taken as it really is in binary (its exact
// decimal expansion), and the last shown digit is rounded half away from zero. So 0.125
// gives "0.13" with "0.00", while the double nearest to 1.005 (1.00499999...) gives "1.00".
// A value that rounds to zero is written without "-".

#include "VxDateTime.h"
#include "VxPaths.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace vx {

struct TFormatSettings
{
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("a.m.");
    QString TimePMString = QStringLiteral("p.m.");
    QStringList LongMonthNames;   // "enero" .. "diciembre"
    QStringList ShortMonthNames;  // "ene" .. "dic"
    QStringList LongDayNames;     // "domingo" .. "sábado" (Sunday first)
    QStringList ShortDayNames;    // "dom" .. "sáb"
    // Two-digit years read by StrToDate fall in the 100 years starting this many years
    // before the current year (0: always the current century).
    int TwoDigitYearCenturyWindow = 50;

    static TFormatSettings Peru();
};

// The desk's settings: those of a Peruvian desk until LoadRegionalSettings reads the desk's
// file. Tests may assign to it (ScopedFormatSettings puts the previous value back).
TFormatSettings& FormatSettings();

// The desk's regional settings file (suite::RegionalFile()): section "Regional", keys
// DecimalSeparator, ThousandSeparator, DateSeparator, TimeSeparator (one character each; a
// value may be quoted, " " for a blank), ShortDateFormat and LongTimeFormat. A key that is
// absent keeps the Peruvian value, except that a "," decimal separator without a
// ThousandSeparator key groups thousands with ".". A missing file is no error.
//
// A file with any value that cannot be right (an empty, multi-character, letter or digit
// separator; the same decimal and thousands separator; a short date that the conversions
// cannot read back; a long time without hours) is refused as a whole: the settings stay
// the Peruvian ones, so a half-applied file can never mix the desk's and the defaults'
// separators, and Error names the file and the offending keys (the checks between keys
// run once every key alone is right). A file that exists but cannot be read is refused too.

struct TRegionalSettings
{
    TFormatSettings Settings = TFormatSettings::Peru();
    QString Error; // empty: the file was applied, or there was none
};

// Reads a regional settings file (a suite path, mapped through MapPath). Changes nothing.
TRegionalSettings ReadRegionalSettings(const QString& fileName = suite::RegionalFile());
// Reads the desk's file and puts what it gives (the Peruvian settings when it is refused)
// in force as FormatSettings(). Called once per load of the module, after the root folder
// is known.
TRegionalSettings LoadRegionalSettings();

class ScopedFormatSettings
{
public:
    explicit ScopedFormatSettings(const TFormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;
private:
    TFormatSettings m_saved;
};

// Picture patterns: 0 # . , 'text' "text" E+ E- and sections positive;negative;zero.
// An empty pattern writes FloatToStr's text.
QString FormatFloat(const QString& pattern, extended value);
QString FormatFloat(const QString& pattern, extended value, const TFormatSettings& fs);

// FormatFloat's text for the picture "0" (decimals 0) or "0." and `decimals` zeros, with
// `separator` (any text, empty too) in place of the settings' decimal separator. The amounts
// of the files are written this way, without building the picture each time.
QString FormatFixed(extended value, int decimals, QStringView separator);

// General text of a number: up to 15 significant digits, the settings' decimal separator,
// no grouping; exponent form ("1.5E20", "1E-7") beyond 15 whole digits or below 0.00001.
QString FloatToStr(extended value);
QString FloatToStr(extended value, const TFormatSettings& fs);
namespace detail {
// Tests only: FloatToStr with every value's digits printed by the C library, the way values
// below 1 or of 10^15 and more still go.
QString FloatToStrPrinted(extended value, const TFormatSettings& fs);
} // namespace detail

// Date patterns: d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
// am/pm a/p ampm c t tt, "/" and ":" as the settings' separators, 'text' "text".
// m/mm right after h/hh means minutes.
QString FormatDateTime(const QString& pattern, TDateTime value);
QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& fs);
QString DateToStr(TDateTime value);     // short date format
QString TimeToStr(TDateTime value);     // long time format
QString DateTimeToStr(TDateTime value); // short date, plus the long time when it is not 00:00:00

// Strict conversions: the whole text (surrounding blanks aside) must be the value, else
// EConvertError naming the text, e.g. "'12a' no es un valor numérico válido".
extended StrToFloat(const QString& text);
extended StrToFloat(const QString& text, const TFormatSettings& fs);
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);
// Day, month and year in the order of the short date format, joined by the date separator;
// 1- or 2-digit day and month, 2- or 4-digit year (two digits by the century window), or
// only day and month for the current year.
TDateTime StrToDate(const QString& text);
TDateTime StrToDate(const QString& text, const TFormatSettings& fs);
// A date, optionally followed by a blank and hh:nn[:ss[.zzz]]; or a time alone.
TDateTime StrToDateTime(const QString& text);
TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs);
bool TryStrToFloat(const QString& text, extended& value);
bool TryStrToFloat(const QString& text, extended& value, const TFormatSettings& fs);
bool TryStrToInt(const QString& text, int& value);
bool TryStrToInt64(const QString& text, qint64& value);
bool TryStrToDate(const QString& text, TDateTime& value);
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs);
bool TryStrToDateTime(const QString& text, TDateTime& value);
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs);

} // namespace vx
