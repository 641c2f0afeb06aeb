#pragma once

#include "model/mapping/EntityProperty.h"

#include <QHash>
#include <QList>
#include <QString>

// An entity of a managed-object context: its name and its properties by name.
class EntityDescription {
public:
    EntityDescription(QString name, QList<EntityProperty> properties);

    const QString &name() const { return m_name; }
    const QList<EntityProperty> &properties() const { return m_properties; }
    // The property of that name, or null.
    const EntityProperty *property(const QString &name) const;

private:
    QString m_name;
    QList<EntityProperty> m_properties;
    QHash<QString, qsizetype> m_indexByName;
};
