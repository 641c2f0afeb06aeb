#include "http/DownloadFolder.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace http {

namespace {
const QString FilePrefix = QStringLiteral("quillmere-download-");
}

QString DownloadFolder::path()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("quillmere-downloads-%1").arg(::getuid()));
    const QByteArray native = QFile::encodeName(folder);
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
    return Identity{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size)};
}

bool DownloadFolder::isOwnName(const QString &name)
{
    if (!name.startsWith(FilePrefix) || name.size() > FilePrefix.size() + 64 || name.size() == FilePrefix.size())
        return false;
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
        || qint64(status.st_size) != recorded.size) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_shared<QFile>();
    if (!file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace http
