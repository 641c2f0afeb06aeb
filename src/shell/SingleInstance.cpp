#include "shell/SingleInstance.h"

#include "platform/Strings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLocale>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray ActivateAnswer = QByteArrayLiteral("ok\n");
// A lock file is a few short lines; more is not a lock file.
constexpr qint64 LockTextLimit = 4096;

QByteArray encodedPath(const QString &path)
{
    return QFile::encodeName(path);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a process holds a lock on the file `file` is, by the kernel's list of locks: for
// a file this account cannot open.
bool kernelListsALockOn(const struct stat &file)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QByteArray::number(quint64(major(file.st_dev)), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(quint64(minor(file.st_dev)), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(quint64(file.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n'))
        for (const QByteArray &field : line.simplified().split(' '))
            if (field == wanted)
                return true;
    return false;
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject *parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_fd < 0)
        return;
    // Removed only while it is still this process's file.
    struct stat held {};
    struct stat atPath {};
    const QByteArray path = encodedPath(lockFilePath(m_dataFolder));
    if (::fstat(m_fd, &held) == 0 && ::lstat(path.constData(), &atPath) == 0 && sameFile(held, atPath))
        ::unlink(path.constData());
    ::close(m_fd);
}

QString SingleInstance::lockFilePath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("quill.lock"));
}

QString SingleInstance::serverName(const QString &dataFolder)
{
    // Named after the folder's own identity, so that every road to one folder (a link, a
    // trailing slash, a bind mount) meets at one socket; after its path where it has none.
    QByteArray identity;
    struct stat folder {};
    if (::stat(encodedPath(dataFolder).constData(), &folder) == 0) {
        identity = "folder:" + QByteArray::number(quint64(folder.st_dev)) + ':' + QByteArray::number(quint64(folder.st_ino));
    } else {
        const QFileInfo info(dataFolder);
        identity = (info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath()).toUtf8();
    }
    const QString name = QStringLiteral("quillmere-")
                         + QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16));
    // The user's own runtime folder where there is one: nobody else can take the name there.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

QByteArray SingleInstance::lockText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + "\nQuillmere\n"
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n';
}

std::optional<SingleInstance::Holder> SingleInstance::parseLockText(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3)
        return std::nullopt;
    bool ok = false;
    Holder holder;
    holder.pid = lines.at(0).toLongLong(&ok);
    if (!ok || holder.pid <= 0)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    holder.host = utf8.decode(lines.at(2));
    if (utf8.hasError())
        return std::nullopt;
    if (lines.size() > 3)
        holder.machine = lines.at(3).trimmed();
    return holder;
}

SingleInstance::Holder SingleInstance::holder() const
{
    return m_holder;
}

SingleInstance::Found SingleInstance::makeLock()
{
    const QString lock = lockFilePath(m_dataFolder);
    const QByteArray lockPath = encodedPath(lock);
    struct stat there {};
    // Written whole and locked under a name of its own, then linked in: a lock file that
    // exists is always complete and held.
    const QByteArray temp = encodedPath(lock + QStringLiteral(".new-") + QString::number(QCoreApplication::applicationPid()));
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return ::lstat(lockPath.constData(), &there) == 0 ? Found::Exists : Found::CannotMake;
    ::flock(fd, LOCK_EX | LOCK_NB);
    const QByteArray text = lockText();
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::fsync(fd);
    int linked = written ? ::link(temp.constData(), lockPath.constData()) : -1;
    const int linkError = errno;
    ::unlink(temp.constData());
    if (linked != 0 && written && linkError != EEXIST) {
        // A file system without hard links: the lock file made in place, locked at once.
        ::close(fd);
        const int direct = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (direct < 0)
            return errno == EEXIST ? Found::Exists : Found::CannotMake;
        ::flock(direct, LOCK_EX | LOCK_NB);
        if (::write(direct, text.constData(), size_t(text.size())) != text.size()) {
            ::close(direct);
            ::unlink(lockPath.constData());
            return Found::CannotMake;
        }
        m_fd = direct;
        return Found::Made;
    }
    if (linked != 0) {
        ::close(fd);
        return ::lstat(lockPath.constData(), &there) == 0 ? Found::Exists : Found::CannotMake;
    }
    m_fd = fd;
    return Found::Made;
}

SingleInstance::Claim SingleInstance::claim()
{
    m_obstacle = Obstacle::None;
    m_detail.clear();
    QDir().mkpath(m_dataFolder);
    // A lock that vanishes or changes while it is looked at is looked at again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        switch (makeLock()) {
        case Found::Made: listen(); return Claim::Owner;
        case Found::CannotMake:
            // No lock can be made here (a read-only folder, a full disk): a running owner
            // still answers; without one this start goes on, as nothing could be written.
            if (askOwnerToActivateOnce())
                return Claim::Forwarded;
            return ownWithoutLock();
        case Found::Exists: break;
        }
        const Claim verdict = examine();
        if (verdict != Claim::InUse || m_obstacle != Obstacle::None)
            return verdict;
    }
    m_obstacle = Obstacle::Unremovable;
    m_detail = platform::localized("it changed each time it was looked at");
    return Claim::InUse;
}

SingleInstance::Claim SingleInstance::takeOver()
{
    if (offer() != Offer::OpenAnyway)
        return claim();
    m_takingOver = true;
    const Claim claimed = claim();
    m_takingOver = false;
    return claimed;
}

// InUse with no obstacle: look again.
SingleInstance::Claim SingleInstance::examine()
{
    const QByteArray path = encodedPath(lockFilePath(m_dataFolder));
    struct stat there {};
    if (::lstat(path.constData(), &there) != 0)
        return Claim::InUse;
    if (!S_ISREG(there.st_mode)) {
        m_obstacle = Obstacle::NotAFile;
        return Claim::InUse;
    }
    m_holder = Holder();
    m_holder.since = QDateTime::fromSecsSinceEpoch(there.st_mtime);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const int openError = errno;
    struct stat opened {};
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || !sameFile(opened, there))) {
        ::close(fd);
        return Claim::InUse;
    }
    // Held by its owner for as long as the owner runs; taken here only to look.
    bool held = false;
    int lockError = 0;
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            lockError = errno;
            held = lockError == EWOULDBLOCK || kernelListsALockOn(there);
        }
    } else {
        held = kernelListsALockOn(there);
    }
    std::optional<Holder> named;
    QByteArray text;
    if (fd >= 0) {
        text.resize(LockTextLimit);
        const ssize_t got = ::pread(fd, text.data(), size_t(text.size()), 0);
        text.resize(got > 0 ? got : 0);
        named = parseLockText(text);
    }
    if (named) {
        named->since = m_holder.since;
        m_holder = *named;
    }
    const QByteArray thisMachine = QSysInfo::machineUniqueId();
    const bool otherMachine = named && !named->machine.isEmpty() && named->machine != thisMachine;
    // A machine without an identity of its own has only its host name to go by.
    const bool thisMachineNamed = named
                                  && (thisMachine.isEmpty()
                                          ? named->machine.isEmpty() && named->host == QSysInfo::machineHostName()
                                          : named->machine == thisMachine);
    // A file system without locks: a process of this machine named in it that still runs.
    if (!held && lockError != 0 && thisMachineNamed && processRuns(named->pid))
        held = true;
    if (held) {
        if (fd >= 0)
            ::close(fd);
        // A running owner: asked to come to the front, where it can hear (this machine).
        if (!otherMachine && askOwnerToActivate())
            return Claim::Forwarded;
        ++m_liveAsks;
        m_obstacle = Obstacle::LiveOwner;
        return Claim::InUse;
    }
    // Nobody holds it. One this machine left, or one the person chose to open anyway, is
    // removed (this probe's lock keeps another start from taking it meanwhile) and made anew.
    if (thisMachineNamed || m_takingOver) {
        const bool removed = ::unlink(path.constData()) == 0;
        const int removeError = errno;
        if (fd >= 0)
            ::close(fd);
        if (removed)
            return Claim::InUse;
        if (removeError == ENOENT)
            return Claim::InUse;
        // A folder that cannot be written to holds no other writer either.
        if (removeError == EROFS || removeError == EACCES)
            return ownWithoutLock();
        m_obstacle = Obstacle::Unremovable;
        m_detail = systemError(removeError);
        return Claim::InUse;
    }
    if (fd >= 0)
        ::close(fd);
    if (named) {
        m_obstacle = Obstacle::OtherMachine;
    } else {
        m_obstacle = Obstacle::Unreadable;
        m_detail = fd < 0 ? platform::localized("unreadable to this account (%1)").arg(systemError(openError))
                   : text.isEmpty() ? platform::localized("empty")
                                    : platform::localized("damaged");
    }
    return Claim::InUse;
}

SingleInstance::Claim SingleInstance::ownWithoutLock()
{
    m_obstacle = Obstacle::None;
    listen();
    return Claim::Owner;
}

SingleInstance::Offer SingleInstance::offer() const
{
    switch (m_obstacle) {
    case Obstacle::OtherMachine:
    case Obstacle::Unreadable: return Offer::OpenAnyway;
    case Obstacle::LiveOwner: return Offer::TryAgain;
    case Obstacle::None:
    case Obstacle::NotAFile:
    case Obstacle::Unremovable: break;
    }
    return Offer::QuitOnly;
}

QString SingleInstance::inUseTitle() const
{
    if (m_obstacle == Obstacle::NotAFile || m_obstacle == Obstacle::Unremovable)
        return platform::localized("Your data folder cannot be locked");
    return platform::localized("Your data folder is in use");
}

QString SingleInstance::inUseMessage() const
{
    const QString folder = QDir::toNativeSeparators(m_dataFolder);
    const QString lock = QDir::toNativeSeparators(lockFilePath(m_dataFolder));
    switch (m_obstacle) {
    case Obstacle::None:
    case Obstacle::OtherMachine: break;
    case Obstacle::Unreadable:
        return platform::localized("Your data folder %1 holds a lock file, %2, that names no Quillmere: it is %3, "
                                   "and no Quillmere on this computer holds it. If none runs on this folder on "
                                   "another computer either, open it anyway: the lock is made anew.")
            .arg(folder, lock, m_detail);
    case Obstacle::LiveOwner: {
        const bool otherMachine = !m_holder.machine.isEmpty() && m_holder.machine != QSysInfo::machineUniqueId();
        const QString where = otherMachine
                                  ? platform::localized("on the computer %1").arg(m_holder.host)
                                  : platform::localized("on this computer");
        QString message = platform::localized("Your data folder %1 is open in a running Quillmere (process %2, %3), "
                                              "which did not answer. Switch to its window, or quit it, then try "
                                              "again.")
                              .arg(folder, m_holder.pid > 0 ? QString::number(m_holder.pid) : QStringLiteral("?"),
                                   where);
        if (m_liveAsks > 1)
            message += QLatin1Char(' ') + platform::localized("Asked %1 times, it still did not answer.")
                                              .arg(QString::number(m_liveAsks));
        return message;
    }
    case Obstacle::NotAFile:
        return platform::localized("Your data folder %1 cannot be locked: %2 is a folder (or another kind of file), "
                                   "where Quillmere keeps its lock file. Remove %2, then start Quillmere again.")
            .arg(folder, lock);
    case Obstacle::Unremovable:
        return platform::localized("The lock file %1 in your data folder could not be removed (%2). Remove it, then "
                                   "start Quillmere again.")
            .arg(lock, m_detail);
    }
    return inUseMessage(m_dataFolder, m_holder);
}

QString SingleInstance::inUseMessage(const QString &dataFolder, const Holder &holder)
{
    const QString pid = QString::number(holder.pid);
    const QString since = holder.since.isValid() ? QLocale().toString(holder.since, QLocale::ShortFormat)
                                                 : platform::localized("an unknown time");
    // The host name is text: every placeholder is filled in one pass, never from it.
    QString where;
    if (holder.host.isEmpty())
        where = platform::localized("It was opened by Quillmere on an unknown computer (process %1).").arg(pid);
    else if (holder.machine.isEmpty())
        where = platform::localized("It was opened by Quillmere on a computer named %1 (process %2), which did not "
                                    "say whether it is this one.")
                    .arg(holder.host, pid);
    else if (holder.host == QSysInfo::machineHostName())
        where = platform::localized("It was opened by Quillmere on another computer that is also named %1 (process "
                                    "%2).")
                    .arg(holder.host, pid);
    else
        where = platform::localized("It was opened by Quillmere on the computer %1 (process %2).").arg(holder.host, pid);
    return platform::localized("Your data folder %1 has been in use since %2. %3 If no Quillmere runs on it now "
                               "(the folder was copied or restored while Quillmere ran, or Quillmere ended "
                               "there without closing), open it anyway. If one does, quit: two Quillmere "
                               "windows on one folder overwrite each other's changes.")
        .arg(QDir::toNativeSeparators(dataFolder), since, where);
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
