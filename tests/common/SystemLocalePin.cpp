#include "SystemLocalePin.h"

#include "platform/UserLocale.h"

#include <clocale>

SystemLocalePin::SystemLocalePin(const char *name)
    : m_name(name)
    , m_savedQt(QLocale())
{
    const char *current = std::setlocale(LC_ALL, nullptr);
    m_savedC = current ? current : "C";
    m_active = std::setlocale(LC_ALL, name) != nullptr;
    // "de_DE.UTF-8" names the Qt locale "de_DE"; the C locale is Qt's C locale, which the
    // application reads as the POSIX English one.
    const QString qtName = QString::fromLatin1(name).section(u'.', 0, 0);
    const QLocale qt = qtName == QLatin1String("C") ? QLocale::c() : QLocale(qtName);
    QLocale::setDefault(qt);
    platform::UserLocale::setOverride(platform::UserLocale::icuIdentifier(qt));
}

SystemLocalePin::~SystemLocalePin()
{
    platform::UserLocale::setOverride(std::nullopt);
    QLocale::setDefault(m_savedQt);
    std::setlocale(LC_ALL, m_savedC.c_str());
}

std::string SystemLocalePin::problem() const
{
    return m_active ? std::string() : m_name + " is not generated on this machine; run scripts/deps";
}
