#include "platform/SecretServiceState.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <memory>

namespace platform {

namespace {
const QString SecretsService = QStringLiteral("org.freedesktop.secrets");
const QString DefaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString CollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");

// Calls `message` on `bus` and hands its reply to `then` once it comes (or fails).
void callThen(const QDBusConnection &bus, const QDBusMessage &message,
              std::function<void(const QDBusMessage &)> then)
{
    QDBusConnection connection(bus);
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(message, SecretServiceState::AnswerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then)](QDBusPendingCallWatcher *call) {
                         call->deleteLater();
                         then(call->reply());
                     });
}

QDBusMessage busCall(const char *method, const QVariantList &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QLatin1String(method));
    call.setArguments(arguments);
    return call;
}

void askCollection(const QDBusConnection &bus, const SecretServiceState::Done &done)
{
    QDBusMessage get = QDBusMessage::createMethodCall(SecretsService, DefaultCollection,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << CollectionInterface << QStringLiteral("Locked");
    callThen(bus, get, [done](const QDBusMessage &reply) {
        using Answer = SecretServiceState::Answer;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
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
} // namespace

void SecretServiceState::ask(const QDBusConnection &bus, Done done)
{
    if (!bus.isConnected()) {
        done(Answer::NoService);
        return;
    }
    // A service that is not running may still be started by the bus on the first call.
    callThen(bus, busCall("NameHasOwner", {SecretsService}), [bus, done](const QDBusMessage &owner) {
        if (owner.type() == QDBusMessage::ReplyMessage && !owner.arguments().isEmpty()
            && owner.arguments().constFirst().toBool()) {
            askCollection(bus, done);
            return;
        }
        callThen(bus, busCall("ListActivatableNames", {}), [bus, done](const QDBusMessage &names) {
            if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty()) {
                done(Answer::Unknown);
                return;
            }
            if (names.arguments().constFirst().toStringList().contains(SecretsService))
                askCollection(bus, done);
            else
                done(Answer::NoService);
        });
    });
}

} // namespace platform
