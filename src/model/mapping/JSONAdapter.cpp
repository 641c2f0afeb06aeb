/*
 * Converts between JSON dictionaries and model objects, guided by the property list of the model's
 * class. Reading runs through buildModel, which chooses the class, creates the object and passes
 * the values it finds through variantFromJSON to setJSONValue for transforming and validation.
 * Writing runs through dictionaryFromModel, which undoes the transformation where the transformer
 * allows it and hands the result to JSONFromVariant; models held as values recurse into the same
 * path. A failed read returns an empty result, while a number that cannot be written is noted in
 * JSONConversionScope and replaced by null.
 */
#include "model/mapping/JSONAdapter.h"

#include "model/mapping/JSONConversionScope.h"
#include "model/mapping/ModelErrors.h"
#include "model/mapping/ValueTransformer.h"

#include <cmath>
#include <exception>

namespace {

} // namespace

// The wording completes the errors for a missing dictionary or array, telling what was found
// instead.
QString JSONAdapter::kindOfJSON(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a flag");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("a dictionary");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

namespace {

// The value at a key path; undefined when a component is missing. A component that is
// present but no dictionary cannot be descended into.
bool valueAtKeyPath(const QJsonObject &root, const ModelProperty &p, QJsonValue &out)
{
    const QStringList &components = p.jsonKeyPathComponents;
    if (components.size() == 1) {
        out = root.value(components.first());
        return true;
    }
    // For the path a, b: {"a":{"b":1}} gives 1, and {} gives undefined, which still counts as
    // success. {"a":5} and {"a":null} return false, because the value at a is present but cannot
    // be entered.
    QJsonObject current = root;
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QJsonValue v = current.value(components[i]);
        if (i == components.size() - 1) {
            out = v;
            return true;
        }
        if (v.isUndefined()) {
            out = QJsonValue(QJsonValue::Undefined);
            return true;
        }
        if (!v.isObject())
            return false;
        current = v.toObject();
    }
    out = QJsonValue(QJsonValue::Undefined);
    return true;
}

void setAtKeyPath(QJsonObject &object, const QStringList &components, qsizetype index, const QJsonValue &value)
{
    const QString &key = components[index];
    if (index == components.size() - 1) {
        object.insert(key, value);
        return;
    }
    // QJsonObject is a value type, so `inner` is a copy and has to be inserted again after the
    // recursion. Starting from what is already there lets the paths a.b and a.c end up in one
    // dictionary; a missing key, or one holding something else, starts as an empty dictionary.
    QJsonObject inner = object.value(key).toObject();
    setAtKeyPath(inner, components, index + 1, value);
    object.insert(key, inner);
}

ModelErrors::Failure failureFrom(const std::exception &e)
{
    return {QStringLiteral("InternalInconsistencyException"), QString::fromUtf8(e.what())};
}

} // namespace

// JSON null becomes the null marker and undefined an invalid variant, so "present but null" stays
// distinct from "absent". Arrays and objects stay Qt JSON types, which JSONFromVariant writes back
// unchanged.
QVariant JSONAdapter::variantFromJSON(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return ModelObject::nullMarker();
    case QJsonValue::Bool:
        return QVariant(value.toBool());
    case QJsonValue::Double:
        // An integer keeps its digits (a carried value beyond 2^53 would change as a double).
        if (const QVariant number = value.toVariant(); number.typeId() == QMetaType::LongLong)
            return number;
        return QVariant(value.toDouble());
    case QJsonValue::String:
        return QVariant(value.toString());
    case QJsonValue::Array:
        return QVariant(value.toArray());
    case QJsonValue::Object:
        return QVariant(value.toObject());
    case QJsonValue::Undefined:
        break;
    }
    return QVariant();
}

// The adapter keeps a pointer to the class, not a copy, so `modelClass` must outlive it.
JSONAdapter::JSONAdapter(ModelObjectPtr model, const ModelClass &modelClass)
    : m_model(std::move(model)), m_modelClass(&modelClass)
{
}

// The class is read through m_model because `model` has already been moved from. The model must
// not be null.
JSONAdapter::JSONAdapter(ModelObjectPtr model) : m_model(std::move(model)), m_modelClass(&m_model->modelClass())
{
}

// Transforms the value, then validates and stores it. False means the property could not be set,
// and buildModel then gives up the whole object.
bool JSONAdapter::setJSONValue(ModelObject &object, const ModelProperty &property, const QVariant &jsonValue,
                               platform::Error *error)
{
    QVariant value;
    bool transformed = false;
    // A transformer may refuse a value by throwing. Both kinds of exception caught here become an
    // adapter error and a false result.
    try {
        const std::shared_ptr<ValueTransformer> transformer = transformerFor(object.modelClass(), property);
        if (transformer) {
            // The transformer gets an invalid variant in place of the null marker, so it needs no
            // knowledge of the marker.
            value = transformer->transformedValue(ModelObject::isNullMarker(jsonValue) ? QVariant() : jsonValue);
            transformed = true;
        } else {
            value = jsonValue;
        }
    } catch (const ModelErrors::Failure &failure) {
        if (error)
            *error = ModelErrors::adapterErrorWithException(failure);
        return false;
    } catch (const std::exception &e) {
        if (error)
            *error = ModelErrors::adapterErrorWithException(failureFrom(e));
        return false;
    }
    // The refusal is kept apart from `error` at first, because a property that drops unreadable
    // values can still succeed and should then leave the caller without an error.
    platform::Error refusal;
    if (!setPropertyValue(object, property, value, &refusal)) {
        if (!property.dropsUnreadableValue) {
            if (error)
                *error = refusal;
            return false;
        }
        // The refusal is recorded as a dropped element and the property is set to no value
        // instead. If that is refused too, its error goes to the caller and the read fails.
        JSONConversionScope::noteDroppedElement(refusal);
        return setPropertyValue(object, property, QVariant(), error);
    }
    // A number given as text reads as its leading number ("lots" as 0): the value in the
    // file is not what the next save writes, so the read counts it as a repair.
    if (!transformed && value.typeId() == QMetaType::QString
        && (property.kind == PropertyKind::Number || property.kind == PropertyKind::Int32))
        JSONConversionScope::noteRepairedValue();
    return true;
}

bool JSONAdapter::setPropertyValue(ModelObject &object, const ModelProperty &property, const QVariant &value,
                                   platform::Error *error)
{
    // The property dictionary holds the null marker for "no value", which the model takes
    // as no value.
    return object.validateAndSetValue(property, ModelObject::isNullMarker(value) ? QVariant() : value, true, error);
}

// The property's own transformer factory takes precedence over the class-wide one, even when it
// returns null. A null result means the value is used as it stands.
std::shared_ptr<ValueTransformer> JSONAdapter::transformerFor(const ModelClass &modelClass,
                                                              const ModelProperty &property)
{
    if (property.transformer)
        return property.transformer();
    return modelClass.transformerForKey() ? modelClass.transformerForKey()(property.key) : nullptr;
}

ModelObjectPtr JSONAdapter::buildModel(const QJsonValue &JSONDictionary, const ModelClass &requestedClass,
                                       platform::Error *error)
{
    if (!JSONDictionary.isObject()) {
        if (error)
            *error = ModelErrors::missingDictionaryError(requestedClass.name(), kindOfJSON(JSONDictionary));
        return nullptr;
    }
    const QJsonObject dictionary = JSONDictionary.toObject();

    const ModelClass *modelClass = &requestedClass;
    // A class may choose another class after looking at the dictionary. From here on the chosen
    // class, not the requested one, supplies the properties and the name in key path errors.
    if (requestedClass.classForParsingJSONDictionary()) {
        modelClass = requestedClass.classForParsingJSONDictionary()(dictionary);
        if (!modelClass) {
            if (error)
                *error = ModelErrors::noClassFoundError();
            return nullptr;
        }
    }

    ModelObjectPtr object = modelClass->create();
    if (!object)
        return nullptr;
    // Properties without a key path take no part in JSON and keep what create() gave them. The
    // first failure discards the partly filled object.
    for (const ModelProperty &p : modelClass->properties()) {
        if (!p.jsonKeyPath)
            continue;
        QJsonValue json;
        if (!valueAtKeyPath(dictionary, p, json)) {
            if (error) {
                const ModelErrors::Failure failure{
                    QStringLiteral("InvalidArgumentException"),
                    QStringLiteral("A component of the key path \"%1\" is not a dictionary.").arg(*p.jsonKeyPath)};
                *error = ModelErrors::invalidDictionaryError(modelClass->name(), *p.jsonKeyPath, failure);
            }
            return nullptr;
        }
        if (json.isUndefined())
            continue; // keeps its default
        // Unlike a missing key, an explicit null arrives here and is set as no value, replacing
        // the default.
        if (!setJSONValue(*object, p, variantFromJSON(json), error))
            return nullptr;
    }
    return object;
}

std::unique_ptr<JSONAdapter> JSONAdapter::fromJSONDictionary(const QJsonValue &JSONDictionary,
                                                             const ModelClass &modelClass, platform::Error *error)
{
    ModelObjectPtr model = buildModel(JSONDictionary, modelClass, error);
    if (!model)
        return nullptr;
    // Taken from the built model, since parsing may have chosen a different class than
    // `modelClass`, and taken before the move, after which `model` can no longer be asked.
    const ModelClass &builtClass = model->modelClass();
    return std::unique_ptr<JSONAdapter>(new JSONAdapter(std::move(model), builtClass));
}

ModelObjectPtr JSONAdapter::modelOfClass(const ModelClass &modelClass, const QJsonValue &JSONDictionary,
                                         platform::Error *error)
{
    return buildModel(JSONDictionary, modelClass, error);
}

std::optional<ModelObjectList> JSONAdapter::modelsOfClass(const ModelClass &modelClass, const QJsonValue &JSONArray,
                                                          platform::Error *error)
{
    if (!JSONArray.isArray()) {
        if (error)
            *error = ModelErrors::missingArrayError(modelClass.name(), kindOfJSON(JSONArray));
        return std::nullopt;
    }
    const QJsonArray array = JSONArray.toArray();
    ModelObjectList models;
    models.reserve(array.size());
    // One unreadable element fails the whole list, with that element's error. An empty array
    // succeeds with an empty list, which is distinct from nullopt.
    for (const QJsonValue &element : array) {
        ModelObjectPtr model = modelOfClass(modelClass, element, error);
        if (!model)
            return std::nullopt;
        models.append(std::move(model));
    }
    return models;
}

QJsonObject JSONAdapter::JSONDictionaryFromModel(const ModelObject &model)
{
    return dictionaryFromModel(model);
}

std::optional<QJsonArray> JSONAdapter::JSONArrayFromModels(const ModelObjectList &models)
{
    QJsonArray array;
    for (const ModelObjectPtr &model : models) {
        // A null entry refuses the whole array, whereas a list held as a property value skips null
        // entries in JSONFromVariant.
        if (!model)
            return std::nullopt;
        array.append(dictionaryFromModel(*model));
    }
    return array;
}

QJsonObject JSONAdapter::JSONDictionary() const
{
    return dictionaryFromModel(*m_model);
}

void JSONAdapter::noteNonFinite(const ModelProperty &property, const ModelClass &modelClass)
{
    // The writing methods have no error parameter, so the problem is reported through the
    // conversion scope.
    JSONConversionScope::noteWriteError(
        QStringLiteral("The value of \"%1\" in %2 is not a finite number.").arg(property.key, modelClass.name()));
}

QJsonValue JSONAdapter::JSONFromVariant(const QVariant &value, const ModelProperty &p, const ModelClass &cls)
{
    if (!value.isValid() || ModelObject::isNullMarker(value))
        return QJsonValue(QJsonValue::Null);
    // JSON has no form for NaN or infinity. The problem is noted and null written, so the rest of
    // the dictionary is still produced.
    const auto refuseNonFinite = [&](double d) {
        if (std::isfinite(d))
            return QJsonValue(d);
        noteNonFinite(p, cls);
        return QJsonValue(QJsonValue::Null);
    };
    switch (value.typeId()) {
    case QMetaType::QString:
        return QJsonValue(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        return refuseNonFinite(value.toDouble());
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Int:
        return QJsonValue(value.toInt());
    case QMetaType::LongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QJsonArray:
        return value.toJsonArray();
    case QMetaType::QJsonObject:
        return value.toJsonObject();
    case QMetaType::QJsonValue: {
        const QJsonValue v = value.toJsonValue();
        // An integer stays one: through the double, one beyond 2^53 would change.
        if (!v.isDouble() || v.toVariant().typeId() == QMetaType::LongLong)
            return v;
        return refuseNonFinite(v.toDouble());
    }
    default:
        break;
    }
    // Type ids of the program's own types are assigned at run time and cannot be case labels,
    // hence the comparisons after the switch.
    if (value.typeId() == qMetaTypeId<ModelObjectList>()) {
        QJsonArray array;
        for (const ModelObjectPtr &model : value.value<ModelObjectList>()) {
            // Null models are left out, so a list of A, null, B is written with two elements.
            if (model)
                array.append(JSONAdapter::JSONDictionaryFromModel(*model));
        }
        return array;
    }
    if (value.typeId() == qMetaTypeId<ModelObjectPtr>()) {
        const ModelObjectPtr model = value.value<ModelObjectPtr>();
        return model ? QJsonValue(JSONAdapter::JSONDictionaryFromModel(*model)) : QJsonValue(QJsonValue::Null);
    }
    return QJsonValue::fromVariant(value);
}

QJsonObject JSONAdapter::dictionaryFromModel(const ModelObject &model)
{
    const ModelClass &cls = model.modelClass();
    QJsonObject dictionary;
    // A property without a value still gets its key, with null, so reading the result back sets no
    // value rather than keeping the default.
    for (const ModelProperty &p : cls.properties()) {
        if (!p.jsonKeyPath)
            continue;
        QVariant value = p.get(model);
        const std::shared_ptr<ValueTransformer> transformer = transformerFor(cls, p);
        // With a one-way transformer the model's value is written as it is.
        if (transformer && transformer->allowsReverseTransformation())
            value = transformer->reverseTransformedValue(value);
        const QJsonValue json = JSONFromVariant(value, p, cls);
        // Longer paths go through setAtKeyPath, which merges into dictionaries that earlier
        // properties began.
        if (p.jsonKeyPathComponents.size() == 1)
            dictionary.insert(p.jsonKeyPathComponents.first(), json);
        else
            setAtKeyPath(dictionary, p.jsonKeyPathComponents, 0, json);
    }
    return dictionary;
}

std::optional<QString> JSONAdapter::JSONKeyPathForPropertyKey(const QString &key) const
{
    // This lookup and the two below answer for the class fixed at construction, which for a parsed
    // model is the class it was built as.
    return m_modelClass->JSONKeyPathForPropertyKey(key);
}

std::shared_ptr<ValueTransformer> JSONAdapter::JSONTransformerForKey(const QString &key) const
{
    return m_modelClass->JSONTransformerForKey(key);
}

QHash<QString, std::optional<QString>> JSONAdapter::JSONKeyPathsByPropertyKey() const
{
    return m_modelClass->JSONKeyPathsByPropertyKey();
}
