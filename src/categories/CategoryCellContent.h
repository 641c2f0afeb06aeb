#pragma once

#include "model/QLX_Category.h"
#include "model/QLX_Tags.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QLX_Model;

// What a category row shows: name, description, the tokens of its tags (with the tag
// objects that colour them), its currency's flag and its value in the newest record.
struct CategoryCellContent {
    QString name;
    QString desc;
    QStringList tokens;
    QList<QLX_TagsPtr> tags;
    QString flagCurrency;
    QString valueText;

    // The row of `category`. Tag IDs are resolved in the category's order against the
    // archive's tags (first equal ID; unknown IDs skipped). With `withValue`, the flag of a
    // foreign category whose currency is supported and the newest record's value of it on
    // its side (`isAsset`), in whole money with negatives in parentheses.
    static CategoryCellContent make(const QLX_CategoryPtr &category, const QLX_Model *model, bool isAsset,
                                    bool withValue);
    // What a list model answers for one of the category roles; invalid for other roles.
    QVariant roleData(int role) const;
    // The tags of `tagIDs` found in `tags`, in the IDs' order.
    static QList<QLX_TagsPtr> resolveTags(const QStringList &tagIDs, const QList<QLX_TagsPtr> &tags);
};
