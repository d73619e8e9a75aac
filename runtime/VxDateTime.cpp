#include "VxDateTime.h"

#include "VxError.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vx {

namespace {

// 30 December 1899 as a Julian day: a constant, so dates encoded during static
// initialisation of other units are right too.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr qint64 kMSecsPerDay = 86400000;

// The day (whole part, cut toward zero) and the time of day in milliseconds. The time is
// rounded to the millisecond but kept inside its day.
void SplitValue(TDateTime value, qint64& day, qint64& msecs)
{
    // Not a date at all (NaN, infinite, far beyond year 9999): read as day zero rather
    // than cast out of range.
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        value = 0;
    const double whole = std::trunc(value);
    day = static_cast<qint64>(whole);
    const double fraction = std::fabs(value - whole); // exact: no bits are lost
    msecs = static_cast<qint64>(std::llround(fraction * MSecsPerDay));
    if (msecs >= kMSecsPerDay)
        msecs = kMSecsPerDay - 1;
}

std::function<TDateTime()>& ClockSlot()
{
    static std::function<TDateTime()> clock;
    return clock;
}

// The zone the process is in, as TZ says: a change of it starts the kept values again.
struct ZoneSeen
{
    QByteArray zone;
    bool set = false;
    bool known = false;

    bool Changed()
    {
        const char* now = std::getenv("TZ");
        if (known && (now != nullptr) == set && (!now || zone == now))
            return false;
        known = true;
        set = now != nullptr;
        zone = now ? QByteArray(now) : QByteArray();
        return true;
    }
};

// The wall clock read once per second through the time zone (QDateTime's local time asks
// the C library, which looks at the zone file, every time); within that second the local
// time is its start plus the milliseconds since.
TDateTime SystemNow()
{
    struct Second
    {
        qint64 number = std::numeric_limits<qint64>::min();
        TDateTime day = 0;
        int msecsOfDay = 0;
        ZoneSeen zone;
    };
    thread_local Second kept;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    const bool zoneChanged = kept.zone.Changed();
    if (second != kept.number || zoneChanged) {
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime);
        kept.number = second;
        kept.day = FromQDate(start.date());
        kept.msecsOfDay = start.time().msecsSinceStartOfDay();
    }
    const int msecsOfDay = kept.msecsOfDay + int(msecs - second * 1000);
    return ComposeDateTime(kept.day, msecsOfDay / MSecsPerDay);
}

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value)
{
    if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month))
        return false;
    value = static_cast<double>(kEpoch.daysTo(QDate(year, month, day)));
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0
        || msec > 999)
        return false;
    const qint64 total = ((hour * 60LL + min) * 60 + sec) * 1000 + msec;
    value = static_cast<double>(total) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value))
        throw EConvertError(QStringLiteral("La fecha %1/%2/%3 no es válida")
                                .arg(day, 2, 10, QChar('0'))
                                .arg(month, 2, 10, QChar('0'))
                                .arg(year, 4, 10, QChar('0')));
    return value;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime value = 0;
    if (!TryEncodeTime(hour, min, sec, msec, value))
        throw EConvertError(QStringLiteral("La hora %1:%2:%3.%4 no es válida")
                                .arg(hour, 2, 10, QChar('0'))
                                .arg(min, 2, 10, QChar('0'))
                                .arg(sec, 2, 10, QChar('0'))
                                .arg(msec, 3, 10, QChar('0')));
    return value;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    const double day = std::trunc(date);
    const double fraction = std::fabs(time - std::trunc(time));
    return day < 0 ? day - fraction : day + fraction;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    const QDate date = ToQDate(value);
    year = date.year();
    month = date.month();
    day = date.day();
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    qint64 dayNumber = 0, msecs = 0;
    SplitValue(value, dayNumber, msecs);
    msec = static_cast<int>(msecs % 1000);
    sec = static_cast<int>(msecs / 1000 % 60);
    min = static_cast<int>(msecs / 60000 % 60);
    hour = static_cast<int>(msecs / 3600000);
}

int DayOfWeek(TDateTime value)
{
    return ToQDate(value).dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
}

TDateTime DateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    qint64 dayNumber = 0, msecs = 0;
    SplitValue(value, dayNumber, msecs);
    return static_cast<double>(msecs) / MSecsPerDay;
}

TDateTime FromQDate(const QDate& date)
{
    return date.isValid() ? static_cast<double>(kEpoch.daysTo(date)) : 0.0;
}

TDateTime FromQTime(const QTime& time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / MSecsPerDay : 0.0;
}

TDateTime FromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    return ComposeDateTime(FromQDate(dateTime.date()), FromQTime(dateTime.time()));
}

QDate ToQDate(TDateTime value)
{
    qint64 dayNumber = 0, msecs = 0;
    SplitValue(value, dayNumber, msecs);
    return kEpoch.addDays(dayNumber);
}

QTime ToQTime(TDateTime value)
{
    qint64 dayNumber = 0, msecs = 0;
    SplitValue(value, dayNumber, msecs);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
}

// A local date-time asks the C library for the zone (mktime, which looks at the zone file)
// each time it is made; runs turn the same few dates over and over. The last ones made are
// kept by value, for the zone they were made in (TZ as it was then).
QDateTime ToQDateTime(TDateTime value)
{
    struct Entry
    {
        quint64 bits = 0;
        bool used = false;
        QDateTime local;
    };
    struct Cache
    {
        ZoneSeen zone;
        Entry entries[256];
    };
    thread_local Cache cache;
    if (cache.zone.Changed())
        for (Entry& e : cache.entries)
            e.used = false;
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Entry& e = cache.entries[((bits ^ (bits >> 31)) * 0x9E3779B97F4A7C15ULL) >> 56];
    if (!e.used || e.bits != bits) {
        e.local = QDateTime(ToQDate(value), ToQTime(value));
        e.bits = bits;
        e.used = true;
    }
    return e.local;
}

TDateTime Now()
{
    const auto& clock = ClockSlot();
    return clock ? clock() : SystemNow();
}

TDateTime Date()
{
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

void SetClock(std::function<TDateTime()> clock)
{
    ClockSlot() = std::move(clock);
}

} // namespace vx
