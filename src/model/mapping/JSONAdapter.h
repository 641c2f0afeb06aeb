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

    // One property's step of a JSON-to-model conversion: `jsonValue` (variantFromJSON of the
    // JSON value; the null marker for null) goes through the property's transformer, then
    // the validated set. Shared with the streaming reader, so both take values alike.
    static bool setJSONValue(ModelObject &object, const ModelProperty &property, const QVariant &jsonValue,
                             platform::Error *error);
    // The JSON value of one property's generic value (after its reverse transformer). A
    // number that is not finite is noted in the open JSONConversionScope and written as null.
    static QJsonValue JSONFromVariant(const QVariant &value, const ModelProperty &property,
                                      const ModelClass &modelClass);
    static void noteNonFinite(const ModelProperty &property, const ModelClass &modelClass);
    // The validated set of an already transformed value (the null marker as no value).
    static bool setPropertyValue(ModelObject &object, const ModelProperty &property, const QVariant &value,
                                 platform::Error *error);
    // The property's transformer: its own "<key>JSONTransformer", else the class's answer.
    static std::shared_ptr<ValueTransformer> transformerFor(const ModelClass &modelClass,
                                                            const ModelProperty &property);
    // "a text", "a number", "an array", ... for error texts; "nothing" for undefined.
    static QString kindOfJSON(const QJsonValue &value);

private:
    JSONAdapter(ModelObjectPtr model, const ModelClass &modelClass);
    static ModelObjectPtr buildModel(const QJsonValue &JSONDictionary, const ModelClass &modelClass,
                                     platform::Error *error);
    static QJsonObject dictionaryFromModel(const ModelObject &model);

    ModelObjectPtr m_model;
    const ModelClass *m_modelClass;
};
