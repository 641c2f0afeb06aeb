#pragma once

#include "model/NWReportRecord.h"
#include "model/QLX_Model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Builds the rows of the four printed period reports: one row per month of a type's value,
// of the tagged categories' value, or of one asset or liability category, newest first,
// each with its change against the previous month.
//
// The period runs from `fromDate` (the later end) back to `toDate` (the earlier end), both
// day 1 of a month and both inclusive; when either is absent every month is in it. A
// period whose ends are reversed holds no month.
//
// The type and tag reports give a row for every record of the period and take the change
// against the next older record only when that record is in the period too, and only when
// the previous amount's magnitude exceeds 0.1. The category reports give a row only for the
// records holding a log of the category, always take the change against the category's
// next older log (also one before the period), and leave only the fraction at 0 when the
// previous value lies within ±0.1.
class NWReportBuilder {
public:
    explicit NWReportBuilder(const QLX_Model *model)
        : m_model(model) {}
    explicit NWReportBuilder(const QLX_ModelPtr &model)
        : m_model(model.get()) {}

    QList<NWReportRecord> getTypeReportRecords(const std::optional<QString> &typeID,
                                               const std::optional<QDateTime> &fromDate,
                                               const std::optional<QDateTime> &toDate) const;
    QList<NWReportRecord> getTaggedRecords(const QStringList &tagIDs, const std::optional<QDateTime> &fromDate,
                                           const std::optional<QDateTime> &toDate) const;
    QList<NWReportRecord> getAssetReportRecords(const std::optional<QString> &categoryID,
                                                const std::optional<QDateTime> &fromDate,
                                                const std::optional<QDateTime> &toDate) const;
    QList<NWReportRecord> getLiabilityReportRecords(const std::optional<QString> &categoryID,
                                                    const std::optional<QDateTime> &fromDate,
                                                    const std::optional<QDateTime> &toDate) const;

    // Whether day 1 of a month lies in the period (see above).
    static bool isInPeriod(const QDateTime &date, const std::optional<QDateTime> &fromDate,
                           const std::optional<QDateTime> &toDate);

private:
    QList<NWReportRecord> sumReport(const QSet<QString> &assetIds, const QSet<QString> &liabilityIds,
                                    const std::optional<QDateTime> &fromDate,
                                    const std::optional<QDateTime> &toDate) const;
    QList<NWReportRecord> categoryReport(bool asset, const std::optional<QString> &categoryID,
                                         const std::optional<QDateTime> &fromDate,
                                         const std::optional<QDateTime> &toDate) const;

    const QLX_Model *m_model;
};
