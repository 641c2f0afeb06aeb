/*
 * Keeps an entity's properties in their given order, with a hash from name to list index for
 * lookup.
 */
#include "model/mapping/EntityDescription.h"

EntityDescription::EntityDescription(QString name, QList<EntityProperty> properties)
    : m_name(std::move(name)), m_properties(std::move(properties))
{
    // If two properties share a name, the later index replaces the earlier.
    for (qsizetype i = 0; i < m_properties.size(); ++i)
        m_indexByName.insert(m_properties[i].name(), i);
}

const EntityProperty *EntityDescription::property(const QString &name) const
{
    const auto it = m_indexByName.constFind(name);
    return it == m_indexByName.constEnd() ? nullptr : &m_properties[*it];
}
