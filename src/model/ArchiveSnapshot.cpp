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
    // The copy constructors keep each list's "absent" apart from "empty"; only the elements
    // are replaced by copies below.
    auto snapshot = std::make_shared<QLX_Model>(model);
    snapshot->assetscat() = copied(model.assetscat());
    snapshot->liabilitycat() = copied(model.liabilitycat());
    snapshot->tags() = copied(model.tags());
    snapshot->types() = copied(model.types());
    // A record's copy shares its two log lists with the live record (see the header).
    snapshot->nwLogArray() = copied(model.nwLogArray());
    return snapshot;
}
