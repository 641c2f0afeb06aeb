#pragma once

#include "model/QLX_Model.h"

#include <QList>
#include <memory>

// The archive as a save, a backup or an export serialises it on a background thread while
// the main thread goes on editing the live one.
//
// The category logs, nearly all of an archive, are not copied: the snapshot holds the very
// log objects of the live records, in the same implicitly shared lists. That is safe because
// a record holds its logs as pointers to const logs: whoever edits a value puts a new log in
// its place (copy on write), and a list that changes detaches from the one the snapshot
// holds. What the main thread does change in place (the root, the records' own fields,
// categories, tags and types) is copied. The records are most of that: a snapshot taken
// after another (next()) keeps the earlier one's copy of each record that still holds the
// same (QLX_NWLog::holdsTheSameAs), so that a save after an edit copies the records that
// changed, and only compares the others. Copies are never changed, so two snapshots being
// written may share them.
class ArchiveSnapshot {
public:
    // A snapshot that copies every record. The snapshot is const, and so are the logs it
    // shares (QLX_CategoryLogPtr).
    static std::shared_ptr<const QLX_Model> take(const QLX_Model &model);
    // A snapshot that shares the copies of the records that hold what they held at the last
    // next() (main thread, as the archive).
    std::shared_ptr<const QLX_Model> next(const QLX_Model &model);
    // Copies `model`'s records for the next next() to share, on any thread while the model is
    // still the caller's alone (a file just read), so that even the first save copies only
    // what changed.
    void prime(const QLX_Model &model) { m_copies = recordCopies(model.nwLogArray()); }

private:
    QList<QLX_NWLogPtr> recordCopies(const QList<QLX_NWLogPtr> &records);

    // The archive's records at the last next(), and the copies that snapshot holds.
    QList<const QLX_NWLog *> m_recordsTaken;
    QList<QLX_NWLogPtr> m_copies;
};
