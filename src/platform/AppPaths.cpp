#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace platform {

void AppPaths::configureApplication()
{
    // No organisation name: the data folder is then ~/.local/share/Quillmere itself.
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.12"));
}

QString AppPaths::homeFolder()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.local/share/Quillmere");
    // Private to its user: the folder holds a person's figures and the copies kept of them.
    // A folder that exists keeps the permissions it has.
    if (!QFileInfo(path).isDir()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(QFile::encodeName(path).constData(), 0700);
    }
    return path;
}

QString AppPaths::dataFilePath()
{
    return QDir(homeFolder()).filePath(dataFileName());
}

} // namespace platform
