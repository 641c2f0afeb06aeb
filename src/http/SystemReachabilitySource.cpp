/*
 * Turns network state into flag words and hands them to a callback when they change. One source
 * reads Qt's network information, or scans the interfaces on a timer where no backend loads; the
 * other adds a repeated name lookup and uses the first as its trigger. In both, start() begins
 * with stop(), so a second start replaces the callback instead of adding one.
 */
#include "http/SystemReachabilitySource.h"

#include <QHostInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>

namespace http {

namespace {

// Loaded once: by feature, since asking for the default backend on this Qt only tries
// one that may not run here.
QNetworkInformation *information()
{
    static QNetworkInformation *const instance = [] {
        if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return QNetworkInformation::instance();
        // The null is kept as well: without a backend, later calls stay with the interface scan
        // and the timer.
        return static_cast<QNetworkInformation *>(nullptr);
    }();
    return instance;
}

} // namespace

std::unique_ptr<ReachabilitySource> ReachabilitySource::system() { return std::make_unique<SystemReachabilitySource>(); }

std::unique_ptr<ReachabilitySource> ReachabilitySource::forDomain(const QString &domain)
{
    return std::make_unique<HostReachabilitySource>(domain);
}

SystemReachabilitySource::SystemReachabilitySource()
{
    m_poll.setInterval(5000);
    connect(&m_poll, &QTimer::timeout, this, &SystemReachabilitySource::report);
}

// One running, non-loopback interface with an address is enough; an adapter that is up but has no
// address yet does not count.
quint32 SystemReachabilitySource::interfaceFlags()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (!interface.addressEntries().isEmpty())
            return Reachable;
    }
    return 0;
}

// Site and Local count as Reachable too, so the flag does not promise internet access. Unknown
// falls through to the interface scan.
std::optional<quint32> SystemReachabilitySource::currentFlags() const
{
    if (QNetworkInformation *info = information()) {
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            return 0u;
        case QNetworkInformation::Reachability::Online:
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Local:
            return quint32(Reachable);
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
    }
    return interfaceFlags();
}

// The swap stores the new flags and returns the old ones in one step, so repeated polls of an
// unchanged state stay silent.
void SystemReachabilitySource::report()
{
    const quint32 flags = currentFlags().value_or(0);
    if (m_last.fetchAndStoreRelaxed(flags) == flags)
        return;
    if (m_onChange)
        m_onChange(flags);
}

void SystemReachabilitySource::start(std::function<void(quint32)> onChange)
{
    stop();
    m_onChange = std::move(onChange);
    // The state at start is the baseline and is not reported; the callback hears of later changes.
    m_last = currentFlags().value_or(0);
    if (QNetworkInformation *info = information())
        m_informationConnection = connect(info, &QNetworkInformation::reachabilityChanged, this,
                                          &SystemReachabilitySource::report);
    else
        m_poll.start();
}

void SystemReachabilitySource::stop()
{
    disconnect(m_informationConnection);
    m_poll.stop();
    m_onChange = nullptr;
}

HostReachabilitySource::HostReachabilitySource(QString domain) : m_domain(std::move(domain))
{
    // A name can start or stop resolving while the interfaces stay the same, so it is asked again
    // every 30 seconds.
    m_again.setInterval(30000);
    connect(&m_again, &QTimer::timeout, this, &HostReachabilitySource::lookUp);
}

HostReachabilitySource::~HostReachabilitySource() { stop(); }

void HostReachabilitySource::start(std::function<void(quint32)> onChange)
{
    stop();
    m_onChange = std::move(onChange);
    m_system.start([this](quint32) { lookUp(); });
    m_again.start();
    lookUp();
}

void HostReachabilitySource::stop()
{
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    m_lookupId = -1;
    m_system.stop();
    m_again.stop();
    m_onChange = nullptr;
}

void HostReachabilitySource::lookUp()
{
    // One lookup at a time: triggers that come while one is pending are dropped.
    if (m_lookupId >= 0)
        return;
    m_lookupId = QHostInfo::lookupHost(m_domain, this, [this](const QHostInfo &info) {
        m_lookupId = -1;
        const bool resolves = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
        // The system flags are read when the answer arrives, not when the lookup began. A name
        // that does not resolve gives 0 even on a working network.
        const quint32 flags = resolves ? m_system.currentFlags().value_or(0) : 0u;
        if (m_last == flags)
            return;
        m_last = flags;
        if (m_onChange)
            m_onChange(flags);
    });
}

} // namespace http
