// The monthly reminder's schedule: occurrences counted from the first date, missed
// months shown once, a timer never armed more than a day ahead, the schedule kept in
// the preferences, and delivery through the desktop's notification service.
#include "TestSupport.h"
#include "platform/DesktopNotifier.h"
#include "platform/Preferences.h"
#include "platform/UserNotificationCenter.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::UserNotification;

// Gives each test its own preferences file and a clock that moves only when the test sets it.
// Resetting the centre and calling makeCenter() again plays a later run of the program, because
// the new centre is built on the same preferences.
class Reminders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        preferences = std::make_unique<platform::Preferences>(folder.filePath(QStringLiteral("prefs.ini")));
        center = makeCenter();
    }
    std::unique_ptr<platform::UserNotificationCenter> makeCenter()
    {
        auto made = std::make_unique<platform::UserNotificationCenter>(*preferences, clock);
        // Collects the texts in place of the desktop, so a test can count showings by the size of
        // the list.
        made->setPresenter([this](const UserNotification &n) {
            shown << n.informativeText;
            return true;
        });
        return made;
    }
    static UserNotification monthly(const QDateTime &first)
    {
        UserNotification n;
        n.identifier = QStringLiteral("reminder");
        n.title = QStringLiteral("Quillmere");
        n.informativeText = QStringLiteral("It is time to log your monthly net worth records.");
        // The later occurrences are counted from this date; it is not moved when a reminder is
        // shown.
        n.deliveryDate = first;
        n.repeatMonths = 1;
        return n;
    }

    // Members are destroyed from the last to the first, so the centre goes before the clock and
    // the preferences it was built on, and the folder with prefs.ini goes last.
    QTemporaryDir folder;
    std::unique_ptr<platform::Preferences> preferences;
    platform::FixedClock clock{QDateTime(QDate(2024, 1, 1), QTime(8, 0))};
    std::unique_ptr<platform::UserNotificationCenter> center;
    QStringList shown;
};

TEST(ReminderOccurrence, CountsFromTheFirstDateSoTheDayComesBack)
{
    // The 31st shows the clamping: n = 1 gives 29 February and n = 2 gives 31 March again, where
    // adding a month to the previous result would stay on the 29th. n = 13 falls in 2025, which is
    // no leap year, hence 28 February.
    const QDateTime first(QDate(2024, 1, 31), QTime(9, 0));
    const struct { int n; QDate date; } cases[] = {
        {0, {2024, 1, 31}}, {1, {2024, 2, 29}}, {2, {2024, 3, 31}}, {3, {2024, 4, 30}}, {13, {2025, 2, 28}}};
    for (const auto &c : cases)
        EXPECT_EQ(platform::UserNotificationCenter::occurrence(first, 1, c.n).date(), c.date) << c.n;
}

TEST(ReminderOccurrence, TheNextShowingIsTheFirstLaterOne)
{
    using platform::UserNotificationCenter;
    const QDateTime first(QDate(2021, 1, 31), QTime(9, 0));
    // The result is strictly later than the given time: asked at 09:00 on 29 February it is 31
    // March, asked at 08:59 it is 09:00 that same day. A repeat of 0 means a single showing, and
    // once that is past the result is an invalid date.
    const struct {
        QDateTime after;
        int repeatMonths;
        QDateTime expected;
    } cases[] = {
        {QDateTime(QDate(2020, 12, 1), QTime(0, 0)), 1, first},                            // still ahead
        {first, 1, QDateTime(QDate(2021, 2, 28), QTime(9, 0))},                           // due now: the next one
        {QDateTime(QDate(2024, 2, 29), QTime(9, 0)), 1, QDateTime(QDate(2024, 3, 31), QTime(9, 0))},
        {QDateTime(QDate(2024, 2, 29), QTime(8, 59)), 1, QDateTime(QDate(2024, 2, 29), QTime(9, 0))},
        {QDateTime(QDate(2024, 2, 1), QTime(0, 0)), 12, QDateTime(QDate(2025, 1, 31), QTime(9, 0))},
        {QDateTime(QDate(2024, 2, 1), QTime(0, 0)), 0, QDateTime()},                       // once, and past
    };
    for (const auto &c : cases)
        EXPECT_EQ(UserNotificationCenter::nextOccurrence(first, c.repeatMonths, c.after), c.expected)
            << c.after.toString(Qt::ISODate).toStdString() << " every " << c.repeatMonths;
}

TEST_F(Reminders, ShownWhenDueThenMovedToTheNextMonth)
{
    center->scheduleNotification(monthly(QDateTime(QDate(2024, 1, 31), QTime(9, 0))));
    center->checkSchedule();
    EXPECT_TRUE(shown.isEmpty());
    // A reminder is due at the very minute of its date, not only after it.
    clock.setNow(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    center->checkSchedule();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(center->scheduledNotifications().first().nextDate, QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
    clock.setNow(QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
    center->checkSchedule();
    // 31 March and not the 29th: the schedule keeps the first date beside the next one, so the
    // short February does not shift the later months.
    EXPECT_EQ(center->scheduledNotifications().first().nextDate, QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(Reminders, AReminderWithoutAFirstDateIsRefused)
{
    // A default QDateTime is invalid, and occurrences cannot be counted from it, so nothing may
    // enter the schedule.
    center->scheduleNotification(monthly(QDateTime()));
    EXPECT_TRUE(center->scheduledNotifications().isEmpty());
    center->checkSchedule(); // returns: nothing is due
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Reminders, TwoMissedMonthsAreShownOnceAtStart)
{
    center->scheduleNotification(monthly(QDateTime(QDate(2024, 1, 31), QTime(9, 0))));
    // The preferences object lives on, so the schedule has to come back from there and not from
    // the old centre.
    center.reset();
    // By now 31 January, 29 February and 31 March have all passed. One check shows a single
    // reminder and moves the next date to 30 April, the first occurrence after the clock's time.
    clock.setNow(QDateTime(QDate(2024, 4, 2), QTime(12, 0)));
    center = makeCenter(); // a later run, reading the schedule back
    ASSERT_EQ(center->scheduledNotifications().size(), 1);
    center->checkSchedule();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(center->scheduledNotifications().first().nextDate, QDateTime(QDate(2024, 4, 30), QTime(9, 0)));
    // The next date now lies ahead, so a second check at the same time shows nothing more.
    center->checkSchedule();
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(Reminders, TheTimerWaitsAtMostADay)
{
    center->scheduleNotification(monthly(QDateTime(QDate(2024, 3, 1), QTime(8, 0))));
    // 1 March is 60 days after the clock's 1 January, so the cap decides the target and not the
    // due date.
    EXPECT_EQ(center->timerTarget(), clock.now().addMSecs(platform::UserNotificationCenter::MaxTimerMs));
    // Twelve hours before the reminder the cap no longer applies, and the timer aims at the due
    // time itself.
    clock.setNow(QDateTime(QDate(2024, 2, 29), QTime(20, 0)));
    center->checkSchedule();
    EXPECT_EQ(center->timerTarget(), QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    center->removeScheduledNotification(QStringLiteral("reminder"));
    EXPECT_FALSE(center->timerTarget().isValid());
    EXPECT_TRUE(center->scheduledNotifications().isEmpty());
    // A fresh centre reads the schedule from the preferences, so this shows that the removal
    // reached them and not just the first centre's memory.
    EXPECT_TRUE(makeCenter()->scheduledNotifications().isEmpty());
}

class Delegate : public platform::UserNotificationCenterDelegate {
public:
    void didDeliverNotification(platform::UserNotificationCenter *center, const UserNotification &n) override
    {
        // Changes the centre's delivered list from inside its own callback, which the centre has
        // to allow for.
        center->removeDeliveredNotification(n.identifier);
        ++delivered;
    }
    int delivered = 0;
};

TEST_F(Reminders, DeliveredRemindersReachTheDelegate)
{
    Delegate delegate;
    center->setDelegate(&delegate);
    // The first date equals the clock's time, so the reminder is due at the check that follows.
    center->scheduleNotification(monthly(clock.now()));
    center->checkSchedule();
    EXPECT_EQ(delegate.delivered, 1);
    EXPECT_TRUE(center->deliveredNotifications().isEmpty());
}

TEST(ReminderSchedule, ADamagedScheduleReadsAsEmpty)
{
    QTemporaryDir folder;
    platform::Preferences preferences(folder.filePath(QStringLiteral("prefs.ini")));
    // The array is never closed and the identifier is a number where text belongs. The centre
    // reads this key when it is constructed, so the damage must leave it usable with an empty
    // schedule.
    preferences.setValue(platform::UserNotificationCenter::ScheduleKey, QStringLiteral("[{\"identifier\": 3}, 7"));
    platform::FixedClock clock(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    platform::UserNotificationCenter center(preferences, clock);
    EXPECT_TRUE(center.scheduledNotifications().isEmpty());
}

// The desktop's notification service, as a test object on a private bus.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Each Notify call adds one entry to all three lists, so the same index means the same
    // notification in each.
    QStringList received;
    QStringList icons;
    QStringList desktopEntries;
public slots:
    // Qt derives the D-Bus signature from these parameter types and their order; changing one
    // would keep a standard Notify call from finding this slot, even though several arguments are
    // ignored.
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        (void)app; (void)replaces; (void)actions; (void)timeout;
        received << summary + QStringLiteral(" / ") + body;
        icons << icon;
        desktopEntries << hints.value(QStringLiteral("desktop-entry")).toString();
        return 1;
    }
};

TEST(DesktopNotifierTest, NotifyReachesTheServiceOnTheBusAndAMissingOneFallsBack)
{
    const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (dbus.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps)";
    QTemporaryDir folder;
    QProcess bus;
    // The bus has its socket in the temporary folder, apart from the desktop's session. With
    // --nofork the daemon stays the direct child, so terminate() below reaches it, and
    // --print-address=1 sends its address to standard output, where it is read.
    bus.start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                     QStringLiteral("--address=unix:path=") + folder.filePath(QStringLiteral("bus"))});
    ASSERT_TRUE(bus.waitForStarted(5000));
    // Waits for a complete line, as reading sooner could return nothing or part of the address.
    ASSERT_TRUE(testsupport::waitUntil([&] { return bus.canReadLine(); }, 10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    {
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("notifier-client"));
        ASSERT_TRUE(client.isConnected());
        platform::DesktopNotifier notifier(client);
        notifier.setUsesTrayIcon(false);
        QStringList fellBack;
        notifier.setFallback([&](const QString &title, const QString &text) {
            fellBack << title + QStringLiteral(" / ") + text;
            return true;
        });
        // Nobody serves notifications yet.
        EXPECT_TRUE(notifier.show(QStringLiteral("Quillmere"), QStringLiteral("first")));
        // Checked without waiting: when no one owns the service name, the fallback has already run
        // by the time show() returns.
        EXPECT_EQ(fellBack, QStringList{QStringLiteral("Quillmere / first")});

        // A second connection under its own name, so that the call really crosses the bus instead
        // of staying on the client's connection.
        QDBusConnection server = QDBusConnection::connectToBus(address, QStringLiteral("notifier-server"));
        FakeNotificationServer fake;
        // The object is registered before the service name, so whoever sees the name also finds
        // the object behind it.
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                          QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
        EXPECT_TRUE(notifier.show(QStringLiteral("Quillmere"),
                                  QStringLiteral("It is time to log your monthly net worth records.")));
        // The fake lives on this thread, so the event loop has to turn before its Notify can run.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !fake.received.isEmpty(); }, 10000));
        EXPECT_EQ(fake.received,
                  QStringList{QStringLiteral("Quillmere / It is time to log your monthly net worth records.")});
        // Still just the "first" from before: a notification the service takes must not be shown
        // by the fallback as well.
        EXPECT_EQ(fellBack.size(), 1);

        // The notification names the installed icon and desktop entry.
        const QString before = QGuiApplication::desktopFileName();
        // The name belongs to the whole application, so it is set only around the call. It is put
        // back before the wait, which means show() must read it during the call and not on
        // delivery.
        QGuiApplication::setDesktopFileName(QStringLiteral("app.quillmere.Quillmere"));
        EXPECT_TRUE(notifier.show(QStringLiteral("Quillmere"), QStringLiteral("second")));
        QGuiApplication::setDesktopFileName(before);
        EXPECT_TRUE(testsupport::waitUntil([&] { return fake.received.size() == 2; }, 10000));
        EXPECT_EQ(fake.icons.value(1), QStringLiteral("app.quillmere.Quillmere"));
        EXPECT_EQ(fake.desktopEntries.value(1), QStringLiteral("app.quillmere.Quillmere"));
    }
    // The block above has ended, so the notifier and the local connection objects are gone before
    // the named connections are dropped.
    QDBusConnection::disconnectFromBus(QStringLiteral("notifier-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notifier-server"));
    bus.terminate();
    // Lets the daemon exit before the QProcess is destroyed, which would otherwise kill it, and
    // before its socket's folder is removed.
    bus.waitForFinished(5000);
}

} // namespace

#include "UserNotificationCenterTest.moc"
