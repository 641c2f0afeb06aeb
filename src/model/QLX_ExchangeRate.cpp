/*
 * Stores the code and the rate as given, checking neither.
 */
#include "model/QLX_ExchangeRate.h"

QLX_ExchangeRate::QLX_ExchangeRate(QString shortName, double exchRate)
    : m_shortName(std::move(shortName))
    , m_exchangeRate(exchRate)
{
}
