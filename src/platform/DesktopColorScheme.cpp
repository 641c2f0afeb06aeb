/*
 * Follows the desktop's colour preference through one asynchronous read at construction and a
 * change signal afterwards. Both paths strip the variant wrapping, map the number with
 * fromPortalValue() and end in setPreference(), which alone changes the stored value and announces
 * it. Without a bus connection neither path is set up.
 */
#include "platform/DesktopColorScheme.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace platform {

namespace {
const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString Group = QStringLiteral("org.freedesktop.appearance");
const QString Key = QStringLiteral("color-scheme");

// The portal's older Read wraps the value in one more variant than ReadOne does.
QVariant unwrapped(QVariant value)
{
    // A Read reply holding a variant in a variant in which lies 1 takes two rounds to give the
    // plain 1; a plain value takes none.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // Subscribed before the first read, so that a change made while the read is under way is not
    // missed.
    m_bus.connect(Service, Path, Interface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    readNow();
}

DesktopColorScheme &DesktopColorScheme::shared()
{
    static auto *scheme = new DesktopColorScheme(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *scheme;
}

DesktopColorScheme::Preference DesktopColorScheme::fromPortalValue(uint value)
{
    switch (value) {
    case 1:
        return Preference::Dark;
    case 2:
        return Preference::Light;
    default:
        return Preference::NoPreference;
    }
}

void DesktopColorScheme::readNow()
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Read"));
    call << Group << Key;
    // Answered later on the main thread: nothing waits for a portal that may not be there.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 2000), this);
    // With this object as context and the watcher as its child, no reply reaches a destroyed
    // object.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        // An error reply, such as a timeout after the 2000 ms, keeps the preference held so far.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        bool ok = false;
        const uint value = unwrapped(reply.arguments().constFirst()).toUInt(&ok);
        if (ok)
            setPreference(fromPortalValue(value));
    });
}

void DesktopColorScheme::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The portal sends this signal for its other settings too.
    if (group != Group || key != Key)
        return;
    bool ok = false;
    const uint scheme = unwrapped(value.variant()).toUInt(&ok);
    // Unlike a failed read, a change to an unreadable value resets the preference.
    setPreference(ok ? fromPortalValue(scheme) : Preference::NoPreference);
}

void DesktopColorScheme::setPreference(Preference preference)
{
    if (preference == m_preference)
        return;
    m_preference = preference;
    emit preferenceChanged();
}

} // namespace platform
