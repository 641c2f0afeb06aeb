/*
 * Turns an archive into JSON for a backup file, and works out from a stored preference which
 * folder to offer.
 */
#include "reports/ModelExport.h"

#include "model/mapping/JSONAdapter.h"
#include "platform/Preferences.h"
#include "platform/SafeFileWriter.h"
#include "widgets/FileChooser.h"

#include <QFileInfo>

#include <QJsonDocument>

QString ModelExport::flushToDisk(const QString &path) const
{
    if (!archive)
        return QStringLiteral("There is no data to write.");
    // Changes the shared archive itself, so the new version stays in it even when the write fails.
    archive->setVersion(QLX_Model::applicationVersion());
    const QByteArray bytes = QJsonDocument(JSONAdapter::JSONDictionaryFromModel(*archive)).toJson(QJsonDocument::Compact);
    return platform::SafeFileWriter::write(path, bytes);
}

std::optional<QUrl> ModelExport::getSuggestedPath(const platform::Preferences &preferences)
{
    const std::optional<QString> stored = preferences.stringValue(QStringLiteral("exportPath"));
    if (!stored)
        return std::nullopt;
    const QUrl url(*stored);
    // A bare path such as /home/a.json has no file scheme, so it counts as nothing stored.
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return url;
}

QString ModelExport::suggestedFolder(const platform::Preferences &preferences)
{
    if (const std::optional<QUrl> last = getSuggestedPath(preferences)) {
        // Only the folder has to exist; the last backup file may have been moved or deleted.
        const QFileInfo folder(QFileInfo(last->toLocalFile()).absolutePath());
        if (folder.isDir())
            return folder.absoluteFilePath();
    }
    return FileChooser::documentsFolder();
}
