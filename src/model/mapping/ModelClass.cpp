/*
 * Builds a class's merged view of its properties and class operations once, in the constructor,
 * and answers lookups from it afterwards. Operations the class leaves out are copied from its
 * superclass, and property rows are flattened into one list with an index by key, the class's own
 * rows first. The superclass must therefore be fully built before the subclass and must outlive
 * it, since the chain is still walked through a raw pointer. Only the table of allowed coding
 * classes is put off until its first use.
 */
#include "model/mapping/ModelClass.h"

#include "model/mapping/KeyedCoding.h"
#include "model/mapping/ValueTransformer.h"

#include <mutex>

// A once_flag can be neither copied nor moved, so it sits behind a shared pointer together with
// the table it guards; copies of a ModelClass share both.
struct ModelClass::AllowedClassesCache {
    std::once_flag once;
    AllowedClasses table;
};

ModelClass::ModelClass(QString name, Factory factory, QList<ModelProperty> ownProperties,
                       const ModelClass *superclass, TransformerForKey transformerForKey,
                       ClassForDictionary classForParsingJSONDictionary, Archiving archiving,
                       std::shared_ptr<const ManagedObjectSerializing> managedObjectSerializing)
    : m_name(std::move(name)),
      m_factory(std::move(factory)),
      m_ownProperties(std::move(ownProperties)),
      m_superclass(superclass),
      m_transformerForKey(std::move(transformerForKey)),
      m_classForDictionary(std::move(classForParsingJSONDictionary)),
      m_archiving(std::move(archiving)),
      m_managedObjectSerializing(std::move(managedObjectSerializing)),
      m_allowedClasses(std::make_shared<AllowedClassesCache>())
{
    // Class operations are inherited: a class that declares no transformer lookup or class
    // choice of its own uses its superclass's.
    if (m_superclass) {
        // One step up is enough for a chain of any depth, because the superclass merged its own
        // ancestors' answers when it was constructed.
        if (!m_transformerForKey)
            m_transformerForKey = m_superclass->m_transformerForKey;
        if (!m_classForDictionary)
            m_classForDictionary = m_superclass->m_classForDictionary;
        const Archiving &inherited = m_superclass->m_archiving;
        if (!m_archiving.modelVersion)
            m_archiving.modelVersion = inherited.modelVersion;
        if (!m_archiving.supportsSecureCoding)
            m_archiving.supportsSecureCoding = inherited.supportsSecureCoding;
        if (!m_archiving.dictionaryValueFromArchivedExternalRepresentation)
            m_archiving.dictionaryValueFromArchivedExternalRepresentation =
                inherited.dictionaryValueFromArchivedExternalRepresentation;
        // These two tables merge key by key: if the superclass declares a and b and this class
        // declares b, the result holds the inherited a and this class's b.
        for (auto it = inherited.encodingBehaviors.constBegin(); it != inherited.encodingBehaviors.constEnd(); ++it) {
            if (!m_archiving.encodingBehaviors.contains(it.key()))
                m_archiving.encodingBehaviors.insert(it.key(), it.value());
        }
        for (auto it = inherited.allowedSecureCodingClasses.constBegin();
             it != inherited.allowedSecureCodingClasses.constEnd(); ++it) {
            // Tests for the key and not for a non-empty list, so an empty list declared here still
            // hides the inherited one.
            if (!m_archiving.allowedSecureCodingClasses.contains(it.key()))
                m_archiving.allowedSecureCodingClasses.insert(it.key(), it.value());
        }
        // Taken over whole or not at all; unlike the tables above, its rows are not merged.
        if (!m_managedObjectSerializing)
            m_managedObjectSerializing = m_superclass->m_managedObjectSerializing;
    }
    // Must come before the walk below, which copies the rows into m_properties. A path "a.b"
    // becomes the components "a" and "b"; superclass rows were split in their own constructor.
    for (ModelProperty &p : m_ownProperties) {
        if (p.jsonKeyPath)
            p.jsonKeyPathComponents = p.jsonKeyPath->split(QLatin1Char('.'));
    }
    // The key set is computed once per class, here.
    enumerateProperties([this](const ModelProperty &p, bool &) {
        if (m_propertyKeys.contains(p.key))
            return; // a subclass's row overrides its superclass's
        m_propertyKeys.insert(p.key);
        // The size before the append is the position the row is about to take. With own row b and
        // superclass rows a and b, the list becomes b, a, with b at 0 and a at 1.
        m_indexByKey.insert(p.key, m_properties.size());
        m_properties.append(p);
    });
}

bool ModelClass::isKindOf(const ModelClass &other) const
{
    // Classes are compared by address, so a copy of a ModelClass does not count as the same class.
    for (const ModelClass *c = this; c; c = c->m_superclass) {
        if (c == &other)
            return true;
    }
    return false;
}

const ModelProperty *ModelClass::property(const QString &key) const
{
    const auto it = m_indexByKey.constFind(key);
    // The pointer refers into m_properties, so it is valid only as long as this class object.
    return it == m_indexByKey.constEnd() ? nullptr : &m_properties[*it];
}

void ModelClass::enumerateProperties(const std::function<void(const ModelProperty &, bool &)> &block) const
{
    bool stop = false;
    // Walks the declared rows, not the merged list, so a key that a subclass redeclares is visited
    // once for each declaration, the subclass's first.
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
    // An unknown key "x" yields "x", while a known but unmapped key yields no value.
    return p ? p->jsonKeyPath : std::optional<QString>(key);
}

std::shared_ptr<ValueTransformer> ModelClass::JSONTransformerForKey(const QString &key) const
{
    const ModelProperty *p = property(key);
    // A property's factory has the last word: if it returns null, the class-wide lookup is not
    // asked.
    if (p && p->transformer)
        return p->transformer();
    if (m_transformerForKey)
        return m_transformerForKey(key);
    return nullptr;
}

ModelClass::EncodingBehaviors ModelClass::encodingBehaviorsByPropertyKey() const
{
    EncodingBehaviors table;
    for (const ModelProperty &p : m_properties)
        table.insert(p.key, p.weakReference ? ModelEncodingBehavior::Conditional : ModelEncodingBehavior::Unconditional);
    for (auto it = m_archiving.encodingBehaviors.constBegin(); it != m_archiving.encodingBehaviors.constEnd(); ++it) {
        // Declared behaviours only replace existing entries; one for a key without a property is
        // ignored.
        if (table.contains(it.key()))
            table.insert(it.key(), it.value());
    }
    return table;
}

const ModelClass::AllowedClasses &ModelClass::allowedSecureCodingClassesByPropertyKey() const
{
    // Lazily, because element classes are looked up through functions that may name
    // classes whose tables are still being built.
    std::call_once(m_allowedClasses->once, [this] {
        AllowedClasses &table = m_allowedClasses->table;
        const EncodingBehaviors behaviors = encodingBehaviorsByPropertyKey();
        for (const ModelProperty &p : m_properties) {
            // Skips only the default entry; a list declared for an excluded key is still added
            // below.
            if (behaviors.value(p.key) == ModelEncodingBehavior::Excluded)
                continue;
            switch (p.kind) {
            case PropertyKind::Text:
                table.insert(p.key, {KeyedCoding::TextClass});
                break;
            case PropertyKind::Number:
            case PropertyKind::Int32:
            case PropertyKind::Flag:
                table.insert(p.key, {KeyedCoding::NumberClass});
                break;
            case PropertyKind::TextList:
                table.insert(p.key, {KeyedCoding::TextListClass});
                break;
            case PropertyKind::ModelList:
            case PropertyKind::Model:
                table.insert(p.key, {p.elementClass().name()});
                break;
            case PropertyKind::Raw:
                break; // a carried JSON value declares no class
            }
        }
        const AllowedClasses &own = m_archiving.allowedSecureCodingClasses;
        // Runs after the defaults so that declared lists replace them.
        for (auto it = own.constBegin(); it != own.constEnd(); ++it) {
            if (it.value().isEmpty())
                table.remove(it.key());
            else
                table.insert(it.key(), it.value());
        }
    });
    return m_allowedClasses->table;
}

std::optional<QVariantMap> ModelClass::dictionaryValueFromArchivedExternalRepresentation(
    const QVariant &representation, quint64 version) const
{
    // Calling an empty std::function would throw. A caller gets the same empty result whether
    // there is no reader or the reader could not convert the data.
    if (!m_archiving.dictionaryValueFromArchivedExternalRepresentation)
        return std::nullopt;
    return m_archiving.dictionaryValueFromArchivedExternalRepresentation(representation, version);
}
