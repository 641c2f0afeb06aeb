#include "model/ArchiveSnapshot.h"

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

} // namespace

std::shared_ptr<const QLX_Model> ArchiveSnapshot::take(const QLX_Model &model)
{
    return ArchiveSnapshot().next(model);
}

std::shared_ptr<const QLX_Model> ArchiveSnapshot::next(const QLX_Model &model)
{
    // The copy constructors keep each list's "absent" apart from "empty"; only the elements
    // are replaced by copies below.
    auto snapshot = std::make_shared<QLX_Model>(model);
    snapshot->assetscat() = copied(model.assetscat());
    snapshot->liabilitycat() = copied(model.liabilitycat());
    snapshot->tags() = copied(model.tags());
    snapshot->types() = copied(model.types());

    snapshot->nwLogArray() = m_copies = recordCopies(model.nwLogArray());
    return snapshot;
}

QList<QLX_NWLogPtr> ArchiveSnapshot::recordCopies(const QList<QLX_NWLogPtr> &records)
{
    // A record's copy shares its two log lists with the live record (see the header). A
    // record at the place it had last time, holding the same, keeps last time's copy.
    QList<const QLX_NWLog *> taken;
    QList<QLX_NWLogPtr> copies;
    taken.reserve(records.size());
    copies.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QLX_NWLog *record = records.at(i).get();
        taken.append(record);
        if (record && i < m_recordsTaken.size() && m_recordsTaken.at(i) == record &&
            m_copies.at(i)->holdsTheSameAs(*record))
            copies.append(m_copies.at(i));
        else
            copies.append(record ? std::make_shared<QLX_NWLog>(*record) : nullptr);
    }
    m_recordsTaken = std::move(taken);
    return copies;
}
