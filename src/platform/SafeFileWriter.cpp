#include "platform/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Removes the temporaries in the folder of `path` whose writer has ended, and this process's
// own when `ownToo`. Returns how many went.
int removeTemporariesOfDeadWriters(const QString &path, bool ownToo);

namespace {

std::atomic<bool> unnamedTemporariesAllowed{true};

// Files the application makes hold a person's figures: readable by their owner only.
constexpr mode_t NewFileMode = 0600;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 ownProcessId()
{
    return qint64(::getpid());
}

// The file a write to `path` replaces: a symbolic link is followed, so that the link stays
// and its target gets the new content.
QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

// A name for a temporary beside `target` that says whose it is (see removeStaleTemporaries).
QString temporaryName(const QString &target)
{
    return target + SafeFileWriter::temporaryInfix() + QString::number(ownProcessId()) + u'-'
           + QString::number(QRandomGenerator::global()->generate(), 16);
}

// Held on a named temporary while it is written: a writer whose process id reads as ended
// (another pid namespace sharing the folder, a reused id) still keeps its temporary.
void lockAsWritten(int fd)
{
    ::flock(fd, LOCK_EX | LOCK_NB);
}

// Makes the temporary beside `target`, never over a file that is already there.
bool openTemporary(const QString &target, QFile &file)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = temporaryName(target);
        file.setFileName(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            lockAsWritten(file.handle());
            return true;
        }
        if (!QFileInfo::exists(name))
            return false; // not a clash of names: the folder refuses
    }
    return false;
}

// Makes the rename itself durable: until the folder is synced, a power loss may bring back
// the old name. Not every file system can sync a folder; the write has succeeded all the same.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool isRunning(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

namespace {

QString writeFully(int fd, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemError(errno);
        if (n == 0)
            return QStringLiteral("The file could not be written completely.");
        written += n;
    }
    return QString();
}

// Writes through a file that has no name until it is whole (O_TMPFILE): a process killed at
// any point before the link leaves nothing in the folder, which matters most in the folders
// a user chooses for backups and exports, where nobody would clear a leftover away. Over an
// existing target the whole file is linked under a temporary name and renamed at once, as
// the rename is the only atomic replacement; a kill in that instant leaves our own
// temporary, which the next write to the target removes. No value when the file system has
// no unnamed files: the caller writes through a named temporary then.
std::optional<QString> writeUnnamed(const QString &target, const SafeFileWriter::Producer &produce)
{
    if (!unnamedTemporariesAllowed.load())
        return std::nullopt;
    const QString folder = QFileInfo(target).absolutePath();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return std::nullopt;
        return systemError(errno);
    }
    const auto fail = [fd](QString reason) {
        ::close(fd);
        return reason;
    };
    struct stat existing;
    const bool exists = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    if (exists && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
    // Named for an instant over an existing target: locked as a named temporary is.
    lockAsWritten(fd);
    QString writeError;
    const QString refusal = produce([fd, &writeError](QByteArrayView piece) {
        if (writeError.isEmpty())
            writeError = writeFully(fd, piece);
        return writeError.isEmpty();
    });
    if (!writeError.isEmpty())
        return fail(writeError);
    if (!refusal.isEmpty())
        return fail(refusal);
    // On the disk before the link: otherwise a power loss can leave the name on an empty file.
    if (::fsync(fd) != 0)
        return fail(systemError(errno));

    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (!exists) {
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(target).constData(), AT_SYMLINK_FOLLOW)
            == 0) {
            ::close(fd);
            syncFolder(folder);
            return QString();
        }
        if (errno != EEXIST) {
            const int error = errno;
            ::close(fd);
            // Without /proc the file cannot be linked in: the named way still can.
            if (error == ENOENT || error == EXDEV || error == EPERM)
                return std::nullopt;
            return systemError(error);
        }
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = QFile::encodeName(temporaryName(target));
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            const int error = errno;
            ::close(fd);
            if (error == ENOENT || error == EXDEV || error == EPERM)
                return std::nullopt;
            return systemError(error);
        }
        ::close(fd);
        if (std::rename(name.constData(), QFile::encodeName(target).constData()) != 0) {
            const int error = errno;
            ::unlink(name.constData());
            return systemError(error);
        }
        syncFolder(folder);
        return QString();
    }
    return fail(QStringLiteral("No temporary name was free beside the file."));
}

} // namespace

QString SafeFileWriter::write(const QString &path, const QByteArray &bytes)
{
    return write(path, [&bytes](const PieceWriter &put) {
        put(QByteArrayView(bytes));
        return QString();
    });
}

QString SafeFileWriter::write(const QString &path, const Producer &produce)
{
    const QString target = resolvedTarget(path);
    if (QFileInfo(target).isDir())
        return systemError(EISDIR);
    // What earlier writes into this folder left when they were killed goes first, whatever
    // their target: a dated backup name is never written again, so nothing else would
    // remove them (never a temporary of this process: another thread of it may be writing).
    removeTemporariesOfDeadWriters(target, false);
    if (std::optional<QString> result = writeUnnamed(target, produce))
        return *result;

    QFile file;
    if (!openTemporary(target, file))
        return file.errorString();
    const auto discard = [&file](QString reason) {
        file.close();
        file.remove();
        return reason.isEmpty() ? QStringLiteral("The file could not be written completely.") : reason;
    };

    struct stat existing;
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(file.handle(), existing.st_mode & 07777);
    else
        ::fchmod(file.handle(), NewFileMode);
    // Unbuffered, so that a device that refuses part way (a full disk) is seen here, byte
    // count by byte count.
    QString writeError;
    const QString refusal = produce([&file, &writeError](QByteArrayView piece) {
        qint64 written = 0;
        while (writeError.isEmpty() && written < piece.size()) {
            const qint64 n = file.write(piece.data() + written, piece.size() - written);
            if (n <= 0) {
                writeError = file.errorString();
                if (writeError.isEmpty())
                    writeError = QStringLiteral("The file could not be written completely.");
            }
            written += qMax<qint64>(n, 0);
        }
        return writeError.isEmpty();
    });
    if (!writeError.isEmpty())
        return discard(writeError);
    if (!refusal.isEmpty())
        return discard(refusal);
    // On the disk before the rename: otherwise a power loss can leave the new name on an
    // empty file.
    if (::fsync(file.handle()) != 0)
        return discard(systemError(errno));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return discard(file.errorString());

    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return discard(systemError(errno));
    syncFolder(QFileInfo(target).absolutePath());
    return QString();
}

namespace {

// Whether a writer still holds the temporary at `path` open under its lock. A file system
// without locks answers no: the process id alone decides then.
bool isHeldByAWriter(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

int removeTemporariesOfDeadWriters(const QString &path, bool ownToo)
{
    const QFileInfo info(resolvedTarget(path));
    QDir folder = info.absoluteDir();
    // "<any target>.quill-tmp-<pid>-<random>": a name that does not read so is not one of ours.
    static const QRegularExpression ours(QStringLiteral("^.+%1(\\d+)-([0-9a-f]+)$")
                                             .arg(QRegularExpression::escape(SafeFileWriter::temporaryInfix())));
    int removed = 0;
    const QStringList names =
        folder.entryList({u'*' + SafeFileWriter::temporaryInfix() + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = ours.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(1).toLongLong(&ok);
        if (!ok)
            continue;
        // This process has not written yet when it clears up; another one still running may
        // be in the middle of its write.
        if (pid == ownProcessId() ? !ownToo : isRunning(pid))
            continue;
        if (isHeldByAWriter(folder.filePath(name)))
            continue;
        if (folder.remove(name))
            ++removed;
    }
    return removed;
}

int SafeFileWriter::removeStaleTemporaries(const QString &path)
{
    return removeTemporariesOfDeadWriters(path, true);
}

void SafeFileWriter::setUnnamedTemporariesAllowed(bool allowed)
{
    unnamedTemporariesAllowed.store(allowed);
}

} // namespace platform
