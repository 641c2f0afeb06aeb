/*
 * Two QObject sources share one start, stop and currentFlags interface: one watches the machine,
 * the other owns such a source and combines its flags with a name lookup.
 */
#pragma once

#include "http/ReachabilitySource.h"

#include <QAtomicInteger>
#include <QTimer>
#include <memory>

namespace http {

// The machine's network state as reachability flags.
class SystemReachabilitySource : public QObject, public ReachabilitySource {
    Q_OBJECT
public:
    SystemReachabilitySource();
    void start(std::function<void(quint32)> onChange) override;
    void stop() override;
    std::optional<quint32> currentFlags() const override;

private:
    void report();
    static quint32 interfaceFlags();

    std::function<void(quint32)> m_onChange;
    QTimer m_poll;
    QMetaObject::Connection m_informationConnection;
    // start() overwrites this before the timer or the signal can call report().
    QAtomicInteger<quint32> m_last = 0xffffffff;
};

// A host name's reachability: the system's, and whether the name resolves.
class HostReachabilitySource : public QObject, public ReachabilitySource {
    Q_OBJECT
public:
    explicit HostReachabilitySource(QString domain);
    ~HostReachabilitySource() override;
    void start(std::function<void(quint32)> onChange) override;
    void stop() override;
    // Resolving a name takes an asynchronous lookup, so there is no immediate answer; the result
    // comes through the callback.
    std::optional<quint32> currentFlags() const override { return std::nullopt; }

private:
    void lookUp();

    QString m_domain;
    SystemReachabilitySource m_system;
    std::function<void(quint32)> m_onChange;
    QTimer m_again;
    int m_lookupId = -1;
    // Empty until the first lookup answers, so that first result is reported even when it is 0.
    std::optional<quint32> m_last;
};

} // namespace http
