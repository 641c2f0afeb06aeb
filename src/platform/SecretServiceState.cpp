/*
 * Asks the desktop's secret service over D-Bus, without blocking, whether its default collection
 * is locked and where an item is kept. Both public calls pass through whenServiceRuns, which
 * settles whether a service runs or can be started, and only then send their own question; the
 * reply becomes one enum value for the caller's callback. Nothing is kept between calls:
 * connection, attributes and callbacks travel as copies inside the lambdas that wait for each
 * reply. On a disconnected bus the callback runs before the call returns, otherwise from the event
 * loop.
 */
#include "platform/SecretServiceState.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <memory>

namespace platform {

namespace {
const QString SecretsService = QStringLiteral("org.freedesktop.secrets");
// An alias path: the service resolves it to whichever collection is the default, so the
// collection's own name is not needed.
const QString DefaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString CollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString ServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString ServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");

// Calls `message` on `bus` and hands its reply to `then` once it comes (or fails).
void callThen(const QDBusConnection &bus, const QDBusMessage &message,
              std::function<void(const QDBusMessage &)> then)
{
    QDBusConnection connection(bus);
    // The timeout turns a silent service into an error reply, so `then` runs in that case too. The
    // watcher has no parent and must delete itself.
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(message, SecretServiceState::AnswerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then)](QDBusPendingCallWatcher *call) {
                         // Deferred, because this runs inside the watcher's own signal and its
                         // reply is still read on the next line.
                         call->deleteLater();
                         then(call->reply());
                     });
}

// Builds a call to the bus daemon itself, not to the secret service, so asking whether the service
// exists does not start it.
QDBusMessage busCall(const char *method, const QVariantList &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QLatin1String(method));
    call.setArguments(arguments);
    return call;
}

// Reads the collection's Locked property and sorts failures by error name: a missing collection
// counts as Unlocked, a missing service as NoService. Any other error, such as NoReply after the
// timeout, ends as Unknown.
void askCollection(const QDBusConnection &bus, const SecretServiceState::Done &done)
{
    QDBusMessage get = QDBusMessage::createMethodCall(SecretsService, DefaultCollection,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << CollectionInterface << QStringLiteral("Locked");
    callThen(bus, get, [done](const QDBusMessage &reply) {
        using Answer = SecretServiceState::Answer;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            // Properties.Get wraps its result in a D-Bus variant, so the boolean has to be taken
            // out of the QDBusVariant first.
            const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
            done(value.toBool() ? Answer::Locked : Answer::Unlocked);
            return;
        }
        const QString error = reply.errorName();
        // No default collection: nothing can be stored in it, so nothing is hidden either.
        if (error == QLatin1String("org.freedesktop.Secret.Error.NoSuchObject")
            || error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
            || error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            done(Answer::Unlocked);
        else if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
                 || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
                 || error == QLatin1String("org.freedesktop.DBus.Error.Spawn.ServiceNotFound"))
            done(Answer::NoService);
        else
            done(Answer::Unknown);
    });
}

// Runs `running` once a secret service runs on `bus`, or can be started there by the bus;
// otherwise `none` with whether the bus said there is none (true) or did not say (false).
void whenServiceRuns(const QDBusConnection &bus, std::function<void()> running, std::function<void(bool)> none)
{
    // Without a connection there is nobody to ask, so this counts as a definite "none" and is
    // reported at once.
    if (!bus.isConnected()) {
        none(true);
        return;
    }
    // A service that is not running may still be started by the bus on the first call.
    callThen(bus, busCall("NameHasOwner", {SecretsService}), [bus, running, none](const QDBusMessage &owner) {
        // An error reply is handled like "no owner": it falls through to the second question,
        // which decides.
        if (owner.type() == QDBusMessage::ReplyMessage && !owner.arguments().isEmpty()
            && owner.arguments().constFirst().toBool()) {
            running();
            return;
        }
        // Listed as activatable means running() may go ahead, as its first call makes the bus
        // start the service. Only a failure of this question gives none(false).
        callThen(bus, busCall("ListActivatableNames", {}), [running, none](const QDBusMessage &names) {
            if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty())
                none(false);
            else if (names.arguments().constFirst().toStringList().contains(SecretsService))
                running();
            else
                none(true);
        });
    });
}

// The list may arrive still marshalled, as a QDBusArgument that has to be read out with >>, or
// already converted to a list; both forms are accepted.
QList<QDBusObjectPath> objectPaths(const QVariant &argument)
{
    QList<QDBusObjectPath> paths;
    if (argument.canConvert<QDBusArgument>())
        argument.value<QDBusArgument>() >> paths;
    else
        paths = argument.value<QList<QDBusObjectPath>>();
    return paths;
}

// SearchItems answers with two lists of item paths, the unlocked ones first and the locked ones
// second. The paths themselves are not used, only whether each list is empty.
void searchItems(const QDBusConnection &bus, const SecretServiceState::Attributes &attributes,
                 const SecretServiceState::PlaceDone &done)
{
    using Place = SecretServiceState::Place;
    // Qt can marshal the attribute map only once its type is registered; the static initialiser
    // does that a single time, before the first message is built.
    static const int registered = [] {
        qDBusRegisterMetaType<SecretServiceState::Attributes>();
        return 0;
    }();
    Q_UNUSED(registered);
    QDBusMessage search = QDBusMessage::createMethodCall(SecretsService, ServicePath, ServiceInterface,
                                                         QStringLiteral("SearchItems"));
    search << QVariant::fromValue(attributes);
    callThen(bus, search, [done](const QDBusMessage &reply) {
        // A service that cannot search says nothing of the item: never "no item".
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
            done(Place::Unknown);
            return;
        }
        // Locked matches are looked at first, so an item found in both kinds of collection, say
        // one path in each list, is reported as InLockedCollection.
        if (!objectPaths(reply.arguments().at(1)).isEmpty())
            done(Place::InLockedCollection);
        else if (!objectPaths(reply.arguments().at(0)).isEmpty())
            done(Place::InOpenCollection);
        else
            done(Place::Nowhere);
    });
}
} // namespace

// `done` is copied into both branches, of which whenServiceRuns runs just one.
void SecretServiceState::ask(const QDBusConnection &bus, Done done)
{
    whenServiceRuns(
        bus, [bus, done] { askCollection(bus, done); },
        [done](bool noService) { done(noService ? Answer::NoService : Answer::Unknown); });
}

// The attributes are copied into the lambda because the search may be sent after this has
// returned, when the caller's map may be gone.
void SecretServiceState::findItem(const QDBusConnection &bus, const Attributes &attributes, PlaceDone done)
{
    whenServiceRuns(
        bus, [bus, attributes, done] { searchItems(bus, attributes, done); },
        [done](bool noService) { done(noService ? Place::NoService : Place::Unknown); });
}

} // namespace platform
