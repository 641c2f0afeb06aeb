// The password and hint in the desktop's real keychain: a private session bus with its
// own gnome-keyring, unlocked by a throwaway password in a temporary home, so the user's
// keyring is never touched.
//
// The checks run in a child run of this program on that bus: the keychain library's bus
// connection ends its process when the bus goes away, which must not be this one.
#include "ShellFixture.h"

#include "platform/KeychainDesktop.h"
#include "platform/SecretServiceState.h"
#include "shell/NW_SecureTextField.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/MessageText.h"
#include "widgets/SpringAnimation.h"
#include "platform/UserNotificationCenter.h"
#include "shell/NWSettingsViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QTest>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Runs one test of DesktopKeychainChild in a child on the private bus at `address`.
void runChildOnBus(const QString &address, const char *test)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("QUILL_PRIVATE_KEYCHAIN_BUS"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DesktopKeychainChild.") + QLatin1String(test)});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

class DesktopKeychain : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (dbus.isEmpty() || keyring.isEmpty())
            GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed (scripts/deps)";
        ASSERT_TRUE(m_keyringHome.isValid());
        QDir(m_keyringHome.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(m_keyringHome.filePath(QStringLiteral("run")), QFileDevice::ReadOwner |
                                  QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        m_bus.start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                           QStringLiteral("--address=unix:path=") + m_keyringHome.filePath(QStringLiteral("bus"))});
        ASSERT_TRUE(m_bus.waitForStarted(5000));
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_bus.canReadLine(); }, 10000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_keyringHome.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_keyringHome.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_keyringHome.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_keyringHome.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        QProcess unlock;
        unlock.setProcessEnvironment(env);
        unlock.start(keyring, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        ASSERT_TRUE(unlock.waitForStarted(5000));
        unlock.write("throwaway-unlock-password");
        unlock.closeWriteChannel();
        ASSERT_TRUE(unlock.waitForFinished(20000));
        m_daemonStarted = true;
        // The daemon leaves the unlocking process behind; its id comes from the bus, so
        // that the test ends exactly the daemon it started.
        // The daemon may take a moment to take its name on the bus.
        testsupport::waitUntil(
            [&] {
                QProcess ask;
                ask.start(QStringLiteral("dbus-send"),
                          {QStringLiteral("--bus=") + m_address, QStringLiteral("--print-reply"),
                           QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                           QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                           QStringLiteral("string:org.freedesktop.secrets")});
                if (ask.waitForFinished(10000)) {
                    const QString reply = QString::fromUtf8(ask.readAllStandardOutput());
                    const qsizetype at = reply.indexOf(QStringLiteral("uint32 "));
                    if (at >= 0)
                        m_daemonPid = reply.mid(at + 7).trimmed().toLongLong();
                }
                return m_daemonPid > 0;
            },
            5000);
    }

    void TearDown() override
    {
        if (m_daemonPid > 0)
            QProcess::execute(QStringLiteral("kill"), {QString::number(m_daemonPid)});
        if (m_bus.state() != QProcess::NotRunning) {
            // The keyring daemon leaves with its bus.
            m_bus.terminate();
            m_bus.waitForFinished(5000);
        }
        ShellFixture::TearDown();
    }

    void runChild(const char *test) { runChildOnBus(m_address, test); }

    QTemporaryDir m_keyringHome;
    QProcess m_bus;
    QString m_address;
    bool m_daemonStarted = false;
    qint64 m_daemonPid = 0;
};


TEST_F(DesktopKeychain, PasswordAndHintRoundTripAndNeverLandInTheApplicationsFiles)
{
    runChild("RoundTrip");
}

// The secret service holds its name on the bus but never answers (the daemon is stopped):
// the window still answers, and the lock stays.
TEST_F(DesktopKeychain, AServiceThatNeverAnswersHoldsTheLockNotTheWindow)
{
    if (m_daemonPid <= 0)
        GTEST_SKIP() << "the keyring daemon's process is not known";
    ASSERT_EQ(::kill(pid_t(m_daemonPid), SIGSTOP), 0);
    runChild("NeverAnswers");
    ::kill(pid_t(m_daemonPid), SIGCONT);
}

// The keyring locked with the password marked stored: the read tells a locked keyring from a
// missing item, and the window stays locked saying so.
TEST_F(DesktopKeychain, ALockedKeyringIsToldFromAMissingItem)
{
    runChild("LockedKeyring");
}

// The password in "login", which is locked, while the default alias names another, open
// collection (as a desktop that logs in by itself is often set up): the read finds the item
// in the locked list, so the window stays locked at start and at a later lock, the mark
// stays, and once "login" is unlocked Try Again asks for the password.
TEST_F(DesktopKeychain, APasswordInALockedKeyringThatIsNotTheDefaultKeepsTheLock)
{
    runChild("LockedLoginBesideAnOpenDefault");
}

// A session bus with no secret service on it at all: the lock says so in the person's words,
// never with the bus's own error, and a start without a password opens.
TEST(DesktopKeychainWithoutService, NoSecretServiceIsSaidInThePersonsWords)
{
    const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (dbus.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps)";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A bus that can start no services: none is configured.
    QFile config(home.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
                 "<listen>unix:path=" + home.filePath(QStringLiteral("bus")).toUtf8() + "</listen>"
                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    config.close();
    QProcess bus;
    bus.start(dbus, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return bus.canReadLine(); }, 10000));
    runChildOnBus(QString::fromUtf8(bus.readLine()).trimmed(), "NoService");
    bus.terminate();
    bus.waitForFinished(5000);
}

// What a read that found nothing means once the secret service has said where the item is:
// only an item in no collection, with the default collection open, is "no item".
TEST(DesktopKeychainAnswers, AReadThatFoundNothingIsRefinedByWhereTheServiceKeepsTheItem)
{
    using Status = platform::KeychainRead::Status;
    using Place = platform::SecretServiceState::Place;
    using Service = platform::SecretServiceState::Answer;
    const struct {
        Status read;
        Place place;
        Service defaultCollection;
        Status means;
    } cases[] = {
        {Status::NotFound, Place::InLockedCollection, Service::Unlocked, Status::Locked},
        {Status::NotFound, Place::InLockedCollection, Service::Unknown, Status::Locked},
        {Status::NotFound, Place::InOpenCollection, Service::Unknown, Status::Failed},
        {Status::NotFound, Place::Nowhere, Service::Unlocked, Status::NotFound},
        {Status::NotFound, Place::Nowhere, Service::Locked, Status::Locked},
        {Status::NotFound, Place::Nowhere, Service::Unknown, Status::NotFound},
        {Status::NotFound, Place::Unknown, Service::Unknown, Status::Failed}, // never "no item"
        {Status::NotFound, Place::NoService, Service::Unknown, Status::NotFound}, // another keychain answered
        {Status::Failed, Place::InLockedCollection, Service::Unknown, Status::Locked},
        {Status::Failed, Place::NoService, Service::Unknown, Status::Unavailable},
        {Status::Failed, Place::Nowhere, Service::Unlocked, Status::Failed},
        {Status::Failed, Place::Nowhere, Service::Locked, Status::Locked},
        {Status::Unavailable, Place::Nowhere, Service::Unlocked, Status::Unavailable},
        {Status::Locked, Place::Nowhere, Service::Unlocked, Status::Locked},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::KeychainDesktop::refined(c.read, c.place, c.defaultCollection), c.means)
            << int(c.read) << " in " << int(c.place) << " with " << int(c.defaultCollection);
}

// Runs only as the child above, on the private bus.
class DesktopKeychainChild : public ShellFixture {
protected:
    void SetUp() override
    {
        if (qgetenv("QUILL_PRIVATE_KEYCHAIN_BUS") != "1")
            GTEST_SKIP() << "runs as a child of DesktopKeychain";
        ShellFixture::SetUp();
        platform::Keychain::setShared(&m_desktop);
    }

    // What a user does: the settings form, the box ticked, the password twice, a hint, Save.
    void saveThroughTheSettings(const QString &password, const QString &hint)
    {
        m_store->getApplicationData();
        platform::FixedClock clock(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        platform::UserNotificationCenter reminders(*m_preferences, clock);
        NWSettingsViewController form(*m_preferences, center(), *m_store, reminders);
        ASSERT_TRUE(testsupport::waitUntil([&] { return form.pwdCheck()->isEnabled(); }, 30000));
        form.pwdCheck()->setChecked(true);
        form.passwordCtl()->setText(password);
        form.password2Ctl()->setText(password);
        form.hintCtl()->setText(hint);
        form.saveButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return form.saveButton()->isEnabled(); }, 30000));
        EXPECT_EQ(form.errorCtl()->text(), QStringLiteral("Password information saved successfully."));
    }

    // The password item and the hint as the keychain answers them.
    std::pair<platform::KeychainRead, QString> readBoth()
    {
        std::optional<std::pair<platform::KeychainRead, QString>> answer;
        QObject context;
        AppDelegate::readPasswordAndHint(&context, [&](const platform::KeychainRead &password, const QString &hint) {
            answer = std::make_pair(password, hint);
        });
        EXPECT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 30000));
        return answer.value_or(std::make_pair(platform::KeychainRead{platform::KeychainRead::Status::NoAnswer, {}, {}},
                                              QString()));
    }

    // Whether any file under `folder` holds `needle`.
    static bool anyFileHolds(const QString &folder, const QByteArray &needle)
    {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
                return true;
        }
        return false;
    }

    // What the secret service says of its default collection (Unknown when it said nothing).
    static platform::SecretServiceState::Answer askTheService()
    {
        std::optional<platform::SecretServiceState::Answer> state;
        platform::SecretServiceState::ask(QDBusConnection::sessionBus(), [&](auto answer) { state = answer; });
        testsupport::waitUntil([&] { return state.has_value(); }, 10000);
        return state.value_or(platform::SecretServiceState::Answer::Unknown);
    }

    // A start with the password marked stored, once the keychain answered: the lock view,
    // which must cover the content (null when it does not).
    PasswordOverlayWindowController *startMarkedStored()
    {
        m_desktop.setReadTimeoutMs(10000);
        m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
        AppDelegate &delegate = launch();
        testsupport::waitUntil([&] { return !delegate.readingThePassword(); }, 30000);
        EXPECT_TRUE(delegate.pwdWinDisplayed());
        EXPECT_FALSE(delegate.window()->contentView()->isVisible());
        return delegate.readingThePassword() ? nullptr : delegate.passcodeOverlayWindowController();
    }

    // Calls a method of the secret service and answers its reply.
    static QDBusMessage callService(const QString &method, const QVariantList &arguments,
                                    const QString &path = QStringLiteral("/org/freedesktop/secrets"),
                                    const QString &interface = QStringLiteral("org.freedesktop.Secret.Service"))
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), path, interface,
                                                           method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    }

    static QDBusObjectPath collection(const char *name)
    {
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/") + QLatin1String(name));
    }

    static bool lockCollection(const char *name)
    {
        const QDBusMessage reply = callService(QStringLiteral("Lock"),
                                               {QVariant::fromValue(QList<QDBusObjectPath>{collection(name)})});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // Unlocks a collection with its password, as the login does (no prompt runs here).
    static bool unlockCollection(const char *name, const QByteArray &password)
    {
        const QDBusMessage session =
            callService(QStringLiteral("OpenSession"),
                        {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() < 2)
            return false;
        const QDBusObjectPath sessionPath = session.arguments().at(1).value<QDBusObjectPath>();
        QDBusArgument secret;
        secret.beginStructure();
        secret << sessionPath << QByteArray() << password << QStringLiteral("text/plain");
        secret.endStructure();
        const QDBusMessage reply = callService(QStringLiteral("UnlockWithMasterPassword"),
                                               {QVariant::fromValue(collection(name)), QVariant::fromValue(secret)},
                                               QStringLiteral("/org/freedesktop/secrets"),
                                               QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    static bool collectionLocked(const char *name)
    {
        const QDBusMessage reply =
            callService(QStringLiteral("Get"),
                        {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")},
                        collection(name).path(), QStringLiteral("org.freedesktop.DBus.Properties"));
        return reply.type() == QDBusMessage::ReplyMessage
               && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
    }

    platform::KeychainDesktop m_desktop;
};

TEST_F(DesktopKeychainChild, RoundTrip)
{
    const QString password = QStringLiteral("Zq9-unique-keychain-secret");
    const QString hint = QStringLiteral("Zq9-unique-hint-text");
    // Nothing stored yet: the keychain answers "no item", not a failure.
    EXPECT_EQ(readBoth().first.status, platform::KeychainRead::Status::NotFound);
    saveThroughTheSettings(password, hint);
    const auto [read, readHint] = readBoth();
    EXPECT_EQ(read.status, platform::KeychainRead::Status::Found);
    EXPECT_EQ(read.text, password);
    EXPECT_EQ(readHint, hint);
    // A start reads it without waiting and locks.
    AppDelegate &delegate = launch();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.readingThePassword(); }, 30000));
    EXPECT_TRUE(delegate.pwdWinDisplayed());
    ASSERT_NE(delegate.passcodeOverlayWindowController(), nullptr);
    EXPECT_FALSE(delegate.passcodeOverlayWindowController()->showsStatus());
    const QString home = testsupport::testHome();
    for (const QString &folder : {home + QStringLiteral("/data"), home + QStringLiteral("/config"), m_folder.path()}) {
        EXPECT_FALSE(anyFileHolds(folder, password.toUtf8())) << folder.toStdString();
        EXPECT_FALSE(anyFileHolds(folder, hint.toUtf8())) << folder.toStdString();
    }
}

} // namespace

TEST_F(DesktopKeychainChild, NeverAnswers)
{
    m_desktop.setReadTimeoutMs(1500);
    m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
    AppDelegate &delegate = makeDelegate();
    int quits = 0;
    delegate.setQuitHandler([&] { ++quits; });
    delegate.start();
    EXPECT_TRUE(delegate.readingThePassword());
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_FALSE(delegate.window()->contentView()->isVisible());
    bool timerRan = false;
    QTimer::singleShot(20, delegate.window(), [&] { timerRan = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return timerRan; }, 10000)) << "the window does not answer";
    delegate.mainMenuAction(QStringLiteral("Quit"))->trigger();
    EXPECT_EQ(quits, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.readingThePassword(); }, 20000));
    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->statusText()->text().contains(QStringLiteral("the keychain did not answer")))
        << lock->statusText()->text().toStdString();
    EXPECT_FALSE(delegate.window()->contentView()->isVisible());
}

TEST_F(DesktopKeychainChild, LockedKeyring)
{
    EXPECT_EQ(askTheService(), platform::SecretServiceState::Answer::Unlocked);
    // Open, without the item: not found, and a start with the mark opens, clearing it.
    EXPECT_EQ(readBoth().first.status, platform::KeychainRead::Status::NotFound);

    // Locked as a session's keyring is after a resume, or before the login keyring opens.
    QDBusMessage lock = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default"))});
    const QDBusMessage locked = QDBusConnection::sessionBus().call(lock, QDBus::Block, 10000);
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();
    EXPECT_EQ(askTheService(), platform::SecretServiceState::Answer::Locked);

    PasswordOverlayWindowController *lockView = startMarkedStored();
    ASSERT_NE(lockView, nullptr);
    EXPECT_TRUE(lockView->statusText()->text().contains(QStringLiteral("the keychain is locked")))
        << lockView->statusText()->text().toStdString();
    EXPECT_TRUE(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false));
}

TEST_F(DesktopKeychainChild, LockedLoginBesideAnOpenDefault)
{
    const QString password = QStringLiteral("Zq9-login-keyring-secret");
    saveThroughTheSettings(password, QStringLiteral("the usual"));
    ASSERT_TRUE(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false));
    // The default alias on the service's open session collection; the password stays in "login".
    const QDBusMessage alias = callService(
        QStringLiteral("SetAlias"), {QStringLiteral("default"), QVariant::fromValue(collection("session"))});
    ASSERT_EQ(alias.type(), QDBusMessage::ReplyMessage) << alias.errorMessage().toStdString();
    EXPECT_EQ(askTheService(), platform::SecretServiceState::Answer::Unlocked);
    ASSERT_TRUE(lockCollection("login"));
    ASSERT_TRUE(collectionLocked("login"));

    const auto expectLockedSayingSo = [&](AppDelegate &delegate) {
        PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(delegate.pwdWinDisplayed());
        EXPECT_FALSE(delegate.window()->contentView()->isVisible());
        EXPECT_TRUE(lock->showsStatus());
        EXPECT_TRUE(lock->statusText()->text().contains(QStringLiteral("the keychain is locked")))
            << lock->statusText()->text().toStdString();
        EXPECT_FALSE(lock->statusText()->text().contains(QStringLiteral("no longer in the keychain")));
        EXPECT_TRUE(lock->retryButton()->isVisible());
        EXPECT_TRUE(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false));
    };
    const auto unlockAndTryAgain = [&](AppDelegate &delegate) {
        ASSERT_TRUE(unlockCollection("login", "throwaway-unlock-password"));
        ASSERT_FALSE(collectionLocked("login"));
        PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
        lock->retryButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.readingThePassword() && !lock->showsStatus(); },
                                           30000));
        EXPECT_TRUE(lock->pwdEditCtl()->isVisible());
        lock->pwdEditCtl()->setText(password);
        QTest::keyClick(lock->pwdEditCtl(), Qt::Key_Return);
        SpringAnimation *spin = lock->animation();
        if (spin->state() == QAbstractAnimation::Running)
            spin->setCurrentTime(spin->duration());
        delegate.modalOverlay()->finishAnimations();
        ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.window()->contentView()->isVisible(); }, 30000));
    };

    // At start.
    m_desktop.setReadTimeoutMs(10000);
    AppDelegate &delegate = makeDelegate();
    delegate.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.readingThePassword(); }, 30000));
    expectLockedSayingSo(delegate);
    unlockAndTryAgain(delegate);

    // At a later lock, with Ctrl+L.
    ASSERT_TRUE(lockCollection("login"));
    delegate.window()->activateWindow();
    QApplication::setActiveWindow(delegate.window());
    QTest::keyClick(delegate.window(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.pwdWinDisplayed() && !delegate.readingThePassword(); },
                                       30000));
    expectLockedSayingSo(delegate);
    unlockAndTryAgain(delegate);
}

TEST_F(DesktopKeychainChild, NoService)
{
    EXPECT_EQ(askTheService(), platform::SecretServiceState::Answer::NoService);

    {
        PasswordOverlayWindowController *lock = startMarkedStored();
        ASSERT_NE(lock, nullptr);
        const QString says = lock->statusText()->text();
        EXPECT_TRUE(says.contains(QStringLiteral("no keyring runs on this desktop"))) << says.toStdString();
        EXPECT_FALSE(says.contains(QStringLiteral("org.freedesktop"))) << says.toStdString();
        EXPECT_TRUE(lock->quitButton()->isVisible());
        EXPECT_TRUE(lock->retryButton()->isVisible());
        m_delegate.reset();
    }
    m_preferences->remove(AppDelegate::PasswordStoredKey);
    AppDelegate &delegate = launch();
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.window()->contentView()->isVisible(); }, 30000));
    EXPECT_FALSE(delegate.pwdWinDisplayed());
}
