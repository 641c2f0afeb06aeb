/*
 * Checks month stamps, date differences, calendar rollover, week numbering and a few string
 * helpers against values worked out by hand or through QDate. Each date test sets a time zone
 * before it builds a date, because the helpers work on local time and the same month can give
 * another day stamp elsewhere. Tests that depend on the week's first day or on the present moment
 * also replace the default locale or the current clock. Both are shared by the whole process, so
 * those tests put them back at their end.
 */
#include "ScopedTimeZone.h"
#include "QtPrinters.h"

#include "model/DateUtilities.h"
#include "model/StringUtilities.h"
#include "platform/Clock.h"

#include <QLocale>
#include <limits>
#include <gtest/gtest.h>

namespace {

struct MonthStamp {
    int year;
    int month;
    // Days from 1 January 1900 to the first of the month, both taken at UTC midnight.
    qint64 utc;
};

// For March 2016: 116 years of 365 days are 42340, the 28 leap days from 1904 to 2012 make 42368,
// and January and February 2016 add 60, giving 42428. 1900 itself had no leap day.
const MonthStamp kStamps[] = {
    {1900, 1, 0}, {1900, 2, 31}, {2016, 3, 42428}, {2023, 3, 44984}, {2024, 3, 45350},
};

} // namespace

TEST(DateUtilities, DayStampCountsWholeDaysFrom1900InUtc)
{
    ScopedTimeZone zone("UTC");
    for (const MonthStamp &s : kStamps) {
        EXPECT_EQ(DateUtilities::dayStampForMonth(s.year, s.month), s.utc) << s.year << "-" << s.month;
        EXPECT_EQ(DateUtilities::daysAfterDate(DateUtilities::dateWithYear(s.year, s.month),
                                               DateUtilities::dateWithYear(1900, 1, 1)),
                  s.utc);
    }
}

TEST(DateUtilities, DayStampFallsOneShortInSummerTime)
{
    // Berlin kept UTC+1 in 1900; a month that starts in summer time (UTC+2) is less than a
    // whole number of days of elapsed seconds away, so its stamp is one less than the
    // calendar count. Winter months count alike in both zones.
    ScopedTimeZone zone("Europe/Berlin");
    // The UTC table serves here too because its months all start in January, February or March,
    // before summer time begins.
    for (const MonthStamp &s : kStamps)
        EXPECT_EQ(DateUtilities::dayStampForMonth(s.year, s.month), s.utc) << s.year << "-" << s.month;
    // This is 42520 days, but midnight on 1 June comes an hour early in elapsed time. 42519 days
    // and 23 hours have passed, which truncates to 42519.
    const qint64 calendarDays = QDate(1900, 1, 1).daysTo(QDate(2016, 6, 1));
    EXPECT_EQ(DateUtilities::dayStampForMonth(2016, 6), calendarDays - 1);
    EXPECT_EQ(DateUtilities::dayStampForMonth(2016, 11), QDate(1900, 1, 1).daysTo(QDate(2016, 11, 1)));
    // The month starts at local midnight.
    EXPECT_EQ(DateUtilities::dateWithYear(2016, 6).toUTC(), QDateTime(QDate(2016, 5, 31), QTime(22, 0), Qt::UTC));
}

TEST(DateUtilities, DifferencesTruncateTowardZero)
{
    ScopedTimeZone zone("UTC");
    // The first argument is the reference: the "After" helpers compute first minus second, the
    // "Before" helpers second minus first.
    const QDateTime base = DateUtilities::dateWithYear(2024, 3, 10);
    const QDateTime earlier = base.addSecs(-36 * 3600);
    const QDateTime later = base.addSecs(36 * 3600);
    EXPECT_EQ(DateUtilities::daysAfterDate(base, earlier), 1);
    // The difference is -1.5 days. Rounding down would give -2, so this tells truncation from
    // flooring; the -119 seconds below do the same for minutes.
    EXPECT_EQ(DateUtilities::daysAfterDate(base, later), -1);
    EXPECT_EQ(DateUtilities::daysBeforeDate(base, later), 1);
    EXPECT_EQ(DateUtilities::hoursAfterDate(base, base.addSecs(-5399)), 1);
    EXPECT_EQ(DateUtilities::minutesBeforeDate(base, base.addSecs(-119)), -1);
    EXPECT_EQ(DateUtilities::distanceInDaysToDate(base, later), 1);
}

TEST(DateUtilities, CalendarRollsOverAndComponentsRead)
{
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(DateUtilities::dateWithYear(2023, 13).date(), QDate(2024, 1, 1));
    EXPECT_EQ(DateUtilities::dateWithYear(2024, 0).date(), QDate(2023, 12, 1));
    // February 2024 has 29 days, so day 30 runs one day into March.
    EXPECT_EQ(DateUtilities::dateWithYear(2024, 2, 30).date(), QDate(2024, 3, 1));
    // A record without year or month still gets a date (year 0 is 1 BC).
    EXPECT_EQ(DateUtilities::dateWithYear(0, 0).date(), QDate(-2, 12, 1));
    // QDate has no year 0, so month 1 of year 0 lands in its year -1, and month 0 above steps back
    // one more year, to December of -2.
    EXPECT_EQ(DateUtilities::dateWithYear(0, 1).date(), QDate(-1, 1, 1));

    const QDateTime d(QDate(2024, 3, 16), QTime(14, 5, 9)); // a Saturday, third of the month
    EXPECT_EQ(DateUtilities::year(d), 2024);
    EXPECT_EQ(DateUtilities::month(d), 3);
    EXPECT_EQ(DateUtilities::day(d), 16);
    EXPECT_EQ(DateUtilities::hour(d), 14);
    EXPECT_EQ(DateUtilities::minute(d), 5);
    EXPECT_EQ(DateUtilities::seconds(d), 9);
    // Weekdays count from Sunday as 1, so Saturday is 7, where QDate::dayOfWeek() would say 6.
    EXPECT_EQ(DateUtilities::weekday(d), 7);
    // Day 16 lies in the third block of seven days (15 to 21), whatever weekday the month began
    // on.
    EXPECT_EQ(DateUtilities::nthWeekday(d), 3);
    EXPECT_TRUE(DateUtilities::isTypicallyWeekend(d));
    EXPECT_TRUE(DateUtilities::isTypicallyWeekend(d.addDays(1)));
    EXPECT_TRUE(DateUtilities::isTypicallyWorkday(d.addDays(2)));
    EXPECT_EQ(DateUtilities::dateAtStartOfDay(d), QDateTime(QDate(2024, 3, 16), QTime(0, 0)));

    // Each unit takes what the larger ones leave: one year reaches 6 January 2024, two months 6
    // March, and the remaining 10 days split into one week and 3 days.
    const auto c = DateUtilities::componentsWithOffsetFromDate(d, QDateTime(QDate(2023, 1, 6), QTime(13, 0, 0)));
    EXPECT_EQ(c.year, 1);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.week, 1);
    EXPECT_EQ(c.day, 3);
    EXPECT_EQ(c.hour, 1);
    EXPECT_EQ(c.minute, 5);
    EXPECT_EQ(c.second, 9);
}

// A file may hold any 32-bit year and month; the calendar arithmetic must not overflow on
// them (it did at year 2147483647 with month 13, and at the lowest month).
TEST(DateUtilities, YearsAndMonthsAtThe32BitEdgesDoNotOverflow)
{
    ScopedTimeZone zone("UTC");
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int year;
        int month;
        int day;
        QDate expected; // null: beyond any date a clock reaches
    };
    // Day n of the month is n - 1 days after its first. The expected values widen to qint64 before
    // subtracting, since kMin - 1 does not fit an int.
    const QDate january2024(2024, 1, 1);
    // Month kMax is 2147483646 months after January 2024, that is 178956970 years and 6 months,
    // hence July 178958994.
    const Case cases[] = {
        // Beyond the 32-bit year: clamped to it, a date no clock reaches (no day stamp).
        {kMax, 13, 1, QDate()},
        {kMax, kMax, kMax, QDate()},
        {kMin, kMin, kMin, QDate()},
        {kMin, 1, 1, QDate()},
        // Far, but within reach: rolled over exactly.
        {2024, kMax, 1, QDate(178958994, 7, 1)},
        {2024, kMin, 1, QDate(-178954948, 4, 1)},
        {2024, 1, kMin, january2024.addDays(qint64(kMin) - 1)},
        {2024, 1, kMax, january2024.addDays(qint64(kMax) - 1)},
        {2024, 25, 1, QDate(2026, 1, 1)},
        {2024, -11, 1, QDate(2023, 1, 1)},
        // Either side of the last day a clock reaches (some 292 million years on).
        {290000000, 1, 1, QDate(290000000, 1, 1)},
        {-290000000, 1, 1, QDate(-290000001, 1, 1)}, // QDate numbers 1 BC -1
        {293000000, 1, 1, QDate()},
        {-293000000, 1, 1, QDate()},
    };
    for (const Case &c : cases) {
        const QDateTime date = DateUtilities::dateWithYear(c.year, c.month, c.day);
        EXPECT_EQ(date.date(), c.expected) << c.year << " " << c.month << " " << c.day;
        // The day alone, for texts, is the same day.
        EXPECT_EQ(DateUtilities::dayWithYear(c.year, c.month, c.day), c.expected) << c.year << " " << c.month << " " << c.day;
        // dayStampForMonth takes no day, so its result compares only with rows for the first of a
        // month. A month out of reach gives 0, the same stamp as January 1900.
        if (c.day == 1) {
            const qint64 stamp = c.expected.isNull() ? 0 : QDate(1900, 1, 1).daysTo(c.expected);
            EXPECT_EQ(DateUtilities::dayStampForMonth(c.year, c.month), stamp) << c.year << " " << c.month;
        }
    }
    // These lie about 4.8 billion months apart, more than an int holds, so the count stops at the
    // int maximum. In the other direction it is 0, not negative.
    const QDateTime late(QDate(200000000, 1, 1).startOfDay());
    const QDateTime early(QDate(-200000000, 1, 1).startOfDay());
    ASSERT_TRUE(late.isValid() && early.isValid());
    EXPECT_EQ(DateUtilities::monthsAfterDate(late, early), std::numeric_limits<int>::max());
    EXPECT_EQ(DateUtilities::monthsAfterDate(early, late), 0);
}

TEST(DateUtilities, MonthsAndRelativeTests)
{
    ScopedTimeZone zone("UTC");
    // A default-constructed QLocale copies the current default, so this must come before
    // setDefault.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // weeks from Sunday
    const platform::FixedClock clock(QDateTime(QDate(2024, 3, 16), QTime(10, 40)));
    platform::Clock::setCurrent(&clock);
    const QDateTime dec = DateUtilities::dateWithYear(2023, 12);
    const QDateTime jan = DateUtilities::dateWithYear(2024, 1);
    EXPECT_EQ(DateUtilities::monthsAfterDate(jan, dec), 1);
    // An earlier month counts as 0 rather than -1.
    EXPECT_EQ(DateUtilities::monthsAfterDate(dec, jan), 0);
    EXPECT_EQ(DateUtilities::monthsAfterDate(DateUtilities::dateWithYear(2025, 2), dec), 14);

    EXPECT_TRUE(DateUtilities::isToday(DateUtilities::dateWithYear(2024, 3, 16)));
    EXPECT_TRUE(DateUtilities::isTomorrow(DateUtilities::dateWithYear(2024, 3, 17)));
    EXPECT_TRUE(DateUtilities::isYesterday(DateUtilities::dateWithYear(2024, 3, 15)));
    EXPECT_TRUE(DateUtilities::isThisMonth(DateUtilities::dateWithYear(2024, 3, 1)));
    EXPECT_FALSE(DateUtilities::isThisMonth(DateUtilities::dateWithYear(2023, 3, 1)));
    EXPECT_TRUE(DateUtilities::isLastYear(dec));
    // 16 March 2024 is a Saturday, so this week runs from the 10th to the 16th and last week from
    // the 3rd to the 9th.
    EXPECT_TRUE(DateUtilities::isThisWeek(DateUtilities::dateWithYear(2024, 3, 12)));
    EXPECT_TRUE(DateUtilities::isLastWeek(DateUtilities::dateWithYear(2024, 3, 5)));
    EXPECT_TRUE(DateUtilities::isInPast(jan));
    EXPECT_EQ(DateUtilities::nearestHour(), 11);
    // The time of day is kept: the result is 18 March at 10:40, not midnight.
    EXPECT_EQ(DateUtilities::dateWithDaysFromNow(2), clock.now().addSecs(2 * 86400));
    // The clock was handed over by address and is local to this test, so it is taken out before it
    // goes out of scope.
    platform::Clock::setCurrent(nullptr);
    QLocale::setDefault(previous);
}

TEST(DateUtilities, WeeksFollowTheLocalesFirstWeekday)
{
    ScopedTimeZone zone("UTC");
    const QLocale previous;
    struct Case {
        QLocale::Country country;
        QLocale::Language language;
        QDate day;
        int week;
    };
    // The rows at the turn of the year tell the rules apart. Friday 1 January 2021 still belongs
    // to ISO week 53 of 2020, while 29 December 2024 opens the American week that holds 1 January
    // 2025.
    const Case cases[] = {
        // Weeks from Sunday; week 1 holds January 1.
        {QLocale::UnitedStates, QLocale::English, {2024, 3, 16}, 11},
        {QLocale::UnitedStates, QLocale::English, {2024, 3, 17}, 12},
        {QLocale::UnitedStates, QLocale::English, {2024, 12, 29}, 1},
        {QLocale::UnitedStates, QLocale::English, {2023, 1, 1}, 1},
        // Weeks from Monday, numbered as ISO 8601 does.
        {QLocale::Germany, QLocale::German, {2024, 3, 17}, 11},
        {QLocale::Germany, QLocale::German, {2024, 3, 18}, 12},
        {QLocale::Germany, QLocale::German, {2021, 1, 1}, 53},
        {QLocale::Germany, QLocale::German, {2024, 12, 30}, 1},
    };
    for (const Case &c : cases) {
        // week() takes no locale argument, so the default has to be set before each call.
        QLocale::setDefault(QLocale(c.language, c.country));
        EXPECT_EQ(DateUtilities::week(c.day.startOfDay()), c.week) << c.day.toString(Qt::ISODate).toStdString();
    }
    // A Sunday opens the American week but closes the German one, so the neighbour that shares its
    // week changes sides with the locale.
    const QDateTime sunday = QDate(2024, 3, 17).startOfDay();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(DateUtilities::isSameWeekAsDate(sunday, sunday.addDays(1)));
    EXPECT_FALSE(DateUtilities::isSameWeekAsDate(sunday, sunday.addDays(-1)));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_FALSE(DateUtilities::isSameWeekAsDate(sunday, sunday.addDays(1)));
    EXPECT_TRUE(DateUtilities::isSameWeekAsDate(sunday, sunday.addDays(-1)));
    QLocale::setDefault(previous);
}

TEST(StringUtilities, BlankAndSplit)
{
    EXPECT_TRUE(StringUtilities::isBlank(""));
    EXPECT_TRUE(StringUtilities::isBlank(" \t\n\r "));
    EXPECT_FALSE(StringUtilities::isBlank(" x "));
    // Only the ends are stripped; the space between the letters stays.
    EXPECT_EQ(StringUtilities::stringByStrippingWhitespace("\n a b \t"), "a b");
    EXPECT_TRUE(StringUtilities::contains("Net worth", "worth"));
    EXPECT_FALSE(StringUtilities::contains("Net worth", "Worth"));
    // The last argument is an end position, not a length: positions 1 to 3 are taken, while a
    // length of 4 would give "bcde".
    EXPECT_EQ(StringUtilities::substringFrom("abcdef", 1, 4), "bcd");

    struct Case {
        const char *text;
        QStringList pieces;
    };
    // Empty pieces are kept, so n separators give n + 1 pieces. Empty text is the exception and
    // gives an empty list, not one empty piece.
    const Case cases[] = {
        {"", {}}, {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}}, {",a", {"", "a"}}, {"a,", {"a", ""}}, {",", {"", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StringUtilities::splitOnChar(c.text, ','), c.pieces) << c.text;
}
