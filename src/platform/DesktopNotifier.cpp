/*
 * Offers a notification to the D-Bus service, then the tray, then the installed fallback, stopping
 * at the first that takes it. A true answer from the first two means the message was handed over,
 * not that it was seen. Separately, watchForWake() listens on the system bus and turns logind's
 * signal into a plain callback.
 */
#include "platform/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace platform {

namespace {
const QString NotifierService = QStringLiteral("org.freedesktop.Notifications");
const QString NotifierPath = QStringLiteral("/org/freedesktop/Notifications");

// Receives logind's sleep signal and calls back after a resume.
class WakeWatcher : public QObject {
    Q_OBJECT
public:
    WakeWatcher(QObject *parent, std::function<void()> woke) : QObject(parent), m_woke(std::move(woke)) {}
public slots:
    void prepareForSleep(bool sleeping)
    {
        // The signal comes twice per sleep: with true before it and with false after the resume.
        if (!sleeping && m_woke)
            m_woke();
    }

private:
    std::function<void()> m_woke;
};
} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus)) {}

DesktopNotifier &DesktopNotifier::shared()
{
    static auto *notifier = new DesktopNotifier(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *notifier;
}

bool DesktopNotifier::notifyOverDBus(const QString &title, const QString &text)
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    // send() succeeds once the message is queued, even if nobody owns the name. Without this check
    // a missing service would pass for success and show() would not go on to the tray.
    if (!m_bus.interface()->isServiceRegistered(NotifierService).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(NotifierService, NotifierPath, NotifierService, QStringLiteral("Notify"));
    // The installed icon bears the desktop entry's name; the entry also tells the service
    // which application is speaking.
    const QString entry = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    // The 0 replaces no earlier notification and -1 leaves the display time to the service. The 0
    // is unsigned because the call's signature asks for a uint32.
    call << QCoreApplication::applicationName() << 0u << entry << title << text << QStringList() << hints << -1;
    // Not waited for: the service answers with an id the application does not need.
    return m_bus.send(call);
}

bool DesktopNotifier::show(const QString &title, const QString &text)
{
    if (notifyOverDBus(title, text))
        return true;
    if (m_useTray && QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        // Made at the first message that needs it and reused, so repeated messages do not add
        // icons.
        static QSystemTrayIcon *tray = [] {
            auto *icon = new QSystemTrayIcon(QCoreApplication::instance());
            icon->setIcon(QIcon::fromTheme(QGuiApplication::desktopFileName(), QGuiApplication::windowIcon()));
            return icon;
        }();
        // The icon has to be visible before showMessage() can show anything.
        tray->show();
        tray->showMessage(title, text);
        return true;
    }
    return m_fallback && m_fallback(title, text);
}

void DesktopNotifier::watchForWake(QObject *context, std::function<void()> woke)
{
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected())
        return;
    // As a child of the context, the watcher goes with it, which also ends the signal connection.
    auto *watcher = new WakeWatcher(context, std::move(woke));
    system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                   QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), watcher,
                   SLOT(prepareForSleep(bool)));
}

} // namespace platform

#include "DesktopNotifier.moc"
