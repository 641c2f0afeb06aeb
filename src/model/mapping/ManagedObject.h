#pragma once

#include "model/mapping/EntityDescription.h"
#include "platform/Error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class ManagedObjectContext;

// A record of one entity in a ManagedObjectContext, which owns it: attribute values, to-one
// and to-many relationships to other records of the same context. A to-many relationship
// holds each record once (a set, ordered or not); deleting a record from the context
// removes it from every relationship that held it.
class ManagedObject {
public:
    // Domain and codes of validation failures.
    static inline const QString ValidationErrorDomain = QStringLiteral("ManagedObjectValidationErrorDomain");
    enum ValidationErrorCode : qint64 {
        MissingMandatoryPropertyError = 1, // a mandatory attribute or to-one relationship is empty
        InvalidValueTypeError = 2,         // an attribute value of another type
        NoSuchPropertyError = 3,           // the entity has no attribute of that name
    };

    ManagedObject(std::shared_ptr<const EntityDescription> entity, ManagedObjectContext *context);

    const EntityDescription &entity() const { return *m_entity; }
    ManagedObjectContext *managedObjectContext() const { return m_context; }

    // Attributes: no value when unset or when the name is no attribute. Setting a name that
    // is no attribute fails.
    QVariant attributeValue(const QString &name) const;
    bool setAttributeValue(const QString &name, const QVariant &value);

    // Relationships. Setting fails for a name that is no relationship of that kind, or for a
    // record of another entity or context than the relationship's destination.
    ManagedObject *toOneValue(const QString &name) const;
    bool setToOneValue(const QString &name, ManagedObject *record);
    QList<ManagedObject *> toManyValue(const QString &name) const;
    bool setToManyValue(const QString &name, const QList<ManagedObject *> &records);

    // Whether `value` may be stored in the attribute `name` (type, mandatory value).
    bool validateValue(const QString &name, const QVariant &value, platform::Error *error = nullptr) const;
    // Every mandatory attribute and to-one relationship has a value, and every value fits.
    bool validateForInsert(platform::Error *error = nullptr) const;

private:
    friend class ManagedObjectContext;
    bool accepts(const EntityProperty &relationship, const ManagedObject *record) const;
    // Drops `record` from every relationship of this record.
    void forget(const ManagedObject *record);

    std::shared_ptr<const EntityDescription> m_entity;
    ManagedObjectContext *m_context;
    QHash<QString, QVariant> m_attributes;
    QHash<QString, ManagedObject *> m_toOne;
    QHash<QString, QList<ManagedObject *>> m_toMany;
};
