#pragma once

#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"
#include "platform/Error.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <memory>
#include <optional>

class ValueTransformer;

// Converts model objects to and from JSON dictionaries through their class's property
// table: each property's JSON key path, then its "<key>JSONTransformer" (forward when
// reading, reverse when writing, the latter only for a reversible transformer).
//
// Reading fails as a whole: no partly built model is returned, and `error` (when given)
// holds a "JSONAdapterErrorDomain" or "ModelObjectErrorDomain" error (ModelErrors.h).
// Writing writes every mapped property, "no value" as JSON null. A number that is not
// finite cannot be written as JSON; the writer notes it in the open JSONConversionScope
// (and writes null in its place), so a caller that opens a scope can refuse the result.
class JSONAdapter {
public:
    // JSON to model. The input may be any JSON value; anything but an object fails with
    // "Missing JSON dictionary".
    static ModelObjectPtr modelOfClass(const ModelClass &modelClass, const QJsonValue &JSONDictionary,
                                       platform::Error *error = nullptr);
    template <class T>
    static std::shared_ptr<T> modelOfClass(const QJsonValue &JSONDictionary, platform::Error *error = nullptr)
    {
        return std::static_pointer_cast<T>(modelOfClass(T::staticModelClass(), JSONDictionary, error));
    }

    // Each element of a JSON array; the first element that gives no model fails the whole
    // conversion with that element's error. Anything but an array fails with "Missing JSON
    // array".
    static std::optional<ModelObjectList> modelsOfClass(const ModelClass &modelClass, const QJsonValue &JSONArray,
                                                        platform::Error *error = nullptr);

    // Model to JSON.
    static QJsonObject JSONDictionaryFromModel(const ModelObject &model);
    // No value when an element is missing.
    static std::optional<QJsonArray> JSONArrayFromModels(const ModelObjectList &models);

    // A converter holding the model built from a JSON dictionary, or null with `error`.
    static std::unique_ptr<JSONAdapter> fromJSONDictionary(const QJsonValue &JSONDictionary,
                                                           const ModelClass &modelClass,
                                                           platform::Error *error = nullptr);
    // A converter for writing `model`.
    explicit JSONAdapter(ModelObjectPtr model);

    // The JSON dictionary of the held model.
    QJsonObject JSONDictionary() const;

    // The key path of a property key (the key itself when the class has no row for it), or
    // no value when the property is not mapped.
    std::optional<QString> JSONKeyPathForPropertyKey(const QString &key) const;
    std::shared_ptr<ValueTransformer> JSONTransformerForKey(const QString &key) const;

    const ModelObjectPtr &model() const { return m_model; }
    const ModelClass &modelClass() const { return *m_modelClass; }
    QHash<QString, std::optional<QString>> JSONKeyPathsByPropertyKey() const;

    // The generic value of a JSON value: null as the null marker, arrays and objects as
    // QJsonArray / QJsonObject, undefined as no value.
    static QVariant variantFromJSON(const QJsonValue &value);

private:
    JSONAdapter(ModelObjectPtr model, const ModelClass &modelClass);
    static QJsonObject dictionaryFromModel(const ModelObject &model);

    ModelObjectPtr m_model;
    const ModelClass *m_modelClass;
};
