#include "platform/KeychainDesktop.h"

#include <QDBusConnection>
#include <qt6keychain/keychain.h>

namespace platform {

namespace {
// A job that deletes itself once finished. A job still running is never deleted from
// here: the keychain library may still call into it.
void prepare(QKeychain::Job &job)
{
    job.setAutoDelete(true);
    // Never fall back to a plain-text file: a password must stay in the keychain.
    job.setInsecureFallback(false);
}

KeychainRead::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return KeychainRead::Status::Found;
    case QKeychain::EntryNotFound: return KeychainRead::Status::NotFound;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: return KeychainRead::Status::Locked;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return KeychainRead::Status::Unavailable;
    default: return KeychainRead::Status::Failed;
    }
}
} // namespace

void KeychainDesktop::startRead(const QString &service, const QString &account, ReadDone answer)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    prepare(*job);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, service, account, answer = std::move(answer)] {
        const KeychainRead::Status status = statusOf(job->error());
        if (status == KeychainRead::Status::Found) {
            answer({status, job->textData(), {}});
            return;
        }
        const QString detail = job->errorString();
        const auto settle = [status, detail, answer](SecretServiceState::Place place,
                                                     SecretServiceState::Answer defaultCollection) {
            const KeychainRead::Status now = refined(status, place, defaultCollection);
            // The library's words only where they still explain the answer.
            answer({now, {}, now == status ? detail : QString()});
        };
        const QDBusConnection bus = QDBusConnection::sessionBus();
        SecretServiceState::findItem(bus, itemAttributes(service, account),
                                     [bus, settle](SecretServiceState::Place place) {
                                         if (place != SecretServiceState::Place::Nowhere) {
                                             settle(place, SecretServiceState::Answer::Unknown);
                                             return;
                                         }
                                         SecretServiceState::ask(bus, [settle](SecretServiceState::Answer state) {
                                             settle(SecretServiceState::Place::Nowhere, state);
                                         });
                                     });
    });
    job->start();
}

SecretServiceState::Attributes KeychainDesktop::itemAttributes(const QString &service, const QString &account)
{
    // The library's own schema: the account as "user", the service as "server" (its
    // "type" says how the text is encoded, which a search must not narrow).
    return {{QStringLiteral("user"), account}, {QStringLiteral("server"), service}};
}

KeychainRead::Status KeychainDesktop::refined(KeychainRead::Status read, SecretServiceState::Place place,
                                              SecretServiceState::Answer defaultCollection)
{
    using Status = KeychainRead::Status;
    using Place = SecretServiceState::Place;
    if (read != Status::NotFound && read != Status::Failed)
        return read;
    switch (place) {
    case Place::InLockedCollection:
        // Exactly "locked, password there", whichever collection holds it.
        return Status::Locked;
    case Place::InOpenCollection:
        // There and open, yet not given back: a failure, never "no item".
        return Status::Failed;
    case Place::Unknown:
        // A service that could not search says nothing of the item.
        return Status::Failed;
    case Place::NoService:
        // A missing item is only certain from the library itself (it may use another
        // keychain than the secret service): a failure where no service runs means none
        // is available.
        return read == Status::Failed ? Status::Unavailable : read;
    case Place::Nowhere:
        break;
    }
    // In no collection the service lists; a locked default collection may still keep
    // items out of a search (some services list nothing of a locked store).
    if (defaultCollection == SecretServiceState::Answer::Locked)
        return Status::Locked;
    return read;
}

void KeychainDesktop::startWrite(const QString &service, const QString &account, const QString &text,
                                 WriteDone answer)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    prepare(*job);
    job->setKey(account);
    job->setTextData(text);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [job, answer = std::move(answer)] { answer(job->error() == QKeychain::NoError); });
    job->start();
}

} // namespace platform
