#pragma once

#include "model/QLX_Model.h"

#include <memory>

// A private copy of an archive that another thread may read while the main thread goes on
// changing the original. Every model object of the tree is copied; only immutable or
// implicitly shared values (texts, JSON values) are shared, which Qt allows across threads.
class ArchiveSnapshot {
public:
    static std::shared_ptr<const QLX_Model> of(const QLX_Model &archive);
};
