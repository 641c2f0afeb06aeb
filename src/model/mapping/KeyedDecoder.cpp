/*
 * Turns the bytes of a keyed archive back into a graph of model objects. The constructor parses
 * and checks the outer map; decodeRootObjectOfClass() then registers the classes, marks what
 * unconditional keys reach, and only after that resolves the root through object(). From there
 * control recurses: object() pushes the archived map on m_stack and calls the model's
 * initWithCoder(), whose reads go through decoded() and come back to object() for references. The
 * first failure sets m_failed, after which the decode calls give nothing, so failed() is what
 * tells a failure from an absent value.
 */
#include "model/mapping/KeyedDecoder.h"

#include "model/mapping/KeyedCoding.h"
#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelErrors.h"

#include <QCborParserError>
#include <QJsonArray>
#include <QJsonDocument>

// Data that does not fit leaves a decoder that has already failed; decodeRootObjectOfClass() then
// gives null at once and error() holds the reason.
KeyedDecoder::KeyedDecoder(const QByteArray &data, bool requiresSecureCoding) : m_secure(requiresSecureCoding)
{
    QCborParserError parseError;
    const QCborValue root = QCborValue::fromCbor(data, &parseError);
    if (parseError.error != QCborError::NoError || !root.isMap()
        || root.toMap().value(KeyedCoding::ArchiverKey).toString() != KeyedCoding::ArchiverName
        || !root.toMap().value(KeyedCoding::ObjectsKey).isArray()) {
        refuse(QStringLiteral("The data is not a keyed archive of model objects."));
        return;
    }
    m_archive = root.toMap();
    m_objects = m_archive.value(KeyedCoding::ObjectsKey).toArray();
    // Equal and older versions pass. A missing version reads as 0 and so counts as older.
    if (m_archive.value(KeyedCoding::VersionKey).toInteger() > KeyedCoding::ArchiveVersion)
        refuse(QStringLiteral("The keyed archive was written by a newer version of Quillmere."));
}

ModelObjectPtr KeyedDecoder::unarchivedObjectOfClass(const ModelClass &modelClass, const QByteArray &data,
                                                     bool requiresSecureCoding, platform::Error *error)
{
    KeyedDecoder decoder(data, requiresSecureCoding);
    ModelObjectPtr object = decoder.decodeRootObjectOfClass(modelClass);
    // The decoder is asked, not the pointer: a null object without a failure is a possible
    // outcome, for instance when the root's initWithCoder() returns false.
    if (decoder.failed()) {
        if (error)
            *error = decoder.error();
        return nullptr;
    }
    return object;
}

void KeyedDecoder::registerClass(const ModelClass &modelClass)
{
    // Ends the recursion for classes that name each other: with A naming B and B naming A, the
    // second visit to A returns here. The first class registered under a name keeps it.
    if (m_classes.contains(modelClass.name()))
        return;
    // Only the address is kept, so the class has to outlive the decoder.
    m_classes.insert(modelClass.name(), &modelClass);
    for (const ModelProperty &p : modelClass.properties()) {
        if (p.elementClass)
            registerClass(p.elementClass());
    }
}

ModelObjectPtr KeyedDecoder::decodeRootObjectOfClass(const ModelClass &modelClass)
{
    if (m_failed)
        return nullptr;
    registerClass(modelClass);
    const QCborValue top = m_archive.value(KeyedCoding::TopKey);
    if (!top.isInteger()) {
        refuse(QStringLiteral("The keyed archive has no root object."));
        return nullptr;
    }
    // This step sits between the other two for a reason: marking needs the class table to know
    // which keys are unconditional, and object() needs the finished marks to drop conditional
    // references.
    markArchivedObjects(top.toInteger());
    const QStringList allowed{modelClass.name()};
    ModelObjectPtr root = object(top.toInteger(), &allowed, KeyedCoding::TopKey);
    return m_failed ? nullptr : root;
}

// Computed once per class, since marking and isConditional() ask for it key by key. The result
// refers into the hash, so use it before the next call, which may insert an entry and move the
// others.
const ModelClass::EncodingBehaviors &KeyedDecoder::behaviorsOf(const ModelClass &modelClass)
{
    auto it = m_behaviors.find(&modelClass);
    if (it == m_behaviors.end())
        it = m_behaviors.insert(&modelClass, modelClass.encodingBehaviorsByPropertyKey());
    return *it;
}

// Follows references from a list of pending numbers, without creating objects. Say object 0 names
// 1 under an unconditional key and 2 under a conditional one: m_archived ends as {0, 1} and the
// reference to 2 is dropped later. If 1 also names 2 unconditionally, the set is {0, 1, 2} and the
// conditional reference gives the object.
void KeyedDecoder::markArchivedObjects(qint64 top)
{
    QList<qint64> pending{top};
    const auto follow = [&](const QCborValue &reference) {
        if (reference.isTag() && reference.tag() == KeyedCoding::ObjectReferenceTag && reference.taggedValue().isInteger())
            pending.append(reference.taggedValue().toInteger());
    };
    while (!pending.isEmpty()) {
        const qint64 number = pending.takeLast();
        // Skipping marked numbers is what ends the walk on a cycle. A number out of range is
        // passed over quietly here, as object() reports it when a key that holds it is read.
        if (number < 0 || number >= m_objects.size() || m_archived.contains(number))
            continue;
        m_archived.insert(number);
        const QCborMap map = m_objects.at(number).toMap();
        // The encoder writes objects under unconditional property keys only. (An object of a
        // class the decoder does not know fails to decode anyway.)
        const ModelClass *cls = m_classes.value(map.value(KeyedCoding::ClassKey).toString());
        if (!cls)
            continue;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QString key = it.key().toString();
            // A key for which the class gives no behavior counts as Excluded, so nothing is
            // followed through it.
            if (behaviorsOf(*cls).value(key, ModelEncodingBehavior::Excluded) != ModelEncodingBehavior::Unconditional)
                continue;
            const QCborValue value = it.value();
            if (value.isTag() && value.tag() == KeyedCoding::ModelListTag) {
                for (const QCborValue &element : value.taggedValue().toArray())
                    follow(element);
            } else {
                follow(value);
            }
        }
    }
}

// The key is looked up in the class of the innermost open object, so the answer holds only while
// that object is the one being filled.
bool KeyedDecoder::isConditional(const QString &key)
{
    if (m_stack.isEmpty())
        return false;
    const ModelClass *cls = m_classes.value(m_stack.last().value(KeyedCoding::ClassKey).toString());
    return cls && behaviorsOf(*cls).value(key) == ModelEncodingBehavior::Conditional;
}

bool KeyedDecoder::isDroppedReference(qint64 number, bool conditional) const
{
    // A number outside the archive is left to object(), which refuses it.
    return conditional && number >= 0 && number < m_objects.size() && !m_archived.contains(number);
}

bool KeyedDecoder::containsValueForKey(const QString &key) const
{
    return !m_stack.isEmpty() && m_stack.last().contains(key);
}

QVariant KeyedDecoder::decodeValueForKey(const QString &key)
{
    // With an empty stack no object is being filled, so there is no map to read the key from.
    if (m_failed || m_stack.isEmpty())
        return QVariant();
    if (m_secure) {
        refuse(QStringLiteral("A secure decoder reads the key \"%1\" only with the classes allowed for it.").arg(key));
        return QVariant();
    }
    return decoded(m_stack.last().value(key), nullptr, key);
}

QVariant KeyedDecoder::decodeValueOfClassesForKey(const QStringList &allowedClasses, const QString &key)
{
    if (m_failed || m_stack.isEmpty())
        return QVariant();
    return decoded(m_stack.last().value(key), &allowedClasses, key);
}

void KeyedDecoder::failWithError(const platform::Error &error)
{
    if (m_failed)
        return;
    m_failed = true;
    m_error = error;
}

// Gives false so that a check can record the failure and return its result in one expression, as
// the lambda in decoded() does.
bool KeyedDecoder::refuse(const QString &reason)
{
    failWithError(ModelErrors::modelErrorWithException({QStringLiteral("InvalidUnarchiveOperationException"), reason}));
    return false;
}

// Climbs from the object's class to its ancestors, so naming a base class admits its subclasses,
// while naming a subclass does not admit the base.
bool KeyedDecoder::allows(const QStringList &allowed, const ModelClass &modelClass) const
{
    for (const ModelClass *c = &modelClass; c; c = c->superclass()) {
        if (allowed.contains(c->name()))
            return true;
    }
    return false;
}

// Goes by the CBOR type first and by the tag for lists, JSON values and references. A tag whose
// content has the wrong type matches no branch and ends in the refusal at the bottom. An empty
// result can mean no value, a dropped reference or a failure, and only m_failed tells them apart.
QVariant KeyedDecoder::decoded(const QCborValue &value, const QStringList *allowed, const QString &key)
{
    if (value.isUndefined() || value.isNull())
        return QVariant();
    // The coding class of a plain value; a model object's class is checked where it is made.
    auto check = [&](const QString &codingClass) {
        if (!allowed || allowed->contains(codingClass))
            return true;
        return refuse(QStringLiteral("The value for the key \"%1\" is of the class %2, which is not one of (%3).")
                          .arg(key, codingClass, allowed->join(QStringLiteral(", "))));
    };
    if (value.isString())
        return check(KeyedCoding::TextClass) ? QVariant(value.toString()) : QVariant();
    if (value.isBool())
        return check(KeyedCoding::NumberClass) ? QVariant(value.toBool()) : QVariant();
    if (value.isDouble())
        return check(KeyedCoding::NumberClass) ? QVariant(value.toDouble()) : QVariant();
    if (value.isInteger()) {
        if (!check(KeyedCoding::NumberClass))
            return QVariant();
        const qint64 n = value.toInteger();
        // Numbers that fit come back as int, others as qint64: 7 gives an int, 3000000000 is above
        // 2147483647 and stays 64 bits wide. Code that looks at the variant's type has to expect
        // both.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return QVariant(int(n));
        return QVariant(n);
    }
    if (value.isTag()) {
        const QCborTag tag = value.tag();
        const QCborValue content = value.taggedValue();
        if (tag == KeyedCoding::TextListTag && content.isArray()) {
            if (!check(KeyedCoding::TextListClass))
                return QVariant();
            QStringList texts;
            for (const QCborValue &e : content.toArray()) {
                if (!e.isString()) {
                    refuse(QStringLiteral("The text list for the key \"%1\" holds something else.").arg(key));
                    return QVariant();
                }
                texts.append(e.toString());
            }
            return texts;
        }
        if (tag == KeyedCoding::JSONValueTag && content.isString()) {
            if (!check(KeyedCoding::JSONValueClass))
                return QVariant();
            const QJsonDocument doc = QJsonDocument::fromJson(content.toString().toUtf8());
            // The encoder wraps each JSON value in an array of one, so any other count is refused:
            // [true] gives true, while [] and [1,2] fail.
            if (!doc.isArray() || doc.array().size() != 1) {
                refuse(QStringLiteral("The JSON value for the key \"%1\" cannot be read.").arg(key));
                return QVariant();
            }
            return QVariant::fromValue(doc.array().first());
        }
        if (tag == KeyedCoding::ObjectReferenceTag && content.isInteger()) {
            // Tested before object() is called, so a dropped reference is neither compared with
            // the allowed classes nor decoded.
            if (isDroppedReference(content.toInteger(), isConditional(key)))
                return QVariant();
            ModelObjectPtr o = object(content.toInteger(), allowed, key);
            return o ? QVariant::fromValue(o) : QVariant();
        }
        if (tag == KeyedCoding::ModelListTag && content.isArray()) {
            // Asked once for the whole list, because all its elements stand under the same key of
            // the same object.
            const bool conditional = isConditional(key);
            ModelObjectList list;
            for (const QCborValue &e : content.toArray()) {
                if (!e.isTag() || e.tag() != KeyedCoding::ObjectReferenceTag || !e.taggedValue().isInteger()) {
                    refuse(QStringLiteral("The list for the key \"%1\" holds something else.").arg(key));
                    return QVariant();
                }
                // An element that gives no object (conditional only, or undecodable) is
                // left out of the list.
                if (isDroppedReference(e.taggedValue().toInteger(), conditional))
                    continue;
                if (ModelObjectPtr o = object(e.taggedValue().toInteger(), allowed, key))
                    list.append(o);
                // object() gives null both for an element to leave out and for a failure; only the
                // failure gives up the list.
                if (m_failed)
                    return QVariant();
            }
            return QVariant::fromValue(list);
        }
    }
    refuse(QStringLiteral("The value for the key \"%1\" cannot be read.").arg(key));
    return QVariant();
}

// The class checks come before the lookup in m_decoded and so run for each reference: an object
// first reached under one key is still tested against the classes allowed for another.
ModelObjectPtr KeyedDecoder::object(qint64 number, const QStringList *allowed, const QString &key)
{
    if (m_failed)
        return nullptr;
    if (number < 0 || number >= m_objects.size()) {
        refuse(QStringLiteral("The key \"%1\" refers to an object the archive does not hold.").arg(key));
        return nullptr;
    }
    const QCborValue slot = m_objects.at(number);
    if (slot.isNull())
        return nullptr; // only ever encoded conditionally
    if (!slot.isMap()) {
        refuse(QStringLiteral("The key \"%1\" refers to something that is no object.").arg(key));
        return nullptr;
    }
    const QCborMap map = slot.toMap();
    const QString className = map.value(KeyedCoding::ClassKey).toString();
    const ModelClass *cls = m_classes.value(className);
    if (!cls) {
        refuse(QStringLiteral("The archive holds an object of the unknown class %1.").arg(className));
        return nullptr;
    }
    if (allowed && !allows(*allowed, *cls)) {
        refuse(QStringLiteral("The value for the key \"%1\" is of the class %2, which is not one of (%3).")
                   .arg(key, className, allowed->join(QStringLiteral(", "))));
        return nullptr;
    }
    if (m_secure && !cls->supportsSecureCoding()) {
        refuse(QStringLiteral("%1 does not support secure coding.").arg(className));
        return nullptr;
    }
    // An object that could not be decoded is not tried again; later references to it get null as
    // well.
    if (m_undecodable.contains(number))
        return nullptr;
    if (const auto it = m_decoded.constFind(number); it != m_decoded.constEnd()) {
        // Take 0 naming 1 and 1 naming 0. While 1 is being filled, its reference finds 0 in
        // m_decoded, still unfinished, and 0 is noted here because 1 now holds it.
        if (m_inProgress.contains(number))
            m_referredBackTo.insert(number);
        return *it;
    }

    ModelObjectPtr made = cls->create();
    // Entered before initWithCoder() runs, so that a reference back to this number finds this
    // instance. Entered later, a cycle would create objects without end.
    m_decoded.insert(number, made);
    m_inProgress.insert(number);
    m_stack.append(map);
    // Reads its keys from the top of m_stack. Nested objects push and pop maps of their own, so
    // this object's map is on top again after each nested decode.
    const bool ok = made->initWithCoder(*this);
    m_stack.removeLast();
    m_inProgress.remove(number);
    if (ok && !m_failed)
        return made;
    // Taken out again so that later references do not receive the unfinished object.
    m_decoded.remove(number);
    m_undecodable.insert(number);
    // Objects decoded meanwhile already hold this one: the graph cannot be given without it.
    if (!m_failed && m_referredBackTo.contains(number))
        refuse(QStringLiteral("Objects of the archive refer back to a %1 that cannot be decoded.").arg(className));
    return nullptr;
}
