#pragma once

#include "http/ReachabilitySource.h"

#include <QHostAddress>
#include <QObject>
#include <functional>
#include <memory>

namespace http {

// Watches whether a host name or an address can be reached, keeps the status, calls the
// status block on every change and posts "app.quillmere.networking.reachability.change",
// all on the main thread. The status is unknown (-1) until the first flags arrive.
class NetworkReachabilityManager : public QObject {
    Q_OBJECT
public:
    enum Status : qint64 { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    enum Association : quint64 { ForAddress = 1, ForName = 3 };

    NetworkReachabilityManager(std::unique_ptr<ReachabilitySource> source, Association association);
    ~NetworkReachabilityManager() override;

    // One monitor for any address (the IPv4 wildcard), made on first use.
    static NetworkReachabilityManager &sharedManager();
    static std::unique_ptr<NetworkReachabilityManager> managerForDomain(const QString &domain);
    static std::unique_ptr<NetworkReachabilityManager> managerForAddress(const QHostAddress &address);

    Status networkReachabilityStatus() const { return m_status; }
    bool isReachable() const { return m_status == ReachableViaWWAN || m_status == ReachableViaWiFi; }
    bool isReachableViaWWAN() const { return m_status == ReachableViaWWAN; }
    bool isReachableViaWiFi() const { return m_status == ReachableViaWiFi; }
    QString localizedNetworkReachabilityStatusString() const;

    void setReachabilityStatusChangeBlock(std::function<void(Status)> block) { m_block = std::move(block); }
    void startMonitoring();
    void stopMonitoring();

    static Status statusForFlags(quint32 flags);

private:
    void apply(Status status, bool notify);

    std::shared_ptr<ReachabilitySource> m_source;
    Association m_association;
    Status m_status = Unknown;
    std::function<void(Status)> m_block;
    quint64 m_generation = 0;
};

} // namespace http
