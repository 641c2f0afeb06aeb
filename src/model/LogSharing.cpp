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
    // Each held log stands for one log read at most, so that no list holds one log twice.
    std::vector<bool> taken(size_t(held.size()), false);
    const auto holds = [&](qsizetype j, const QString &category) {
        const QLX_CategoryLog *candidate = held.at(j).get();
        return !taken[size_t(j)] && candidate && candidate->categoryID() == category;
    };
    // Lists mostly keep their categories in the same order: the place after the last log
    // found is looked at first, and the held list is indexed only when that misses.
    QHash<QString, qsizetype> places;
    const auto placeOf = [&](const QString &category, qsizetype hint) -> qsizetype {
        if (hint < held.size() && holds(hint, category))
            return hint;
        if (places.isEmpty()) {
            for (qsizetype j = held.size() - 1; j >= 0; --j) {
                if (held.at(j) && held.at(j)->categoryID())
                    places.insert(*held.at(j)->categoryID(), j);
            }
        }
        const qsizetype first = places.value(category, -1);
        if (first < 0 || holds(first, category))
            return first;
        // A category the held list names twice: its next place not yet taken.
        for (qsizetype j = first + 1; j < held.size(); ++j) {
            if (holds(j, category))
                return j;
        }
        return -1;
    };
    qsizetype hint = 0;
    for (qsizetype i = 0; i < logs.size(); ++i) {
        const QLX_CategoryLog *log = logs.at(i).get();
        const qsizetype found = log && log->categoryID() ? placeOf(*log->categoryID(), hint) : -1;
        if (found >= 0 && held.at(found)->holdsTheSameAs(*log)) {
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
