/*
 * Collects what a category row displays into plain members and hands them out by role. The name,
 * description and tags are filled first; the flag and the value follow only when they are asked
 * for and there is a model, and only that part consults the shared store and the newest record.
 * The texts are copies, so a changed category needs a new make().
 */
#include "categories/CategoryCellContent.h"
#include "categories/CategoryRoles.h"

#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/QLX_Model.h"

QList<QLX_TagsPtr> CategoryCellContent::resolveTags(const QStringList &tagIDs, const QList<QLX_TagsPtr> &tags)
{
    QList<QLX_TagsPtr> found;
    for (const QString &id : tagIDs) {
        for (const QLX_TagsPtr &tag : tags) {
            // A tag without an ID matches nothing. An ID listed twice yields its tag twice.
            if (tag->ID() == id) {
                found.append(tag);
                break;
            }
        }
    }
    return found;
}

CategoryCellContent CategoryCellContent::make(const QLX_CategoryPtr &category, const QLX_Model *model, bool isAsset,
                                              bool withValue)
{
    CategoryCellContent content;
    // No category gives an empty row.
    if (!category)
        return content;
    content.name = category->categoryName().value_or(QString());
    content.desc = category->desc().value_or(QString());
    if (model)
        content.tags = resolveTags(category->tags(), model->tags());
    // A tag without a name still adds an empty token, so that tokens and tags stay the same length
    // and share their indexes.
    for (const QLX_TagsPtr &tag : std::as_const(content.tags))
        content.tokens.append(tag->name().value_or(QString()));
    if (!withValue || !model)
        return content;

    const QString currency = category->currency().value_or(QString());
    if (category->isForeignCurrency() && NWData::shared().supportedCurrencies().contains(currency))
        content.flagCurrency = currency;
    if (const QLX_NWLogPtr current = model->currentLog()) {
        const auto &logs = isAsset ? current->assetLogs() : current->liabilityLogs();
        for (const QLX_CategoryLogPtr &log : logs) {
            // The first entry for the category wins. Without an entry the text stays empty,
            // whereas an entry without a value is formatted as 0.0; a view can tell the two apart.
            if (log->categoryID() == category->ID()) {
                content.valueText = NWCurrencyFormatter(2, NWCurrencyFormatter::ApplicationNegativeFormat)
                                        .stringFromNumber(log->value().value_or(0.0));
                break;
            }
        }
    }
    return content;
}

QVariant CategoryCellContent::roleData(int role) const
{
    switch (role) {
    case CategoryRoles::Name:
        return name;
    case CategoryRoles::Desc:
        return desc;
    case CategoryRoles::Tokens:
        return tokens;
    case CategoryRoles::Tags:
        return QVariant::fromValue(tags);
    case CategoryRoles::FlagCurrency:
        return flagCurrency;
    case CategoryRoles::ValueText:
        return valueText;
    default:
        return QVariant();
    }
}
