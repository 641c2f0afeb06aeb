#include "shell/SingleInstance.h"

#include "platform/Strings.h"

#include <QCryptographicHash>
#include <QDir>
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

QString SingleInstance::alreadyRunningMessage()
{
    return platform::localized("Quillmere is already running, but it did not answer. Close the other Quillmere "
                               "window, or end it, and start Quillmere again.");
}

SingleInstance::Claim SingleInstance::claim()
{
    QDir().mkpath(m_dataFolder);
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError)
            return askOwnerToActivate() ? Claim::Forwarded : Claim::Unreachable;
        // No lock could be made here (a read-only folder, a full disk): a running owner
        // still answers; without one this start goes on, as nothing could be written anyway.
        if (askOwnerToActivate())
            return Claim::Forwarded;
    }
    const QString name = serverName(m_dataFolder);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket of that name is a dead owner's.
    QLocalServer::removeServer(name);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::answer);
    // Without the socket this instance is still the only writer; a later start then says
    // that Quillmere is already running instead of bringing this window forward.
    m_server->listen(name);
    return Claim::Owner;
}

bool SingleInstance::askOwnerToActivate() const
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
