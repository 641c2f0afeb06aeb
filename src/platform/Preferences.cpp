#include "platform/Preferences.h"

#include <QLocale>

namespace platform {

Preferences &Preferences::standard()
{
    static Preferences preferences;
    return preferences;
}

Preferences::Preferences()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Quillmere"), QStringLiteral("Quillmere")))
{
}

Preferences::Preferences(const QString &iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{
}

bool Preferences::contains(const QString &key) const
{
    return m_settings->contains(key);
}

QVariant Preferences::value(const QString &key) const
{
    return m_settings->value(key);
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
    m_settings->setValue(key, value);
    m_settings->sync();
}

void Preferences::remove(const QString &key)
{
    m_settings->remove(key);
    m_settings->sync();
}

void Preferences::clear()
{
    m_settings->clear();
    m_settings->sync();
}

void Preferences::sync()
{
    m_settings->sync();
}

QString Preferences::fileName() const
{
    return m_settings->fileName();
}

} // namespace platform
