#pragma once

#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// An asset or liability category (both lists use this class).
// Texts and the depreciation rate are std::optional (no value = JSON null or a missing
// key). The flags and `sortOrder` always have a value (false / 0 when new). `tags` keeps
// "absent" (JSON null) apart from an empty list: hasTags() tells them apart.
class QLX_Category : public ModelObject {
    QUILL_MODEL_CLASS(QLX_Category)

public:
    const std::optional<QString> &ID() const { return m_ID; }
    void setID(std::optional<QString> value) { m_ID = std::move(value); }

    // The name shown everywhere ("name").
    const std::optional<QString> &categoryName() const { return m_categoryName; }
    void setCategoryName(std::optional<QString> value) { m_categoryName = std::move(value); }

    const std::optional<QString> &desc() const { return m_desc; }
    void setDesc(std::optional<QString> value) { m_desc = std::move(value); }

    // Held in another currency, gold or bitcoin ("is_foreign").
    bool isForeignCurrency() const { return m_isForeignCurrency; }
    void setIsForeignCurrency(bool value) { m_isForeignCurrency = value; }

    // Currency code of that currency.
    const std::optional<QString> &currency() const { return m_currency; }
    void setCurrency(std::optional<QString> value) { m_currency = std::move(value); }

    // `ID`s of the tags the category carries. The editable list; appending to an absent
    // list makes it present.
    QStringList &tags() { return m_tags.items; }
    const QStringList &tags() const { return m_tags.items; }
    bool hasTags() const { return !m_tags.isAbsent(); }
    void setTags(QStringList value) { m_tags.set(std::move(value)); }
    void clearTags() { m_tags.clear(); } // absent: written as null

    bool isDepreciable() const { return m_isDepreciable; }
    void setIsDepreciable(bool value) { m_isDepreciable = value; }

    const std::optional<double> &depreciationRate() const { return m_depreciationRate; }
    void setDepreciationRate(std::optional<double> value) { m_depreciationRate = value; }

    // Display position in its list, 0 first.
    qint32 sortOrder() const { return m_sortOrder; }
    void setSortOrder(qint32 value) { m_sortOrder = value; }

    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool value) { m_isHidden = value; }

    // `ID` of the category's type; no value when it has none ("type_id").
    const std::optional<QString> &TypeID() const { return m_TypeID; }
    void setTypeID(std::optional<QString> value) { m_TypeID = std::move(value); }

private:
    std::optional<QString> m_ID;
    std::optional<QString> m_categoryName;
    std::optional<QString> m_desc;
    bool m_isForeignCurrency = false;
    std::optional<QString> m_currency;
    OptionalList<QString> m_tags;
    bool m_isDepreciable = false;
    std::optional<double> m_depreciationRate;
    qint32 m_sortOrder = 0;
    bool m_isHidden = false;
    std::optional<QString> m_TypeID;
};

using QLX_CategoryPtr = std::shared_ptr<QLX_Category>;
