#include "platform/Preferences.h"

#include "platform/AppPaths.h"
#include "platform/ShutdownHooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <utility>

#include <unistd.h>

namespace platform {

Preferences &Preferences::standard()
{
    static Preferences &preferences = [] () -> Preferences & {
        static Preferences made;
        // Quit, close and the termination signals all end in the shut-down hooks; the
        // destructor at exit catches what a last turn changed after them.
        addShutdownHook([] { made.flush(); });
        return made;
    }();
    return preferences;
}

Preferences::Preferences()
    : m_format(QSettings::NativeFormat)
    , m_writer(std::make_unique<SerialQueue>())
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmere"),
                       QStringLiteral("Quillmere"));
    readFile(settings);
}

Preferences::Preferences(const QString &iniFilePath)
    : m_format(QSettings::IniFormat)
    , m_writer(std::make_unique<SerialQueue>())
{
    QSettings settings(iniFilePath, QSettings::IniFormat);
    readFile(settings);
}

Preferences::~Preferences()
{
    flush();
}

void Preferences::readFile(QSettings &settings)
{
    // Read whole once: a few dozen small values, which every later read finds in memory.
    m_fileName = settings.fileName();
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        m_values.insert(key, settings.value(key));
}

bool Preferences::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.contains(key);
}

QVariant Preferences::value(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.value(key);
}

// The INI backend gives stored scalars back as text; this reads such a text as a number
// independently of the user's locale ("true" counts as 1, unreadable text as 0).
static double numberFromText(const QString &text)
{
    const QString s = text.trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("yes"))
        return 1.0;
    bool ok = false;
    const double d = QLocale::c().toDouble(s, &ok);
    return ok ? d : 0.0;
}

std::optional<bool> Preferences::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString)
        return numberFromText(v.toString()) != 0.0;
    return v.toBool();
}

std::optional<qint64> Preferences::integerValue(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString) {
        // Whole numbers beyond a double's exact range must not pass through one.
        bool ok = false;
        const qint64 i = QLocale::c().toLongLong(v.toString().trimmed(), &ok);
        return ok ? i : qint64(numberFromText(v.toString()));
    }
    return v.toLongLong();
}

std::optional<double> Preferences::doubleValue(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString)
        return numberFromText(v.toString());
    return v.toDouble();
}

std::optional<QString> Preferences::stringValue(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> Preferences::stringListValue(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty() ? QStringList() : QStringList{v.toString()};
    return v.toStringList();
}

std::optional<QByteArray> Preferences::dataValue(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toByteArray();
}

void Preferences::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        m_values.insert(key, value);
        m_pending.keys.insert(key, value);
    }
    changed();
}

void Preferences::remove(const QString &key)
{
    {
        QMutexLocker locker(&m_mutex);
        m_values.remove(key);
        m_pending.keys.insert(key, std::nullopt);
    }
    changed();
}

void Preferences::clear()
{
    {
        QMutexLocker locker(&m_mutex);
        m_values.clear();
        m_pending = Changes();
        m_pending.cleared = true;
    }
    changed();
}

void Preferences::changed()
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_writeQueued)
            return;
        m_writeQueued = true;
    }
    auto *app = QCoreApplication::instance();
    if (!app) {
        flush();
        return;
    }
    // Every change made before the event loop turns goes into the same write.
    QMetaObject::invokeMethod(
        app,
        [this, alive = std::weak_ptr<void>(m_lifetime)] {
            if (!alive.expired())
                queueWrite();
        },
        Qt::QueuedConnection);
}

void Preferences::queueWrite()
{
    Changes changes;
    {
        QMutexLocker locker(&m_mutex);
        m_writeQueued = false;
        std::swap(changes, m_pending);
    }
    if (changes.isEmpty())
        return;
    m_writer->async([fileName = m_fileName, format = m_format, changes = std::move(changes), failed = m_writeFailed] {
        if (!write(fileName, format, changes))
            failed->store(true);
    });
}

bool Preferences::write(const QString &fileName, QSettings::Format format, const Changes &changes)
{
    // Private to its user, as the data file is: the goal, the income and the age are the
    // person's own. A file that exists keeps the permissions it has (the settings library
    // writes a new file over it with those).
    AppPaths::makePrivateFile(fileName);
    // A settings object of the writer's own: one object is never shared between threads.
    QSettings settings(fileName, format);
    if (changes.cleared)
        settings.clear();
    for (auto it = changes.keys.cbegin(); it != changes.keys.cend(); ++it) {
        if (it.value())
            settings.setValue(it.key(), *it.value());
        else
            settings.remove(it.key());
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qWarning("The preferences could not be written to %s", qPrintable(fileName));
    return false;
}

bool Preferences::canBeWritten() const
{
    if (m_writeFailed->load())
        return false;
    // A file that exists must take changes; one still to be made needs a folder that takes
    // new files (a failed write says the rest).
    const QFileInfo file(m_fileName);
    if (file.exists())
        return ::access(QFile::encodeName(m_fileName).constData(), W_OK) == 0;
    // A folder still to be made is made in the nearest one that exists.
    QString folder = file.absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

void Preferences::flush()
{
    queueWrite();
    m_writer->waitForDone();
}

} // namespace platform
