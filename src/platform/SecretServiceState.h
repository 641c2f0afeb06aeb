#pragma once

#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <functional>

namespace platform {

// Asks the desktop's secret service (org.freedesktop.secrets on the session bus) what a
// keychain read that found nothing cannot tell: whether the item is there, in a locked
// collection, or nowhere at all, and whether the default collection is locked. The question
// never waits: the answer comes later, on the thread that asked.
class SecretServiceState {
public:
    enum class Answer {
        // No secret service runs on the bus, nor can one be started.
        NoService,
        // The default collection is locked: its items cannot be read until it is unlocked.
        Locked,
        // The default collection is open (or there is none, so it holds nothing).
        Unlocked,
        // The service did not say (no answer in time, an error of its own).
        Unknown
    };
    using Done = std::function<void(Answer)>;

    // Where the service keeps an item, by its attributes.
    enum class Place {
        NoService,
        // In a collection that is locked: there, but unreadable until it is unlocked.
        InLockedCollection,
        // In an open collection.
        InOpenCollection,
        // In no collection the service knows.
        Nowhere,
        // The service could not search (no SearchItems, no answer in time, an error).
        Unknown
    };
    using Attributes = QMap<QString, QString>;
    using PlaceDone = std::function<void(Place)>;

    static constexpr int AnswerTimeoutMs = 5000;

    // Whether the default collection is locked.
    static void ask(const QDBusConnection &bus, Done done);
    // Where the item whose attributes are `attributes` is kept.
    static void findItem(const QDBusConnection &bus, const Attributes &attributes, PlaceDone done);
};

} // namespace platform
