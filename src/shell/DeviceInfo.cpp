/*
 * Turns a set of DeviceFacts into the values a report states. The constructor parses the two
 * version texts once and keeps them; processor, display and screen texts are worked out from the
 * stored facts at each call. deviceInfo() shares one record of the real machine, while the
 * constructor accepts any other facts.
 */
#include "shell/DeviceInfo.h"

#include <cmath>
#include <tuple>

// The versions are parsed from m_facts, not from the moved-from argument, so m_facts must stay
// declared before them in the class.
DeviceInfo::DeviceInfo(DeviceFacts facts)
    : m_facts(std::move(facts)),
      m_osVersion(parseVersion(m_facts.productVersion)),
      m_deviceVersion(parseDeviceVersion(m_facts.modelIdentifier))
{
}

const DeviceInfo &DeviceInfo::deviceInfo()
{
    // The facts are read once, so a screen plugged in later does not show here.
    static const DeviceInfo info(DeviceFacts::current());
    return info;
}

DeviceInfo::Version DeviceInfo::parseVersion(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // value() gives an empty text past the end and toInt() gives 0 for what is no number: "22.04"
    // becomes 22, 4, 0. A fourth part is ignored.
    return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
}

DeviceInfo::DeviceVersion DeviceInfo::parseDeviceVersion(const QString &model)
{
    const qsizetype comma = model.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    qsizetype digit = 0;
    while (digit < model.size() && !model.at(digit).isDigit())
        ++digit;
    // For "Model12,3" the first digit is at 5 and the comma at 7, which gives 12 and 3.
    return {model.mid(digit, comma - digit).toInt(), model.mid(comma + 1).toInt()};
}

DeviceInfo::CpuInfo DeviceInfo::cpuInfo() const
{
    return {m_facts.cpuFrequencyHz / 1e9, m_facts.cpuCores, m_facts.l2CacheBytes / 1024};
}

DeviceInfo::DisplayInfo DeviceInfo::displayInfo() const
{
    DisplayInfo info;
    if (m_facts.screens.isEmpty())
        return info;
    const DeviceFacts::Screen &main = m_facts.screens.first();
    info.resolution = main.points;
    const double area = main.millimetres.width() * main.millimetres.height();
    // A display that reports no physical size has no density to give.
    if (area > 0) {
        const double pixels = main.pixelRatio * main.pixelRatio * main.points.width() * main.points.height();
        // The root of pixels per square millimetre is pixels per millimetre: 1920x1080 at ratio 1
        // on 480x270 mm gives 16, then 4, then 101.6 per inch.
        info.pixelsPerInch = 25.4 * std::sqrt(pixels / area);
    }
    return info;
}

QString DeviceInfo::allScreens() const
{
    QString text;
    // Each entry brings its own separator, the last one too: "1920x1080 | ".
    for (const DeviceFacts::Screen &screen : m_facts.screens)
        text += QStringLiteral("%1x%2 | ").arg(int(screen.points.width())).arg(int(screen.points.height()));
    return text;
}

bool DeviceInfo::isOperatingSystemAtLeastOSVersion(Version v) const
{
    // Tuples compare from the left, so 10.14.1 is at least 10.9.5: the minor numbers decide before
    // the patch is looked at.
    return std::tie(m_osVersion.major, m_osVersion.minor, m_osVersion.patch) >= std::tie(v.major, v.minor, v.patch);
}

bool DeviceInfo::isOperatingSystemAtLeastVersion(const QString &version) const
{
    return isOperatingSystemAtLeastOSVersion(parseVersion(version));
}
