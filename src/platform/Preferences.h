#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace platform {

// The user's preferences. Every write is synced to disk at once, so a crash loses no
// setting. The typed getters return an empty optional when the key is absent, which is
// not the same as a stored false or 0.
class Preferences {
public:
    // The application's preferences (organisation and application "Quillmere").
    static Preferences &standard();

    // Preferences kept in the given INI file, for tests.
    explicit Preferences(const QString &iniFilePath);
    Preferences();

    bool contains(const QString &key) const;
    QVariant value(const QString &key) const; // invalid when absent

    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;

    // Getters with the platform's defaults for an absent key (false, 0, 0.0, empty).
    bool boolForKey(const QString &key) const { return boolValue(key).value_or(false); }
    qint64 integerForKey(const QString &key) const { return integerValue(key).value_or(0); }
    double doubleForKey(const QString &key) const { return doubleValue(key).value_or(0.0); }
    QString stringForKey(const QString &key) const { return stringValue(key).value_or(QString()); }

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void clear();
    void sync();

    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
