#include "model/ArchiveSnapshot.h"

#include <vector>

namespace {

template <class T>
QList<std::shared_ptr<T>> copied(const QList<std::shared_ptr<T>> &list)
{
    QList<std::shared_ptr<T>> out;
    out.reserve(list.size());
    for (const std::shared_ptr<T> &item : list)
        out.append(item ? std::make_shared<T>(*item) : nullptr);
    return out;
}

// Copies of the category logs of every record, in one block that the copies' pointers share.
class LogBlock {
public:
    explicit LogBlock(const QList<QLX_NWLogPtr> &records)
        : m_logs(std::make_shared<std::vector<QLX_CategoryLog>>())
    {
        qsizetype count = 0;
        for (const QLX_NWLogPtr &record : records) {
            if (record)
                count += record->assetLogs().size() + record->liabilityLogs().size();
        }
        // Reserved whole: the block never moves, so the pointers into it stay valid.
        m_logs->reserve(size_t(count));
    }

    QList<QLX_CategoryLogPtr> copied(const QList<QLX_CategoryLogPtr> &logs)
    {
        QList<QLX_CategoryLogPtr> out;
        out.reserve(logs.size());
        for (const QLX_CategoryLogPtr &log : logs) {
            if (!log) {
                out.append(nullptr);
                continue;
            }
            m_logs->push_back(*log);
            out.append(QLX_CategoryLogPtr(m_logs, &m_logs->back()));
        }
        return out;
    }

private:
    std::shared_ptr<std::vector<QLX_CategoryLog>> m_logs;
};

} // namespace

QLX_ModelPtr ArchiveSnapshot::take(const QLX_Model &model)
{
    // The copy constructors keep each list's "absent" apart from "empty"; only the elements
    // are replaced by copies below.
    auto snapshot = std::make_shared<QLX_Model>(model);
    snapshot->assetscat() = copied(model.assetscat());
    snapshot->liabilitycat() = copied(model.liabilitycat());
    snapshot->tags() = copied(model.tags());
    snapshot->types() = copied(model.types());

    LogBlock logs(model.nwLogArray());
    QList<QLX_NWLogPtr> records;
    records.reserve(model.nwLogArray().size());
    for (const QLX_NWLogPtr &record : model.nwLogArray()) {
        if (!record) {
            records.append(nullptr);
            continue;
        }
        auto copy = std::make_shared<QLX_NWLog>(*record);
        copy->assetLogs() = logs.copied(record->assetLogs());
        copy->liabilityLogs() = logs.copied(record->liabilityLogs());
        records.append(std::move(copy));
    }
    snapshot->nwLogArray() = std::move(records);
    return snapshot;
}
