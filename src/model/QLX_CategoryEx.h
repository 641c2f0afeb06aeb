#pragma once

#include "model/QLX_Category.h"

// One row of the category lists of the tag and type screens: the category shown (shared,
// not copied, so an edit through the row changes the archive) and which list it is in.
struct QLX_CategoryEx {
    QLX_CategoryPtr category;
    bool isAsset = false; // false: a liability category

    QLX_CategoryEx() = default;
    QLX_CategoryEx(QLX_CategoryPtr category, bool isAsset)
        : category(std::move(category)), isAsset(isAsset) {}

    bool operator==(const QLX_CategoryEx &) const = default;
};
