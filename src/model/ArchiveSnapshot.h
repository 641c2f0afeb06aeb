#pragma once

#include "model/QLX_Model.h"

// A copy of the whole archive that a save serialises on its background writer while the
// main thread goes on editing the live one. Every object of the tree is copied (texts and
// carried JSON values are shared, as Qt shares them, which is safe across threads), so that
// nothing the writer reads can change under it. The records' category logs, most of the
// archive, are copied into one block rather than one allocation each, which keeps the copy
// within a few milliseconds for the largest archives.
class ArchiveSnapshot {
public:
    static QLX_ModelPtr take(const QLX_Model &model);
};
