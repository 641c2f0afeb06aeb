/*
 * Implements the generic behaviour of model objects by walking the property table of their
 * ModelClass. Dictionary entries and validate() go through validateAndSetValue(), which runs the
 * class's hook before it assigns; merging by default, copy() and setValueForKey() assign without
 * the hook. description() and isEqual() can reach the same object again through its properties, so
 * each keeps a thread-local set of what is in progress and removes its entry when done.
 */
#include "model/mapping/ModelObject.h"

#include "model/mapping/ModelClass.h"

#include <QJsonValue>
#include <QPair>
#include <QSet>
#include <QStringList>

ModelObject::~ModelObject() = default;

QVariant ModelObject::nullMarker()
{
    // A QVariant holding nullptr is valid, unlike QVariant(), so the marker can be told apart from
    // "no value" and can stand as a map entry.
    return QVariant::fromValue(nullptr);
}

bool ModelObject::isNullMarker(const QVariant &value)
{
    // Tests the type rather than isNull(), which is also true for an invalid QVariant.
    return value.typeId() == QMetaType::Nullptr;
}

ModelObjectPtr ModelObject::modelWithDictionary(const ModelClass &modelClass, const QVariantMap &dictionary,
                                                platform::Error *error)
{
    // When the class creates no object, the result is null and `error` stays as it was; only a
    // refused entry fills it.
    ModelObjectPtr object = modelClass.create();
    if (!object || !object->initWithDictionary(dictionary, error))
        return nullptr;
    return object;
}

bool ModelObject::initWithDictionary(const QVariantMap &dictionary, platform::Error *error)
{
    // QVariantMap iterates in key order, so with several bad entries the one with the smallest key
    // is reported. Entries applied before it stay set on this object.
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        const QVariant value = isNullMarker(it.value()) ? QVariant() : it.value();
        if (!validateAndSetValue(it.key(), value, true, error))
            return false;
    }
    return true;
}

const QSet<QString> &ModelObject::propertyKeys() const
{
    return modelClass().propertyKeys();
}

QVariantMap ModelObject::dictionaryValue() const
{
    QVariantMap map;
    for (const ModelProperty &p : modelClass().properties()) {
        const QVariant value = p.get(*this);
        // Storing the marker keeps a key in the map for every property, including those without a
        // value.
        map.insert(p.key, value.isValid() ? value : nullMarker());
    }
    return map;
}

QVariant ModelObject::valueForKey(const QString &key) const
{
    const ModelProperty *p = modelClass().property(key);
    // An unknown key and a property without a value both read as an invalid QVariant; use
    // propertyKeys() to tell them apart.
    return p ? p->get(*this) : QVariant();
}

bool ModelObject::setValueForKey(const QString &key, const QVariant &value, platform::Error *error)
{
    const ModelProperty *p = modelClass().property(key);
    ModelErrors::Failure failure;
    if (!p) {
        failure.name = QStringLiteral("UnknownKeyException");
        failure.reason = QStringLiteral("%1 has no property for the key \"%2\".").arg(modelClass().name(), key);
    } else if (p->set(*this, value, &failure)) {
        return true;
    }
    if (error)
        *error = ModelErrors::modelErrorWithException(failure);
    return false;
}

bool ModelObject::validateAndSetValue(const QString &key, const QVariant &value, bool forced, platform::Error *error)
{
    const ModelProperty *p = modelClass().property(key);
    if (!p)
        return setValueForKey(key, value, error); // reports the unknown key
    return validateAndSetValue(*p, value, forced, error);
}

bool ModelObject::validateAndSetValue(const ModelProperty &property, const QVariant &value, bool forced,
                                      platform::Error *error)
{
    // The hook works on a copy so that its result can be compared with the value given. The types
    // are compared as well because QVariant equality converts between numbers: an int 1 replaced
    // by a double 1.0 compares equal, yet must count as replaced.
    QVariant validated = value;
    if (!validateValueForKey(property.key, validated, error))
        return false;
    // Assign when forced, or when the hook put another value in place of the one given.
    if (!forced && validated.typeId() == value.typeId() && validated == value)
        return true;
    ModelErrors::Failure failure;
    if (property.set(*this, validated, &failure))
        return true;
    if (error)
        *error = ModelErrors::modelErrorWithException(failure);
    return false;
}

bool ModelObject::validateValueForKey(const QString &, QVariant &, platform::Error *)
{
    return true;
}

bool ModelObject::mergeValueForKeyFromModel(const QString &, const ModelObject *)
{
    return false;
}

void ModelObject::mergeValueForKey(const QString &key, const ModelObject *other)
{
    // The hook runs before the null check, so an override must cope with a null `other`.
    if (mergeValueForKeyFromModel(key, other))
        return;
    if (!other)
        return;
    const ModelProperty *mine = modelClass().property(key);
    // A key the other model lacks reads as "no value", and that is what gets assigned here. A
    // refused value is not reported, since no Failure is passed.
    if (mine)
        mine->set(*this, other->valueForKey(key), nullptr);
}

void ModelObject::mergeValuesForKeysFromModel(const ModelObject &other)
{
    const QSet<QString> &theirs = other.propertyKeys();
    for (const ModelProperty &p : modelClass().properties()) {
        // Skipping keys the other class lacks keeps mergeValueForKey() from assigning "no value"
        // to properties that only this class has.
        if (theirs.contains(p.key))
            mergeValueForKey(p.key, &other);
    }
}

bool ModelObject::validate(platform::Error *error)
{
    for (const ModelProperty &p : modelClass().properties()) {
        // Not forced, so a property is written only when the hook replaced its value. Replacements
        // made before a refusal remain.
        if (!validateAndSetValue(p.key, p.get(*this), false, error))
            return false;
    }
    return true;
}

ModelObjectPtr ModelObject::copy() const
{
    ModelObjectPtr object = modelClass().create();
    // Values go straight from one object to the other without the validation hook, and a refused
    // value is not reported.
    for (const ModelProperty &p : modelClass().properties())
        p.set(*object, p.get(*this), nullptr);
    return object;
}

// The objects being described on this thread: one met again is shown by class and address
// only, so that a cycle ends.
static thread_local QSet<const ModelObject *> describing;

static QString shortDescription(const ModelObject &object)
{
    return QStringLiteral("<%1: 0x%2>").arg(object.modelClass().name(), QString::number(quintptr(&object), 16));
}

static QString describe(const QVariant &value)
{
    if (!value.isValid() || ModelObject::isNullMarker(value))
        return QStringLiteral("<null>");
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (value.typeId() == QMetaType::QStringList)
        return QLatin1Char('(') + value.toStringList().join(QStringLiteral(", ")) + QLatin1Char(')');
    // A carried JSON value is unwrapped and described again, so JSON null ends up as <null> and a
    // JSON text gets its quotes.
    if (value.typeId() == QMetaType::QJsonValue)
        return describe(value.toJsonValue().toVariant());
    if (value.typeId() == qMetaTypeId<ModelObjectList>()) {
        QStringList parts;
        for (const ModelObjectPtr &o : value.value<ModelObjectList>())
            parts.append(o ? o->description() : QStringLiteral("<null>"));
        return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (value.typeId() == qMetaTypeId<ModelObjectPtr>()) {
        const ModelObjectPtr o = value.value<ModelObjectPtr>();
        return o ? o->description() : QStringLiteral("<null>");
    }
    return value.toString();
}

QString ModelObject::description() const
{
    // An object whose property `child` points back to itself prints its own address inside the
    // braces in short form, instead of recursing without end.
    if (describing.contains(this))
        return shortDescription(*this);
    describing.insert(this);
    QStringList parts;
    const QVariantMap values = dictionaryValue();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        parts.append(it.key() + QStringLiteral(" = ") + describe(it.value()));
    // Removed once its values are described, so an object that appears twice without a cycle is
    // written out in full both times.
    describing.remove(this);
    return shortDescription(*this) + QStringLiteral(" {") + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
}

size_t ModelObject::hash() const
{
    size_t h = 0;
    // Exclusive-or makes the result independent of property order, but equal hashes cancel out (5
    // ^ 5 is 0), so objects with the same hash still need isEqual().
    for (const ModelProperty &p : modelClass().properties())
        h ^= p.hash(*this);
    return h;
}

bool ModelObject::isEqual(const ModelObject &other) const
{
    if (this == &other)
        return true;
    // Classes are compared by address, so modelClass() must return the same ModelClass instance
    // for every object of a class.
    if (&modelClass() != &other.modelClass())
        return false;
    // The pairs being compared on this thread. Meeting one again means the comparison went
    // round a cycle; whether the pair differs is decided where it was first met.
    static thread_local QSet<QPair<const ModelObject *, const ModelObject *>> comparing;
    const QPair<const ModelObject *, const ModelObject *> pair(this, &other);
    if (comparing.contains(pair))
        return true;
    comparing.insert(pair);
    bool equal = true;
    for (const ModelProperty &p : modelClass().properties()) {
        if (!p.equal(*this, other)) {
            // Leaves the loop instead of returning, so that the pair is removed below. A pair left
            // in the set would make a later comparison of the same two addresses return true at
            // once.
            equal = false;
            break;
        }
    }
    comparing.remove(pair);
    return equal;
}
