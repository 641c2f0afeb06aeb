#pragma once

#include "model/QLX_Model.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace platform {
class Preferences;
}

// Writes an archive as compact JSON to a path, and suggests where: the file the last
// backup went to ("exportPath").
class ModelExport {
public:
    QLX_ModelPtr archive;

    // Stamps the application's version into the archive and writes it through the safe
    // writer. Answers "" or why the file was not written.
    QString flushToDisk(const QString &path) const;
    // The last backup's file, or nothing when none is stored or the stored text is no file URL.
    static std::optional<QUrl> getSuggestedPath(const platform::Preferences &preferences);
    // Where a backup is proposed and a restore is looked for: the last backup's folder while
    // it exists, else the user's documents folder.
    static QString suggestedFolder(const platform::Preferences &preferences);
};
