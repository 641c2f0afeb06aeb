#include "platform/KeychainDesktop.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace platform {

namespace {
// Runs `job` to its end (or the timeout) and answers its error; a job that never finished
// counts as an other error.
QKeychain::Error runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    // Never fall back to a plain-text file: a password must stay in the keychain.
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(KeychainDesktop::TimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished ? job.error() : QKeychain::OtherError;
}

bool runToEnd(QKeychain::Job &job)
{
    return runJob(job) == QKeychain::NoError;
}
} // namespace

KeychainRead KeychainDesktop::read(const QString &service, const QString &account)
{
    // Owned here rather than parented, so that a job still running after a timeout is
    // deleted with the event loop it reports to already gone.
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    job->setKey(account);
    switch (runJob(*job)) {
    case QKeychain::NoError: return {KeychainRead::Status::Found, job->textData()};
    case QKeychain::EntryNotFound: return {KeychainRead::Status::NotFound, QString()};
    default: return {KeychainRead::Status::Failed, QString()};
    }
}

bool KeychainDesktop::writePassword(const QString &service, const QString &account, const QString &text)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setKey(account);
    job->setTextData(text);
    return runToEnd(*job);
}

} // namespace platform
