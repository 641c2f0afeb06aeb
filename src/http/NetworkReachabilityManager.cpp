/*
 * Turns the raw flags of a ReachabilitySource into a status, keeps it, and reports it to a block
 * and through the notification centre. Flags reach apply() by two paths: the source's callback
 * and, for managers not made for a name, one first reading taken on a worker thread. A generation
 * number, raised by both start and stop, lets a late first reading be recognised and dropped.
 */
#include "http/NetworkReachabilityManager.h"

#include "http/Networking.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/WorkerPool.h"

#include <QPointer>

namespace http {

NetworkReachabilityManager::NetworkReachabilityManager(std::unique_ptr<ReachabilitySource> source, Association association)
    : m_source(std::move(source)), m_association(association)
{
}

NetworkReachabilityManager::~NetworkReachabilityManager() { stopMonitoring(); }

NetworkReachabilityManager &NetworkReachabilityManager::sharedManager()
{
    // Released from its unique_ptr, so the shared manager is not destroyed at exit.
    static NetworkReachabilityManager *const shared = managerForAddress(QHostAddress::AnyIPv4).release();
    return *shared;
}

std::unique_ptr<NetworkReachabilityManager> NetworkReachabilityManager::managerForDomain(const QString &domain)
{
    return std::make_unique<NetworkReachabilityManager>(ReachabilitySource::forDomain(domain), ForName);
}

std::unique_ptr<NetworkReachabilityManager> NetworkReachabilityManager::managerForAddress(const QHostAddress &)
{
    // Any address is as reachable as the network it would be reached through.
    return std::make_unique<NetworkReachabilityManager>(ReachabilitySource::system(), ForAddress);
}

NetworkReachabilityManager::Status NetworkReachabilityManager::statusForFlags(quint32 flags)
{
    if (!(flags & ReachabilitySource::Reachable))
        return NotReachable;
    const bool required = flags & ReachabilitySource::ConnectionRequired;
    // A connection that must first be set up still counts when it comes up without intervention.
    // Reachable with ConnectionRequired and ConnectionOnDemand gives ReachableViaWiFi; add
    // InterventionRequired and the result is NotReachable.
    const bool automatic = (flags & (ReachabilitySource::ConnectionOnTraffic | ReachabilitySource::ConnectionOnDemand))
        && !(flags & ReachabilitySource::InterventionRequired);
    return required && !automatic ? NotReachable : ReachableViaWiFi;
}

QString NetworkReachabilityManager::localizedNetworkReachabilityStatusString() const
{
    switch (m_status) {
    case NotReachable: return networkingText("Not Reachable");
    case ReachableViaWWAN: return networkingText("Reachable via WWAN");
    case ReachableViaWiFi: return networkingText("Reachable via WiFi");
    default: return networkingText("Unknown");
    }
}

void NetworkReachabilityManager::apply(Status status, bool notify)
{
    m_status = status;
    if (m_block)
        m_block(status);
    // The post runs later and carries its own copy of the status, so it reports this reading even
    // if m_status has moved on by then.
    if (notify)
        platform::runOnMainThreadLater([status] {
            platform::NotificationCenter::defaultCenter().post(names::ReachabilityChange, QVariant(),
                                                               {{names::ReachabilityStatusItem, qint64(status)}});
        });
}

void NetworkReachabilityManager::startMonitoring()
{
    stopMonitoring();
    if (!m_source)
        return;
    // On a new manager the stop above makes the number 1 and this makes it 2; a later stop makes
    // it 3, so a reading tagged 2 is dropped.
    const quint64 generation = ++m_generation;
    QPointer<NetworkReachabilityManager> self(this);
    m_source->start([self](quint32 flags) {
        if (self)
            self->apply(statusForFlags(flags), true);
    });
    if (m_association == ForName)
        return;
    // The worker shares ownership, so the source survives a manager destroyed during the reading.
    std::shared_ptr<ReachabilitySource> source = m_source;
    platform::WorkerPool::run([self, source, generation] {
        const auto flags = source->currentFlags();
        platform::runOnMainThreadLater([self, flags, generation] {
            // A stop or restart since then makes this first reading stale.
            if (self && self->m_generation == generation && flags)
                self->apply(statusForFlags(*flags), true);
        });
    });
}

void NetworkReachabilityManager::stopMonitoring()
{
    ++m_generation;
    if (m_source)
        m_source->stop();
}

} // namespace http
