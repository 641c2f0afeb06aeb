/*
 * Flattens a graph of model objects into a numbered list and writes it as CBOR. encodeRootObject()
 * calls reference(), which gives the object a slot and has it write its keys through
 * encodeWithCoder(); those calls pass through put() and encoded(), and come back to reference()
 * for nested objects. m_stack holds the maps still open, innermost last, while m_objects holds the
 * slots that encodedData() collects once the root is done. The first failure makes the calls still
 * under way unwind with no value.
 */
#include "model/mapping/KeyedEncoder.h"

#include "model/mapping/KeyedCoding.h"
#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <limits>

KeyedEncoder::KeyedEncoder(bool requiresSecureCoding) : m_secure(requiresSecureCoding) {}

std::optional<QByteArray> KeyedEncoder::archivedDataWithRootObject(const ModelObjectPtr &root,
                                                                   bool requiresSecureCoding, platform::Error *error)
{
    KeyedEncoder encoder(requiresSecureCoding);
    if (!encoder.encodeRootObject(root)) {
        if (error)
            *error = encoder.error();
        return std::nullopt;
    }
    return encoder.encodedData();
}

bool KeyedEncoder::encodeRootObject(const ModelObjectPtr &root)
{
    if (m_failed)
        return false;
    if (!root) {
        failWithError(ModelErrors::modelErrorWithException(
            {QStringLiteral("InvalidArgumentException"), QStringLiteral("There is no root object to archive.")}));
        return false;
    }
    // The root is written unconditionally and, as the first object of a fresh encoder, gets number
    // 0.
    m_top = reference(root, false);
    return m_top.has_value();
}

QByteArray KeyedEncoder::encodedData() const
{
    QCborMap archive;
    archive.insert(KeyedCoding::ArchiverKey, KeyedCoding::ArchiverName);
    archive.insert(KeyedCoding::VersionKey, KeyedCoding::ArchiveVersion);
    // Without a root there is no such key, and KeyedDecoder then refuses the archive as having no
    // root object.
    if (m_top)
        archive.insert(KeyedCoding::TopKey, *m_top);
    QCborArray objects;
    // The order is the numbering: a reference to 3 means the element at index 3. Objects referred
    // to only conditionally stay in the array as null, because leaving them out would shift the
    // numbers after them.
    for (const QCborValue &object : m_objects)
        objects.append(object);
    archive.insert(KeyedCoding::ObjectsKey, objects);
    return archive.toCborValue().toCbor();
}

bool KeyedEncoder::encodeValue(const QVariant &value, const QString &key)
{
    return put(value, key, false);
}

bool KeyedEncoder::encodeConditionalValue(const QVariant &value, const QString &key)
{
    return put(value, key, true);
}

void KeyedEncoder::encodeInteger(qint64 value, const QString &key)
{
    // Goes straight into the open map, past the type switch of encoded(). After a failure or
    // outside of an object the call does nothing.
    if (!m_failed && !m_stack.isEmpty())
        m_stack.last().insert(key, value);
}

void KeyedEncoder::failWithError(const platform::Error &error)
{
    if (m_failed)
        return; // the first failure is the one that stopped the encoding
    m_failed = true;
    m_error = error;
}

bool KeyedEncoder::put(const QVariant &value, const QString &key, bool conditional)
{
    if (m_failed)
        return false;
    if (m_stack.isEmpty()) {
        failWithError(ModelErrors::modelErrorWithException(
            {QStringLiteral("InvalidArgumentException"),
             QStringLiteral("The key \"%1\" was encoded outside of an object.").arg(key)}));
        return false;
    }
    const std::optional<QCborValue> cbor = encoded(value, conditional, key);
    if (!cbor)
        return false;
    // The top map is fetched only now, after encoded() has returned: nested objects push and pop
    // maps in the meantime, so a reference to it taken earlier could be invalid.
    m_stack.last().insert(key, *cbor);
    return true;
}

std::optional<QCborValue> KeyedEncoder::encoded(const QVariant &value, bool conditional, const QString &key)
{
    // Written as an explicit null: containsValueForKey() then finds the key while decoding it
    // gives no value.
    if (!value.isValid() || ModelObject::isNullMarker(value))
        return QCborValue(QCborValue::Null);
    const int type = value.typeId();
    switch (type) {
    case QMetaType::QString:
        return QCborValue(value.toString());
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return QCborValue(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return QCborValue(value.toLongLong());
    // For example 9223372036854775808, one above the largest qint64, is written as a double and
    // reads back as one.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Beyond the signed range an integer is kept as a number rather than wrapped.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return QCborValue(value.toDouble());
        return QCborValue(value.toLongLong());
    case QMetaType::QStringList:
        return QCborValue(KeyedCoding::TextListTag, QCborArray::fromStringList(value.toStringList()));
    case QMetaType::QJsonValue: {
        // A JSON document holds an array or an object at its top, so the value is wrapped to let a
        // bare one through as well: the text "a" becomes ["a"].
        const QByteArray text = QJsonDocument(QJsonArray{value.toJsonValue()}).toJson(QJsonDocument::Compact);
        return QCborValue(KeyedCoding::JSONValueTag, QString::fromUtf8(text));
    }
    default:
        break;
    }
    // The ids of these two types are registered at run time and cannot be case labels, hence the
    // tests after the switch.
    if (type == qMetaTypeId<ModelObjectPtr>()) {
        const std::optional<qint64> number = reference(value.value<ModelObjectPtr>(), conditional);
        if (!number)
            return std::nullopt;
        return QCborValue(KeyedCoding::ObjectReferenceTag, *number);
    }
    if (type == qMetaTypeId<ModelObjectList>()) {
        QCborArray references;
        for (const ModelObjectPtr &object : value.value<ModelObjectList>()) {
            const std::optional<qint64> number = reference(object, conditional);
            if (!number)
                return std::nullopt;
            references.append(QCborValue(KeyedCoding::ObjectReferenceTag, *number));
        }
        return QCborValue(KeyedCoding::ModelListTag, references);
    }
    failWithError(ModelErrors::modelErrorWithException(
        {QStringLiteral("InvalidArgumentException"),
         QStringLiteral("A value of type %1 for the key \"%2\" cannot be archived.")
             .arg(QString::fromLatin1(value.typeName()), key)}));
    return std::nullopt;
}

std::optional<qint64> KeyedEncoder::reference(const ModelObjectPtr &object, bool conditional)
{
    if (!object) {
        failWithError(ModelErrors::modelErrorWithException(
            {QStringLiteral("InvalidArgumentException"), QStringLiteral("A list to archive holds no object.")}));
        return std::nullopt;
    }
    // Objects are told apart by address, so two equal objects get two numbers. The encoder does
    // not keep them alive; the caller must, or a new object at a reused address would take over an
    // old number.
    qint64 number = m_numbers.value(object.get(), -1);
    if (number < 0) {
        number = m_objects.size();
        m_objects.append(QCborValue(QCborValue::Null));
        m_numbers.insert(object.get(), number);
    }
    // A conditional reference stops at the reserved null slot. If 0 names 1 conditionally and 2
    // names 1 unconditionally later, that later call fills slot 1 and the reference already
    // written needs no change.
    if (conditional || m_written.contains(number))
        return number;

    const ModelClass &cls = object->modelClass();
    if (m_secure && !cls.supportsSecureCoding()) {
        failWithError(ModelErrors::modelErrorWithException(
            {QStringLiteral("InvalidArgumentException"),
             QStringLiteral("%1 does not support secure coding.").arg(cls.name())}));
        return std::nullopt;
    }
    // Marked before its keys are written, so that a cycle back to it refers to it.
    m_written.insert(number);
    QCborMap map;
    map.insert(KeyedCoding::ClassKey, cls.name());
    m_stack.append(map);
    const bool ok = object->encodeWithCoder(*this);
    // Taken off before the result is tested, so that the stack is balanced on failure too.
    QCborMap done = m_stack.takeLast();
    if (!ok || m_failed)
        return std::nullopt;
    // Nested objects may have appended slots meanwhile; the number still fits, as slots are never
    // removed or reordered.
    m_objects[number] = done;
    return number;
}
