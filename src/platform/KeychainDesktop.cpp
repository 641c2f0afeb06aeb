#include "platform/KeychainDesktop.h"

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
        if (status == KeychainRead::Status::Found)
            answer({status, job->textData(), {}});
        else
            answer({status, {}, job->errorString()});
    });
    job->start();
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
