/*
 * Moves the constructor's texts into the members; the arguments start with the symbol, while the
 * members start with the short name.
 */
#include "model/QLX_Currency.h"

QLX_Currency::QLX_Currency(QString symbol, QString shortName, QString fullName,
                           QString imageName, double exchRate, QString locID)
    : m_shortName(std::move(shortName))
    , m_fullName(std::move(fullName))
    , m_symbol(std::move(symbol))
    , m_imageName(std::move(imageName))
    , m_exchangeRate(exchRate)
    , m_localeID(std::move(locID))
{
}
