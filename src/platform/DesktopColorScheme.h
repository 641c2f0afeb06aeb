#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

namespace platform {

// The desktop's colour-scheme preference (prefer dark, prefer light or none), as the desktop
// settings portal reports it on the session bus. Read without waiting at start and kept up
// to date from the portal's change signal; with no bus or no portal it stays NoPreference.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    enum class Preference { NoPreference, Dark, Light };

    explicit DesktopColorScheme(QDBusConnection bus, QObject *parent = nullptr);
    static DesktopColorScheme &shared();

    Preference preference() const { return m_preference; }
    // The portal's value (0 none, 1 prefer dark, 2 prefer light); other values mean none.
    static Preference fromPortalValue(uint value);

signals:
    void preferenceChanged();

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void setPreference(Preference preference);
    void readNow();

    QDBusConnection m_bus;
    Preference m_preference = Preference::NoPreference;
};

} // namespace platform
