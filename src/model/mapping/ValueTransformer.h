#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class ModelClass;
class ReversibleValueTransformer;

// Turns one value into another through a callback. This base class is one-way: the JSON
// converter applies its reverse direction only when allowsReverseTransformation() says so.
// Values are generic (see ModelObject); "no value" is an invalid QVariant. Transformers
// are immutable once made and may be used from any thread. They report no errors: a value
// they cannot convert gives no value. (The JSON array transformer is the one exception:
// a JSON text or number where an array belongs cannot be walked, which it raises as a
// ModelErrors::Failure that the converter turns into its error code 1.)
class ValueTransformer : public std::enable_shared_from_this<ValueTransformer> {
public:
    using Block = std::function<QVariant(const QVariant &)>;

    ValueTransformer(Block forwardBlock, Block reverseBlock);
    virtual ~ValueTransformer();

    // A one-way transformer.
    static std::shared_ptr<ValueTransformer> transformerWithBlock(Block forward);
    // A reversible transformer that uses `block` in both directions.
    static std::shared_ptr<ReversibleValueTransformer> reversibleTransformerWithBlock(Block block);
    static std::shared_ptr<ReversibleValueTransformer> reversibleTransformerWithForwardBlock(Block forward,
                                                                                             Block reverse);

    virtual bool allowsReverseTransformation() const { return false; }

    // The forward callback's result (no value without a callback).
    QVariant transformedValue(const QVariant &value) const;
    // The reverse callback's result for a reversible transformer; a one-way transformer
    // gives no value.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;

    const Block &forwardBlock() const { return m_forward; }
    const Block &reverseBlock() const { return m_reverse; }

    // Between a JSON dictionary (QJsonObject or QVariantMap) and one model object of
    // `modelClass` (a ModelObjectPtr). A dictionary that does not convert gives no value.
    static std::shared_ptr<ReversibleValueTransformer> JSONDictionaryTransformerWithModelClass(
        const ModelClass &modelClass);
    // Between a JSON array of dictionaries and a ModelObjectList. An element that converts
    // to no model (a null, an element that is not a dictionary, a dictionary that does not
    // convert) is left out and noted in the JSONConversionScope; a JSON dictionary where the
    // array belongs gives an empty list, each of its entries noted as left out.
    static std::shared_ptr<ReversibleValueTransformer> JSONArrayTransformerWithModelClass(
        const ModelClass &modelClass);
    // Through a fixed table of (key, value) pairs, walked in order in reverse. Forward: the
    // value of the key equal to the given value (the null marker stands for no value), else
    // `defaultValue`. Reverse: the key of the first pair whose value equals the given one,
    // else `reverseDefaultValue`.
    static std::shared_ptr<ReversibleValueTransformer> valueMappingTransformerWithDictionary(
        QList<std::pair<QVariant, QVariant>> mapping, QVariant defaultValue = {}, QVariant reverseDefaultValue = {});

    // A reversible transformer that runs this one backwards: forward calls this one's
    // reverse, reverse calls this one's forward. It keeps this transformer alive.
    std::shared_ptr<ReversibleValueTransformer> invertedTransformer() const;

    // The process-wide registry of named transformers. "URLValueTransformerName" (text to
    // QUrl and back) and "BooleanValueTransformerName" (a number to a flag, both ways) are
    // registered before first use.
    static void setValueTransformerForName(const QString &name, std::shared_ptr<ValueTransformer> transformer);
    static std::shared_ptr<ValueTransformer> valueTransformerForName(const QString &name);

private:
    Block m_forward;
    Block m_reverse;
};
