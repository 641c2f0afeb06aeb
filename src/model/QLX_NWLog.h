#pragma once

#include "model/QLX_CategoryLog.h"
#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ValueTransformer;

// One monthly record. Texts and numbers are std::optional (no value = JSON null or a
// missing key). The two log lists keep "absent" (JSON null) apart from an empty list:
// hasAssetLogs() / hasLiabilityLogs() tell them apart; appending to an absent list through
// the editable reference makes it present. `gold` and `bitcoin` are carried unchanged as
// the JSON values read (undefined when the file has none; written back as read, null when
// undefined).
class QLX_NWLog : public ModelObject {
    QUILL_MODEL_CLASS(QLX_NWLog)

public:
    const std::optional<double> &year() const { return m_year; }
    void setYear(std::optional<double> value) { m_year = value; }

    // Month 1 to 12.
    const std::optional<double> &month() const { return m_month; }
    void setMonth(std::optional<double> value) { m_month = value; }

    // Whole days from 1900-01-01 to day 1 of the record's month; recomputed on every read.
    const std::optional<double> &TS() const { return m_TS; }
    void setTS(std::optional<double> value) { m_TS = value; }

    const std::optional<QString> &note() const { return m_note; }
    void setNote(std::optional<QString> value) { m_note = std::move(value); }

    const std::optional<double> &assets() const { return m_assets; }
    void setAssets(std::optional<double> value) { m_assets = value; }

    const std::optional<double> &liabilities() const { return m_liabilities; }
    void setLiabilities(std::optional<double> value) { m_liabilities = value; }

    // Net worth: assets minus liabilities.
    const std::optional<double> &nw() const { return m_nw; }
    void setNw(std::optional<double> value) { m_nw = value; }

    QList<QLX_CategoryLogPtr> &assetLogs() { return m_assetLogs.items; }
    const QList<QLX_CategoryLogPtr> &assetLogs() const { return m_assetLogs.items; }
    bool hasAssetLogs() const { return !m_assetLogs.isAbsent(); }
    void setAssetLogs(QList<QLX_CategoryLogPtr> value) { m_assetLogs.set(std::move(value)); }
    void clearAssetLogs() { m_assetLogs.clear(); }

    QList<QLX_CategoryLogPtr> &liabilityLogs() { return m_liabilityLogs.items; }
    const QList<QLX_CategoryLogPtr> &liabilityLogs() const { return m_liabilityLogs.items; }
    bool hasLiabilityLogs() const { return !m_liabilityLogs.isAbsent(); }
    void setLiabilityLogs(QList<QLX_CategoryLogPtr> value) { m_liabilityLogs.set(std::move(value)); }
    void clearLiabilityLogs() { m_liabilityLogs.clear(); }

    // Puts a copy of the log at `index` changed by `edit` in its place (the logs are shared
    // with saves being written, see QLX_CategoryLog).
    template <class Edit>
    void editAssetLog(qsizetype index, Edit &&edit)
    {
        m_assetLogs.items[index] = edited(*m_assetLogs.items.at(index), std::forward<Edit>(edit));
    }
    template <class Edit>
    void editLiabilityLog(qsizetype index, Edit &&edit)
    {
        m_liabilityLogs.items[index] = edited(*m_liabilityLogs.items.at(index), std::forward<Edit>(edit));
    }

    const QJsonValue &gold() const { return m_gold; }
    void setGold(QJsonValue value) { m_gold = std::move(value); }

    const QJsonValue &bitcoin() const { return m_bitcoin; }
    void setBitcoin(QJsonValue value) { m_bitcoin = std::move(value); }

    // Whether every property holds what `other`'s holds, to the bit for numbers (a 0 and a -0
    // are written differently) and to the object for logs (a log is never changed in place,
    // so the same log holds the same values). It costs a few comparisons, not one per log,
    // while the two share their lists.
    bool holdsTheSameAs(const QLX_NWLog &other) const;

    // The JSON array transformers of the two log lists.
    static std::shared_ptr<ValueTransformer> assetLogsJSONTransformer();
    static std::shared_ptr<ValueTransformer> liabilityLogsJSONTransformer();

private:
    std::optional<double> m_year;
    std::optional<double> m_month;
    std::optional<double> m_TS;
    std::optional<QString> m_note;
    std::optional<double> m_assets;
    std::optional<double> m_liabilities;
    std::optional<double> m_nw;
    OptionalList<QLX_CategoryLogPtr> m_assetLogs;     // "a_logs"
    OptionalList<QLX_CategoryLogPtr> m_liabilityLogs; // "l_logs"
    QJsonValue m_gold{QJsonValue::Undefined};
    QJsonValue m_bitcoin{QJsonValue::Undefined};
};

using QLX_NWLogPtr = std::shared_ptr<QLX_NWLog>;
