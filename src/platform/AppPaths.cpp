#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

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
    QDir().mkpath(path);
    return path;
}

QString AppPaths::dataFilePath()
{
    return QDir(homeFolder()).filePath(dataFileName());
}

} // namespace platform
