#pragma once

#include "platform/SerialQueue.h"

#include <QMap>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <atomic>
#include <memory>
#include <optional>

namespace platform {

// The user's preferences. Reading is immediate, from memory, and a change is seen by the
// next read at once. The disk is written off the main thread: the changes of one turn of
// the event loop go to the file in one write on the preferences' own writer thread, so
// that toggling an option never waits for a lock file and an fsync. A quit, the
// destruction of the object and flush() write what is still pending. The typed getters
// return an empty optional when the key is absent, which is not the same as a stored
// false or 0.
class Preferences {
public:
    // The application's preferences (organisation and application "Quillmere"); written
    // out when the application quits.
    static Preferences &standard();

    // Preferences kept in the given INI file, for tests.
    explicit Preferences(const QString &iniFilePath);
    Preferences();
    ~Preferences();
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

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

    // Changes in memory now, on disk within the turn (see above). An invalid value removes
    // the key.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void clear();
    // Writes every change made so far and waits until the file holds them: for quitting,
    // and for whoever reads the file itself. The window never calls it.
    void flush();

    QString fileName() const { return m_fileName; }
    // Whether changes can reach the file: its folder (or the nearest one that exists, where
    // it is still to be made) can be written to, and no write has failed. Where not, every
    // change lives only until the application quits.
    bool canBeWritten() const;

private:
    // What the next write does to the file: empty it first, then set (a value) or remove
    // (no value) each key.
    struct Changes {
        bool cleared = false;
        QMap<QString, std::optional<QVariant>> keys;
        bool isEmpty() const { return !cleared && keys.isEmpty(); }
    };
    void readFile(QSettings &settings);
    void changed();
    // Hands the pending changes to the writer thread.
    void queueWrite();
    // Whether it went to the file.
    static bool write(const QString &fileName, QSettings::Format format, const Changes &changes);

    QString m_fileName;
    QSettings::Format m_format;
    mutable QMutex m_mutex;
    QMap<QString, QVariant> m_values;
    Changes m_pending;
    bool m_writeQueued = false;
    std::shared_ptr<std::atomic<bool>> m_writeFailed = std::make_shared<std::atomic<bool>>(false);
    // Expires with the object: a queued turn's write that arrives later finds it gone.
    std::shared_ptr<void> m_lifetime = std::make_shared<int>();
    // Declared last: destroyed first, so writes finish while the rest still exists.
    std::unique_ptr<SerialQueue> m_writer;
};

} // namespace platform
