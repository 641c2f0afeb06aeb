#pragma once

#include "model/QLX_Category.h"
#include "model/QLX_NWLog.h"
#include "model/QLX_Tags.h"
#include "model/QLX_Type.h"
#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ValueTransformer;

// The archive root: everything the data file holds.
// Texts and the goal are std::optional (no value = JSON null or a missing key). Each list
// keeps "absent" (JSON null or a missing key) apart from an empty list: has<List>() tells
// them apart, clear<List>() makes a list absent, and appending to an absent list through
// the editable reference makes it present. After a read, the category, record and tag
// lists are always present; `types` may stay absent. `updateTS` is carried unchanged as
// the JSON value read.
class QLX_Model : public ModelObject {
    QUILL_MODEL_CLASS(QLX_Model)

public:
    // The application's short version string, which a data-file save stores in `version`
    // and a read puts in place of a missing one.
    static QString applicationVersion();

    // Short version string of the application that wrote the file.
    const std::optional<QString> &version() const { return m_version; }
    void setVersion(std::optional<QString> value) { m_version = std::move(value); }

    // Asset categories in stored order ("a_cat").
    QList<QLX_CategoryPtr> &assetscat() { return m_assetscat.items; }
    const QList<QLX_CategoryPtr> &assetscat() const { return m_assetscat.items; }
    bool hasAssetscat() const { return !m_assetscat.isAbsent(); }
    void setAssetscat(QList<QLX_CategoryPtr> value) { m_assetscat.set(std::move(value)); }
    void clearAssetscat() { m_assetscat.clear(); }

    // Liability categories in stored order ("l_cat").
    QList<QLX_CategoryPtr> &liabilitycat() { return m_liabilitycat.items; }
    const QList<QLX_CategoryPtr> &liabilitycat() const { return m_liabilitycat.items; }
    bool hasLiabilitycat() const { return !m_liabilitycat.isAbsent(); }
    void setLiabilitycat(QList<QLX_CategoryPtr> value) { m_liabilitycat.set(std::move(value)); }
    void clearLiabilitycat() { m_liabilitycat.clear(); }

    // Monthly records, newest first in memory ("nw_logs").
    QList<QLX_NWLogPtr> &nwLogArray() { return m_nwLogArray.items; }
    const QList<QLX_NWLogPtr> &nwLogArray() const { return m_nwLogArray.items; }
    bool hasNwLogArray() const { return !m_nwLogArray.isAbsent(); }
    void setNwLogArray(QList<QLX_NWLogPtr> value) { m_nwLogArray.set(std::move(value)); }
    void clearNwLogArray() { m_nwLogArray.clear(); }

    QList<QLX_TagsPtr> &tags() { return m_tags.items; }
    const QList<QLX_TagsPtr> &tags() const { return m_tags.items; }
    bool hasTags() const { return !m_tags.isAbsent(); }
    void setTags(QList<QLX_TagsPtr> value) { m_tags.set(std::move(value)); }
    void clearTags() { m_tags.clear(); }

    // Currency code of the base currency; no value means the currency of the user's locale.
    const std::optional<QString> &baseCurrency() const { return m_baseCurrency; }
    void setBaseCurrency(std::optional<QString> value) { m_baseCurrency = std::move(value); }

    const std::optional<double> &netWorthGoal() const { return m_netWorthGoal; }
    void setNetWorthGoal(std::optional<double> value) { m_netWorthGoal = value; }

    QList<QLX_TypePtr> &types() { return m_types.items; }
    const QList<QLX_TypePtr> &types() const { return m_types.items; }
    bool hasTypes() const { return !m_types.isAbsent(); }
    void setTypes(QList<QLX_TypePtr> value) { m_types.set(std::move(value)); }
    void clearTypes() { m_types.clear(); }

    // Carried only ("update_ts").
    const QJsonValue &updateTS() const { return m_updateTS; }
    void setUpdateTS(QJsonValue value) { m_updateTS = std::move(value); }

    // The newest record (the first of nwLogArray), or null when there is none.
    QLX_NWLogPtr currentLog() const;

    // The JSON array transformers of the five lists.
    static std::shared_ptr<ValueTransformer> nwLogArrayJSONTransformer();
    static std::shared_ptr<ValueTransformer> assetscatJSONTransformer();
    static std::shared_ptr<ValueTransformer> liabilitycatJSONTransformer();
    static std::shared_ptr<ValueTransformer> tagsJSONTransformer();
    static std::shared_ptr<ValueTransformer> typesJSONTransformer();

protected:
    // A base currency is a currency code: a number or flag is refused rather than taken as
    // the text of its digits ("12"), which names no currency.
    bool validateValueForKey(const QString &key, QVariant &value, platform::Error *error) override;

private:
    std::optional<QString> m_version;
    OptionalList<QLX_CategoryPtr> m_assetscat;
    OptionalList<QLX_CategoryPtr> m_liabilitycat;
    OptionalList<QLX_NWLogPtr> m_nwLogArray;
    OptionalList<QLX_TagsPtr> m_tags;
    std::optional<QString> m_baseCurrency;
    std::optional<double> m_netWorthGoal;
    OptionalList<QLX_TypePtr> m_types;
    QJsonValue m_updateTS{QJsonValue::Undefined};
};

using QLX_ModelPtr = std::shared_ptr<QLX_Model>;
