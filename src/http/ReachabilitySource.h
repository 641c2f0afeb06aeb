#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace http {

// Where reachability flags come from: the system's network state, a host-name lookup, or
// a test's fake. Flags use the bits below; changes are reported on the main thread.
class ReachabilitySource {
public:
    enum Flag : quint32 {
        Reachable = 2,
        ConnectionRequired = 4,
        ConnectionOnTraffic = 8,
        InterventionRequired = 16,
        ConnectionOnDemand = 32,
    };

    virtual ~ReachabilitySource() = default;
    // Starts reporting changes to `onChange`, replacing any earlier registration.
    virtual void start(std::function<void(quint32 flags)> onChange) = 0;
    virtual void stop() = 0;
    // The flags as they stand, when known (a lookup answers only later). May be called
    // from a worker thread.
    virtual std::optional<quint32> currentFlags() const = 0;

    // The system's state: QNetworkInformation when a backend with reachability loads,
    // else an up, non-loopback interface polled on a timer.
    static std::unique_ptr<ReachabilitySource> system();
    // Whether `domain` resolves while the system is reachable; known after the first lookup.
    static std::unique_ptr<ReachabilitySource> forDomain(const QString &domain);
};

} // namespace http
