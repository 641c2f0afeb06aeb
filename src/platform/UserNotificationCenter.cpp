/*
 * Keeps a list of dated reminders in step with the preferences and a single-shot timer, and shows
 * those that fall due. Scheduling or removing a reminder changes the list, saves it and arms the
 * timer. The timer, a wake-up or the application becoming active leads to checkSchedule(), which
 * moves or drops due reminders, saves, passes them to deliver() and arms the timer again.
 * Reminders that were delivered are listed in memory only, and activate() searches that list.
 */
#include "platform/UserNotificationCenter.h"

#include "platform/DesktopNotifier.h"
#include "platform/Preferences.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>

namespace platform {

const QString UserNotificationCenter::ScheduleKey = QStringLiteral("UserNotificationSchedule");

namespace {
UserNotificationCenter *&installed()
{
    static UserNotificationCenter *center = nullptr;
    return center;
}

// The keys must match those fromJson() reads. Qt::ISODate writes whole seconds, so a fraction of a
// second is lost between saving and loading.
QJsonObject toJson(const UserNotification &n)
{
    return QJsonObject{{QStringLiteral("identifier"), n.identifier},
                       {QStringLiteral("title"), n.title},
                       {QStringLiteral("text"), n.informativeText},
                       {QStringLiteral("first"), n.deliveryDate.toString(Qt::ISODate)},
                       {QStringLiteral("next"), n.nextDate.toString(Qt::ISODate)},
                       {QStringLiteral("repeatMonths"), n.repeatMonths}};
}

bool schedulable(const UserNotification &n) { return !n.identifier.isEmpty() && n.deliveryDate.isValid(); }

std::optional<UserNotification> fromJson(const QJsonObject &o)
{
    UserNotification n;
    n.identifier = o.value(QStringLiteral("identifier")).toString();
    n.title = o.value(QStringLiteral("title")).toString();
    n.informativeText = o.value(QStringLiteral("text")).toString();
    n.deliveryDate = QDateTime::fromString(o.value(QStringLiteral("first")).toString(), Qt::ISODate);
    n.nextDate = QDateTime::fromString(o.value(QStringLiteral("next")).toString(), Qt::ISODate);
    // A missing count reads as 0, which means shown once; a negative one is raised to 0.
    n.repeatMonths = qBound(0, o.value(QStringLiteral("repeatMonths")).toInt(), 1200);
    if (!schedulable(n))
        return std::nullopt;
    if (!n.nextDate.isValid())
        n.nextDate = n.deliveryDate;
    return n;
}
} // namespace

// The clock is kept by address, so it must outlive the centre.
UserNotificationCenter::UserNotificationCenter(Preferences &preferences, const Clock &clock, QObject *parent)
    : UserNotificationCenter(preferences, parent)
{
    m_clock = &clock;
}

UserNotificationCenter::UserNotificationCenter(Preferences &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &UserNotificationCenter::checkSchedule);
    m_presenter = [](const UserNotification &n) { return DesktopNotifier::shared().show(n.title, n.informativeText); };
    // A suspended machine's timers do not count the sleep; a wake or a return to the
    // application looks at the schedule again.
    DesktopNotifier::watchForWake(this, [this] { checkSchedule(); });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                checkSchedule();
        });
    // Loading fills the list but arms no timer: overdue reminders wait for checkSchedule(), so a
    // delegate and a presenter can be set before it is called.
    load();
}

UserNotificationCenter::~UserNotificationCenter()
{
    if (installed() == this)
        installed() = nullptr;
}

UserNotificationCenter &UserNotificationCenter::defaultCenter()
{
    if (UserNotificationCenter *center = installed())
        return *center;
    // Made at the first call that finds no replacement installed, as a child of the application
    // object, which owns it.
    static UserNotificationCenter *standard = [] {
        auto *center = new UserNotificationCenter(Preferences::standard(), QCoreApplication::instance());
        return center;
    }();
    return *standard;
}

void UserNotificationCenter::setDefaultCenter(UserNotificationCenter *center)
{
    installed() = center;
}

QDateTime UserNotificationCenter::occurrence(const QDateTime &first, int repeatMonths, int n)
{
    // From the first date every time, never from the previous showing: Jan 31 gives
    // Feb 29 and then Mar 31, not Mar 29.
    return first.addMonths(repeatMonths * n);
}

QDateTime UserNotificationCenter::nextOccurrence(const QDateTime &first, int repeatMonths, const QDateTime &after)
{
    if (first > after)
        return first;
    if (repeatMonths <= 0)
        return QDateTime();
    // Start a showing short of `after` rather than count every month from a first date
    // years back.
    const int monthsBetween = (after.date().year() - first.date().year()) * 12 + after.date().month()
                              - first.date().month();
    // For a first date of Jan 15, every 3 months, and `after` on Aug 20 of that year, 7 / 3 - 1
    // starts at 1; Apr 15 and Jul 15 are past, so Oct 15 is the answer. The start must not lie
    // beyond the answer, because the loop only counts up.
    int n = qMax(0, monthsBetween / repeatMonths - 1);
    while (occurrence(first, repeatMonths, n) <= after)
        ++n;
    return occurrence(first, repeatMonths, n);
}

void UserNotificationCenter::load()
{
    m_scheduled.clear();
    const QJsonArray list =
        QJsonDocument::fromJson(m_preferences.stringForKey(ScheduleKey).toUtf8()).array();
    for (const QJsonValue &value : list)
        if (std::optional<UserNotification> n = fromJson(value.toObject()))
            m_scheduled << *n;
}

void UserNotificationCenter::save() const
{
    QJsonArray list;
    for (const UserNotification &n : m_scheduled)
        list << toJson(n);
    m_preferences.setValue(ScheduleKey, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

void UserNotificationCenter::scheduleNotification(UserNotification notification)
{
    // Without a first date there is no showing to count from, and a repeating reminder would
    // never be moved past now: such a reminder is refused, as it is when read back.
    if (!schedulable(notification))
        return;
    if (!notification.nextDate.isValid())
        notification.nextDate = notification.deliveryDate;
    // An entry with the same identifier goes first, so rescheduling replaces a reminder instead of
    // listing it twice.
    removeScheduledNotification(notification.identifier);
    m_scheduled << notification;
    save();
    arm();
}

void UserNotificationCenter::removeScheduledNotification(const QString &identifier)
{
    const qsizetype before = m_scheduled.size();
    m_scheduled.removeIf([&](const UserNotification &n) { return n.identifier == identifier; });
    if (m_scheduled.size() != before) {
        save();
        arm();
    }
}

void UserNotificationCenter::removeDeliveredNotification(const QString &identifier)
{
    m_delivered.removeIf([&](const UserNotification &n) { return n.identifier == identifier; });
}

void UserNotificationCenter::activate(const QString &identifier)
{
    for (const UserNotification &n : m_delivered)
        if (n.identifier == identifier) {
            // The delegate may remove this reminder from the delivered list during the call, so it
            // gets a copy, and the loop is left right after.
            const UserNotification copy = n;
            if (m_delegate)
                m_delegate->didActivateNotification(this, copy);
            return;
        }
}

void UserNotificationCenter::deliver(const UserNotification &notification)
{
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // The delegate is asked only while the application is active. A refusal skips this showing for
    // good, as checkSchedule() has already moved the reminder on.
    if (active && m_delegate && !m_delegate->shouldPresentNotification(this, notification))
        return;
    if (m_presenter)
        m_presenter(notification);
    m_delivered << notification;
    if (m_delegate)
        m_delegate->didDeliverNotification(this, notification);
}

void UserNotificationCenter::checkSchedule()
{
    const QDateTime now = clock().now();
    QList<UserNotification> due;
    bool changed = false;
    for (qsizetype i = 0; i < m_scheduled.size();) {
        UserNotification &n = m_scheduled[i];
        if (n.nextDate > now) {
            ++i;
            continue;
        }
        // Due: shown once however many showings were missed, then moved to the first
        // showing still ahead.
        due << n;
        changed = true;
        if (n.repeatMonths <= 0) {
            // The following entry slides into index i, so i stays as it is; `n` must not be used
            // after this.
            m_scheduled.removeAt(i);
            continue;
        }
        // A monthly reminder from Jan 31 first looked at on Apr 10 is shown once and moves to Apr
        // 30.
        n.nextDate = nextOccurrence(n.deliveryDate, n.repeatMonths, now);
        ++i;
    }
    if (changed)
        save();
    // Delivery waits until the list is updated and saved: a delegate may schedule or remove
    // reminders from its callbacks, which would upset the loop above, and a nested check finds
    // these reminders already moved on.
    for (const UserNotification &n : due)
        deliver(n);
    arm();
}

void UserNotificationCenter::arm()
{
    m_timer->stop();
    m_timerTarget = QDateTime();
    if (m_scheduled.isEmpty())
        return;
    QDateTime next;
    for (const UserNotification &n : m_scheduled)
        if (!next.isValid() || n.nextDate < next)
            next = n.nextDate;
    const QDateTime now = clock().now();
    // An overdue date gives a wait of 0, so the timer fires as soon as the event loop runs. A date
    // three days ahead is cut to 86400000 ms, which fits an int; the check then finds nothing due
    // and arms the timer again.
    const qint64 wait = std::clamp<qint64>(now.msecsTo(next), 0, qint64(MaxTimerMs));
    m_timerTarget = now.addMSecs(wait);
    m_timer->start(int(wait));
}

} // namespace platform
