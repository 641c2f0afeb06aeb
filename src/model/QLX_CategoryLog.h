#pragma once

#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"

#include <QString>
#include <memory>
#include <optional>

// One category's value in one monthly record.
// Every property may have no value (JSON null or a missing key): texts and numbers are
// std::optional. A log the store makes for a new category has value 0, the record's year
// and month, and no exchange rate or foreign value.
//
// A log that belongs to an archive's record is never changed in place: a save may be
// writing it on another thread (ArchiveSnapshot). The records hold their logs as
// QLX_CategoryLogPtr, a pointer to a const log, so no code can; an edit puts a new log, or a
// changed copy (edited()), into the record's list instead. The setters are for logs that are
// still being made (QLX_MutableCategoryLogPtr).
class QLX_CategoryLog : public ModelObject {
    QUILL_MODEL_CLASS(QLX_CategoryLog)

public:
    // The `ID` of the category ("cat").
    const std::optional<QString> &categoryID() const { return m_categoryID; }
    void setCategoryID(std::optional<QString> value) { m_categoryID = std::move(value); }

    const std::optional<double> &year() const { return m_year; }
    void setYear(std::optional<double> value) { m_year = value; }

    const std::optional<double> &month() const { return m_month; }
    void setMonth(std::optional<double> value) { m_month = value; }

    // Value in the base currency.
    const std::optional<double> &value() const { return m_value; }
    void setValue(std::optional<double> value) { m_value = value; }

    // Base-currency units per unit of the category's currency when the value was entered ("exch").
    const std::optional<double> &exchangeRate() const { return m_exchangeRate; }
    void setExchangeRate(std::optional<double> value) { m_exchangeRate = value; }

    // Value in the category's own currency ("fvalue").
    const std::optional<double> &foreignValue() const { return m_foreignValue; }
    void setForeignValue(std::optional<double> value) { m_foreignValue = value; }

    // A foreign amount entered while no rate was known: it has no rate to convert with and
    // so no value in the base currency. It is the user's holding all the same, shown as
    // not counted rather than as a zero.
    bool isUncountedForeignValue() const;

    // Whether every property holds what `other`'s holds, to the bit for numbers: a save
    // writes the two alike, and either may stand for the other.
    bool holdsTheSameAs(const QLX_CategoryLog &other) const;

private:
    std::optional<QString> m_categoryID;
    std::optional<double> m_year;
    std::optional<double> m_month;
    std::optional<double> m_value;
    std::optional<double> m_exchangeRate;
    std::optional<double> m_foreignValue;
};

// A log as records hold it: shared with snapshots that saves write, and so immutable.
using QLX_CategoryLogPtr = std::shared_ptr<const QLX_CategoryLog>;
// A log still being made, before it goes into a record.
using QLX_MutableCategoryLogPtr = std::shared_ptr<QLX_CategoryLog>;

// A copy of `log` changed by `edit`, to put in the record's list in place of `log`.
template <class Edit>
QLX_CategoryLogPtr edited(const QLX_CategoryLog &log, Edit &&edit)
{
    auto copy = std::make_shared<QLX_CategoryLog>(log);
    edit(*copy);
    return copy;
}
