/*
 * Fills an editor row from the amounts, rate and currency its caller already has, converting and
 * checking nothing.
 */
#include "model/EntryCategoryValue.h"

// The unread texts and problems are not parameters: a new row starts with none.
EntryCategoryValue::EntryCategoryValue(QString name, double categoryValue, bool prePopulated, QString ID,
                                       bool isForeignCurrency, QString currencyName,
                                       std::optional<double> foreignValue, std::optional<double> exchangeRate)
    : categoryName(std::move(name))
    , categoryID(std::move(ID))
    , categoryValue(categoryValue)
    , foreignValue(foreignValue)
    , prePopulated(prePopulated)
    , currencyName(std::move(currencyName))
    , exchangeRate(exchangeRate)
    , isForeignCurrency(isForeignCurrency)
{
}
