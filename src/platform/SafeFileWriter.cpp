#include "platform/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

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

// Makes the temporary beside `target`, never over a file that is already there.
bool openTemporary(const QString &target, QFile &file)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = target + SafeFileWriter::temporaryInfix() + QString::number(ownProcessId()) + u'-'
                             + QString::number(QRandomGenerator::global()->generate(), 16);
        file.setFileName(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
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

QString SafeFileWriter::write(const QString &path, const QByteArray &bytes)
{
    const QString target = resolvedTarget(path);
    QFile file;
    if (!openTemporary(target, file))
        return file.errorString();
    const auto discard = [&file](QString reason) {
        file.close();
        file.remove();
        return reason.isEmpty() ? QStringLiteral("The file could not be written completely.") : reason;
    };

    if (QFileInfo::exists(target))
        file.setPermissions(QFile::permissions(target));
    // Unbuffered, so that a device that refuses part way (a full disk) is seen here, byte
    // count by byte count.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return discard(file.errorString());
        written += n;
    }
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

int SafeFileWriter::removeStaleTemporaries(const QString &path)
{
    const QFileInfo info(resolvedTarget(path));
    QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + temporaryInfix();
    int removed = 0;
    const QStringList names = folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // "<pid>-<random>": a name that does not read so is not one of ours.
        const QStringList parts = name.mid(prefix.size()).split(u'-');
        bool ok = false;
        const qint64 pid = parts.size() == 2 ? parts.first().toLongLong(&ok) : 0;
        if (!ok || parts.last().isEmpty())
            continue;
        // This process has not written yet when it clears up; another one still running may
        // be in the middle of its write.
        if (pid != ownProcessId() && isRunning(pid))
            continue;
        if (folder.remove(name))
            ++removed;
    }
    return removed;
}

} // namespace platform
