#pragma once

#include "model/ImportModel.h"
#include "model/QLX_Model.h"

#include <QByteArray>
#include <QString>

// Reads a backup for a restore, whole or not at all, on a worker thread: it touches nothing
// of the store. The archive comes back ready to install (tag lists present, records newest
// first, the application's version), so that the main thread only swaps it in and the
// store's writer writes it a piece at a time. The backup's text is read just ahead of the
// parser and given back behind it, the logs the old archive holds alike are shared with it
// (LogSharing), and the archive's own text is never held whole: beside the old archive, a
// restore holds a little of the text and what the backup changes. (A parsed file holds no
// number the writer refuses; were a write to fail all the same, the store puts the old
// archive back, as for a full disk.)
//
// A file that is not a backup is refused with a message in the user's words that names its
// fault (too large, or as DataFileFault says) and says that nothing was changed.
class BackupReader {
public:
    // The largest backup read, the same bound as the CSV import's: far beyond any real one,
    // and a backup of other data than the archive's is held beside it whole.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    struct Result {
        QLX_ModelPtr model;     // null on failure
        QString error;          // "" on success
        int droppedElements = 0; // elements and values left out or repaired, as the reader counts them
        QString path;           // the file read ("" when read from bytes)
    };

    // Refuses a path that is no readable file or is larger than MaxFileSize, before any of it
    // is read; "" when it may be read. Cheap enough for the main thread.
    static QString checkFile(const QString &path);
    // Reads, checks and prepares the backup at `path`. The logs it holds as `held` (a
    // snapshot of the archive held now, or null) holds are taken from `held` (LogSharing).
    static Result read(const QString &path, std::shared_ptr<const QLX_Model> held = nullptr);
    // The same over a backup's bytes.
    static Result readBytes(const QByteArray &bytes);

private:
    // A parsed backup made ready to install, or refused.
    static Result prepared(ImportModel::Result read);
};
