#include "model/LogSharing.h"

#include <bit>
#include <vector>

namespace {

// A record's place in the calendar as a key: no key for a record without year or month.
std::optional<QPair<quint64, quint64>> heldRecordKey(const QLX_NWLog &record)
{
    if (!record.year() || !record.month())
        return std::nullopt;
    return QPair<quint64, quint64>(std::bit_cast<quint64>(*record.year()), std::bit_cast<quint64>(*record.month()));
}

} // namespace

LogSharing::LogSharing(std::shared_ptr<const QLX_Model> held)
    : m_held(std::move(held))
{
}

void LogSharing::share(QLX_NWLog &record)
{
    if (!m_held)
        return;
    if (!m_indexed) {
        m_indexed = true;
        for (const QLX_NWLogPtr &heldRecord : m_held->nwLogArray()) {
            if (const auto key = heldRecord ? heldRecordKey(*heldRecord) : std::nullopt; key && !m_records.contains(*key))
                m_records.insert(*key, heldRecord.get());
        }
    }
    const auto key = heldRecordKey(record);
    const QLX_NWLog *held = key ? m_records.value(*key) : nullptr;
    if (!held)
        return;
    shareList(record.assetLogs(), held->assetLogs());
    shareList(record.liabilityLogs(), held->liabilityLogs());
}

void LogSharing::shareList(QList<QLX_CategoryLogPtr> &logs, const QList<QLX_CategoryLogPtr> &held)
{
    if (held.isEmpty())
        return;
    bool allHeld = logs.size() == held.size();
    // Lists mostly keep their categories in the same order: the search starts at the place
    // after the last log found.
    qsizetype hint = 0;
    // Each held log stands for one log read at most, so that no list holds one log twice.
    std::vector<bool> taken(size_t(held.size()), false);
    for (qsizetype i = 0; i < logs.size(); ++i) {
        const QLX_CategoryLog *log = logs.at(i).get();
        const QLX_CategoryLog *match = nullptr;
        qsizetype found = -1;
        for (qsizetype n = 0; log && log->categoryID() && n < held.size(); ++n) {
            const qsizetype j = (hint + n) % held.size();
            const QLX_CategoryLog *candidate = held.at(j).get();
            if (candidate && !taken[size_t(j)] && candidate->categoryID() == log->categoryID()) {
                match = candidate;
                found = j;
                break;
            }
        }
        if (match && match->holdsTheSameAs(*log)) {
            logs[i] = held.at(found);
            taken[size_t(found)] = true;
            allHeld = allHeld && found == i;
        } else {
            allHeld = false;
        }
        if (found >= 0)
            hint = found + 1;
    }
    if (allHeld)
        logs = held;
}
