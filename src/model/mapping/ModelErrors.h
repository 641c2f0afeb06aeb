#pragma once

#include "platform/Error.h"

#include <QString>
#include <QStringList>

// Error domains, codes and user-info keys of the model-object framework. Every failure of
// a conversion is one of these; no exception leaves the framework.
namespace ModelErrors {

inline const QString JSONAdapterErrorDomain = QStringLiteral("JSONAdapterErrorDomain");
inline const QString ModelObjectErrorDomain = QStringLiteral("ModelObjectErrorDomain");
inline const QString ManagedObjectAdapterErrorDomain = QStringLiteral("ManagedObjectAdapterErrorDomain");

// Codes of "JSONAdapterErrorDomain".
enum JSONAdapterErrorCode : qint64 {
    JSONAdapterErrorExceptionThrown = 1,   // a value could not be transformed or stored
    JSONAdapterErrorNoClassFound = 2,      // the class picked no class for the dictionary
    JSONAdapterErrorInvalidJSONDictionary = 3, // no dictionary, a bad key path or no array
};

// Code of "ModelObjectErrorDomain".
enum ModelObjectErrorCode : qint64 {
    ModelObjectErrorExceptionThrown = 1, // a property refused a value
};

// Codes of "ManagedObjectAdapterErrorDomain".
enum ManagedObjectAdapterErrorCode : qint64 {
    ManagedObjectAdapterErrorExceptionThrown = 1,            // a failure that stood in for an exception
    ManagedObjectAdapterErrorNoClassFound = 2,               // no model class for a record
    ManagedObjectAdapterErrorInitializationFailed = 3,       // inserting a new record gave none
    ManagedObjectAdapterErrorInvalidManagedObjectKey = 4,    // the entity has no such property
    ManagedObjectAdapterErrorUnsupportedManagedObjectPropertyType = 5, // neither attribute nor relationship
    ManagedObjectAdapterErrorUnsupportedRelationshipClass = 6, // a value a relationship cannot hold
    ManagedObjectAdapterErrorUniqueFetchRequestFailed = 7,   // the uniquing fetch failed
    ManagedObjectAdapterErrorInvalidManagedObjectMapping = 8, // the key table names a non-property
};

// User-info keys holding the failure that stood in for an exception: a map with "name"
// and "reason".
inline const QString JSONAdapterThrownExceptionKey = QStringLiteral("JSONAdapterThrownException");
inline const QString ModelObjectThrownExceptionKey = QStringLiteral("ModelObjectThrownException");
inline const QString ManagedObjectAdapterThrownExceptionKey = QStringLiteral("ManagedObjectAdapterThrownException");

// A failure inside a conversion, raised nowhere: it travels as a value and becomes one of
// the errors below.
struct Failure {
    QString name;   // e.g. "InvalidArgumentException"
    QString reason; // the text shown to the user

    QVariantMap toVariant() const;
};

// The failure of a JSON value of kind `kind` ("a text", "a number") where a list of
// `elementClassName` belongs: it cannot be walked as a list.
Failure notAListFailure(const QString &kind, const QString &elementClassName);

// "ModelObjectErrorDomain" 1 for a property that refused a value.
platform::Error modelErrorWithException(const Failure &failure);

// "JSONAdapterErrorDomain" 1 for a value that could not be transformed or stored.
platform::Error adapterErrorWithException(const Failure &failure);

// "JSONAdapterErrorDomain" 2: no model class for the dictionary.
platform::Error noClassFoundError();

// "JSONAdapterErrorDomain" 3 "Missing JSON dictionary"; `kind` names what was given.
platform::Error missingDictionaryError(const QString &className, const QString &kind);

// "JSONAdapterErrorDomain" 3 "Invalid JSON dictionary" for an unreadable key path.
platform::Error invalidDictionaryError(const QString &className, const QString &keyPath,
                                       const Failure &failure);

// "JSONAdapterErrorDomain" 3 "Missing JSON array"; `kind` names what was given.
platform::Error missingArrayError(const QString &className, const QString &kind);

// A "ManagedObjectAdapterErrorDomain" error: the description and the failure reason are
// looked up in the string table, then `arguments` fill the reason's placeholders.
platform::Error managedObjectAdapterError(ManagedObjectAdapterErrorCode code, const char *description,
                                          const char *reason, const QStringList &arguments = {});

// "ManagedObjectAdapterErrorDomain" 1 for a failure that stood in for an exception.
platform::Error managedObjectAdapterErrorWithException(const Failure &failure);

} // namespace ModelErrors
