// The keyed-archiving half of ModelObject.
#include "model/mapping/KeyedCoding.h"
#include "model/mapping/KeyedDecoder.h"
#include "model/mapping/KeyedEncoder.h"
#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelErrors.h"
#include "model/mapping/ModelObject.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

// Written ahead of the properties by encodeWithCoder() and read first by initWithCoder(), which
// needs the version to decode the rest.
const QString ModelObjectVersionKey = QStringLiteral("ModelObjectVersion");
// In an archive read by a coder that is not secure, this key marks the layout that holds the whole
// object as one value.
const QString ExternalRepresentationKey = QStringLiteral("externalRepresentation");

// The failure of a secure coder for a class whose allowed classes leave out keys that are
// archived; none when every such key has an entry.
std::optional<platform::Error> missingAllowedClasses(const ModelClass &modelClass)
{
    const ModelClass::AllowedClasses &allowed = modelClass.allowedSecureCodingClassesByPropertyKey();
    const ModelClass::EncodingBehaviors behaviors = modelClass.encodingBehaviorsByPropertyKey();
    QStringList missing;
    for (auto it = behaviors.constBegin(); it != behaviors.constEnd(); ++it) {
        // Excluded keys are never written, so they need no allowed classes.
        if (it.value() != ModelEncodingBehavior::Excluded && !allowed.contains(it.key()))
            missing.append(it.key());
    }
    if (missing.isEmpty())
        return std::nullopt;
    // Sorting keeps the message the same whatever order the map yields its keys in.
    missing.sort();
    return ModelErrors::modelErrorWithException(
        {QStringLiteral("InvalidArgumentException"),
         QStringLiteral("Cannot encode %1 securely, because keys are missing from "
                        "+allowedSecureCodingClassesByPropertyKey: (%2)")
             .arg(modelClass.name(), missing.join(QStringLiteral(", ")))});
}

} // namespace

bool ModelObject::encodeWithCoder(KeyedEncoder &coder) const
{
    const ModelClass &cls = modelClass();
    // The check comes before the first write, so a class with missing entries fails without
    // putting anything of this object into the coder.
    if (coder.requiresSecureCoding()) {
        if (const auto failure = missingAllowedClasses(cls)) {
            coder.failWithError(*failure);
            return false;
        }
    }
    coder.encodeInteger(qint64(cls.modelVersion()), ModelObjectVersionKey);

    const ModelClass::EncodingBehaviors behaviors = cls.encodingBehaviorsByPropertyKey();
    const QVariantMap values = dictionaryValue();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // A property without a value leaves no key in the archive.
        if (isNullMarker(it.value()))
            continue;
        // A key that has no entry in the behaviour map counts as excluded and is skipped.
        switch (behaviors.value(it.key(), ModelEncodingBehavior::Excluded)) {
        case ModelEncodingBehavior::Conditional:
            if (!coder.encodeConditionalValue(it.value(), it.key()))
                return false;
            break;
        case ModelEncodingBehavior::Unconditional:
            if (!coder.encodeValue(it.value(), it.key()))
                return false;
            break;
        case ModelEncodingBehavior::Excluded:
            break;
        }
    }
    // Catches a failure the coder recorded without an encode call returning false, such as one
    // from encodeInteger().
    return !coder.failed();
}

bool ModelObject::initWithCoder(KeyedDecoder &coder)
{
    const ModelClass &cls = modelClass();
    quint64 version = 0;
    // An archive without a version key is treated as version 0.
    if (coder.containsValueForKey(ModelObjectVersionKey)) {
        const QVariant stored = coder.requiresSecureCoding()
            ? coder.decodeValueOfClassesForKey({KeyedCoding::NumberClass}, ModelObjectVersionKey)
            : coder.decodeValueForKey(ModelObjectVersionKey);
        if (coder.failed())
            return false;
        const double number = stored.toDouble();
        // A newer class wrote this archive: this class cannot know what it means.
        if (number > double(cls.modelVersion()))
            return false;
        // With class version 2, a stored 3 has already been turned away above, 1 stays 1 and -1
        // becomes 0. The test for a positive number matters because converting a negative double
        // to an unsigned integer is undefined.
        version = number > 0 ? quint64(number) : 0;
    }

    platform::Error error;
    if (coder.requiresSecureCoding()) {
        if (const auto failure = missingAllowedClasses(cls)) {
            coder.failWithError(*failure);
            // A secure coder either stops here or goes on to the property loop; it does not look
            // for the old layout, even when the archive holds that key.
            return false;
        }
    } else if (coder.containsValueForKey(ExternalRepresentationKey)) {
        const QVariant representation = coder.decodeValueForKey(ExternalRepresentationKey);
        if (coder.failed())
            return false;
        const std::optional<QVariantMap> dictionary =
            cls.dictionaryValueFromArchivedExternalRepresentation(representation, version);
        // The class could not read the old layout: false is returned with no error set in the
        // coder, unlike a refused entry below.
        if (!dictionary)
            return false;
        if (!initWithDictionary(*dictionary, &error)) {
            coder.failWithError(error);
            return false;
        }
        // The dictionary already supplied the object's values, so the per-property decoding is
        // skipped.
        return true;
    }

    // Decoded values are collected first and applied together, so a decoding failure returns
    // before initWithDictionary() has assigned any of them.
    QVariantMap values;
    for (const ModelProperty &p : cls.properties()) {
        const QVariant value = decodeValueForKey(p.key, coder, version);
        if (coder.failed())
            return false;
        // A property with no decoded value is left out, so its hook does not run and it keeps what
        // it had when the object was made. A null marker is valid, so it passes and is assigned as
        // "no value".
        if (value.isValid())
            values.insert(p.key, value);
    }
    // Decoded values pass the same validated set as any dictionary, so a hook can replace or
    // refuse archived data.
    if (!initWithDictionary(values, &error)) {
        coder.failWithError(error);
        return false;
    }
    return true;
}

QVariant ModelObject::decodeValueForKey(const QString &key, KeyedDecoder &coder, quint64 modelVersion)
{
    const ModelProperty *p = modelClass().property(key);
    // A property's own decoder takes precedence, with a secure coder too, and is the only branch
    // that receives the model version.
    if (p && p->decodeWithCoder)
        return p->decodeWithCoder(*this, coder, modelVersion);
    // A key without an entry gives a default-made set of classes; missingAllowedClasses() lets
    // that happen for keys that are not archived.
    if (coder.requiresSecureCoding())
        return coder.decodeValueOfClassesForKey(modelClass().allowedSecureCodingClassesByPropertyKey().value(key), key);
    return coder.decodeValueForKey(key);
}
