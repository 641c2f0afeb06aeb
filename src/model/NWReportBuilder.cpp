/*
 * Turns the model's monthly records into report rows along two paths. The type and tag reports
 * resolve their argument to sets of category IDs and let sumReport add up the matching logs of
 * each record, while the asset and liability reports let categoryReport walk one category's points
 * from NWQueries. Both paths keep the order of their source and treat the element at i + 1 as the
 * previous one, so the newest must come first. The builder holds a plain pointer to the model and
 * does not keep it alive.
 */
#include "model/NWReportBuilder.h"

#include "model/CategoryIndex.h"
#include "model/DateUtilities.h"
#include "model/ModelValues.h"
#include "model/NWQueries.h"

#include <cmath>

namespace {

// A previous amount within this magnitude gives no change fraction (and, in the type and
// tag reports, no change at all): a fraction of a near-zero amount means nothing.
constexpr double kPreviousAmountLimit = 0.1;

// Records keep year and month as optional doubles, so both are brought to int32 before a date is
// made of them.
QDateTime monthDate(const std::optional<double> &year, const std::optional<double> &month)
{
    return DateUtilities::dateWithYear(ModelValues::int32Value(year), ModelValues::int32Value(month));
}

} // namespace

bool NWReportBuilder::isInPeriod(const QDateTime &date, const std::optional<QDateTime> &fromDate,
                                 const std::optional<QDateTime> &toDate)
{
    if (!fromDate || !toDate)
        return true;
    // The later end is the upper bound: with fromDate 1 June and toDate 1 March, 1 March and 1
    // June pass and 1 July does not.
    return date <= *fromDate && date >= *toDate;
}

QList<NWReportRecord> NWReportBuilder::sumReport(const QSet<QString> &assetIds, const QSet<QString> &liabilityIds,
                                                 const std::optional<QDateTime> &fromDate,
                                                 const std::optional<QDateTime> &toDate) const
{
    QList<NWReportRecord> rows;
    if (!m_model)
        return rows;
    const auto &records = m_model->nwLogArray();

    // Each record's date and amount serve its own row and, as the previous month, the row of
    // the next newer record; within this call each is worked out once.
    QList<QDateTime> dates(records.size());
    // No value means "not worked out yet"; a plain 0 could not say so, because 0 is also a
    // possible sum.
    QList<std::optional<double>> amounts(records.size());
    // Dates are filled for the whole list first, since the row loop looks at the date of i + 1
    // before it reaches that record. A null record keeps an invalid date and is skipped below.
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i])
            dates[i] = monthDate(records[i]->year(), records[i]->month());
    }
    // Dereferences the record unchecked, so callers test it for null first. Asset logs of 500 and
    // liability logs of 200 give 300.
    const auto amountOf = [&](qsizetype i) {
        if (!amounts[i])
            amounts[i] = CategoryIndex::sumLogs(records[i]->assetLogs(), assetIds)
                         - CategoryIndex::sumLogs(records[i]->liabilityLogs(), liabilityIds);
        return *amounts[i];
    };

    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!records[i] || !isInPeriod(dates[i], fromDate, toDate))
            continue;
        NWReportRecord row;
        row.recordDate = dates[i];
        row.amount = amountOf(i);
        double previousAmount = 0.0;
        // The bounds test must precede the access to i + 1. When the older neighbour is missing,
        // null or outside the period, previousAmount stays 0 and the limit test below leaves the
        // row without a change; no record further back is tried.
        if (i + 1 < records.size() && records[i + 1] && isInPeriod(dates[i + 1], fromDate, toDate))
            previousAmount = amountOf(i + 1);
        // 1050 after 1000 gives a change of 50 and a fraction of 0.05; -150 after -200 gives 50
        // and 0.25. After 0.05 both stay 0.
        if (std::fabs(previousAmount) > kPreviousAmountLimit) {
            row.changeAmount = row.amount - previousAmount;
            row.changePercent = ModelValues::changeFraction(row.changeAmount, previousAmount);
        }
        rows.append(row);
    }
    return rows;
}

QList<NWReportRecord> NWReportBuilder::getTypeReportRecords(const std::optional<QString> &typeID,
                                                            const std::optional<QDateTime> &fromDate,
                                                            const std::optional<QDateTime> &toDate) const
{
    // The null test in sumReport would come too late here, because the category lists are read
    // from the model before that call.
    if (!m_model)
        return {};
    // The type is looked up in both category lists, so one type can cover assets and liabilities
    // and its amount is their difference.
    return sumReport(CategoryIndex::idsOfType(m_model->assetscat(), typeID),
                     CategoryIndex::idsOfType(m_model->liabilitycat(), typeID), fromDate, toDate);
}

QList<NWReportRecord> NWReportBuilder::getTaggedRecords(const QStringList &tagIDs,
                                                        const std::optional<QDateTime> &fromDate,
                                                        const std::optional<QDateTime> &toDate) const
{
    if (!m_model)
        return {};
    // A log counts when any category of its ID, on either side, carries one of the tags:
    // the tag test looks the ID up among the asset and then the liability categories.
    const QSet<QString> tags(tagIDs.cbegin(), tagIDs.cend());
    const QSet<QString> tagged = CategoryIndex::idsCarryingAnyTag(m_model->assetscat(), tags)
                                 + CategoryIndex::idsCarryingAnyTag(m_model->liabilitycat(), tags);
    // Both sides get the same set, yet the sign still comes from the side a log is on: a tagged
    // asset of 900 and a tagged loan of 400 give 500.
    return sumReport(tagged, tagged, fromDate, toDate);
}

QList<NWReportRecord> NWReportBuilder::categoryReport(bool asset, const std::optional<QString> &categoryID,
                                                      const std::optional<QDateTime> &fromDate,
                                                      const std::optional<QDateTime> &toDate) const
{
    const NWQueries queries(m_model);
    const QList<NWChartLog> points = asset ? queries.arrayOfSortedAssetLogsFor(categoryID)
                                           : queries.arrayOfSortedLiabilityLogsFor(categoryID);
    QList<NWReportRecord> rows;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const NWChartLog &point = points[i];
        const QDateTime date = DateUtilities::dateWithYear(point.year, point.month);
        // Points outside the period are skipped here rather than removed beforehand, so they can
        // still serve as the previous value of a newer row.
        if (!isInPeriod(date, fromDate, toDate))
            continue;
        NWReportRecord row;
        row.amount = point.nw;
        // The neighbour is the next older point, not the calendar month before: with points for
        // June and April only, June is compared with April. The oldest point has no neighbour and
        // keeps a change of 0.
        if (i + 1 < points.size()) {
            const double previous = points[i + 1].nw;
            row.changeAmount = row.amount - previous;
            // Only the fraction depends on the limit: 300 after 0 gives a change of 300 and a
            // fraction of 0, where sumReport would leave both at 0.
            if (previous > kPreviousAmountLimit || previous < -kPreviousAmountLimit)
                row.changePercent = ModelValues::changeFraction(row.changeAmount, previous);
        }
        row.recordDate = date;
        rows.append(row);
    }
    return rows;
}

QList<NWReportRecord> NWReportBuilder::getAssetReportRecords(const std::optional<QString> &categoryID,
                                                             const std::optional<QDateTime> &fromDate,
                                                             const std::optional<QDateTime> &toDate) const
{
    return categoryReport(true, categoryID, fromDate, toDate);
}

QList<NWReportRecord> NWReportBuilder::getLiabilityReportRecords(const std::optional<QString> &categoryID,
                                                                 const std::optional<QDateTime> &fromDate,
                                                                 const std::optional<QDateTime> &toDate) const
{
    return categoryReport(false, categoryID, fromDate, toDate);
}
