/*
 * Maps a log's members to their stored keys and answers two questions about a log: whether its
 * foreign amount lacks a base value, and whether it equals another log.
 */
#include "model/QLX_CategoryLog.h"

#include "model/ModelValues.h"

#include <cmath>

const ModelClass &QLX_CategoryLog::staticModelClass()
{
    static const ModelClass cls = ModelClassBuilder<QLX_CategoryLog>("QLX_CategoryLog")
                                      .text("categoryID", "cat", &QLX_CategoryLog::m_categoryID)
                                      .number("year", "year", &QLX_CategoryLog::m_year)
                                      .number("month", "month", &QLX_CategoryLog::m_month)
                                      .number("value", "value", &QLX_CategoryLog::m_value)
                                      .number("exchangeRate", "exch", &QLX_CategoryLog::m_exchangeRate)
                                      .number("foreignValue", "fvalue", &QLX_CategoryLog::m_foreignValue)
                                      .build();
    return cls;
}

bool QLX_CategoryLog::isUncountedForeignValue() const
{
    // An amount of 0 counts as none, and a rate of 0 or below as unknown. With 100 foreign units
    // and no rate, a value of 0.004 is still uncounted, while 0.005 counts as a real base value.
    const bool hasAmount = m_foreignValue && *m_foreignValue != 0.0;
    const bool hasRate = m_exchangeRate && *m_exchangeRate > 0.0;
    return hasAmount && !hasRate && std::fabs(m_value.value_or(0.0)) < 0.005;
}

bool QLX_CategoryLog::holdsTheSameAs(const QLX_CategoryLog &other) const
{
    using ModelValues::sameBits;
    // Covers the same six members as the mapping table, so a member added there belongs here too,
    // or logs that differ in it would pass as equal.
    return ModelValues::sameStoredText(m_categoryID, other.m_categoryID) && sameBits(m_year, other.m_year) &&
           sameBits(m_month, other.m_month) && sameBits(m_value, other.m_value) &&
           sameBits(m_exchangeRate, other.m_exchangeRate) && sameBits(m_foreignValue, other.m_foreignValue);
}
