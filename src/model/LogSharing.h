#pragma once

#include "model/QLX_Model.h"

#include <QHash>
#include <memory>

// Gives a backup being read the category logs it has in common with the archive held now.
// A restore holds the archive it replaces until the restored one is in the file (a failed
// write puts it back), and the logs are nearly all of an archive: a backup of the person's
// own data holds most of them again, value for value. A log read that holds the same, to
// the bit, as the held archive's log of the same category in the record of the same year
// and month is dropped for that log, which is safe to share as logs are never changed in
// place (QLX_CategoryLog); so the two archives together take little more memory than one.
//
// Made on the main thread from a snapshot of the archive (ArchiveSnapshot), then used on
// the reader's thread alone.
class LogSharing {
public:
    explicit LogSharing(std::shared_ptr<const QLX_Model> held);

    // Puts in `record`'s log lists, in place of each log, the held log of the same category
    // in the held record of the same year and month when it holds the same; a list whose
    // every log is the held list's, in the same order, becomes that list itself.
    void share(QLX_NWLog &record);

private:
    static void shareList(QList<QLX_CategoryLogPtr> &logs, const QList<QLX_CategoryLogPtr> &held);

    std::shared_ptr<const QLX_Model> m_held;
    // The held records by the bits of their year and month, made at the first record read.
    QHash<QPair<quint64, quint64>, const QLX_NWLog *> m_records;
    bool m_indexed = false;
};
