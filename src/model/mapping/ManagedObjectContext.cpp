/*
 * Keeps the entity descriptions by name and owns the records in memory, in the order of their
 * insertion. Callers get plain pointers, which stay valid until the record is deleted or the
 * context goes. Lookups and fetches walk the records from the oldest on, so their results follow
 * that order.
 */
#include "model/mapping/ManagedObjectContext.h"

#include <algorithm>

// The name is copied out before the description is moved from. A second entity of the same name
// replaces the first, while existing records keep the description they share.
void ManagedObjectContext::addEntity(EntityDescription entity)
{
    const QString name = entity.name();
    m_entities.insert(name, std::make_shared<const EntityDescription>(std::move(entity)));
}

std::shared_ptr<const EntityDescription> ManagedObjectContext::entityForName(const QString &name) const
{
    return m_entities.value(name);
}

// An unknown entity name gives null and adds nothing.
ManagedObject *ManagedObjectContext::insertNewObjectForEntityForName(const QString &entityName)
{
    std::shared_ptr<const EntityDescription> entity = entityForName(entityName);
    if (!entity)
        return nullptr;
    m_objects.push_back(std::make_unique<ManagedObject>(std::move(entity), this));
    return m_objects.back().get();
}

void ManagedObjectContext::deleteObject(ManagedObject *record)
{
    const auto it = std::find_if(m_objects.begin(), m_objects.end(),
                                 [record](const std::unique_ptr<ManagedObject> &o) { return o.get() == record; });
    if (it == m_objects.end())
        return;
    // Moved out first, so the record stays alive while the others drop their pointers to it, and
    // is not itself among those visited. It is destroyed on return.
    std::unique_ptr<ManagedObject> doomed = std::move(*it);
    m_objects.erase(it);
    for (const std::unique_ptr<ManagedObject> &o : m_objects)
        o->forget(record);
}

bool ManagedObjectContext::containsObject(const ManagedObject *record) const
{
    // Compares addresses without dereferencing the pointer asked about.
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [record](const std::unique_ptr<ManagedObject> &o) { return o.get() == record; });
}

QList<ManagedObject *> ManagedObjectContext::registeredObjects() const
{
    QList<ManagedObject *> all;
    for (const std::unique_ptr<ManagedObject> &o : m_objects)
        all.append(o.get());
    return all;
}

QList<ManagedObject *> ManagedObjectContext::objectsOfEntity(const QString &entityName) const
{
    QList<ManagedObject *> found;
    for (const std::unique_ptr<ManagedObject> &o : m_objects) {
        if (o->entity().name() == entityName)
            found.append(o.get());
    }
    return found;
}

std::optional<QList<ManagedObject *>> ManagedObjectContext::executeFetchRequest(const FetchRequest &request,
                                                                                platform::Error *error) const
{
    // A failure set in m_fetchFailure comes before any other check. No value means failure; an
    // empty list means that nothing matched.
    if (m_fetchFailure) {
        if (error)
            *error = *m_fetchFailure;
        return std::nullopt;
    }
    if (!m_entities.contains(request.entityName)) {
        if (error) {
            const QString reason = QStringLiteral("The context knows no entity named \"%1\".").arg(request.entityName);
            *error = platform::Error(ErrorDomain, UnknownEntityError,
                                     {{platform::Error::LocalizedDescriptionKey, reason},
                                      {platform::Error::LocalizedFailureReasonKey, reason}});
        }
        return std::nullopt;
    }
    QList<ManagedObject *> found;
    for (const std::unique_ptr<ManagedObject> &o : m_objects) {
        if (o->entity().name() != request.entityName)
            continue;
        if (request.predicate && !request.predicate->evaluateWithObject(*o))
            continue;
        found.append(o.get());
        // A limit of 0 or less means no limit; with 1 the walk ends at the oldest match.
        if (request.fetchLimit > 0 && found.size() >= request.fetchLimit)
            break;
    }
    return found;
}
