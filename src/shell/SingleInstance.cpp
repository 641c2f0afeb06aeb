#include "shell/SingleInstance.h"

#include "platform/Strings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QSysInfo>
#include <QThread>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray ActivateAnswer = QByteArrayLiteral("ok\n");
} // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject *parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder)), m_lock(lockFilePath(m_dataFolder))
{
    // The owner may run for weeks: only a lock whose process is gone is stale, never an old one.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("quill.lock"));
}

QString SingleInstance::serverName(const QString &dataFolder)
{
    // Named after the folder as the file system knows it, so that two spellings of one
    // folder (a link to it, a trailing slash) meet at one socket.
    const QFileInfo folder(dataFolder);
    const QString canonical = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath()
                                                                    : folder.canonicalFilePath();
    const QString name = QStringLiteral("quillmere-")
                         + QString::fromLatin1(
                             QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    // The user's own runtime folder where there is one: nobody else can take the name there.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

SingleInstance::Holder SingleInstance::holder() const
{
    Holder holder;
    QString application;
    m_lock.getLockInfo(&holder.pid, &holder.host, &application);
    holder.since = QFileInfo(lockFilePath(m_dataFolder)).lastModified();
    return holder;
}

QString SingleInstance::inUseMessage() const
{
    return inUseMessage(m_dataFolder, holder());
}

QString SingleInstance::inUseMessage(const QString &dataFolder, const Holder &holder)
{
    const QString host = holder.host.isEmpty() ? platform::localized("an unknown computer") : holder.host;
    const QString since = holder.since.isValid() ? QLocale().toString(holder.since, QLocale::ShortFormat)
                                                 : platform::localized("an unknown time");
    const QString where = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName()
                              ? platform::localized("Quillmere on %1 (this computer, process %2) did not answer.")
                                    .arg(host)
                                    .arg(holder.pid)
                              : platform::localized("It was opened by Quillmere on the computer %1 (process %2).")
                                    .arg(host)
                                    .arg(holder.pid);
    return platform::localized("Your data folder %1 has been in use since %2. %3 If no Quillmere runs on it now "
                               "(the folder was copied or restored while Quillmere ran, or Quillmere ended "
                               "there without closing), open it anyway. If one does, quit: two Quillmere "
                               "windows on one folder overwrite each other's changes.")
        .arg(QDir::toNativeSeparators(dataFolder), since, where);
}

SingleInstance::Claim SingleInstance::claim()
{
    QDir().mkpath(m_dataFolder);
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError)
            return askOwnerToActivate() ? Claim::Forwarded : Claim::InUse;
        // No lock could be made here (a read-only folder, a full disk): a running owner
        // still answers; without one this start goes on, as nothing could be written anyway.
        if (askOwnerToActivateOnce())
            return Claim::Forwarded;
    }
    listen();
    return Claim::Owner;
}

SingleInstance::Claim SingleInstance::takeOver()
{
    m_lock.removeStaleLockFile();
    if (!m_lock.tryLock(0) && m_lock.error() == QLockFile::LockFailedError)
        return Claim::InUse;
    listen();
    return Claim::Owner;
}

void SingleInstance::listen()
{
    const QString name = serverName(m_dataFolder);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket of that name is a dead owner's.
    QLocalServer::removeServer(name);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::answer);
    // Without the socket this instance is still the only writer; a later start then says
    // that the folder is in use instead of bringing this window forward.
    m_server->listen(name);
}

bool SingleInstance::askOwnerToActivate() const
{
    // An owner on another host has no socket here to listen on.
    const Holder owner = holder();
    if (!owner.host.isEmpty() && owner.host != QSysInfo::machineHostName())
        return false;
    // The owner takes the lock a moment before it listens: a start in that moment asks again.
    QElapsedTimer asking;
    asking.start();
    do {
        if (askOwnerToActivateOnce())
            return true;
        QThread::msleep(50);
    } while (asking.elapsed() < RetryForMs);
    return false;
}

bool SingleInstance::askOwnerToActivateOnce() const
{
    QLocalSocket socket;
    socket.connectToServer(serverName(m_dataFolder));
    if (!socket.waitForConnected(AnswerTimeoutMs))
        return false;
    socket.write(ActivateRequest);
    if (!socket.waitForBytesWritten(AnswerTimeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(AnswerTimeoutMs))
            return false;
        answer += socket.readAll();
    }
    return answer == ActivateAnswer;
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray request = socket->readLine(64);
            if (request != ActivateRequest) {
                socket->disconnectFromServer();
                return;
            }
            if (m_onActivation)
                m_onActivation();
            socket->write(ActivateAnswer);
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}
