/*
 * Converts in both directions between model objects and records of a ManagedObjectContext, steered
 * by the tables and hooks of the class's ManagedObjectSerializing. The static functions choose the
 * class and build a short-lived adapter for it, which walks the properties one at a time through
 * loadValue or storeValue. Those two call the static functions again for related objects, so one
 * processed table travels by reference through the whole recursion. An object enters that table
 * before its properties are converted, since a cycle would recurse without end otherwise. Toward a
 * record, an existing one is first sought by the uniquing keys and merged into the model before
 * the model is written.
 */
#include "model/mapping/ManagedObjectAdapter.h"

#include "model/mapping/ManagedObject.h"
#include "model/mapping/ManagedObjectContext.h"
#include "model/mapping/ManagedObjectSerializing.h"
#include "model/mapping/ModelErrors.h"
#include "model/mapping/ValueTransformer.h"

#include <exception>

using namespace ModelErrors;

namespace {

const char *const DeserializeDescription = "Could not deserialize managed object";
const char *const SerializeDescription = "Could not serialize managed object";

// A null error means that the caller only wants the return value, as when
// uniquingPredicateForModel runs a transformer, so the check sits here instead of at each call.
void fail(platform::Error *error, const platform::Error &value)
{
    if (error)
        *error = value;
}

// The class name of a value that a relationship cannot hold, for error texts.
QString classNameOf(const QVariant &value)
{
    // The metatype is the same for a pointer to any model class, so the name has to come from the
    // object itself, which a null pointer does not have.
    if (value.typeId() == qMetaTypeId<ModelObjectPtr>()) {
        const ModelObjectPtr object = value.value<ModelObjectPtr>();
        return object ? object->modelClass().name() : QStringLiteral("(null)");
    }
    // Any other value is named by its metatype; a list is therefore named as a list and not by the
    // class of its elements.
    return QString::fromLatin1(value.typeName());
}

// The address tells two records of the same entity apart in an error text.
QString describeRecord(const ManagedObject &record)
{
    return QStringLiteral("<%1: 0x%2>").arg(record.entity().name(), QString::number(quintptr(&record), 16));
}

// Error 8 when the class's key table or its uniquing keys name something that is no
// (mapped) property key.
bool checkMapping(const ModelClass &modelClass, platform::Error *error)
{
    // Precondition: the class offers a serializing, because the pointer is dereferenced without a
    // check.
    const ManagedObjectSerializing &serializing = *modelClass.managedObjectSerializing();
    bool legal = true;
    // Only the row's key is tested. A row without a managed key is legal here: it keeps the
    // property out of the record.
    for (auto it = serializing.managedObjectKeysByPropertyKey.constBegin();
         it != serializing.managedObjectKeysByPropertyKey.constEnd(); ++it)
        legal = legal && modelClass.propertyKeys().contains(it.key());
    // A uniquing key must name a property that reaches the record, or the fetch would
    // match records on fewer values than the class asked for.
    for (const QString &key : serializing.propertyKeysForManagedObjectUniquing) {
        // Take the uniquing key "id", a property of the class. With no row it stands for itself
        // and passes; with a row to "identifier" it passes; with a row that holds no value it is
        // illegal.
        const auto row = serializing.managedObjectKeysByPropertyKey.constFind(key);
        legal = legal && modelClass.propertyKeys().contains(key)
            && (row == serializing.managedObjectKeysByPropertyKey.constEnd() || row->has_value());
    }
    if (!legal)
        fail(error, managedObjectAdapterError(
                        ManagedObjectAdapterErrorInvalidManagedObjectMapping, "Invalid entity attribute mapping",
                        "%1 could not be parsed because its entity attribute mapping contains illegal property keys.",
                        {modelClass.name()}));
    return legal;
}

// Runs a transformer, turning the failure it raises into error 1.
template <class F>
bool transform(F &&f, QVariant &value, platform::Error *error)
{
    try {
        // The assignment happens only once f has returned, so a throw leaves value as it was.
        value = f();
        return true;
    } catch (const Failure &failure) {
        fail(error, managedObjectAdapterErrorWithException(failure));
    } catch (const std::exception &e) {
        // A standard exception brings only a text, so a name is supplied to give the error the
        // same form as for a Failure. An exception of neither kind passes through to the caller.
        fail(error, managedObjectAdapterErrorWithException(
                        {QStringLiteral("InvalidArgumentException"), QString::fromUtf8(e.what())}));
    }
    return false;
}

} // namespace

ManagedObjectAdapter::ManagedObjectAdapter(const ModelClass &modelClass)
    : m_modelClass(&modelClass), m_serializing(modelClass.managedObjectSerializing())
{
    // The static functions test for a serializing before they build an adapter; code that
    // constructs one directly must do the same, as the next line dereferences the pointer.
    Q_ASSERT(m_serializing);
    m_managedKeys = m_serializing->managedObjectKeysByPropertyKey;
    // The hook is asked once per adapter. Without it the optional stays empty, and loading any
    // mapped relationship then fails for want of a class.
    if (m_serializing->relationshipModelClassesByPropertyKey)
        m_relationshipClasses = m_serializing->relationshipModelClassesByPropertyKey();
}

// Record to model.

ModelObjectPtr ManagedObjectAdapter::modelOfClass(const ModelClass &modelClass, ManagedObject *managedObject,
                                                  platform::Error *error)
{
    // The table lives for this one call, so two separate calls on the same record give two models.
    ProcessedRecords processed;
    return modelOfClass(modelClass, managedObject, processed, error);
}

// Chooses the class to build, then hands over to an adapter for that class. loadValue comes back
// here for each related record with the same table, which is how shared records and cycles resolve
// to one model.
ModelObjectPtr ManagedObjectAdapter::modelOfClass(const ModelClass &modelClass, ManagedObject *managedObject,
                                                  ProcessedRecords &processedObjects, platform::Error *error)
{
    if (!managedObject)
        return nullptr; // no record, no model
    const ModelClass *target = &modelClass;
    // A class without a serializing skips this block and is refused by the test after it.
    if (const ManagedObjectSerializing *serializing = modelClass.managedObjectSerializing()) {
        if (!checkMapping(modelClass, error))
            return nullptr;
        // This may return a model whose properties are still being read, when a cycle has led back
        // to its record. It comes before the class hook, so a record already converted is not
        // asked for its class again.
        if (const auto it = processedObjects.constFind(managedObject); it != processedObjects.constEnd())
            return *it;
        // The hook may pick another class by looking at the record, or return null, which ends in
        // the "no class found" error below.
        if (serializing->classForDeserializingManagedObject)
            target = serializing->classForDeserializingManagedObject(*managedObject);
    }
    if (!target || !target->managedObjectSerializing()) {
        fail(error, managedObjectAdapterError(ManagedObjectAdapterErrorNoClassFound, DeserializeDescription,
                                              "No model class could be found to deserialize the object."));
        return nullptr;
    }
    // The requested class was checked above; only a different class chosen by the hook still needs
    // its own mapping checked.
    if (target != &modelClass && !checkMapping(*target, error))
        return nullptr;
    return ManagedObjectAdapter(*target).modelFromManagedObject(managedObject, processedObjects, error);
}

// Stops at the first property that fails. The caller is expected to have checked the mapping, as
// modelOfClass does.
ModelObjectPtr ManagedObjectAdapter::modelFromManagedObject(ManagedObject *managedObject,
                                                            ProcessedRecords &processedObjects,
                                                            platform::Error *error) const
{
    if (!managedObject)
        return nullptr;
    ModelObjectPtr model = m_modelClass->create();
    // Registered before its properties are read, so that a cycle back to the record ends
    // at this model.
    processedObjects.insert(managedObject, model);
    for (const ModelProperty &p : m_modelClass->properties()) {
        if (!loadValue(*model, p, *managedObject, processedObjects, error)) {
            // Takes the half-filled model out of the table, so that a later lookup for this record
            // cannot return it.
            processedObjects.remove(managedObject);
            return nullptr;
        }
    }
    return model;
}

// Returns true both when a value was set and when there is nothing to set; false means that the
// whole model is given up. The kind of the entity's property, not the type of the model's
// property, decides how the value is read.
bool ManagedObjectAdapter::loadValue(ModelObject &model, const ModelProperty &property, ManagedObject &record,
                                     ProcessedRecords &processed, platform::Error *error) const
{
    const std::optional<QString> managedKey = managedObjectKeyForKey(property.key);
    // An unmapped property keeps the value that create() gave it.
    if (!managedKey)
        return true;
    const EntityProperty *entityProperty = record.entity().property(*managedKey);
    if (!entityProperty) {
        fail(error, managedObjectAdapterError(ManagedObjectAdapterErrorInvalidManagedObjectKey, DeserializeDescription,
                                              "No property by name \"%1\" exists on the entity.", {*managedKey}));
        return false;
    }
    QVariant value;
    switch (entityProperty->kind()) {
    case EntityProperty::Kind::Attribute: {
        value = record.attributeValue(*managedKey);
        if (const std::shared_ptr<ValueTransformer> transformer = entityAttributeTransformerForKey(property.key)) {
            // Reading runs the transformer in reverse; storeValue and the uniquing predicate run
            // it forward. An attribute without a transformer is passed on as stored.
            const QVariant stored = value;
            if (!transform([&] { return transformer->reverseTransformedValue(stored); }, value, error))
                return false;
        }
        break;
    }
    case EntityProperty::Kind::Relationship: {
        // The class is looked up by the model's property key, whereas the record is read by the
        // managed key; the two can differ.
        const ModelClass *relatedClass =
            m_relationshipClasses ? m_relationshipClasses->value(property.key, nullptr) : nullptr;
        if (!relatedClass) {
            fail(error, managedObjectAdapterErrorWithException(
                            {QStringLiteral("InvalidArgumentException"),
                             QStringLiteral("No class specified for decoding relationship at key \"%1\" in managed "
                                            "object %2")
                                 .arg(*managedKey, describeRecord(record))}));
            return false;
        }
        if (entityProperty->isToMany()) {
            // Each record once, in the relationship's order (an unordered relationship keeps
            // the order the context holds its records in).
            ModelObjectList models;
            for (ManagedObject *related : record.toManyValue(*managedKey)) {
                ModelObjectPtr m = modelOfClass(*relatedClass, related, processed, error);
                // One related record that cannot be converted fails the whole list rather than
                // being left out of it. The error was set by the nested call.
                if (!m)
                    return false;
                models.append(m);
            }
            value = QVariant::fromValue(models);
        } else {
            ManagedObject *related = record.toOneValue(*managedKey);
            if (!related)
                return true; // left unset
            // The related class may itself choose another class for this record, so the model can
            // be of a different class than the one named in the table.
            ModelObjectPtr m = modelOfClass(*relatedClass, related, processed, error);
            if (!m)
                return false;
            value = QVariant::fromValue(m);
        }
        break;
    }
    case EntityProperty::Kind::FetchedProperty:
        fail(error, managedObjectAdapterError(ManagedObjectAdapterErrorUnsupportedManagedObjectPropertyType,
                                              DeserializeDescription, "Property descriptions of class %1 are unsupported.",
                                              {entityProperty->descriptionClassName()}));
        return false;
    }
    // A null marker becomes an invalid QVariant, so both spellings of "no value" reach the model
    // as one. The model has the last word and may refuse the value with its own error.
    return model.validateAndSetValue(property, ModelObject::isNullMarker(value) ? QVariant() : value, true, error);
}

// Model to record.

ManagedObject *ManagedObjectAdapter::managedObjectFromModel(const ModelObjectPtr &model, ManagedObjectContext &context,
                                                            platform::Error *error)
{
    ProcessedModels processed;
    return managedObjectFromModel(model, context, processed, error);
}

// The recursive entry point: storeValue calls it for related models. It also undoes what a failed
// conversion inserted, so recordFromModel can simply return null at any step.
ManagedObject *ManagedObjectAdapter::managedObjectFromModel(const ModelObjectPtr &model, ManagedObjectContext &context,
                                                            ProcessedModels &processedObjects, platform::Error *error)
{
    if (model) {
        // The table is keyed by the model's address, so two equal but separate models are
        // converted separately; value() gives null for an address it does not hold.
        if (ManagedObject *done = processedObjects.records.value(model.get()))
            return done;
    }
    if (!model || !model->modelClass().managedObjectSerializing()) {
        fail(error, managedObjectAdapterError(ManagedObjectAdapterErrorUnsupportedRelationshipClass,
                                              SerializeDescription,
                                              "Property of class %1 cannot be encoded into an NSManagedObject.",
                                              {model ? model->modelClass().name() : QStringLiteral("(null)")}));
        return nullptr;
    }
    // Remembers how many insertions came before this model. With 2 records listed here and 3 more
    // added before a failure, the loop below removes the last three and stops at 2, leaving those
    // of the outer conversion alone.
    const qsizetype mark = processedObjects.inserted.size();
    ManagedObject *record =
        ManagedObjectAdapter(model->modelClass()).recordFromModel(model, context, processedObjects, error);
    if (record)
        return record;
    // Every record this conversion inserted, the related ones that converted included, goes
    // again: a failed conversion leaves the context as it found it.
    while (processedObjects.inserted.size() > mark) {
        ManagedObject *doomed = processedObjects.inserted.takeLast();
        // Removal goes by record and not by model, because two models can share one record: the
        // second may have found through its uniquing keys what the first inserted. An entry left
        // behind would point to a deleted record.
        processedObjects.records.removeIf([doomed](const auto &entry) { return entry.value() == doomed; });
        // Deleting also takes the record out of the relationships of the records that remain.
        context.deleteObject(doomed);
    }
    return nullptr;
}

// Finds or inserts the record, registers it, stores the values and validates, in that order. A
// null return leaves the clean-up to managedObjectFromModel.
ManagedObject *ManagedObjectAdapter::recordFromModel(const ModelObjectPtr &model, ManagedObjectContext &context,
                                                     ProcessedModels &processed, platform::Error *error) const
{
    // Must come before the predicate is built, which silently skips a uniquing key that has no
    // managed key and would then match on fewer values.
    if (!checkMapping(*m_modelClass, error))
        return nullptr;
    const QString &entityName = m_serializing->managedObjectEntityName;
    ManagedObject *record = nullptr;
    // Without uniquing keys there is no predicate, and each model not yet in the table gets a new
    // record.
    if (const std::optional<EqualityPredicate> predicate = uniquingPredicateForModel(*model)) {
        ManagedObjectContext::FetchRequest request;
        request.entityName = entityName;
        request.predicate = predicate;
        request.fetchLimit = 1;
        // The context's own error is kept apart and attached below as the underlying error, so the
        // caller sees both the failed step and its cause.
        platform::Error fetchError;
        const std::optional<QList<ManagedObject *>> found = context.executeFetchRequest(request, &fetchError);
        if (!found) {
            platform::Error failure = managedObjectAdapterError(
                ManagedObjectAdapterErrorUniqueFetchRequestFailed, SerializeDescription,
                "Failed to fetch a managed object for uniqing predicate \"%1\".", {predicate->predicateFormat()});
            failure.userInfo.insert(platform::Error::UnderlyingErrorKey, QVariant::fromValue(fetchError));
            fail(error, failure);
            return nullptr;
        }
        if (!found->isEmpty()) {
            record = found->first();
            // The merge may change the model, so it has to run before dictionaryValue() is read
            // below; the merged values are then the ones written to the record.
            mergeValuesOfModel(*model, *record);
        }
    }
    if (!record) {
        record = context.insertNewObjectForEntityForName(entityName);
        if (!record) {
            fail(error, managedObjectAdapterError(ManagedObjectAdapterErrorInitializationFailed, SerializeDescription,
                                                  "Failed to initialize a managed object from entity named \"%1\".",
                                                  {entityName}));
            return nullptr;
        }
        // Only a new record is listed for removal after a failure. A record found by the fetch was
        // in the context already and must not be deleted with the others.
        processed.inserted.append(record);
    }
    // Registered before the values are stored, so that a related model pointing back to this one
    // gets this record instead of starting a second conversion.
    processed.records.insert(model.get(), record);

    const QVariantMap values = model->dictionaryValue();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!storeValue(*record, it.key(), it.value(), context, processed, error))
            return nullptr;
    }
    // Validation waits until the values are stored, because a new record lacks its mandatory
    // values until then.
    if (!record->validateForInsert(error))
        return nullptr;
    return record;
}

// The counterpart of loadValue: true also for an unmapped key, false when the conversion must
// stop. Related models are converted to records here before the relationship is set.
bool ManagedObjectAdapter::storeValue(ManagedObject &record, const QString &key, const QVariant &given,
                                      ManagedObjectContext &context, ProcessedModels &processed,
                                      platform::Error *error) const
{
    const std::optional<QString> managedKey = managedObjectKeyForKey(key);
    if (!managedKey)
        return true;
    // From here on an invalid QVariant is the one form of "no value", which the relationship
    // branches test with isValid().
    QVariant value = ModelObject::isNullMarker(given) ? QVariant() : given;
    const EntityProperty *entityProperty = record.entity().property(*managedKey);
    if (!entityProperty) {
        fail(error, managedObjectAdapterError(ManagedObjectAdapterErrorInvalidManagedObjectKey, SerializeDescription,
                                              "No property by name \"%1\" exists on the entity.", {*managedKey}));
        return false;
    }
    switch (entityProperty->kind()) {
    case EntityProperty::Kind::Attribute: {
        if (const std::shared_ptr<ValueTransformer> transformer = entityAttributeTransformerForKey(key)) {
            const QVariant original = value;
            if (!transform([&] { return transformer->transformedValue(original); }, value, error))
                return false;
        }
        // Checked after the transformer has run, since it is the transformed value that the
        // entity's attribute type must fit. validateValue also supplies the error that
        // setAttributeValue has no parameter for.
        if (!record.validateValue(*managedKey, value, error))
            return false;
        return record.setAttributeValue(*managedKey, value);
    }
    case EntityProperty::Kind::Relationship: {
        // Error 6 for a value the relationship cannot hold.
        auto refuse = [&](const QString &className) {
            fail(error, managedObjectAdapterError(
                            ManagedObjectAdapterErrorUnsupportedRelationshipClass, SerializeDescription,
                            entityProperty->isToMany()
                                ? "Property of class %1 cannot be encoded into a to-many relationship."
                                : "Property of class %1 cannot be encoded into an NSManagedObject.",
                            {className}));
            return false;
        };
        if (!entityProperty->isToMany()) {
            // An empty value is written and not skipped, so a reused record loses the related
            // record it had before.
            if (!value.isValid())
                return record.setToOneValue(*managedKey, nullptr); // no related model: no related record
            // A value of another type gives null here and is refused together with a null model
            // and with a class that has no serializing.
            const ModelObjectPtr related =
                value.typeId() == qMetaTypeId<ModelObjectPtr>() ? value.value<ModelObjectPtr>() : nullptr;
            if (!related || !related->modelClass().managedObjectSerializing())
                return refuse(classNameOf(value));
            ManagedObject *relatedRecord = managedObjectFromModel(related, context, processed, error);
            if (!relatedRecord)
                return false;
            // A related model that maps to another entity than the relationship's.
            return record.setToOneValue(*managedKey, relatedRecord) || refuse(related->modelClass().name());
        }
        // No value empties the relationship, just as an empty list does.
        if (!value.isValid())
            return record.setToManyValue(*managedKey, {});
        if (value.typeId() != qMetaTypeId<ModelObjectList>())
            return refuse(classNameOf(value));
        const ModelObjectList models = value.value<ModelObjectList>();
        // The whole list is checked before the first element is converted, so an unsuitable
        // element is refused before any related record is inserted. In a list of three whose last
        // is null, none is converted.
        for (const ModelObjectPtr &m : models) {
            if (!m || !m->modelClass().managedObjectSerializing())
                return refuse(classNameOf(QVariant::fromValue(m)));
        }
        QList<ManagedObject *> records;
        for (const ModelObjectPtr &m : models) {
            // A model that appears twice in the list comes back from the processed table the
            // second time, so it adds the same record again and not a new one.
            ManagedObject *relatedRecord = managedObjectFromModel(m, context, processed, error);
            if (!relatedRecord)
                return false;
            records.append(relatedRecord);
        }
        // The relationship takes or refuses the list as a whole, so the error names the class of
        // the first model, which need not be the one that did not fit.
        if (!record.setToManyValue(*managedKey, records))
            return refuse(models.isEmpty() ? classNameOf(value) : models.first()->modelClass().name());
        return true;
    }
    // Leaves the switch for the error below; the other two kinds have returned by then.
    case EntityProperty::Kind::FetchedProperty:
        break;
    }
    fail(error, managedObjectAdapterError(ManagedObjectAdapterErrorUnsupportedManagedObjectPropertyType,
                                          SerializeDescription, "Property descriptions of class %1 are unsupported.",
                                          {entityProperty->descriptionClassName()}));
    return false;
}

// The class's operations.

std::optional<QString> ManagedObjectAdapter::managedObjectKeyForKey(const QString &key) const
{
    // A row to "b" for the key "a" gives "b", a row without a value gives no value, and no row at
    // all gives "a". Callers must therefore test the result before using it.
    const auto it = m_managedKeys.constFind(key);
    return it == m_managedKeys.constEnd() ? std::optional<QString>(key) : *it;
}

std::shared_ptr<ValueTransformer> ManagedObjectAdapter::entityAttributeTransformerForKey(const QString &key) const
{
    // A row whose function is empty counts as no row and falls through to the class's hook. A row
    // with a function settles the matter, even if that function returns null.
    if (const auto it = m_serializing->entityAttributeTransformers.constFind(key);
        it != m_serializing->entityAttributeTransformers.constEnd() && *it)
        return (*it)();
    if (m_serializing->entityAttributeTransformerForKey)
        return m_serializing->entityAttributeTransformerForKey(key);
    return nullptr;
}

// Without the hook nothing is merged, and the model's own value is the one that gets stored.
void ManagedObjectAdapter::mergeValueOfModel(ModelObject &model, const QString &key,
                                             const ManagedObject &managedObject) const
{
    if (m_serializing->mergeValueForKeyFromManagedObject)
        m_serializing->mergeValueForKeyFromManagedObject(model, key, managedObject);
}

void ManagedObjectAdapter::mergeValuesOfModel(ModelObject &model, const ManagedObject &managedObject) const
{
    // The hook for the whole model replaces the merge by key; when it is set, the hook for single
    // keys is not called from here.
    if (m_serializing->mergeValuesForKeysFromManagedObject) {
        m_serializing->mergeValuesForKeysFromManagedObject(model, managedObject);
        return;
    }
    for (const ModelProperty &p : m_modelClass->properties()) {
        // Unmapped properties have no counterpart in the record, so they are left out of the
        // merge.
        if (managedObjectKeyForKey(p.key))
            mergeValueOfModel(model, p.key, managedObject);
    }
}

std::optional<EqualityPredicate> ManagedObjectAdapter::uniquingPredicateForModel(const ModelObject &model) const
{
    if (m_serializing->propertyKeysForManagedObjectUniquing.isEmpty())
        return std::nullopt;
    // Sorted, so that the predicate reads the same on every run.
    QStringList keys(m_serializing->propertyKeysForManagedObjectUniquing.cbegin(),
                     m_serializing->propertyKeysForManagedObjectUniquing.cend());
    keys.sort();
    EqualityPredicate predicate;
    for (const QString &key : keys) {
        const std::optional<QString> managedKey = managedObjectKeyForKey(key);
        if (!managedKey)
            continue; // refused by the mapping check before any fetch
        QVariant value = model.valueForKey(key);
        // The record holds transformed values, so the term has to compare with the transformed
        // one. If the transformer fails, the term keeps the model's own value and no error is
        // reported.
        if (const std::shared_ptr<ValueTransformer> transformer = entityAttributeTransformerForKey(key)) {
            QVariant transformed;
            if (transform([&] { return transformer->transformedValue(value); }, transformed, nullptr))
                value = transformed;
        }
        // The term names the managed key, because the predicate is evaluated against records and
        // not against models.
        predicate.addTerm(*managedKey, value);
    }
    return predicate;
}
