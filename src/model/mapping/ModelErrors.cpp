/*
 * Turns conversion failures into platform::Error values, each with a domain, a code and a
 * user-info map holding a description and a failure reason. Errors that stand in for an exception
 * go through withException(), which also stores the Failure as a map under a key the caller picks.
 * The others look up their texts with platform::localized() and then fill in names. The functions
 * share no state, so they can be called in any order.
 */
#include "model/mapping/ModelErrors.h"

#include "platform/Strings.h"

namespace ModelErrors {

QVariantMap Failure::toVariant() const
{
    return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("reason"), reason}};
}

// The reason serves as both description and failure reason, as given and without a string-table
// lookup; the localized errors below have a separate short description instead.
static platform::Error withException(const QString &domain, qint64 code, const QString &exceptionKey,
                                     const Failure &failure)
{
    return platform::Error(domain, code,
                           {{platform::Error::LocalizedDescriptionKey, failure.reason},
                            {platform::Error::LocalizedFailureReasonKey, failure.reason},
                            {exceptionKey, failure.toVariant()}});
}

Failure notAListFailure(const QString &kind, const QString &elementClassName)
{
    // Passing both names in one arg() call fills the two markers in a single pass, so a "%2"
    // inside `kind` is left as text.
    QString reason = QStringLiteral("%1 cannot be read as a list of %2.").arg(kind, elementClassName);
    // `kind` may start with a small letter but opens the sentence: "a text" and "Account" give "A
    // text cannot be read as a list of Account."
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    return {QStringLiteral("InvalidArgumentException"), reason};
}

platform::Error modelErrorWithException(const Failure &failure)
{
    return withException(ModelObjectErrorDomain, ModelObjectErrorExceptionThrown,
                         ModelObjectThrownExceptionKey, failure);
}

platform::Error adapterErrorWithException(const Failure &failure)
{
    return withException(JSONAdapterErrorDomain, JSONAdapterErrorExceptionThrown,
                         JSONAdapterThrownExceptionKey, failure);
}

platform::Error noClassFoundError()
{
    return platform::Error(
        JSONAdapterErrorDomain, JSONAdapterErrorNoClassFound,
        {{platform::Error::LocalizedDescriptionKey, platform::localized("Could not parse JSON")},
         {platform::Error::LocalizedFailureReasonKey,
          platform::localized("No model class could be found to parse the JSON dictionary.")}});
}

platform::Error missingDictionaryError(const QString &className, const QString &kind)
{
    // The lookup happens while the markers are still in the text, so one table entry serves every
    // class name and kind.
    const QString reason =
        platform::localized("%1 could not be created because an invalid JSON dictionary was provided: %2")
            .arg(className, kind);
    return platform::Error(
        JSONAdapterErrorDomain, JSONAdapterErrorInvalidJSONDictionary,
        {{platform::Error::LocalizedDescriptionKey, platform::localized("Missing JSON dictionary")},
         {platform::Error::LocalizedFailureReasonKey, reason}});
}

platform::Error invalidDictionaryError(const QString &className, const QString &keyPath,
                                       const Failure &failure)
{
    const QString reason =
        platform::localized("%1 could not be parsed because an invalid JSON dictionary was provided for key path \"%2\"")
            .arg(className, keyPath);
    // Code 3 is shared with the missing dictionary and missing array errors; of the three, only
    // this one carries JSONAdapterThrownExceptionKey, which tells a caller that a Failure lies
    // behind it.
    return platform::Error(
        JSONAdapterErrorDomain, JSONAdapterErrorInvalidJSONDictionary,
        {{platform::Error::LocalizedDescriptionKey, platform::localized("Invalid JSON dictionary")},
         {platform::Error::LocalizedFailureReasonKey, reason},
         {JSONAdapterThrownExceptionKey, failure.toVariant()}});
}

platform::Error missingArrayError(const QString &className, const QString &kind)
{
    const QString reason =
        platform::localized("%1 could not be created because an invalid JSON array was provided: %2")
            .arg(className, kind);
    return platform::Error(
        JSONAdapterErrorDomain, JSONAdapterErrorInvalidJSONDictionary,
        {{platform::Error::LocalizedDescriptionKey, platform::localized("Missing JSON array")},
         {platform::Error::LocalizedFailureReasonKey, reason}});
}

platform::Error managedObjectAdapterError(ManagedObjectAdapterErrorCode code, const char *description,
                                          const char *reason, const QStringList &arguments)
{
    QString filled = platform::localized(reason);
    // Each arg() call fills the lowest-numbered marker left, so `arguments` must be in marker
    // order: {"name", "Account"} puts "name" at %1 and "Account" at %2.
    for (const QString &argument : arguments)
        filled = filled.arg(argument);
    return platform::Error(ManagedObjectAdapterErrorDomain, code,
                           {{platform::Error::LocalizedDescriptionKey, platform::localized(description)},
                            {platform::Error::LocalizedFailureReasonKey, filled}});
}

platform::Error managedObjectAdapterErrorWithException(const Failure &failure)
{
    return withException(ManagedObjectAdapterErrorDomain, ManagedObjectAdapterErrorExceptionThrown,
                         ManagedObjectAdapterThrownExceptionKey, failure);
}

} // namespace ModelErrors
