#pragma once

#include "model/NWChartLog.h"
#include "model/QLX_CategoryLog.h"
#include "model/QLX_Model.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The read-only questions that views, charts and reports ask of the archive: category
// histories, chart series, values of a tag or a type in the newest record, tag membership
// and tag-name headings.
//
// Nothing is cached between calls: every call recomputes from the archive as it stands.
// Each call builds its own small index (first category of an ID on each side, the set of
// tagged IDs) so that a series costs records × logs, not records × logs × categories.
//
// The archive's record list is newest first; "oldest first" below is its reverse. An ID
// with no value matches nothing. A query over an absent archive answers like one over an
// empty archive. Main thread only, like the store.
class NWQueries {
public:
    explicit NWQueries(const QLX_Model *model)
        : m_model(model) {}
    explicit NWQueries(const QLX_ModelPtr &model)
        : m_model(model.get()) {}

    // The first log of each record's asset logs with this category ID, newest first; the
    // model's own log objects. With returnZeroValues false, a log of magnitude 1e-5 or less,
    // or without a value, leaves its record out.
    QList<QLX_CategoryLogPtr> recordsForAssetCategoryLogs(const std::optional<QString> &categoryID,
                                                          bool returnZeroValues) const;
    QList<QLX_CategoryLogPtr> recordsForLiabilityCategoryLogs(const std::optional<QString> &categoryID,
                                                              bool returnZeroValues) const;

    // One point per log of the category's history (zero values kept), its value in `nw`:
    // oldest first, or newest first for the Sorted forms.
    QList<NWChartLog> arrayOfAssetLogsFor(const std::optional<QString> &categoryID) const;
    QList<NWChartLog> arrayOfLiabilityLogsFor(const std::optional<QString> &categoryID) const;
    QList<NWChartLog> arrayOfSortedAssetLogsFor(const std::optional<QString> &categoryID) const;
    QList<NWChartLog> arrayOfSortedLiabilityLogsFor(const std::optional<QString> &categoryID) const;

    // One point per record, oldest first: the asset and liability logs that count for the
    // type (their category, the first of that ID on their own side, has this TypeID).
    QList<NWChartLog> arrayOfTypeCategoryLogs(const std::optional<QString> &typeID) const;

    // One point per record, oldest first: the logs of the categories (hidden ones too) that
    // carry at least one of the selected tags, each log matched against its own side's IDs.
    QList<NWChartLog> arrayOfTaggedCategoryLogs(const QStringList &selectedTagIDs) const;

    // In the newest record: the logs counting for the type (or whose category carries the
    // tag), assets minus liabilities. 0 with no ID or no records.
    double getValueForType(const std::optional<QString> &typeID) const;
    double getValueForTag(const std::optional<QString> &tagID) const;

    // Whether any category with this ID, asset or liability, carries one of the tags.
    bool isCategoryTagged(const std::optional<QString> &categoryID, const QStringList &selectedTagIDs) const;

    // "(A,B)": the names of the listed tags in the archive's tag-list order, once per
    // occurrence of the ID in the list; "()" for none.
    QString getTagNames(const QStringList &tagIDs) const;

    const QLX_Model *model() const { return m_model; }

private:
    enum class Side { Asset, Liability };
    enum class Order { OldestFirst, NewestFirst };

    QList<QLX_CategoryLogPtr> history(Side side, const std::optional<QString> &categoryID,
                                      bool returnZeroValues) const;
    QList<NWChartLog> categorySeries(Side side, const std::optional<QString> &categoryID, Order order) const;
    // One point per record, oldest first, summing the logs whose IDs are in the sets.
    QList<NWChartLog> sumSeries(const QSet<QString> &assetIds, const QSet<QString> &liabilityIds) const;
    double newestRecordValue(const QSet<QString> &assetIds, const QSet<QString> &liabilityIds) const;

    const QList<QLX_NWLogPtr> &records() const;
    const QList<QLX_CategoryPtr> &assetCategories() const;
    const QList<QLX_CategoryPtr> &liabilityCategories() const;

    const QLX_Model *m_model;
};

