#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;

namespace platform {

class Preferences;

// One reminder: shown at `deliveryDate`, and again every `repeatMonths` months after it
// (0: once). Repeat n falls on the first date plus n months, so a reminder set for the
// 31st comes on the last day of shorter months and on the 31st again after them.
struct UserNotification {
    QString identifier;
    QString title;
    QString informativeText;
    QDateTime deliveryDate;
    int repeatMonths = 0;
    // The date of the next showing (equal to deliveryDate until the first one).
    QDateTime nextDate;
};

class UserNotificationCenter;

// What the application says about reminders; every method is optional.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // Whether to show a reminder while the application is the active one.
    virtual bool shouldPresentNotification(UserNotificationCenter *, const UserNotification &) { return true; }
    virtual void didDeliverNotification(UserNotificationCenter *, const UserNotification &) {}
    virtual void didActivateNotification(UserNotificationCenter *, const UserNotification &) {}
};

// Reminders the application schedules itself (the desktop keeps no schedule for it). The
// schedule lives in the preferences under "UserNotificationSchedule", so it outlives the
// run; while the application runs a timer waits for the next one. A QTimer cannot wait a
// month, so the timer is armed at most a day ahead and re-checks then, and the schedule is
// checked again when the machine wakes or the application becomes active. A reminder
// that fell due while the application was not running is shown once at start, however
// many months it missed.
class UserNotificationCenter : public QObject {
    Q_OBJECT
public:
    // Shows a reminder; answers whether it was shown.
    using Presenter = std::function<bool(const UserNotification &)>;

    static constexpr int MaxTimerMs = 24 * 60 * 60 * 1000;
    static const QString ScheduleKey; // "UserNotificationSchedule"

    UserNotificationCenter(Preferences &preferences, const Clock &clock, QObject *parent = nullptr);
    // A centre measured by whichever clock is current when it looks.
    UserNotificationCenter(Preferences &preferences, QObject *parent = nullptr);
    ~UserNotificationCenter() override;

    // The application's centre (standard preferences, the current clock).
    static UserNotificationCenter &defaultCenter();
    // Replaces the application's centre, for tests (nullptr restores the default).
    static void setDefaultCenter(UserNotificationCenter *center);

    // The clock the schedule is measured by.
    const Clock &clock() const { return m_clock ? *m_clock : Clock::current(); }

    void setDelegate(UserNotificationCenterDelegate *delegate) { m_delegate = delegate; }
    UserNotificationCenterDelegate *delegate() const { return m_delegate; }
    // How reminders reach the user (the desktop notification service by default).
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }

    QList<UserNotification> scheduledNotifications() const { return m_scheduled; }
    void scheduleNotification(UserNotification notification);
    void removeScheduledNotification(const QString &identifier);
    QList<UserNotification> deliveredNotifications() const { return m_delivered; }
    void removeDeliveredNotification(const QString &identifier);
    // The user clicked a shown reminder.
    void activate(const QString &identifier);

    // Delivers what is due now and arms the timer for what comes next.
    void checkSchedule();
    // When the timer will fire (invalid when nothing is scheduled).
    QDateTime timerTarget() const { return m_timerTarget; }

    // The showing after `first` numbered `n`: the first date plus n months.
    static QDateTime occurrence(const QDateTime &first, int repeatMonths, int n);
    // The first showing later than `after` (invalid when a reminder shown once is past).
    static QDateTime nextOccurrence(const QDateTime &first, int repeatMonths, const QDateTime &after);

private:
    void load();
    void save() const;
    void arm();
    void deliver(const UserNotification &notification);

    Preferences &m_preferences;
    const Clock *m_clock = nullptr; // none: the current clock
    UserNotificationCenterDelegate *m_delegate = nullptr;
    Presenter m_presenter;
    QList<UserNotification> m_scheduled;
    QList<UserNotification> m_delivered;
    QTimer *m_timer;
    QDateTime m_timerTarget;
};

} // namespace platform
