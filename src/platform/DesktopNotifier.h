#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

namespace platform {

// Shows a short notification on the desktop: through the freedesktop notification service
// on the session bus, else through a tray icon's message, else through the fallback the
// application installs (its message popover). The call does not wait for the service.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    using Fallback = std::function<bool(const QString &title, const QString &text)>;

    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    static DesktopNotifier &shared();

    // Answers whether some way took the notification.
    bool show(const QString &title, const QString &text);
    bool notifyOverDBus(const QString &title, const QString &text);
    void setFallback(Fallback fallback) { m_fallback = std::move(fallback); }
    const Fallback &fallback() const { return m_fallback; }
    // Tests switch the tray off so that a missing service reaches the fallback.
    void setUsesTrayIcon(bool on) { m_useTray = on; }

    // Calls `woke` in `context` whenever the machine resumes from sleep (logind's
    // PrepareForSleep(false) on the system bus); nothing where there is no logind.
    static void watchForWake(QObject *context, std::function<void()> woke);

private:
    QDBusConnection m_bus;
    Fallback m_fallback;
    bool m_useTray = true;
};

} // namespace platform
