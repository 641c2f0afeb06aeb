#include "model/mapping/ModelClass.h"

#include "model/mapping/ValueTransformer.h"

ModelClass::ModelClass(QString name, Factory factory, QList<ModelProperty> ownProperties,
                       const ModelClass *superclass, TransformerForKey transformerForKey,
                       ClassForDictionary classForParsingJSONDictionary)
    : m_name(std::move(name)),
      m_factory(std::move(factory)),
      m_ownProperties(std::move(ownProperties)),
      m_superclass(superclass),
      m_transformerForKey(std::move(transformerForKey)),
      m_classForDictionary(std::move(classForParsingJSONDictionary))
{
    // Class operations are inherited: a class that declares no transformer lookup or class
    // choice of its own uses its superclass's.
    if (m_superclass) {
        if (!m_transformerForKey)
            m_transformerForKey = m_superclass->m_transformerForKey;
        if (!m_classForDictionary)
            m_classForDictionary = m_superclass->m_classForDictionary;
    }
    for (ModelProperty &p : m_ownProperties) {
        if (p.jsonKeyPath)
            p.jsonKeyPathComponents = p.jsonKeyPath->split(QLatin1Char('.'));
    }
    // The key set is computed once per class, here.
    enumerateProperties([this](const ModelProperty &p, bool &) {
        if (m_propertyKeys.contains(p.key))
            return; // a subclass's row overrides its superclass's
        m_propertyKeys.insert(p.key);
        m_indexByKey.insert(p.key, m_properties.size());
        m_properties.append(p);
    });
}

bool ModelClass::isKindOf(const ModelClass &other) const
{
    for (const ModelClass *c = this; c; c = c->m_superclass) {
        if (c == &other)
            return true;
    }
    return false;
}

const ModelProperty *ModelClass::property(const QString &key) const
{
    const auto it = m_indexByKey.constFind(key);
    return it == m_indexByKey.constEnd() ? nullptr : &m_properties[*it];
}

void ModelClass::enumerateProperties(const std::function<void(const ModelProperty &, bool &)> &block) const
{
    bool stop = false;
    for (const ModelClass *c = this; c; c = c->m_superclass) {
        for (const ModelProperty &p : c->m_ownProperties) {
            block(p, stop);
            if (stop)
                return;
        }
    }
}

QHash<QString, std::optional<QString>> ModelClass::JSONKeyPathsByPropertyKey() const
{
    QHash<QString, std::optional<QString>> table;
    for (const ModelProperty &p : m_properties)
        table.insert(p.key, p.jsonKeyPath);
    return table;
}

std::optional<QString> ModelClass::JSONKeyPathForPropertyKey(const QString &key) const
{
    const ModelProperty *p = property(key);
    return p ? p->jsonKeyPath : std::optional<QString>(key);
}

std::shared_ptr<ValueTransformer> ModelClass::JSONTransformerForKey(const QString &key) const
{
    const ModelProperty *p = property(key);
    if (p && p->transformer)
        return p->transformer();
    if (m_transformerForKey)
        return m_transformerForKey(key);
    return nullptr;
}
