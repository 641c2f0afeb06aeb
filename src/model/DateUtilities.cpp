#include "model/DateUtilities.h"

#include "platform/Clock.h"

#include <QLocale>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr qint64 kDay = 86400;
constexpr qint64 kHour = 3600;
constexpr qint64 kMinute = 60;
constexpr qint64 kWeek = 604800;

QDateTime now()
{
    return platform::Clock::current().now();
}

QDateTime local(const QDateTime &date)
{
    return date.toLocalTime();
}

// The first day of week 1 of `year` in a calendar whose weeks start on `firstDay` and
// whose first week holds at least `minimumDays` days of the new year.
QDate firstDayOfWeekOne(int year, int firstDay, int minimumDays)
{
    const QDate january1(year == 0 ? -1 : year, 1, 1);
    const int back = (january1.dayOfWeek() - firstDay + 7) % 7;
    const QDate start = january1.addDays(-back);
    return 7 - back >= minimumDays ? start : start.addDays(7);
}

// Elapsed seconds from `other` to `date`, truncated toward zero.
qint64 elapsedSeconds(const QDateTime &date, const QDateTime &other)
{
    return other.msecsTo(date) / 1000;
}

// The calendar day of `day` in `month` of `year`.
QDate calendarDay(int year, int month, int day)
{
    // Roll over like a calendar: months beyond 12 or below 1 move the year, days beyond the
    // month move the month. In 64 bits: a file may hold any 32-bit year and month (year
    // 2147483647 with month 13), and none of them may overflow. A year beyond the 32-bit
    // range stays at its edge, a date no clock reaches (it has no start of day and reads as
    // no date).
    const qint64 monthIndex = qint64(month) - 1;
    const qint64 yearShift = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    // Calendar year 0 is 1 BC, which QDate numbers -1 (it has no year 0).
    qint64 calendarYear = qint64(year) + yearShift;
    if (calendarYear <= 0)
        --calendarYear;
    calendarYear = std::clamp<qint64>(calendarYear, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const QDate first(int(calendarYear), int(monthIndex - yearShift * 12 + 1), 1);
    return first.addDays(qint64(day) - 1);
}

} // namespace

QDateTime DateUtilities::dateWithYear(int year, int month, int day)
{
    return calendarDay(year, month, day).startOfDay();
}

QDate DateUtilities::dayWithYear(int year, int month, int day)
{
    const QDate date = calendarDay(year, month, day);
    // A clock reaches some 292 million years either side of 1970; only near those edges is
    // the start of the day worth reckoning to find out whether it has one.
    constexpr int surelyReached = 200000000;
    if (date.isValid() && std::abs(qint64(date.year())) <= surelyReached)
        return date;
    return date.startOfDay().isValid() ? date : QDate();
}

QDateTime DateUtilities::dateWithYear(int year, int month)
{
    return dateWithYear(year, month, 1);
}

QDateTime DateUtilities::dateWithDaysFromNow(qint64 days) { return now().addSecs(days * kDay); }
QDateTime DateUtilities::dateWithDaysBeforeNow(qint64 days) { return now().addSecs(-days * kDay); }
QDateTime DateUtilities::dateTomorrow() { return dateWithDaysFromNow(1); }
QDateTime DateUtilities::dateYesterday() { return dateWithDaysBeforeNow(1); }
QDateTime DateUtilities::dateWithHoursFromNow(qint64 hours) { return now().addSecs(hours * kHour); }
QDateTime DateUtilities::dateWithHoursBeforeNow(qint64 hours) { return now().addSecs(-hours * kHour); }
QDateTime DateUtilities::dateWithMinutesFromNow(qint64 minutes) { return now().addSecs(minutes * kMinute); }
QDateTime DateUtilities::dateWithMinutesBeforeNow(qint64 minutes) { return now().addSecs(-minutes * kMinute); }

int DateUtilities::year(const QDateTime &date) { return local(date).date().year(); }
int DateUtilities::month(const QDateTime &date) { return local(date).date().month(); }
int DateUtilities::day(const QDateTime &date) { return local(date).date().day(); }
int DateUtilities::hour(const QDateTime &date) { return local(date).time().hour(); }
int DateUtilities::minute(const QDateTime &date) { return local(date).time().minute(); }
int DateUtilities::seconds(const QDateTime &date) { return local(date).time().second(); }
int DateUtilities::week(const QDateTime &date)
{
    // Weeks follow the user's locale: they start on its first day of the week. A week
    // starting on Monday is numbered as ISO 8601 does (week 1 holds at least four days of
    // the year); otherwise week 1 is the week that holds January 1.
    const int firstDay = QLocale().firstDayOfWeek();
    const int minimumDays = firstDay == Qt::Monday ? 4 : 1;
    const QDate day = local(date).date();
    const int year = day.year();
    QDate start = firstDayOfWeekOne(year, firstDay, minimumDays);
    if (day < start)
        start = firstDayOfWeekOne(year - 1 == 0 ? -1 : year - 1, firstDay, minimumDays);
    else if (day >= firstDayOfWeekOne(year + 1 == 0 ? 1 : year + 1, firstDay, minimumDays))
        return 1;
    return int(start.daysTo(day) / 7) + 1;
}

int DateUtilities::weekday(const QDateTime &date)
{
    return local(date).date().dayOfWeek() % 7 + 1; // Qt: 1 Monday ... 7 Sunday
}

int DateUtilities::nthWeekday(const QDateTime &date)
{
    return (local(date).date().day() - 1) / 7 + 1;
}

qint64 DateUtilities::daysAfterDate(const QDateTime &date, const QDateTime &other)
{
    return elapsedSeconds(date, other) / kDay;
}

qint64 DateUtilities::daysBeforeDate(const QDateTime &date, const QDateTime &other)
{
    return elapsedSeconds(other, date) / kDay;
}

qint64 DateUtilities::hoursAfterDate(const QDateTime &date, const QDateTime &other)
{
    return elapsedSeconds(date, other) / kHour;
}

qint64 DateUtilities::hoursBeforeDate(const QDateTime &date, const QDateTime &other)
{
    return elapsedSeconds(other, date) / kHour;
}

qint64 DateUtilities::minutesAfterDate(const QDateTime &date, const QDateTime &other)
{
    return elapsedSeconds(date, other) / kMinute;
}

qint64 DateUtilities::minutesBeforeDate(const QDateTime &date, const QDateTime &other)
{
    return elapsedSeconds(other, date) / kMinute;
}

qint64 DateUtilities::distanceInDaysToDate(const QDateTime &date, const QDateTime &other)
{
    const QDateTime from = local(date);
    const QDateTime to = local(other);
    qint64 days = from.date().daysTo(to.date());
    if (days > 0 && to.time() < from.time())
        --days;
    else if (days < 0 && to.time() > from.time())
        ++days;
    return days;
}

int DateUtilities::monthsAfterDate(const QDateTime &date, const QDateTime &other)
{
    const qint64 months = 12 * (qint64(year(date)) - year(other)) + (month(date) - month(other));
    return int(std::clamp<qint64>(months, 0, std::numeric_limits<int>::max()));
}

DateUtilities::Components DateUtilities::componentsWithOffsetFromDate(const QDateTime &date, const QDateTime &other)
{
    // Step from `other` towards `date` in ever smaller calendar units.
    Components c;
    const QDateTime target = local(date);
    QDateTime cursor = local(other);
    const bool forward = cursor <= target;
    const int sign = forward ? 1 : -1;
    const auto within = [&](const QDateTime &d) { return forward ? d <= target : d >= target; };
    while (within(cursor.addYears(sign * (c.year + 1)) ) && c.year < 100000)
        ++c.year;
    cursor = cursor.addYears(sign * c.year);
    while (within(cursor.addMonths(sign * (c.month + 1))) && c.month < 12)
        ++c.month;
    cursor = cursor.addMonths(sign * c.month);
    while (within(cursor.addDays(sign * 7 * (c.week + 1))) && c.week < 6)
        ++c.week;
    cursor = cursor.addDays(sign * 7 * c.week);
    while (within(cursor.addDays(sign * (c.day + 1))) && c.day < 7)
        ++c.day;
    cursor = cursor.addDays(sign * c.day);
    qint64 rest = cursor.secsTo(target) * sign;
    c.hour = int(rest / kHour);
    rest %= kHour;
    c.minute = int(rest / kMinute);
    c.second = int(rest % kMinute);
    c.year *= sign;
    c.month *= sign;
    c.week *= sign;
    c.day *= sign;
    c.hour *= sign;
    c.minute *= sign;
    c.second *= sign;
    return c;
}

QDateTime DateUtilities::dateByAddingDays(const QDateTime &date, qint64 days) { return date.addSecs(days * kDay); }
QDateTime DateUtilities::dateBySubtractingDays(const QDateTime &date, qint64 days) { return date.addSecs(-days * kDay); }
QDateTime DateUtilities::dateByAddingHours(const QDateTime &date, qint64 hours) { return date.addSecs(hours * kHour); }
QDateTime DateUtilities::dateBySubtractingHours(const QDateTime &date, qint64 hours) { return date.addSecs(-hours * kHour); }
QDateTime DateUtilities::dateByAddingMinutes(const QDateTime &date, qint64 minutes) { return date.addSecs(minutes * kMinute); }
QDateTime DateUtilities::dateBySubtractingMinutes(const QDateTime &date, qint64 minutes)
{
    return date.addSecs(-minutes * kMinute);
}

QDateTime DateUtilities::dateAtStartOfDay(const QDateTime &date)
{
    return local(date).date().startOfDay();
}

int DateUtilities::nearestHour()
{
    return hour(now().addSecs(1800));
}

bool DateUtilities::isEqualToDateIgnoringTime(const QDateTime &date, const QDateTime &other)
{
    return local(date).date() == local(other).date();
}

bool DateUtilities::isToday(const QDateTime &date) { return isEqualToDateIgnoringTime(date, now()); }
bool DateUtilities::isTomorrow(const QDateTime &date) { return isEqualToDateIgnoringTime(date, dateTomorrow()); }
bool DateUtilities::isYesterday(const QDateTime &date) { return isEqualToDateIgnoringTime(date, dateYesterday()); }

bool DateUtilities::isSameWeekAsDate(const QDateTime &date, const QDateTime &other)
{
    if (week(date) != week(other))
        return false;
    return qAbs(elapsedSeconds(date, other)) < kWeek;
}

bool DateUtilities::isThisWeek(const QDateTime &date) { return isSameWeekAsDate(date, now()); }
bool DateUtilities::isNextWeek(const QDateTime &date) { return isSameWeekAsDate(date, now().addSecs(kWeek)); }
bool DateUtilities::isLastWeek(const QDateTime &date) { return isSameWeekAsDate(date, now().addSecs(-kWeek)); }

bool DateUtilities::isSameMonthAsDate(const QDateTime &date, const QDateTime &other)
{
    return year(date) == year(other) && month(date) == month(other);
}

bool DateUtilities::isThisMonth(const QDateTime &date) { return isSameMonthAsDate(date, now()); }
bool DateUtilities::isSameYearAsDate(const QDateTime &date, const QDateTime &other) { return year(date) == year(other); }
bool DateUtilities::isThisYear(const QDateTime &date) { return isSameYearAsDate(date, now()); }
bool DateUtilities::isNextYear(const QDateTime &date) { return year(date) == year(now()) + 1; }
bool DateUtilities::isLastYear(const QDateTime &date) { return year(date) == year(now()) - 1; }
bool DateUtilities::isEarlierThanDate(const QDateTime &date, const QDateTime &other) { return date < other; }
bool DateUtilities::isLaterThanDate(const QDateTime &date, const QDateTime &other) { return date > other; }
bool DateUtilities::isInFuture(const QDateTime &date) { return date > now(); }
bool DateUtilities::isInPast(const QDateTime &date) { return date < now(); }

bool DateUtilities::isTypicallyWeekend(const QDateTime &date)
{
    const int w = weekday(date);
    return w == 1 || w == 7;
}

bool DateUtilities::isTypicallyWorkday(const QDateTime &date)
{
    return !isTypicallyWeekend(date);
}

qint64 DateUtilities::dayStampForMonth(int year, int month)
{
    return daysAfterDate(dateWithYear(year, month, 1), dateWithYear(1900, 1, 1));
}
