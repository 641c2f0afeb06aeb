#include "model/QLX_NWLog.h"

#include "model/mapping/ReversibleValueTransformer.h"

std::shared_ptr<ValueTransformer> QLX_NWLog::assetLogsJSONTransformer()
{
    return ValueTransformer::JSONArrayTransformerWithModelClass(QLX_CategoryLog::staticModelClass());
}

std::shared_ptr<ValueTransformer> QLX_NWLog::liabilityLogsJSONTransformer()
{
    return ValueTransformer::JSONArrayTransformerWithModelClass(QLX_CategoryLog::staticModelClass());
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
