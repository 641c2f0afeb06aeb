#pragma once

#include <QString>
#include <optional>

// One row of the monthly record editor: one category's value being edited. The editor
// rewrites categoryValue, foreignValue, exchangeRate and prePopulated as the user edits.
struct EntryCategoryValue {
    QString categoryName;
    QString categoryID;
    double categoryValue = 0.0;         // in the base currency
    std::optional<double> foreignValue; // in the category's own currency
    bool prePopulated = false;          // copied from the previous record, not yet edited
    QString currencyName;               // the category's currency code
    std::optional<double> exchangeRate; // base-currency units per unit of that currency
    bool isForeignCurrency = false;     // held in a foreign currency, gold or bitcoin
    // The text of the value or rate field when it is not a number: the row keeps its last
    // readable amounts, and the record cannot be saved until the field is corrected.
    std::optional<QString> unreadValueText;
    std::optional<QString> unreadRateText;
    // Why each was refused (not a number, or a number read two ways).
    QString unreadValueProblem;
    QString unreadRateProblem;

    EntryCategoryValue() = default;
    EntryCategoryValue(QString name, double categoryValue, bool prePopulated, QString ID,
                       bool isForeignCurrency, QString currencyName, std::optional<double> foreignValue,
                       std::optional<double> exchangeRate);

    bool operator==(const EntryCategoryValue &) const = default;
};
