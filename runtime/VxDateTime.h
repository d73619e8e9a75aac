#pragma once
// TDateTime: days since 30 December 1899 as a double; the fraction is the time of day
// (0.5 is noon). Before 1899 the value is negative: its whole part (cut toward zero) is the
// day and the absolute value of its fraction the time, so -1.25 is 29/12/1899 06:00.
// Decoding rounds the time to the millisecond but never carries it into the next day:
// 23:59:59.999 stays in its day.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>

namespace vx {

using TDateTime = double;
using extended = long double;

constexpr double MSecsPerDay = 86400000.0;

bool IsLeapYear(int year);            // Gregorian rule
int DaysInMonth(int year, int month); // 0 for a month outside 1..12

TDateTime EncodeDate(int year, int month, int day);            // EConvertError on a bad date
TDateTime EncodeTime(int hour, int min, int sec, int msec);     // EConvertError on a bad time
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value);
// A date plus a time of day, also before 1899 (the time is subtracted there).
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime value); // 1 = Sunday .. 7 = Saturday
TDateTime DateOf(TDateTime value); // the day at 00:00
TDateTime TimeOf(TDateTime value); // the time of day alone (0 <= t < 1)

TDateTime FromQDate(const QDate& date);         // an invalid date gives 0
TDateTime FromQTime(const QTime& time);         // an invalid time gives 0
TDateTime FromQDateTime(const QDateTime& dateTime); // local wall-clock fields, no zone shift
QDate ToQDate(TDateTime value);
QTime ToQTime(TDateTime value);
QDateTime ToQDateTime(TDateTime value);         // local time

// The one clock the module reads "now" from. Tests fix it with SetClock; nullptr restores
// the system clock.
TDateTime Now();
TDateTime Date(); // today at 00:00
TDateTime Time(); // the time of day of Now()
void SetClock(std::function<TDateTime()> clock);

} // namespace vx
