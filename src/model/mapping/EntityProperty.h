#pragma once

#include <QString>

// One property of an entity of a managed-object context: an attribute with its value type,
// a to-one or to-many relationship (ordered or not) to records of another entity, or a
// fetched property (a stored query, which the context describes but does not evaluate).
class EntityProperty {
public:
    enum class Kind { Attribute, Relationship, FetchedProperty };
    enum class AttributeType { Text, Number, Integer, Flag, Any };

    static EntityProperty attribute(QString name, AttributeType type, bool optional = true)
    {
        EntityProperty p(std::move(name), Kind::Attribute);
        p.m_attributeType = type;
        p.m_optional = optional;
        return p;
    }
    static EntityProperty toOne(QString name, QString destinationEntity, bool optional = true)
    {
        EntityProperty p(std::move(name), Kind::Relationship);
        p.m_destinationEntity = std::move(destinationEntity);
        p.m_optional = optional;
        return p;
    }
    static EntityProperty toMany(QString name, QString destinationEntity, bool ordered = false)
    {
        EntityProperty p(std::move(name), Kind::Relationship);
        p.m_destinationEntity = std::move(destinationEntity);
        p.m_toMany = true;
        p.m_ordered = ordered;
        return p;
    }
    static EntityProperty fetchedProperty(QString name) { return EntityProperty(std::move(name), Kind::FetchedProperty); }

    const QString &name() const { return m_name; }
    Kind kind() const { return m_kind; }
    bool isAttribute() const { return m_kind == Kind::Attribute; }
    bool isRelationship() const { return m_kind == Kind::Relationship; }
    AttributeType attributeType() const { return m_attributeType; }
    // An optional property may stay without a value; a mandatory one fails validation.
    bool isOptional() const { return m_optional; }
    const QString &destinationEntity() const { return m_destinationEntity; }
    bool isToMany() const { return m_toMany; }
    bool isOrdered() const { return m_ordered; }

    // The name of the kind of description, for error texts.
    QString descriptionClassName() const
    {
        switch (m_kind) {
        case Kind::Attribute:
            return QStringLiteral("AttributeDescription");
        case Kind::Relationship:
            return QStringLiteral("RelationshipDescription");
        case Kind::FetchedProperty:
            break;
        }
        return QStringLiteral("FetchedPropertyDescription");
    }

private:
    EntityProperty(QString name, Kind kind) : m_name(std::move(name)), m_kind(kind) {}

    QString m_name;
    Kind m_kind;
    AttributeType m_attributeType = AttributeType::Any;
    bool m_optional = true;
    QString m_destinationEntity;
    bool m_toMany = false;
    bool m_ordered = false;
};
