#include "runtime/VxDateTime.h"
#include "runtime/VxError.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vx;

namespace {

struct DateTimeCase
{
    const char* name;
    QDateTime dateTime;
    TDateTime value;
};

QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

} // namespace

TEST(TDateTime, ConvertsBothWaysAtKnownDays)
{
    const DateTimeCase cases[] = {
        {"day zero", At(1899, 12, 30), 0.0},
        {"first of 1900", At(1900, 1, 1), 2.0},
        {"noon", At(2026, 12, 22, 12), 46378.5},
        {"six in the morning", At(2024, 2, 29, 6), 45351.25},
        {"day before day zero at six", At(1899, 12, 29, 6), -1.25},
        {"eighteenth century evening", At(1800, 1, 1, 18), -36522.75},
        {"first day of the calendar", At(1, 1, 1), -693593.0},
        {"last day of the calendar", At(9999, 12, 31), 2958465.0},
    };
    for (const DateTimeCase& c : cases) {
        EXPECT_DOUBLE_EQ(FromQDateTime(c.dateTime), c.value) << c.name;
        EXPECT_EQ(ToQDateTime(c.value), c.dateTime) << c.name;
    }
}

TEST(TDateTime, LastMillisecondStaysInItsDay)
{
    const QDateTime cases[] = {At(2024, 2, 29, 23, 59, 59, 999), At(1899, 12, 30, 23, 59, 59, 999),
                               At(1850, 6, 15, 23, 59, 59, 999), At(9999, 12, 31, 23, 59, 59, 999)};
    for (const QDateTime& dt : cases) {
        const TDateTime value = FromQDateTime(dt);
        EXPECT_EQ(ToQDateTime(value), dt) << qPrintable(dt.toString(Qt::ISODateWithMs));
        int y, mo, d, h, mi, s, ms;
        DecodeDate(value, y, mo, d);
        DecodeTime(value, h, mi, s, ms);
        EXPECT_EQ(QDate(y, mo, d), dt.date());
        EXPECT_EQ(QTime(h, mi, s, ms), dt.time());
    }
    // A value a hair short of midnight is not carried into the next day either.
    const TDateTime almostMidnight = 45351.0 + 0.99999999999;
    EXPECT_EQ(ToQDateTime(almostMidnight), At(2024, 2, 29, 23, 59, 59, 999));
}

TEST(TDateTime, EncodeAndComposeMatchTheConversions)
{
    EXPECT_DOUBLE_EQ(EncodeDate(2024, 2, 29), 45351.0);
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    EXPECT_DOUBLE_EQ(ComposeDateTime(EncodeDate(1800, 1, 1), EncodeTime(18, 0, 0, 0)), -36522.75);
    EXPECT_DOUBLE_EQ(ComposeDateTime(EncodeDate(2026, 12, 22), EncodeTime(12, 0, 0, 0)), 46378.5);
    EXPECT_DOUBLE_EQ(DateOf(-1.25), -1.0);
    EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 20)), 1); // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 22)), 3);
}

TEST(TDateTime, ImpossibleDatesAndTimesFailWithASpanishMessage)
{
    struct Bad { const char* name; int a, b, c, d; bool isDate; };
    const Bad cases[] = {
        {"thirtieth of February", 2024, 2, 30, 0, true},
        {"29 February of a common year", 2023, 2, 29, 0, true},
        {"29 February 1900 (century)", 1900, 2, 29, 0, true},
        {"month thirteen", 2024, 13, 1, 0, true},
        {"day zero", 2024, 1, 0, 0, true},
        {"year zero", 0, 1, 1, 0, true},
        {"year ten thousand", 10000, 1, 1, 0, true},
        {"hour 24", 24, 0, 0, 0, false},
        {"minute 60", 10, 60, 0, 0, false},
        {"second 60", 10, 0, 60, 0, false},
        {"millisecond 1000", 10, 0, 0, 1000, false},
        {"negative hour", -1, 0, 0, 0, false},
    };
    for (const Bad& c : cases) {
        try {
            if (c.isDate)
                EncodeDate(c.a, c.b, c.c);
            else
                EncodeTime(c.a, c.b, c.c, c.d);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.message().contains(c.isDate ? "fecha" : "hora")) << c.name;
            EXPECT_TRUE(e.message().contains("no es válida")) << c.name;
        }
    }
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    EXPECT_NO_THROW(EncodeTime(23, 59, 59, 999));
}

TEST(TDateTime, ValuesThatAreNoDateReadAsDayZero)
{
    for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
        EXPECT_EQ(ToQDateTime(value), QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << value;
        int h = -1, mi = -1, s = -1, ms = -1;
        DecodeTime(value, h, mi, s, ms);
        EXPECT_EQ(h + mi + s + ms, 0) << value;
    }
}

TEST(Clock, TestsFixNowAndResetRestoresTheSystemClock)
{
    SetClock([] { return 45351.75; });
    EXPECT_DOUBLE_EQ(Now(), 45351.75);
    EXPECT_DOUBLE_EQ(Date(), 45351.0);
    EXPECT_DOUBLE_EQ(Time(), 0.75);
    SetClock(nullptr);
    const TDateTime system = FromQDateTime(QDateTime::currentDateTime());
    EXPECT_NEAR(Now(), system, 1.0 / 24); // the real clock again, not the fixed one
    EXPECT_GT(Now(), EncodeDate(2024, 3, 1));
}

namespace {
// Encoded while this unit's statics are set up, before main.
const vx::TDateTime kEncodedBeforeMain = vx::EncodeDate(1900, 1, 1);
} // namespace

TEST(TDateTime, EncodesRightDuringStaticInitialisation)
{
    EXPECT_EQ(kEncodedBeforeMain, 2.0);
}

// The local date-times made once are kept per zone: the same values read under another TZ
// are that zone's wall-clock times, as a date-time made there and then is.
TEST(TDateTime, LocalDateTimesFollowTheZoneTheProcessIsIn)
{
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    // 02:30 of 31 March 2024 does not exist in central Europe (the clocks skip to 03:00).
    const TDateTime values[] = {EncodeDate(2024, 3, 31), EncodeDate(2024, 3, 31) + EncodeTime(2, 30, 0, 0),
                                EncodeDate(2024, 3, 31) + 0.75, EncodeDate(1950, 7, 1)};
    for (const char* zone : {"UTC0", "PET5", "IST-5:30", "CET-1CEST,M3.5.0,M10.5.0/3", "UTC0"}) {
        qputenv("TZ", zone);
        tzset();
        for (int pass = 0; pass < 2; ++pass)
            for (const TDateTime v : values) {
                const QDateTime made(ToQDate(v), ToQTime(v));
                const QDateTime read = ToQDateTime(v);
                EXPECT_EQ(read.toMSecsSinceEpoch(), made.toMSecsSinceEpoch()) << zone << " " << v;
                EXPECT_EQ(read.offsetFromUtc(), made.offsetFromUtc()) << zone << " " << v;
                EXPECT_EQ(read.date(), made.date());
                EXPECT_EQ(read.time(), made.time());
            }
    }
    if (had)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

// The system clock's local time, also right after the process changes zone: between the
// local times read just before and just after.
TEST(TDateTime, NowIsTheLocalTimeOfTheZoneTheProcessIsIn)
{
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    SetClock(nullptr);
    for (const char* zone : {"UTC0", "PET5", "IST-5:30", "UTC0"}) {
        qputenv("TZ", zone);
        tzset();
        for (int i = 0; i < 3; ++i) {
            const TDateTime before = FromQDateTime(QDateTime::currentDateTime());
            const TDateTime now = Now();
            const TDateTime after = FromQDateTime(QDateTime::currentDateTime());
            EXPECT_LE(before, now) << zone;
            EXPECT_LE(now, after) << zone;
        }
    }
    if (had)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}
