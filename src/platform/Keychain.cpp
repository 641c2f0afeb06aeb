/*
 * Passes reads and writes to a backend's startRead and startWrite and brings the answers back to
 * the caller. Each answer goes through deliver, which queues the callback on the caller's context
 * and drops it once that is gone. A read also races a timer; a write waits as long as the backend
 * takes. The backend is the one installed, or else a desktop one built when first needed.
 */
#include "platform/Keychain.h"

#include "platform/KeychainDesktop.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace platform {

namespace {
Keychain *&installedKeychain()
{
    static Keychain *keychain = nullptr;
    return keychain;
}

// Hands `run` to the main thread through `context`'s queue: never inside the call that
// started the job, and dropped with `context`.
void deliver(const QPointer<QObject> &context, std::function<void()> run)
{
    if (context)
        QMetaObject::invokeMethod(context.data(), std::move(run), Qt::QueuedConnection);
}
} // namespace

void Keychain::read(const QString &service, const QString &account, QObject *context, ReadDone done)
{
    // Whichever comes first, the answer or the timeout, settles the read.
    struct Pending {
        QPointer<QObject> context;
        ReadDone done;
        bool settled = false;
    };
    // The timer and the backend hold copies of settle that share this state, so the first to call
    // it wins: after a timeout at 20000 ms, an answer at 25000 ms finds settled set and is
    // dropped.
    auto pending = std::make_shared<Pending>();
    pending->context = context;
    pending->done = std::move(done);
    auto settle = [pending](const KeychainRead &result) {
        if (pending->settled)
            return;
        pending->settled = true;
        deliver(pending->context, [done = std::move(pending->done), result] { done(result); });
    };
    if (context)
        QTimer::singleShot(m_readTimeoutMs, context, [settle] { settle({KeychainRead::Status::NoAnswer, {}, {}}); });
    startRead(service, account, settle);
}

void Keychain::writePassword(const QString &service, const QString &account, const QString &text, QObject *context,
                             WriteDone done)
{
    QPointer<QObject> guard(context);
    startWrite(service, account, text, [guard, done = std::move(done)](bool accepted) {
        deliver(guard, [done, accepted] { done(accepted); });
    });
}

Keychain &Keychain::shared()
{
    if (Keychain *keychain = installedKeychain())
        return *keychain;
    static KeychainDesktop desktop;
    return desktop;
}

void Keychain::setShared(Keychain *keychain)
{
    // Only the pointer is kept: the caller owns the object and must install another or nullptr
    // before destroying it.
    installedKeychain() = keychain;
}

QString Keychain::applicationService()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Quillmere") : name;
}

} // namespace platform
