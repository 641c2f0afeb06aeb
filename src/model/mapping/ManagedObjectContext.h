#pragma once

#include "model/mapping/EntityDescription.h"
#include "model/mapping/EqualityPredicate.h"
#include "model/mapping/ManagedObject.h"
#include "platform/Error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A small in-memory managed-object context: it knows a set of entities, owns the records
// inserted into it, deletes them, and fetches them by an equality predicate. It belongs to
// the thread that uses it and has no queue of its own; nothing is saved anywhere.
class ManagedObjectContext {
public:
    static inline const QString ErrorDomain = QStringLiteral("ManagedObjectContextErrorDomain");
    enum ErrorCode : qint64 {
        UnknownEntityError = 1, // a fetch for an entity the context does not know
    };

    struct FetchRequest {
        QString entityName;
        std::optional<EqualityPredicate> predicate;
        int fetchLimit = 0; // 0: no limit
    };

    ManagedObjectContext() = default;
    ManagedObjectContext(const ManagedObjectContext &) = delete;
    ManagedObjectContext &operator=(const ManagedObjectContext &) = delete;

    void addEntity(EntityDescription entity);
    std::shared_ptr<const EntityDescription> entityForName(const QString &name) const;

    // A new empty record of the entity, owned by the context; null for an unknown entity.
    ManagedObject *insertNewObjectForEntityForName(const QString &entityName);
    // Removes the record from the context (and from every relationship) and destroys it.
    // A record the context does not hold is left alone.
    void deleteObject(ManagedObject *record);

    bool containsObject(const ManagedObject *record) const;
    QList<ManagedObject *> registeredObjects() const;
    QList<ManagedObject *> objectsOfEntity(const QString &entityName) const;

    // The records of the request's entity that match its predicate, in insertion order, at
    // most fetchLimit of them; no value with `error` when the fetch fails.
    std::optional<QList<ManagedObject *>> executeFetchRequest(const FetchRequest &request,
                                                              platform::Error *error = nullptr) const;
    // Makes every later fetch fail with `error` (none: fetches work again). For tests of
    // what callers do when a fetch fails.
    void setFetchFailure(std::optional<platform::Error> error) { m_fetchFailure = std::move(error); }

private:
    QHash<QString, std::shared_ptr<const EntityDescription>> m_entities;
    std::vector<std::unique_ptr<ManagedObject>> m_objects;
    std::optional<platform::Error> m_fetchFailure;
};
