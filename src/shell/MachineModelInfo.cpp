/*
 * Classifies a machine from its DeviceFacts: the constructor works out family, resolution class
 * and screen size once, and the accessors just return them. The resolution class comes from the
 * largest pixel ratio of all screens, the size and points from the first screen. The static
 * functions need no instance; they turn the stored codes into report text and compare minor
 * version numbers.
 */
#include "shell/MachineModelInfo.h"

#include <cmath>

MachineModelInfo::MachineModelInfo(const DeviceFacts &facts)
{
    // First matching prefix; the longer family names come before their common prefix.
    static const struct { const char *prefix; int code; } families[] = {
        {"MacPro", 3}, {"iMac", 1}, {"MacBookPro", 6}, {"MacBookAir", 5}, {"MacBook", 4}};
    // Stays, with family code 0, when no prefix matches. "MacBookPro15,1" gives "MacBookPro" and
    // 6.
    m_family = QStringLiteral("Unknown");
    for (const auto &family : families)
        if (facts.modelIdentifier.startsWith(QLatin1String(family.prefix))) {
            m_family = QString::fromLatin1(family.prefix);
            m_familyCode = family.code;
            break;
        }
    // Without screens the defaults remain: NonRetina and size 0.
    if (!facts.screens.isEmpty()) {
        float largest = 1.0f;
        for (const DeviceFacts::Screen &screen : facts.screens)
            largest = std::max(largest, float(screen.pixelRatio));
        // Only exact ratios are classed: 1.5 or 3 as the largest gives UnknownResolution.
        m_resolution = largest == 2.0f ? Retina : largest == 1.0f ? NonRetina : UnknownResolution;
        const DeviceFacts::Screen &main = facts.screens.first();
        m_mainPoints = main.points;
        const QSizeF mm = main.millimetres;
        // Millimetres to inches, rounded down: 286 by 179 mm is a diagonal of about 337.4 mm, or
        // 13.28 inches, so 13. A result missing from the list below, such as 23, leaves the size
        // at 0.
        const int diagonal = int(std::floor(std::sqrt(mm.width() * mm.width() + mm.height() * mm.height()) * 0.0393701));
        for (int known : {11, 12, 13, 15, 17, 20, 21, 24, 27})
            if (diagonal == known)
                m_size = known;
    }
}

const MachineModelInfo &MachineModelInfo::current()
{
    // Built on the first call and kept until the program ends, so screens connected later don't
    // change it.
    static const MachineModelInfo info(DeviceFacts::current());
    return info;
}

QSizeF MachineModelInfo::deviceScreenResolutionPixelSize() const
{
    return m_resolution == Retina ? m_mainPoints * 2 : m_mainPoints;
}

QString MachineModelInfo::deviceSizeName(int size)
{
    switch (size) {
    case 0: return QStringLiteral("Unknown Size");
    case 27: return QStringLiteral("27 inch");
    case 24: return QStringLiteral("24 inch");
    // The constructor rounds down, so a 21.5 inch screen is stored as 21.
    case 21: return QStringLiteral("21.5 inch");
    case 20: return QStringLiteral("20 inch");
    case 17: return QStringLiteral("17 inch");
    case 15: return QStringLiteral("15 inch");
    case 13: return QStringLiteral("13 inch");
    case 12: return QStringLiteral("12 inch");
    case 11: return QStringLiteral("11 inch");
    // Codes outside the list give a null string, unlike 0, which has a name of its own.
    default: return QString();
    }
}

QString MachineModelInfo::deviceScreenResolutionName(int resolution)
{
    switch (resolution) {
    case UnknownResolution: return QStringLiteral("Unknown resolution");
    case Retina: return QStringLiteral("Retina screen");
    case NonRetina: return QStringLiteral("Non-retina screen");
    default: return QString();
    }
}

namespace {
// Numeric comparison of the minor version with a text: negative, zero or positive.
int compareMinor(int minor, const QString &version)
{
    // Expects `version` as plain digits without leading zeros, since length decides first: 10
    // against "9" is greater, though text order would put it before.
    const QString ours = QString::number(minor);
    // Numbers of different length compare by length; equal lengths digit by digit.
    if (ours.size() != version.size())
        return ours.size() < version.size() ? -1 : 1;
    return QString::compare(ours, version);
}
} // namespace

bool MachineModelInfo::versionEqualTo(const QString &version, int minor)
{
    return compareMinor(minor, version) == 0;
}

bool MachineModelInfo::versionGreaterThan(const QString &version, int minor)
{
    return compareMinor(minor, version) > 0;
}

bool MachineModelInfo::versionGreaterThanOrEqualTo(const QString &version, int minor)
{
    return compareMinor(minor, version) >= 0;
}

bool MachineModelInfo::versionLessThan(const QString &version, int minor)
{
    return compareMinor(minor, version) < 0;
}

bool MachineModelInfo::versionLessThanOrEqualTo(const QString &version, int minor)
{
    return compareMinor(minor, version) <= 0;
}

QString MachineModelInfo::sizeText(const QSizeF &size)
{
    // Whole numbers print without decimals, as the report writes them; no locale.
    auto number = [](double v) { return QString::number(v, 'g', 15); };
    // 2880 by 1800 gives "{2880, 1800}"; a fraction such as 1.5 keeps its decimals.
    return QStringLiteral("{%1, %2}").arg(number(size.width()), number(size.height()));
}
