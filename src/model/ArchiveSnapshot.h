#pragma once

#include "model/QLX_Model.h"

// The archive as a save, a backup or an export serialises it on a background thread while
// the main thread goes on editing the live one.
//
// The category logs, nearly all of an archive, are not copied: the snapshot holds the very
// log objects of the live records, in the same implicitly shared lists. That is safe because
// a record holds its logs as pointers to const logs: whoever edits a value puts a new log in
// its place (copy on write), and a list that changes detaches from the one the snapshot
// holds. What the main thread does change in place (the root, the records' own
// fields, categories, tags and types, a few hundred small objects) is copied. A snapshot's
// cost on the main thread therefore follows the number of records and categories, not the
// number of values, and it takes next to no new memory.
class ArchiveSnapshot {
public:
    // The snapshot is const, and so are the logs it shares (QLX_CategoryLogPtr).
    static std::shared_ptr<const QLX_Model> take(const QLX_Model &model);
};
