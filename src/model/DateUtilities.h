#pragma once

#include <QDateTime>

// Calendar arithmetic and component access on a point in time. Calendar work uses the
// user's current calendar (Gregorian) in the local time zone as it stands; "now" is the
// application clock (platform::Clock). The differences in days, hours and minutes and the
// additions work on elapsed seconds, not calendar fields: a day is 86400 seconds, so a
// difference across a change of UTC offset (daylight-saving time) can come out one short.
class DateUtilities {
public:
    // Calendar differences in every unit, as componentsWithOffsetFromDate gives them.
    struct Components {
        int year = 0;
        int month = 0;
        int week = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
    };

    // The start of that calendar day (local time). Out-of-range months and days roll over
    // as a calendar does (month 13 is January of the next year).
    static QDateTime dateWithYear(int year, int month, int day);
    // Day 1 of that month.
    static QDateTime dateWithYear(int year, int month);
    // The calendar day dateWithYear() starts, without reckoning its start in local time
    // (which costs a time-zone lookup): for texts such as a month's name. Invalid where
    // dateWithYear() is, for a day no clock reaches.
    static QDate dayWithYear(int year, int month, int day = 1);

    static QDateTime dateWithDaysFromNow(qint64 days);
    static QDateTime dateWithDaysBeforeNow(qint64 days);
    static QDateTime dateTomorrow();
    static QDateTime dateYesterday();
    static QDateTime dateWithHoursFromNow(qint64 hours);
    static QDateTime dateWithHoursBeforeNow(qint64 hours);
    static QDateTime dateWithMinutesFromNow(qint64 minutes);
    static QDateTime dateWithMinutesBeforeNow(qint64 minutes);

    static int year(const QDateTime &date);
    static int month(const QDateTime &date);
    static int day(const QDateTime &date);
    static int hour(const QDateTime &date);
    static int minute(const QDateTime &date);
    static int seconds(const QDateTime &date);
    static int week(const QDateTime &date);        // week of the year, by the locale's first weekday
    static int weekday(const QDateTime &date);     // 1 Sunday ... 7 Saturday
    static int nthWeekday(const QDateTime &date);  // which occurrence of its weekday in the month

    // Whole days from `other` to `date`: elapsed seconds / 86400, truncated toward zero
    // (negative when `date` is earlier).
    static qint64 daysAfterDate(const QDateTime &date, const QDateTime &other);
    static qint64 daysBeforeDate(const QDateTime &date, const QDateTime &other);
    static qint64 hoursAfterDate(const QDateTime &date, const QDateTime &other);
    static qint64 hoursBeforeDate(const QDateTime &date, const QDateTime &other);
    static qint64 minutesAfterDate(const QDateTime &date, const QDateTime &other);
    static qint64 minutesBeforeDate(const QDateTime &date, const QDateTime &other);
    // Whole calendar days from `date` to `other` (a day counts once its time of day is reached).
    static qint64 distanceInDaysToDate(const QDateTime &date, const QDateTime &other);
    // 12 * (year - other's year) + (month - other's month), never below 0.
    static int monthsAfterDate(const QDateTime &date, const QDateTime &other);
    static Components componentsWithOffsetFromDate(const QDateTime &date, const QDateTime &other);

    static QDateTime dateByAddingDays(const QDateTime &date, qint64 days);
    static QDateTime dateBySubtractingDays(const QDateTime &date, qint64 days);
    static QDateTime dateByAddingHours(const QDateTime &date, qint64 hours);
    static QDateTime dateBySubtractingHours(const QDateTime &date, qint64 hours);
    static QDateTime dateByAddingMinutes(const QDateTime &date, qint64 minutes);
    static QDateTime dateBySubtractingMinutes(const QDateTime &date, qint64 minutes);
    static QDateTime dateAtStartOfDay(const QDateTime &date);
    // The hour of now + 1800 seconds.
    static int nearestHour();

    static bool isEqualToDateIgnoringTime(const QDateTime &date, const QDateTime &other);
    static bool isToday(const QDateTime &date);
    static bool isTomorrow(const QDateTime &date);
    static bool isYesterday(const QDateTime &date);
    // Same week number and less than 604800 seconds apart.
    static bool isSameWeekAsDate(const QDateTime &date, const QDateTime &other);
    static bool isThisWeek(const QDateTime &date);
    static bool isNextWeek(const QDateTime &date);
    static bool isLastWeek(const QDateTime &date);
    static bool isSameMonthAsDate(const QDateTime &date, const QDateTime &other);
    static bool isThisMonth(const QDateTime &date);
    static bool isSameYearAsDate(const QDateTime &date, const QDateTime &other);
    static bool isThisYear(const QDateTime &date);
    static bool isNextYear(const QDateTime &date);
    static bool isLastYear(const QDateTime &date);
    static bool isEarlierThanDate(const QDateTime &date, const QDateTime &other);
    static bool isLaterThanDate(const QDateTime &date, const QDateTime &other);
    static bool isInFuture(const QDateTime &date);
    static bool isInPast(const QDateTime &date);
    // Weekday 1 or 7, whatever the locale's weekend.
    static bool isTypicallyWeekend(const QDateTime &date);
    static bool isTypicallyWorkday(const QDateTime &date);

    // The record day stamp: whole days from 1900-01-01 to day 1 of the month.
    static qint64 dayStampForMonth(int year, int month);
};
