#pragma once

#include <Qt>

// The item roles of the category rows (CategoryListModel, CategoryExListModel), which
// NWCategoryCellView draws.
namespace CategoryRoles {
enum Role {
    Name = Qt::DisplayRole,
    Desc = Qt::UserRole + 1,
    Tokens,       // QStringList
    Tags,         // QList<QLX_TagsPtr>
    FlagCurrency, // currency code, "" for none
    ValueText,
};
} // namespace CategoryRoles
