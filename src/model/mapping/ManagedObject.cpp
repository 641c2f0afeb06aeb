/*
 * Holds the values of one record in three tables keyed by property name: attributes, to-one and
 * to-many relationships. The setters consult the entity description and return false, changing
 * nothing, when the name, the kind of property or the target record does not fit. The type of an
 * attribute value is not looked at on setting; validateValue() and validateForInsert() do that,
 * along with mandatory values. Related records are plain pointers that this object does not own,
 * which is why forget() exists.
 */
#include "model/mapping/ManagedObject.h"

#include "model/mapping/ManagedObjectContext.h"
#include "model/mapping/ModelProperty.h"

namespace {

platform::Error validationError(qint64 code, const QString &reason)
{
    return platform::Error(ManagedObject::ValidationErrorDomain, code,
                           {{platform::Error::LocalizedDescriptionKey, reason},
                            {platform::Error::LocalizedFailureReasonKey, reason}});
}

// A type must match as it is, without conversion: the text "1" does not fit a Flag. The switch has
// no default, which lets a compiler point out an enumerator that was added but not handled.
bool fits(EntityProperty::AttributeType type, const QVariant &value)
{
    switch (type) {
    case EntityProperty::AttributeType::Text:
        return value.typeId() == QMetaType::QString;
    case EntityProperty::AttributeType::Number:
        return ModelValues::isNumeric(value);
    case EntityProperty::AttributeType::Integer:
        return ModelValues::isIntegral(value);
    case EntityProperty::AttributeType::Flag:
        return value.typeId() == QMetaType::Bool;
    case EntityProperty::AttributeType::Any:
        return true;
    }
    return false;
}

} // namespace

ManagedObject::ManagedObject(std::shared_ptr<const EntityDescription> entity, ManagedObjectContext *context)
    : m_entity(std::move(entity)), m_context(context)
{
}

QVariant ManagedObject::attributeValue(const QString &name) const
{
    return m_attributes.value(name);
}

bool ManagedObject::setAttributeValue(const QString &name, const QVariant &value)
{
    const EntityProperty *p = m_entity->property(name);
    if (!p || !p->isAttribute())
        return false;
    // No value is kept as a missing entry, never as a stored null, so clearing an attribute and
    // never setting it look the same to attributeValue() and to validation.
    if (value.isValid() && !value.isNull())
        m_attributes.insert(name, value);
    else
        m_attributes.remove(name);
    return true;
}

ManagedObject *ManagedObject::toOneValue(const QString &name) const
{
    return m_toOne.value(name);
}

QList<ManagedObject *> ManagedObject::toManyValue(const QString &name) const
{
    return m_toMany.value(name);
}

// Both records must belong to the same context, and the entity name must equal the destination
// exactly.
bool ManagedObject::accepts(const EntityProperty &relationship, const ManagedObject *record) const
{
    return record->m_context == m_context && record->entity().name() == relationship.destinationEntity();
}

// Passing null clears the relationship and succeeds, even for a mandatory one; validateForInsert()
// is where the gap is reported. Only this side is changed, not the record pointed to.
bool ManagedObject::setToOneValue(const QString &name, ManagedObject *record)
{
    const EntityProperty *p = m_entity->property(name);
    if (!p || !p->isRelationship() || p->isToMany())
        return false;
    if (!record) {
        m_toOne.remove(name);
        return true;
    }
    if (!accepts(*p, record))
        return false;
    m_toOne.insert(name, record);
    return true;
}

bool ManagedObject::setToManyValue(const QString &name, const QList<ManagedObject *> &records)
{
    const EntityProperty *p = m_entity->property(name);
    if (!p || !p->isRelationship() || !p->isToMany())
        return false;
    // Collected apart and stored at the end, so one null or unsuitable record leaves the old list
    // untouched. Repeats keep their first place: [A, B, A] is stored as [A, B].
    QList<ManagedObject *> unique;
    for (ManagedObject *record : records) {
        if (!record || !accepts(*p, record))
            return false;
        if (!unique.contains(record))
            unique.append(record);
    }
    m_toMany.insert(name, unique);
    return true;
}

// Tests a proposed value without storing it. The order of the tests matters: the property must
// exist before it is asked whether it is optional, and a missing value is settled before its type
// is compared. `error` may be null and is written only on failure.
bool ManagedObject::validateValue(const QString &name, const QVariant &value, platform::Error *error) const
{
    const EntityProperty *p = m_entity->property(name);
    QString reason;
    qint64 code = 0;
    if (!p || !p->isAttribute()) {
        code = NoSuchPropertyError;
        reason = QStringLiteral("The %1 record has no attribute \"%2\".").arg(m_entity->name(), name);
    } else if (!value.isValid() || value.isNull()) {
        if (p->isOptional())
            return true;
        code = MissingMandatoryPropertyError;
        reason = QStringLiteral("The %1 of the %2 record needs a value.").arg(name, m_entity->name());
    } else if (!fits(p->attributeType(), value)) {
        code = InvalidValueTypeError;
        reason = QStringLiteral("The %1 of the %2 record cannot be a %3.")
                     .arg(name, m_entity->name(), QString::fromLatin1(value.typeName()));
    } else {
        return true;
    }
    if (error)
        *error = validationError(code, reason);
    return false;
}

// Stops at the first property that fails, so `error` describes that one even when several are
// wrong. Attributes go through validateValue(); a to-one relationship needs only a record when it
// is not optional.
bool ManagedObject::validateForInsert(platform::Error *error) const
{
    for (const EntityProperty &p : m_entity->properties()) {
        if (p.isAttribute()) {
            if (!validateValue(p.name(), attributeValue(p.name()), error))
                return false;
        } else if (p.isRelationship() && !p.isToMany() && !p.isOptional() && !toOneValue(p.name())) {
            if (error)
                *error = validationError(MissingMandatoryPropertyError,
                                         QStringLiteral("The %1 of the %2 record needs a value.")
                                             .arg(p.name(), m_entity->name()));
            return false;
        }
    }
    return true;
}

// Removes each pointer to `record`, which must happen before it goes away, or the tables would
// keep dangling pointers. The record is compared by address only and not accessed. A mandatory
// to-one emptied this way fails validateForInsert() afterwards.
void ManagedObject::forget(const ManagedObject *record)
{
    for (auto it = m_toOne.begin(); it != m_toOne.end();) {
        // erase() gives the next entry, so the iterator is advanced only when nothing was removed.
        if (it.value() == record)
            it = m_toOne.erase(it);
        else
            ++it;
    }
    for (QList<ManagedObject *> &list : m_toMany)
        list.removeAll(const_cast<ManagedObject *>(record));
}
