// The store's operations on monthly records, categories, tags and types, and its look-ups.
#include "model/NWData.h"

#include "model/ModelValues.h"
#include "model/QLX_CategoryLog.h"

#include <algorithm>

namespace {

// Removes exactly `object` from `list`. Model objects compare equal by value, and two
// records or categories can hold the same values; only the one the user chose may go.
template <class T>
bool removeIdentical(QList<std::shared_ptr<T>> &list, const std::shared_ptr<T> &object)
{
    // Equality of shared pointers compares addresses, so this finds the very object passed in,
    // even when one with the same values stands earlier in the list.
    const qsizetype index = list.indexOf(object);
    if (index < 0)
        return false;
    list.removeAt(index);
    return true;
}

// Serves the look-ups by ID and by name alike: `field` points to the getter to compare. The first
// match in list order wins, so a later element with the same text is not reached. The comparison
// is exact and case-sensitive: "Cash" does not find "cash".
template <class T, class Field>
std::shared_ptr<T> findFirst(const QList<std::shared_ptr<T>> &list, Field field, const QString &wanted)
{
    for (const auto &element : list) {
        // A const reference suits a getter that returns by reference as well as one that returns
        // by value, since it prolongs the life of a temporary.
        const std::optional<QString> &value = ((*element).*field)();
        if (value && *value == wanted)
            return element;
    }
    return nullptr;
}

// The name is not checked against existing ones. The new ID is what logs refer to, so renaming a
// category later does not detach its logs.
QLX_CategoryPtr makeCategory(const QString &name, const QString &desc)
{
    auto category = std::make_shared<QLX_Category>();
    category->setCategoryName(name);
    category->setDesc(desc);
    category->setID(NWData::GetUUID());
    return category;
}

// The log gets its own year and month from the record, because chart points are later made from a
// log alone, without the record it came from.
QLX_CategoryLogPtr makeZeroLog(const QString &categoryID, const QLX_NWLog &record)
{
    auto log = std::make_shared<QLX_CategoryLog>();
    log->setValue(0.0);
    log->setCategoryID(categoryID);
    log->setYear(double(ModelValues::int32Value(record.year())));
    log->setMonth(double(ModelValues::int32Value(record.month())));
    return log;
}

// Takes every log of the category out of one record's list. Returns the sum of their
// values, which the record's totals must lose.
double removeLogsOf(QList<QLX_CategoryLogPtr> &logs, const QString &categoryID)
{
    double removed = 0.0;
    logs.removeIf([&](const QLX_CategoryLogPtr &log) {
        // A log without a category ID belongs to no category and stays where it is.
        if (!log->categoryID() || *log->categoryID() != categoryID)
            return false;
        // A log without a value is removed too but adds nothing to the sum: logs of 40, none and
        // 10 return 50.
        removed += log->value().value_or(0.0);
        return true;
    });
    return removed;
}

// Assets and liabilities are kept alike: a category list in the archive and one log per
// category in each record. Only the sign with which a side counts toward net worth differs.
enum class Side { Assets, Liabilities };

QList<QLX_CategoryPtr> &categoriesOf(QLX_Model &model, Side side)
{
    return side == Side::Assets ? model.assetscat() : model.liabilitycat();
}

QList<QLX_CategoryLogPtr> &logsOf(QLX_NWLog &record, Side side)
{
    return side == Side::Assets ? record.assetLogs() : record.liabilityLogs();
}

// Keeps the rule that every record has a log for a new category. As those logs are worth 0, the
// records' totals need no update. Without an archive the category is still returned, but nothing
// holds it except the caller.
QLX_CategoryPtr addCategory(QLX_Model *model, Side side, const QString &name, const QString &desc)
{
    QLX_CategoryPtr category = makeCategory(name, desc);
    if (!model)
        return category;
    categoriesOf(*model, side).append(category);
    for (const QLX_NWLogPtr &record : model->nwLogArray())
        logsOf(*record, side).append(makeZeroLog(*category->ID(), *record));
    return category;
}

// Logs go first, with the totals corrected record by record, and the category itself goes last.
// Null arguments change nothing.
void removeCategory(QLX_Model *model, Side side, const QLX_CategoryPtr &category)
{
    if (!model || !category)
        return;
    // Logs find their category by ID, so for a category without one there are no logs to take out
    // and only the list entry goes.
    if (category->ID()) {
        for (const QLX_NWLogPtr &record : model->nwLogArray()) {
            QList<QLX_CategoryLogPtr> &logs = logsOf(*record, side);
            // The count tells whether a log was removed; the sum cannot, because a removed log may
            // be worth 0.
            const qsizetype before = logs.size();
            const double value = removeLogsOf(logs, *category->ID());
            if (logs.size() == before)
                continue; // a month without a log of it keeps its totals untouched
            // With assets 500, liabilities 200 and net worth 300, dropping an asset category worth
            // 50 gives 450, 200 and 250. Dropping a liability category worth 50 gives 500, 150 and
            // 350: less debt raises net worth.
            if (side == Side::Assets) {
                record->setAssets(record->assets().value_or(0.0) - value);
                record->setNw(record->nw().value_or(0.0) - value);
            } else {
                record->setLiabilities(record->liabilities().value_or(0.0) - value);
                record->setNw(record->nw().value_or(0.0) + value);
            }
        }
    }
    removeIdentical(categoriesOf(*model, side), category);
}

// The ID of the first element whose `field` is `wanted`; none without a match.
template <class T, class Field>
std::optional<QString> idOfFirst(const QList<std::shared_ptr<T>> &list, Field field, const QString &wanted)
{
    const auto element = findFirst(list, field, wanted);
    // A matching element that has no ID gives the same answer as no match.
    return element ? element->ID() : std::nullopt;
}

} // namespace

// ---- Monthly records ---------------------------------------------------------------------

QLX_NWLogPtr NWData::insertNewNWLog()
{
    // The record is appended whatever its month, and year and month are left for the caller to
    // set. NWQueries takes the first record as the newest, so the list needs sorting once the
    // month is known.
    auto record = std::make_shared<QLX_NWLog>();
    if (m_appData)
        m_appData->nwLogArray().append(record);
    return record;
}

// The result speaks only of the archive's list: false means the record was not in it, or that
// there was nothing to search.
bool NWData::deleteNWLog(const QLX_NWLogPtr &record)
{
    if (!m_appData || !record)
        return false;
    const bool removed = removeIdentical(m_appData->nwLogArray(), record);
    // The chart list shares the same record objects, so the record must leave it as well or charts
    // would go on showing the month.
    removeIdentical(m_chartNwLogArray, record);
    return removed;
}

bool NWData::haveNWLogWithYear(int year, int month) const
{
    return nwLogWithYear(year, month) != nullptr;
}

// Months count from 1, as in recordMonthRange. If two records share a month, the one earlier in
// the list is returned.
QLX_NWLogPtr NWData::nwLogWithYear(int year, int month) const
{
    if (!m_appData)
        return nullptr;
    for (const QLX_NWLogPtr &record : m_appData->nwLogArray())
        if (record && ModelValues::int32Value(record->year()) == year && ModelValues::int32Value(record->month()) == month)
            return record;
    return nullptr;
}

// Gives the first day of the oldest and of the newest month. Every record is looked at, so the
// list need not be sorted. Both dates are invalid when no record has a usable month, which callers
// must test for.
std::pair<QDate, QDate> NWData::recordMonthRange() const
{
    QDate oldest, newest;
    if (!m_appData)
        return {oldest, newest};
    for (const QLX_NWLogPtr &record : m_appData->nwLogArray()) {
        if (!record || !record->year() || !record->month())
            continue;
        const QDate month(int(*record->year()), int(*record->month()), 1);
        // A month such as 13 makes no date and is skipped, so it cannot stretch the range.
        if (!month.isValid())
            continue;
        // The validity test lets the first usable month set both ends. Records of 2024-02, 2023-11
        // and 2024-05 end as 2023-11-01 and 2024-05-01.
        if (!oldest.isValid() || month < oldest)
            oldest = month;
        if (!newest.isValid() || month > newest)
            newest = month;
    }
    return {oldest, newest};
}

// ---- Categories ----------------------------------------------------------------------------

QLX_CategoryPtr NWData::insertNewAssetCategory(const QString &name, const QString &desc)
{
    return addCategory(m_appData.get(), Side::Assets, name, desc);
}

QLX_CategoryPtr NWData::insertNewLiabilityCategory(const QString &name, const QString &desc)
{
    return addCategory(m_appData.get(), Side::Liabilities, name, desc);
}

// Also rewrites the assets and net worth of each record that had a log of this category.
void NWData::deleteAssetCategory(const QLX_CategoryPtr &category)
{
    removeCategory(m_appData.get(), Side::Assets, category);
}

void NWData::deleteLiabilityCategory(const QLX_CategoryPtr &category)
{
    removeCategory(m_appData.get(), Side::Liabilities, category);
}

// ---- Tags and types --------------------------------------------------------------------------

QLX_TagsPtr NWData::insertNewTag(const QString &name, const QString &desc, const QString &colorName)
{
    auto tag = std::make_shared<QLX_Tags>();
    // The ID is what categories store in their tag lists, so the name and colour can change
    // without touching them.
    tag->setID(GetUUID());
    tag->setName(name);
    tag->setDesc(desc);
    tag->setHexColorString(colorName);
    if (m_appData)
        m_appData->tags().append(tag);
    return tag;
}

// Categories refer to tags by ID only, so the ID is stripped from both sides before the tag goes;
// otherwise they would keep an ID that getTag no longer resolves.
void NWData::deleteTagRecord(const QLX_TagsPtr &tag)
{
    if (!m_appData || !tag)
        return;
    if (tag->ID()) {
        for (auto *categories : {&m_appData->assetscat(), &m_appData->liabilitycat()}) {
            // Clears repeated entries of the ID as well, not just the first.
            for (const QLX_CategoryPtr &category : *categories)
                category->tags().removeAll(*tag->ID());
        }
    }
    // Comes last because `tag` may refer to an element of this very list, and the loop above still
    // reads its ID.
    removeIdentical(m_appData->tags(), tag);
}

QLX_TypePtr NWData::insertNewType(const QString &name, const QString &desc)
{
    auto type = std::make_shared<QLX_Type>();
    type->setID(GetUUID());
    type->setName(name);
    type->setDesc(desc);
    // An archive read from an old file may have no type list yet; appending makes one, so
    // the new type is not lost.
    if (m_appData)
        m_appData->types().append(type);
    return type;
}

// A category has at most one type, so its reference is cleared where a tag would be taken out of a
// list. The categories themselves stay, now without a type.
void NWData::deleteTypeRecord(const QLX_TypePtr &type)
{
    if (!m_appData || !type)
        return;
    if (type->ID()) {
        for (auto *categories : {&m_appData->assetscat(), &m_appData->liabilitycat()}) {
            for (const QLX_CategoryPtr &category : *categories) {
                // Both are optionals, and the type's is known to hold a value here, so a category
                // without a type does not match.
                if (category->TypeID() == type->ID())
                    category->setTypeID(std::nullopt);
            }
        }
    }
    removeIdentical(m_appData->types(), type);
}

// ---- Look-ups ------------------------------------------------------------------------------------

QLX_CategoryPtr NWData::getAsset(const QString &categoryID) const
{
    return m_appData ? findFirst(m_appData->assetscat(), &QLX_Category::ID, categoryID) : nullptr;
}

// Searches the liability side only: an asset category's ID finds nothing here, just as getAsset
// does not see liabilities.
QLX_CategoryPtr NWData::getLiability(const QString &categoryID) const
{
    return m_appData ? findFirst(m_appData->liabilitycat(), &QLX_Category::ID, categoryID) : nullptr;
}

std::optional<QString> NWData::getAssetCategoryIdFromCategoryName(const QString &name) const
{
    return m_appData ? idOfFirst(m_appData->assetscat(), &QLX_Category::categoryName, name) : std::nullopt;
}

std::optional<QString> NWData::getAssetCategoryNameFromCategoryId(const QString &categoryID) const
{
    const auto category = getAsset(categoryID);
    // No value can mean either an unknown ID or a category without a name; call getAsset to tell
    // them apart.
    return category ? category->categoryName() : std::nullopt;
}

std::optional<QString> NWData::getLiabilityCategoryIdFromCategoryName(const QString &name) const
{
    return m_appData ? idOfFirst(m_appData->liabilitycat(), &QLX_Category::categoryName, name) : std::nullopt;
}

std::optional<QString> NWData::getLiabilityCategoryNameFromCategoryId(const QString &categoryID) const
{
    const auto category = getLiability(categoryID);
    return category ? category->categoryName() : std::nullopt;
}

QLX_TagsPtr NWData::getTag(const QString &tagID) const
{
    return m_appData ? findFirst(m_appData->tags(), &QLX_Tags::ID, tagID) : nullptr;
}

QLX_TypePtr NWData::getType(const QString &typeID) const
{
    return m_appData ? findFirst(m_appData->types(), &QLX_Type::ID, typeID) : nullptr;
}

// Names need not be unique, so this gives the ID of the first type so named.
std::optional<QString> NWData::getTypeIdFromName(const QString &name) const
{
    return m_appData ? idOfFirst(m_appData->types(), &QLX_Type::name, name) : std::nullopt;
}

// The insert methods accept duplicate names, so a caller that wants unique ones has to ask here
// first. The same name on the liability side does not count.
bool NWData::haveAssetCategoryWithName(const QString &name) const
{
    return m_appData && findFirst(m_appData->assetscat(), &QLX_Category::categoryName, name);
}

bool NWData::haveLiabilityCategoryWithName(const QString &name) const
{
    return m_appData && findFirst(m_appData->liabilitycat(), &QLX_Category::categoryName, name);
}

bool NWData::haveTagWithName(const QString &name) const
{
    return m_appData && findFirst(m_appData->tags(), &QLX_Tags::name, name);
}

bool NWData::haveTypeWithName(const QString &name) const
{
    return m_appData && findFirst(m_appData->types(), &QLX_Type::name, name);
}
