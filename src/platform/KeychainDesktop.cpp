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
    QObject::connect(job, &QKeychain::Job::finished, job, [job, answer = std::move(answer)] {
        const KeychainRead::Status status = statusOf(job->error());
        if (status == KeychainRead::Status::Found) {
            answer({status, job->textData(), {}});
            return;
        }
        const QString detail = job->errorString();
        SecretServiceState::ask(QDBusConnection::sessionBus(),
                                [status, detail, answer](SecretServiceState::Answer service) {
                                    const KeychainRead::Status now = refined(status, service);
                                    // The library's words only where they still explain the answer.
                                    answer({now, {}, now == status ? detail : QString()});
                                });
    });
    job->start();
}

KeychainRead::Status KeychainDesktop::refined(KeychainRead::Status read, SecretServiceState::Answer service)
{
    using Status = KeychainRead::Status;
    using Answer = SecretServiceState::Answer;
    if ((read == Status::NotFound || read == Status::Failed) && service == Answer::Locked)
        return Status::Locked;
    // A missing item is only certain from the library itself (it may use another keychain
    // than the secret service): a failure where no service runs means none is available.
    if (read == Status::Failed && service == Answer::NoService)
        return Status::Unavailable;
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
