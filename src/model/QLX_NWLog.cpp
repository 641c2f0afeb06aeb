/*
 * Maps a monthly record to its JSON keys and decides whether two records hold exactly the same.
 * The property table and the comparison cover the same eleven members, so a property added to one
 * belongs in the other too; otherwise the comparison would miss a change to it.
 */
#include "model/QLX_NWLog.h"

#include "model/ModelValues.h"
#include "model/mapping/ReversibleValueTransformer.h"

#include <bit>

std::shared_ptr<ValueTransformer> QLX_NWLog::assetLogsJSONTransformer()
{
    return ValueTransformer::JSONArrayTransformerWithModelClass(QLX_CategoryLog::staticModelClass());
}

std::shared_ptr<ValueTransformer> QLX_NWLog::liabilityLogsJSONTransformer()
{
    return ValueTransformer::JSONArrayTransformerWithModelClass(QLX_CategoryLog::staticModelClass());
}

namespace {

// Two numbers are compared by their bits, since == would call 0 and -0 equal.
bool sameJSON(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    // A missing value (undefined) and a JSON null differ in type and so count as different.
    return a.type() == b.type() && a == b;
}

// Lists that still share one buffer are equal without a look at their elements. Otherwise ==
// compares the shared pointers, hence addresses and not contents. The absent state is compared on
// its own, because the items alone do not show it.
bool sameLogs(const OptionalList<QLX_CategoryLogPtr> &a, const OptionalList<QLX_CategoryLogPtr> &b)
{
    return a.isAbsent() == b.isAbsent() && (a.items.isSharedWith(b.items) || a.items == b.items);
}

} // namespace

// Stops at the first difference. True means equal, but false does not prove that a value differs:
// a log rebuilt with the same values is another object and gives false too.
bool QLX_NWLog::holdsTheSameAs(const QLX_NWLog &other) const
{
    using ModelValues::sameBits;
    return sameBits(m_year, other.m_year) && sameBits(m_month, other.m_month) && sameBits(m_TS, other.m_TS) &&
           ModelValues::sameStoredText(m_note, other.m_note) && sameBits(m_assets, other.m_assets) &&
           sameBits(m_liabilities, other.m_liabilities) && sameBits(m_nw, other.m_nw) &&
           sameLogs(m_assetLogs, other.m_assetLogs) && sameLogs(m_liabilityLogs, other.m_liabilityLogs) &&
           sameJSON(m_gold, other.m_gold) && sameJSON(m_bitcoin, other.m_bitcoin);
}

const ModelClass &QLX_NWLog::staticModelClass()
{
    static const ModelClass cls =
        ModelClassBuilder<QLX_NWLog>("QLX_NWLog")
            .number("year", "year", &QLX_NWLog::m_year)
            .number("month", "month", &QLX_NWLog::m_month)
            .number("TS", "TS", &QLX_NWLog::m_TS)
            .text("note", "note", &QLX_NWLog::m_note)
            .number("assets", "assets", &QLX_NWLog::m_assets)
            .number("liabilities", "liabilities", &QLX_NWLog::m_liabilities)
            .number("nw", "nw", &QLX_NWLog::m_nw)
            .modelList("assetLogs", "a_logs", &QLX_NWLog::m_assetLogs, &QLX_NWLog::assetLogsJSONTransformer)
            .modelList("liabilityLogs", "l_logs", &QLX_NWLog::m_liabilityLogs,
                       &QLX_NWLog::liabilityLogsJSONTransformer)
            .raw("gold", "gold", &QLX_NWLog::m_gold)
            .raw("bitcoin", "bitcoin", &QLX_NWLog::m_bitcoin)
            .build();
    return cls;
}
