#pragma once
// The module's run-time library: dates as TDateTime, the suite's picture formats, machine
// format settings, strict conversions, fixed work paths, CP1252 text files and INI files.
// Everything here links Qt Core only.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace vx {

// Failures of the run-time library; what() is the Spanish message for the user.
class EVxError : public std::runtime_error
{
public:
    explicit EVxError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};
class EConvertError : public EVxError { using EVxError::EVxError; };

// Days since 30 December 1899; the fraction is the time of day (0.5 is noon).
using TDateTime = double;
using extended = long double;

TDateTime EncodeDate(int year, int month, int day);            // EConvertError on a bad date
TDateTime EncodeTime(int hour, int min, int sec, int msec);     // EConvertError on a bad time
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
TDateTime DateOf(TDateTime value);
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& dateTime);
QDate ToQDate(TDateTime value);
QDateTime ToQDateTime(TDateTime value);

struct TFormatSettings
{
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QStringList LongMonthNames;   // "enero" .. "diciembre"
    QStringList ShortMonthNames;  // "ene" .. "dic"
    QStringList LongDayNames;     // "domingo" .. "sábado" (Sunday first)
    QStringList ShortDayNames;    // "dom" .. "sáb"

    static TFormatSettings Peru();
};

// The machine's settings, read once at start; tests may replace them.
TFormatSettings& FormatSettings();

QString FormatFloat(const QString& pattern, extended value);
QString FormatFloat(const QString& pattern, extended value, const TFormatSettings& fs);
QString FormatDateTime(const QString& pattern, TDateTime value);
QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& fs);

// Strict conversions: the whole text must be the value, else EConvertError.
extended StrToFloat(const QString& text);
extended StrToFloat(const QString& text, const TFormatSettings& fs);
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);
TDateTime StrToDate(const QString& text);
TDateTime StrToDate(const QString& text, const TFormatSettings& fs);
bool TryStrToFloat(const QString& text, extended& value);
bool TryStrToInt(const QString& text, int& value);
bool TryStrToDate(const QString& text, TDateTime& value);

// "C:\Vexora\..." to a path under the root folder (VEXORA_ROOT, else ~/Vexora);
// other paths are used as they are.
QString RootFolder();
void SetRootFolder(const QString& folder); // tests and the batch runner
QString MapPath(const QString& suitePath);

} // namespace vx
