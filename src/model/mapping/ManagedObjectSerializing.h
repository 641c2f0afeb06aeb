#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ManagedObject;
class ModelClass;
class ModelObject;
class ValueTransformer;

// What a model class offers ManagedObjectAdapter to map it to an entity of a managed-object
// context: two required class operations and the optional ones (left empty when the class
// does not offer them). A model class declares it once, through
// ModelClassBuilder::managedObjectSerializing; a subclass that declares none uses its
// superclass's.
struct ManagedObjectSerializing {
    using TransformerFactory = std::function<std::shared_ptr<ValueTransformer>()>;

    // Required: the entity the class maps to.
    QString managedObjectEntityName;
    // Required: property key to the entity's attribute or relationship name, or no value
    // for a property that is not mapped. A property key without a row maps to the same name.
    QHash<QString, std::optional<QString>> managedObjectKeysByPropertyKey;

    // The property keys whose values identify an existing record (no uniquing when empty).
    QSet<QString> propertyKeysForManagedObjectUniquing;
    // The class's attribute transformer for a key, asked after the per-property one.
    std::function<std::shared_ptr<ValueTransformer>(const QString &key)> entityAttributeTransformerForKey;
    // Per property key, "<key>EntityAttributeTransformer".
    QHash<QString, TransformerFactory> entityAttributeTransformers;
    // Property key to the model class of the related records. A function, so that classes
    // that refer to each other can name each other.
    std::function<QHash<QString, const ModelClass *>()> relationshipModelClassesByPropertyKey;
    // The class to build for a given record; none stops the conversion.
    std::function<const ModelClass *(const ManagedObject &record)> classForDeserializingManagedObject;

    // Instance operations: merging a model's values from a record found by uniquing.
    std::function<void(ModelObject &model, const QString &key, const ManagedObject &record)>
        mergeValueForKeyFromManagedObject;
    std::function<void(ModelObject &model, const ManagedObject &record)> mergeValuesForKeysFromManagedObject;
};
