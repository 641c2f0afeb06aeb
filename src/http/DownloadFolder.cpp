/*
 * Creates and reopens the files that hold partly downloaded bodies, in a private folder for each
 * user. createFile() makes a file, identity() describes it by device, inode, size and tail digest,
 * and openKept() reopens it only when all four still match. Since the digest covers the tail, an
 * identity recorded before further writes no longer matches.
 */
#include "http/DownloadFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace http {

namespace {
const QString FilePrefix = QStringLiteral("quillmere-download-");

// The digest of the last bytes of the open file `fd` of `size` bytes; null when they cannot
// be read.
QByteArray tailDigest(int fd, qint64 size)
{
    // For 100000 bytes the length is 65536 and reading starts at offset 34464; a shorter file is
    // digested whole.
    const qint64 length = qMin(size, DownloadFolder::TailLength);
    QByteArray bytes(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        // pread() leaves the descriptor's position alone, so openKept() can hand the same
        // descriptor on with its position still at the start.
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(length - done), off_t(size - length + done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero here means the file became shorter than the given size, which counts as unreadable.
        if (n <= 0)
            return {};
        done += n;
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
} // namespace

QString DownloadFolder::path()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("quillmere-downloads-%1").arg(::getuid()));
    const QByteArray native = QFile::encodeName(folder);
    // An existing entry is accepted at this point because the lstat() below decides whether it is
    // fit for use.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()
        || (status.st_mode & 077) != 0)
        return {};
    return folder;
}

std::shared_ptr<QFile> DownloadFolder::createFile(bool *resumable)
{
    const QString folder = path();
    const QDir dir = folder.isEmpty() ? QDir::temp() : QDir(folder);
    auto file = std::make_shared<QTemporaryFile>(dir.filePath(FilePrefix + QStringLiteral("XXXXXX")));
    // QTemporaryFile would otherwise delete the file with the object, leaving nothing to resume.
    file->setAutoRemove(false);
    file->open();
    if (resumable)
        *resumable = !folder.isEmpty() && file->isOpen();
    return file;
}

std::optional<DownloadFolder::Identity> DownloadFolder::identity(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // O_NONBLOCK keeps the open from hanging if a pipe has taken the name since lstat().
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    std::optional<Identity> identity;
    // The name may have changed hands between the two calls; the same inode and device show that
    // the opened file is the one examined.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == status.st_ino && opened.st_dev == status.st_dev) {
        const QByteArray tail = tailDigest(fd, qint64(opened.st_size));
        if (!tail.isNull())
            identity = Identity{quint64(opened.st_dev), quint64(opened.st_ino), qint64(opened.st_size), tail};
    }
    ::close(fd);
    return identity;
}

bool DownloadFolder::isOwnName(const QString &name)
{
    if (!name.startsWith(FilePrefix) || name.size() > FilePrefix.size() + 64 || name.size() == FilePrefix.size())
        return false;
    // With only ASCII letters and digits after the prefix, the name can hold no separator or dot
    // and cannot lead out of the folder.
    for (const QChar c : QStringView(name).mid(FilePrefix.size()))
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    return true;
}

std::shared_ptr<QFile> DownloadFolder::openKept(const QString &name, const Identity &recorded)
{
    const QString folder = path();
    if (folder.isEmpty() || !isOwnName(name))
        return nullptr;
    // Opened without following a link and checked on the open descriptor, so that what is
    // checked is what is written.
    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::getuid()
        || quint64(status.st_dev) != recorded.device || quint64(status.st_ino) != recorded.inode
        || qint64(status.st_size) != recorded.size || tailDigest(fd, qint64(status.st_size)) != recorded.tail) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_shared<QFile>();
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (!file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace http
