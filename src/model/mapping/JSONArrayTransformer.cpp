/*
 * Converts between a JSON array and a ModelObjectList by handing each element to JSONAdapter, in
 * both directions. When reading, an element that fails is skipped, so the list can be shorter than
 * the array and positions need not match. The reason for each skip goes to the thread's open
 * JSONConversionScope.
 */
#include "model/mapping/JSONArrayTransformer.h"

#include "model/mapping/JSONAdapter.h"
#include "model/mapping/JSONConversionScope.h"
#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelErrors.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

bool isNone(const QVariant &v)
{
    return !v.isValid() || ModelObject::isNullMarker(v);
}

ModelObjectPtr modelForElement(const ModelClass &cls, const QJsonValue &element)
{
    // Kept local because one bad element must not fail the list: of three elements with the second
    // bad, two models come back and one drop is noted.
    platform::Error error;
    ModelObjectPtr model = JSONAdapter::modelOfClass(cls, element, &error);
    if (!model)
        JSONConversionScope::noteDroppedElement(error);
    return model;
}

QVariant forward(const ModelClass &cls, const QVariant &v)
{
    if (isNone(v))
        return QVariant();
    ModelObjectList models;
    if (v.typeId() == QMetaType::QJsonArray) {
        const QJsonArray array = v.toJsonArray();
        models.reserve(array.size());
        for (const QJsonValue &element : array) {
            if (ModelObjectPtr model = modelForElement(cls, element))
                models.append(std::move(model));
        }
    } else if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList list = v.toList();
        models.reserve(list.size());
        for (const QVariant &element : list) {
            // modelOfClass takes only JSON values, so a generic element is turned back into one
            // first.
            if (ModelObjectPtr model = modelForElement(cls, QJsonValue::fromVariant(element)))
                models.append(std::move(model));
        }
    } else if (v.typeId() == QMetaType::QJsonObject || v.typeId() == QMetaType::QVariantMap) {
        // A dictionary walked as a collection yields its keys, none of which is a model.
        JSONConversionScope::noteDroppedElements(
            v.typeId() == QMetaType::QJsonObject ? int(v.toJsonObject().size()) : int(v.toMap().size()));
    } else {
        throw ModelErrors::notAListFailure(ModelValues::kindName(v), cls.name());
    }
    // An empty array ends here as a valid, empty list, unlike the invalid QVariant given for null.
    return QVariant::fromValue(models);
}

QVariant reverse(const QVariant &v)
{
    if (isNone(v))
        return QVariant();
    ModelObjectList models;
    if (v.typeId() == qMetaTypeId<ModelObjectList>()) {
        models = v.value<ModelObjectList>();
    } else if (v.typeId() == QMetaType::QVariantList) {
        // An element holding no ModelObjectPtr comes out as a null pointer, which the loop below
        // skips.
        for (const QVariant &e : v.toList())
            models.append(e.value<ModelObjectPtr>());
    } else {
        return QVariant();
    }
    QJsonArray array;
    for (const ModelObjectPtr &model : models) {
        if (model) // a list never holds a missing element; there is nothing to write for one
            array.append(JSONAdapter::JSONDictionaryFromModel(*model));
    }
    return QVariant(array);
}

} // namespace

// The lambda and m_elementClass keep only the address, so elementClass must outlive this
// transformer and its copies of the function.
JSONArrayTransformer::JSONArrayTransformer(const ModelClass &elementClass)
    : ReversibleValueTransformer([cls = &elementClass](const QVariant &v) { return forward(*cls, v); }, &reverse),
      m_elementClass(&elementClass)
{
}
