/*
 * Runs values through stored callbacks, builds the stock transformers and keeps a registry of them
 * by name. The factories wrap callbacks in shared objects: a one-way transformer gets an empty
 * reverse block, while the reversible ones made here hold a block for each direction. In the URL
 * and flag callbacks a value of an unsuitable type gives an invalid QVariant rather than an error.
 * Named lookups go through one process-wide Registry, whose mutex guards the table but is not held
 * while a transformer runs.
 */
#include "model/mapping/ValueTransformer.h"

#include "model/mapping/JSONAdapter.h"
#include "model/mapping/JSONArrayTransformer.h"
#include "model/mapping/ReversibleValueTransformer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QUrl>

ValueTransformer::ValueTransformer(Block forwardBlock, Block reverseBlock)
    : m_forward(std::move(forwardBlock)), m_reverse(std::move(reverseBlock))
{
}

ValueTransformer::~ValueTransformer() = default;

std::shared_ptr<ValueTransformer> ValueTransformer::transformerWithBlock(Block forward)
{
    return std::make_shared<ValueTransformer>(std::move(forward), Block());
}

std::shared_ptr<ReversibleValueTransformer> ValueTransformer::reversibleTransformerWithBlock(Block block)
{
    // The block is copied into both slots, so state it holds by value exists once for each
    // direction.
    return std::make_shared<ReversibleValueTransformer>(block, block);
}

std::shared_ptr<ReversibleValueTransformer> ValueTransformer::reversibleTransformerWithForwardBlock(Block forward,
                                                                                                   Block reverse)
{
    return std::make_shared<ReversibleValueTransformer>(std::move(forward), std::move(reverse));
}

QVariant ValueTransformer::transformedValue(const QVariant &value) const
{
    // Calling an empty std::function would throw, so a missing callback is turned into no value
    // here.
    return m_forward ? m_forward(value) : QVariant();
}

QVariant ValueTransformer::reverseTransformedValue(const QVariant &) const
{
    return QVariant();
}

std::shared_ptr<ReversibleValueTransformer> ValueTransformer::invertedTransformer() const
{
    // lock() gives null when no shared pointer owns this object, where shared_from_this() would
    // throw.
    std::shared_ptr<const ValueTransformer> self = weak_from_this().lock();
    if (!self) {
        // Not held by a shared pointer (e.g. made on the stack): it cannot be kept alive, so
        // the inverse keeps copies of its callbacks. A one-way transformer has no reverse.
        return reversibleTransformerWithForwardBlock(allowsReverseTransformation() ? m_reverse : Block(), m_forward);
    }
    // The callbacks go through the methods, not the stored blocks, so a subclass's override of
    // reverseTransformedValue() is honoured. Capturing `self` keeps this transformer alive as long
    // as its inverse.
    return reversibleTransformerWithForwardBlock(
        [self](const QVariant &v) { return self->reverseTransformedValue(v); },
        [self](const QVariant &v) { return self->transformedValue(v); });
}

// JSON dictionaries and arrays ------------------------------------------------------------

namespace {

bool isNone(const QVariant &v)
{
    return !v.isValid() || ModelObject::isNullMarker(v);
}

// The model for one JSON dictionary, or null when it does not convert.
ModelObjectPtr modelForElement(const ModelClass &modelClass, const QJsonValue &element)
{
    return JSONAdapter::modelOfClass(modelClass, element);
}

// Brings the accepted forms of a dictionary to one QJsonValue; a value of another type becomes
// undefined.
QJsonValue JSONOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QJsonObject)
        return v.toJsonObject();
    if (v.typeId() == QMetaType::QVariantMap)
        return QJsonObject::fromVariantMap(v.toMap());
    if (v.typeId() == QMetaType::QJsonValue)
        return v.toJsonValue();
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

std::shared_ptr<ReversibleValueTransformer> ValueTransformer::JSONDictionaryTransformerWithModelClass(
    const ModelClass &modelClass)
{
    // The callback keeps only this pointer, so the model class must outlive the transformer.
    const ModelClass *cls = &modelClass;
    return reversibleTransformerWithForwardBlock(
        [cls](const QVariant &v) -> QVariant {
            if (isNone(v))
                return QVariant();
            ModelObjectPtr model = modelForElement(*cls, JSONOf(v));
            return model ? QVariant::fromValue(model) : QVariant();
        },
        [](const QVariant &v) -> QVariant {
            if (v.typeId() != qMetaTypeId<ModelObjectPtr>())
                return QVariant();
            // A variant of the right type can still hold an empty pointer, which must not be
            // dereferenced.
            const ModelObjectPtr model = v.value<ModelObjectPtr>();
            return model ? QVariant(JSONAdapter::JSONDictionaryFromModel(*model)) : QVariant();
        });
}

std::shared_ptr<ReversibleValueTransformer> ValueTransformer::JSONArrayTransformerWithModelClass(
    const ModelClass &modelClass)
{
    return std::make_shared<JSONArrayTransformer>(modelClass);
}

// Value mapping ---------------------------------------------------------------------------

std::shared_ptr<ReversibleValueTransformer> ValueTransformer::valueMappingTransformerWithDictionary(
    QList<std::pair<QVariant, QVariant>> mapping, QVariant defaultValue, QVariant reverseDefaultValue)
{
    // An invalid QVariant and the null marker match each other but no real value; testing this
    // first keeps them out of the plain comparison.
    const auto same = [](const QVariant &a, const QVariant &b) {
        if (isNone(a) || isNone(b))
            return isNone(a) && isNone(b);
        return a == b;
    };
    return reversibleTransformerWithForwardBlock(
        [mapping, defaultValue, same](const QVariant &v) -> QVariant {
            const QVariant key = v.isValid() ? v : ModelObject::nullMarker();
            // The first match wins in both directions. With the pairs (a, 1) and (b, 1), a and b
            // both give 1, but 1 in reverse gives a, so the order of the pairs matters.
            for (const auto &[k, value] : mapping) {
                if (same(k, key))
                    return value;
            }
            return defaultValue;
        },
        [mapping, reverseDefaultValue, same](const QVariant &v) -> QVariant {
            // An invalid value takes the default without a look at the table, while a null marker
            // is still compared with the pairs.
            if (!v.isValid())
                return reverseDefaultValue;
            for (const auto &[key, value] : mapping) {
                if (same(value, v))
                    return key;
            }
            return reverseDefaultValue;
        });
}

// Named transformers ----------------------------------------------------------------------

namespace {

// `mutex` guards `byName` once the registry is in use. The constructor needs no lock, since no
// other thread can reach the object before it is complete.
struct Registry {
    QMutex mutex;
    QHash<QString, std::shared_ptr<ValueTransformer>> byName;

    Registry()
    {
        byName.insert(QStringLiteral("URLValueTransformerName"),
                      ValueTransformer::reversibleTransformerWithForwardBlock(
                          [](const QVariant &v) -> QVariant {
                              if (v.typeId() != QMetaType::QString)
                                  return QVariant();
                              // Strict parsing rejects a malformed text instead of repairing it,
                              // so such a text gives no value.
                              const QUrl url(v.toString(), QUrl::StrictMode);
                              return url.isValid() && !url.isEmpty() ? QVariant(url) : QVariant();
                          },
                          [](const QVariant &v) -> QVariant {
                              if (v.typeId() != QMetaType::QUrl)
                                  return QVariant();
                              // Writes the percent-encoded form, in which a space in the path
                              // appears as %20.
                              return v.toUrl().toString(QUrl::FullyEncoded);
                          }));
        byName.insert(QStringLiteral("BooleanValueTransformerName"),
                      ValueTransformer::reversibleTransformerWithBlock([](const QVariant &v) -> QVariant {
                          // The same block serves both directions, so the reverse also gives a
                          // flag, not a number: 2 becomes true, and true stays true. A text gives
                          // no value.
                          switch (v.typeId()) {
                          case QMetaType::Bool:
                          case QMetaType::Int:
                          case QMetaType::UInt:
                          case QMetaType::LongLong:
                          case QMetaType::ULongLong:
                          case QMetaType::Double:
                          case QMetaType::Float:
                              return QVariant(v.toDouble() != 0);
                          default:
                              return QVariant();
                          }
                      }));
    }
};

Registry &registry()
{
    // Built on the first call, with initialization that C++ makes thread-safe, so the built-in
    // names are present before any lookup or change.
    static Registry instance;
    return instance;
}

} // namespace

// Replaces an entry of the same name, built-in ones included; a null transformer removes the name.
void ValueTransformer::setValueTransformerForName(const QString &name, std::shared_ptr<ValueTransformer> transformer)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    if (transformer)
        r.byName.insert(name, std::move(transformer));
    else
        r.byName.remove(name);
}

std::shared_ptr<ValueTransformer> ValueTransformer::valueTransformerForName(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // Returns a shared pointer of the caller's own, so the transformer stays valid if its name is
    // later replaced or removed. An unknown name gives a null pointer.
    return r.byName.value(name);
}
