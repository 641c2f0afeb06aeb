/*
 * Names the application to Qt, derives the home folder from that name, and creates folders and
 * files with owner-only permissions. configureApplication() comes before the first homeFolder()
 * call, since AppDataLocation is built from the application name and XDG_DATA_HOME.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void AppPaths::configureApplication()
{
    // No organisation name: the data folder is then ~/.local/share/Quillmere itself.
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.12"));
    ignoreRelativeXdgFolders();
}

void AppPaths::ignoreRelativeXdgFolders()
{
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QByteArray value = qgetenv(name);
        // An empty variable is left alone, because it counts as unset anyway.
        if (!value.isEmpty() && !value.startsWith('/')) {
            qWarning("Ignoring %s: \"%s\" is not an absolute path", name, value.constData());
            qunsetenv(name);
        }
    }
}

QString AppPaths::homeFolder()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.local/share/Quillmere");
    // Private to its user: the folder holds a person's figures and the copies kept of them.
    makePrivateFolder(path);
    return path;
}

void AppPaths::makePrivateFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return;
    // Missing parents get the ordinary permissions; only the last folder is made with 0700.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
}

void AppPaths::makePrivateFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    makePrivateFolder(QFileInfo(path).absolutePath());
    // The mode is given at creation, so the file is at no moment open to others. With O_EXCL, a
    // file that appeared after the check above is left as it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

QString AppPaths::dataFilePath()
{
    return QDir(homeFolder()).filePath(dataFileName());
}

} // namespace platform
