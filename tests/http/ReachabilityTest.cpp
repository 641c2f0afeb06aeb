// Reachability over a fake flag source: the status table, unknown until the first
// answer, one registration however often monitoring starts, and the change notification.
#include "HttpTestSupport.h"

#include "http/NetworkReachabilityManager.h"
#include "http/Networking.h"

#include <QMutex>
#include <gtest/gtest.h>

using namespace http;

namespace {

// Stands in for the system's source: the test sets the flags and decides when the callback runs.
class FakeSource : public ReachabilitySource {
public:
    explicit FakeSource(std::optional<quint32> flags) : m_flags(flags) {}
    // Only stores the callback and does not call it, so a status known before any change() must
    // come from currentFlags().
    void start(std::function<void(quint32)> onChange) override
    {
        m_onChange = std::move(onChange);
        ++registrations;
    }
    // Counts down only if a callback is registered, so a stop without a start, or a second stop,
    // leaves the count right.
    void stop() override
    {
        if (m_onChange)
            --registrations;
        m_onChange = nullptr;
    }
    // Locked so that the flags can be read from a thread other than the one calling change().
    std::optional<quint32> currentFlags() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_flags;
    }
    void change(quint32 flags)
    {
        {
            // The lock ends before the callback runs. QMutex is not recursive, so a callback that
            // asked for currentFlags() under it would deadlock.
            QMutexLocker locker(&m_mutex);
            m_flags = flags;
        }
        if (m_onChange)
            m_onChange(flags);
    }
    int registrations = 0;

private:
    mutable QMutex m_mutex;
    std::optional<quint32> m_flags;
    std::function<void(quint32)> m_onChange;
};

TEST(ReachabilityTest, StatusFromFlags)
{
    using R = ReachabilitySource;
    // ConnectionRequired cancels Reachable unless the connection can come up by itself, on traffic
    // or on demand; InterventionRequired takes that exception away again.
    const QList<std::pair<quint32, NetworkReachabilityManager::Status>> rows = {
        {0, NetworkReachabilityManager::NotReachable},
        {R::Reachable, NetworkReachabilityManager::ReachableViaWiFi},
        {R::Reachable | R::ConnectionRequired, NetworkReachabilityManager::NotReachable},
        {R::Reachable | R::ConnectionRequired | R::ConnectionOnTraffic, NetworkReachabilityManager::ReachableViaWiFi},
        {R::Reachable | R::ConnectionRequired | R::ConnectionOnDemand, NetworkReachabilityManager::ReachableViaWiFi},
        {R::Reachable | R::ConnectionRequired | R::ConnectionOnTraffic | R::InterventionRequired,
         NetworkReachabilityManager::NotReachable},
    };
    for (const auto &[flags, status] : rows)
        EXPECT_EQ(NetworkReachabilityManager::statusForFlags(flags), status) << flags;
}

TEST(ReachabilityTest, AnAddressMonitorLearnsAtOnceAndPostsChanges)
{
    auto source = std::make_unique<FakeSource>(quint32(ReachabilitySource::Reachable));
    // A borrowed pointer, taken before the source is moved into the manager, which owns it from
    // then on.
    FakeSource *fake = source.get();
    NetworkReachabilityManager manager(std::move(source), NetworkReachabilityManager::ForAddress);
    QList<NetworkReachabilityManager::Status> seen;
    manager.setReachabilityStatusChangeBlock([&](NetworkReachabilityManager::Status s) { seen.append(s); });
    httptest::NotificationLog log;
    manager.startMonitoring();
    // The second start must not register again: the fake would then count 2.
    manager.startMonitoring();
    EXPECT_EQ(fake->registrations, 1);
    // Waited for rather than read at once, since the first status need not be set when
    // startMonitoring() returns.
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.networkReachabilityStatus() == NetworkReachabilityManager::ReachableViaWiFi; }));
    EXPECT_TRUE(manager.isReachable());
    EXPECT_EQ(manager.localizedNetworkReachabilityStatusString(), QStringLiteral("Reachable via WiFi"));

    fake->change(0);
    EXPECT_EQ(manager.networkReachabilityStatus(), NetworkReachabilityManager::NotReachable);
    // One notification for the first status and one for the change. They may arrive after the
    // status itself has changed, hence the wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(names::ReachabilityChange) >= 2; }));
    EXPECT_EQ(log.last().userInfo.value(names::ReachabilityStatusItem).toLongLong(), 0);
    EXPECT_EQ(seen.last(), NetworkReachabilityManager::NotReachable);
    manager.stopMonitoring();
    EXPECT_EQ(fake->registrations, 0);
}

TEST(ReachabilityTest, ADomainMonitorStaysUnknownUntilItsFirstAnswer)
{
    // The source already holds Reachable, yet a monitor made for a name must not take that as its
    // answer.
    auto source = std::make_unique<FakeSource>(quint32(ReachabilitySource::Reachable));
    FakeSource *fake = source.get();
    NetworkReachabilityManager manager(std::move(source), NetworkReachabilityManager::ForName);
    manager.startMonitoring();
    httptest::settle(50);
    EXPECT_EQ(manager.networkReachabilityStatus(), NetworkReachabilityManager::Unknown);
    EXPECT_EQ(manager.localizedNetworkReachabilityStatusString(), QStringLiteral("Unknown"));
    // The flags are the same as before; it is the callback that ends the unknown state, not a new
    // value.
    fake->change(ReachabilitySource::Reachable);
    EXPECT_EQ(manager.networkReachabilityStatus(), NetworkReachabilityManager::ReachableViaWiFi);
}

TEST(ReachabilityTest, TheSharedMonitorIsOneObject)
{
    EXPECT_EQ(&NetworkReachabilityManager::sharedManager(), &NetworkReachabilityManager::sharedManager());
    // Holds only while no other test in the process has started the shared monitor.
    EXPECT_EQ(NetworkReachabilityManager::sharedManager().networkReachabilityStatus(), NetworkReachabilityManager::Unknown);
}

} // namespace
