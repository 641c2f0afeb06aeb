#include "model/ArchiveSnapshot.h"

namespace {

// Copies of the objects of a list. The copy constructor of a model class copies every
// property, so a property added to a class is copied too; only the nested lists of model
// objects (which it would share) are replaced with copies here.
template <class T>
QList<std::shared_ptr<T>> copiesOf(const QList<std::shared_ptr<T>> &list)
{
    QList<std::shared_ptr<T>> copies;
    copies.reserve(list.size());
    for (const std::shared_ptr<T> &object : list)
        copies.append(object ? std::make_shared<T>(*object) : nullptr);
    return copies;
}

// Keeps an absent list absent and an empty one empty.
template <class Object, class Element>
void replaceList(Object &object, bool present, const QList<std::shared_ptr<Element>> &list,
                 void (Object::*set)(QList<std::shared_ptr<Element>>))
{
    if (present)
        (object.*set)(copiesOf(list));
}

} // namespace

std::shared_ptr<const QLX_Model> ArchiveSnapshot::of(const QLX_Model &archive)
{
    auto copy = std::make_shared<QLX_Model>(archive);
    replaceList(*copy, archive.hasAssetscat(), archive.assetscat(), &QLX_Model::setAssetscat);
    replaceList(*copy, archive.hasLiabilitycat(), archive.liabilitycat(), &QLX_Model::setLiabilitycat);
    replaceList(*copy, archive.hasTags(), archive.tags(), &QLX_Model::setTags);
    replaceList(*copy, archive.hasTypes(), archive.types(), &QLX_Model::setTypes);
    if (archive.hasNwLogArray()) {
        QList<QLX_NWLogPtr> records = copiesOf(archive.nwLogArray());
        for (const QLX_NWLogPtr &record : records) {
            if (!record)
                continue;
            replaceList(*record, record->hasAssetLogs(), record->assetLogs(), &QLX_NWLog::setAssetLogs);
            replaceList(*record, record->hasLiabilityLogs(), record->liabilityLogs(),
                        &QLX_NWLog::setLiabilityLogs);
        }
        copy->setNwLogArray(std::move(records));
    }
    return copy;
}
