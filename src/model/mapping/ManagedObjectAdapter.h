#pragma once

#include "model/mapping/EqualityPredicate.h"
#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"
#include "platform/Error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ManagedObject;
class ManagedObjectContext;
class ValueTransformer;
struct ManagedObjectSerializing;

// Converts between model objects whose class offers ManagedObjectSerializing and records of
// a ManagedObjectContext: each mapped property key to the entity's attribute (through the
// property's attribute transformer) or relationship (through the related model class).
//
// A record reached twice in one conversion, or through a cycle of relationships, gives one
// model object, and a model reached twice gives one record (the processed-objects tables).
// Every failure returns none with a "ManagedObjectAdapterErrorDomain" error (ModelErrors.h),
// or the model's or the record's own validation error when either refuses a value; records
// inserted during a failed conversion are deleted from the context again.
class ManagedObjectAdapter {
public:
    // Record to model.
    using ProcessedRecords = QHash<const ManagedObject *, ModelObjectPtr>;
    // Model to record; `inserted` lists the records this conversion inserted, in order.
    struct ProcessedModels {
        QHash<const ModelObject *, ManagedObject *> records;
        QList<ManagedObject *> inserted;
    };

    static ModelObjectPtr modelOfClass(const ModelClass &modelClass, ManagedObject *managedObject,
                                       platform::Error *error = nullptr);
    template <class T>
    static std::shared_ptr<T> modelOfClass(ManagedObject *managedObject, platform::Error *error = nullptr)
    {
        return std::static_pointer_cast<T>(modelOfClass(T::staticModelClass(), managedObject, error));
    }
    static ModelObjectPtr modelOfClass(const ModelClass &modelClass, ManagedObject *managedObject,
                                       ProcessedRecords &processedObjects, platform::Error *error);

    static ManagedObject *managedObjectFromModel(const ModelObjectPtr &model, ManagedObjectContext &context,
                                                 platform::Error *error = nullptr);
    static ManagedObject *managedObjectFromModel(const ModelObjectPtr &model, ManagedObjectContext &context,
                                                 ProcessedModels &processedObjects, platform::Error *error);

    // A converter for a class that offers ManagedObjectSerializing.
    explicit ManagedObjectAdapter(const ModelClass &modelClass);

    const ModelClass &modelClass() const { return *m_modelClass; }
    const QHash<QString, std::optional<QString>> &managedObjectKeysByPropertyKey() const { return m_managedKeys; }
    const std::optional<QHash<QString, const ModelClass *>> &relationshipModelClassesByPropertyKey() const
    {
        return m_relationshipClasses;
    }

    ModelObjectPtr modelFromManagedObject(ManagedObject *managedObject, ProcessedRecords &processedObjects,
                                          platform::Error *error) const;
    // The entity property name of a property key: no value for a key the table leaves
    // unmapped, the key itself when the table has no row for it.
    std::optional<QString> managedObjectKeyForKey(const QString &key) const;
    // The property's "<key>EntityAttributeTransformer", else the class's answer, else none.
    std::shared_ptr<ValueTransformer> entityAttributeTransformerForKey(const QString &key) const;
    void mergeValueOfModel(ModelObject &model, const QString &key, const ManagedObject &managedObject) const;
    void mergeValuesOfModel(ModelObject &model, const ManagedObject &managedObject) const;
    // The uniquing predicate of the model ("%K == %@" for each uniquing key with its managed
    // key and its value through the attribute transformer, joined by AND); none when the
    // class names no uniquing keys.
    std::optional<EqualityPredicate> uniquingPredicateForModel(const ModelObject &model) const;

private:
    ManagedObject *recordFromModel(const ModelObjectPtr &model, ManagedObjectContext &context,
                                   ProcessedModels &processed, platform::Error *error) const;
    bool storeValue(ManagedObject &record, const QString &key, const QVariant &value, ManagedObjectContext &context,
                    ProcessedModels &processed, platform::Error *error) const;
    bool loadValue(ModelObject &model, const ModelProperty &property, ManagedObject &record,
                   ProcessedRecords &processed, platform::Error *error) const;

    const ModelClass *m_modelClass;
    const ManagedObjectSerializing *m_serializing;
    QHash<QString, std::optional<QString>> m_managedKeys;
    std::optional<QHash<QString, const ModelClass *>> m_relationshipClasses;
};
