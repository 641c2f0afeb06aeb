/*
 * Gathers facts about the running machine into one plain value, from kernel files, sysconf, uname,
 * QSysInfo and the application's screens. current() starts from the defaults and fills in what
 * each source gives, so a file that cannot be opened leaves an empty text or a zero and the rest
 * still follows.
 */
#include "shell/DeviceFacts.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QtEndian>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
QString readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // readLine() keeps the line's newline; trimmed() drops it.
    return QString::fromUtf8(file.readLine()).trimmed();
}

// A value of /proc/cpuinfo's first processor, "" when absent.
QString cpuInfoValue(const QString &text, const QString &key)
{
    // With MultilineOption, ^ and $ match at every line, so the first match belongs to the first
    // processor listed: "cpu MHz : 2400.000" gives "2400.000". The key is escaped because it
    // becomes part of the pattern.
    const QRegularExpression line(QStringLiteral("^%1\\s*:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}
} // namespace

DeviceFacts DeviceFacts::current()
{
    DeviceFacts facts;
    facts.modelIdentifier = readLine(QStringLiteral("/sys/class/dmi/id/product_name"));
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for what it cannot tell; the memory then stays 0. Multiplying as doubles
    // avoids integer overflow: 4194304 pages of 4096 bytes make 17179869184.
    if (pages > 0 && pageSize > 0)
        facts.physicalMemoryBytes = double(pages) * double(pageSize);
    facts.prettyProductName = QSysInfo::prettyProductName();
    facts.productVersion = QSysInfo::productVersion();
    facts.kernelVersion = QSysInfo::kernelVersion();
    facts.littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    facts.cpuCores = int(sysconf(_SC_NPROCESSORS_ONLN));
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(cpuinfo.readAll());
        // "2400.000" becomes 2.4e9; a missing line gives an empty text, which converts to 0.
        facts.cpuFrequencyHz = cpuInfoValue(text, QStringLiteral("cpu MHz")).toDouble() * 1e6;
        // "cache size : 512 KB" names the last level the kernel reports.
        facts.l2CacheBytes = cpuInfoValue(text, QStringLiteral("cache size")).split(QLatin1Char(' ')).value(0).toDouble() * 1024;
    }
    struct utsname name {};
    if (uname(&name) == 0)
        facts.nodeName = QString::fromUtf8(name.nodename);
    // The cast gives null without a GUI application, and the screen list then stays empty.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QList<QScreen *> screens = app->screens();
        if (QScreen *primary = app->primaryScreen()) {
            // Removed before it is put in front, so the primary screen is listed once;
            // DeviceInfo::displayInfo() takes the first entry as the main screen.
            screens.removeAll(primary);
            screens.prepend(primary);
        }
        for (QScreen *screen : screens)
            facts.screens << Screen{QSizeF(screen->size()), screen->devicePixelRatio(), screen->physicalSize()};
    }
    return facts;
}
