#pragma once

#include "model/mapping/ModelErrors.h"
#include "model/mapping/ModelObject.h"

#include <QJsonValue>
#include <QStringList>
#include <functional>
#include <optional>

class ModelClass;
class ValueTransformer;

// The kinds of property a model class declares. Each kind fixes the C++ type of its
// storage and how a generic (QVariant) or JSON value is taken:
//   Text      std::optional<QString>  absent = no value; a JSON number becomes its text
//   Number    std::optional<double>   absent = no value; a text gives its leading number
//   Int32     qint32                  never absent; a text gives its leading integer
//   Flag      bool                    never absent; takes a JSON flag or number only
//   TextList  OptionalList<QString>   absent (null) apart from an empty list
//   ModelList OptionalList<Ptr>       absent (null) apart from an empty list
//   Model     std::shared_ptr<E>      one model object; null = no value
//   Raw       QJsonValue              carried unchanged; undefined = no value
// A null, array or object where an Int32 or Flag is declared, and an array or object
// where a Text or Number is declared, is refused ("ModelObjectErrorDomain" 1).
enum class PropertyKind { Text, Number, Int32, Flag, TextList, ModelList, Model, Raw };

// How a property is written to a keyed archive: not at all, always, or only where the
// archive holds its model objects anyway (see KeyedEncoder).
enum class ModelEncodingBehavior { Excluded = 0, Unconditional = 1, Conditional = 2 };

class KeyedDecoder;

// A list property that keeps "absent" (JSON null, or never set) apart from "empty". The
// list is absent only while `null` is set and `items` is empty, so that elements appended
// through the editable reference are never lost when the list is written.
template <class T>
struct OptionalList {
    QList<T> items;
    bool null = true;

    bool isAbsent() const { return null && items.isEmpty(); }
    void set(QList<T> list) { items = std::move(list); null = false; }
    void clear() { items.clear(); null = true; }
    bool operator==(const OptionalList &other) const
    {
        return isAbsent() == other.isAbsent() && items == other.items;
    }
};

// One row of a model class's property table: the key, its JSON key path, its kind, typed
// access through the generic form, and the JSON transformer. Built by ModelClassBuilder.
// Every row is model state: a computed value is a plain member function, not a row.
struct ModelProperty {
    using Getter = std::function<QVariant(const ModelObject &)>;
    // Returns false and fills the failure when the value cannot be taken.
    using Setter = std::function<bool(ModelObject &, const QVariant &, ModelErrors::Failure *)>;
    using Equal = std::function<bool(const ModelObject &, const ModelObject &)>;
    using Hash = std::function<size_t(const ModelObject &)>;
    using TransformerFactory = std::function<std::shared_ptr<ValueTransformer>()>;
    // The class's own decoding of this property from a keyed archive ("decode<Key>With
    // Coder"): the object being decoded, the coder and the archive's model version.
    using Decoder = std::function<QVariant(ModelObject &, KeyedDecoder &, quint64 modelVersion)>;

    QString key;
    // The JSON key path (components separated by "."); no value = the property is not mapped.
    std::optional<QString> jsonKeyPath;
    PropertyKind kind = PropertyKind::Raw;
    // For a ModelList or a Model: the element class (a function, so that tables can refer to classes
    // defined later).
    std::function<const ModelClass &()> elementClass;
    // The property's "<key>JSONTransformer"; empty when it has none.
    TransformerFactory transformer;
    // A JSON value of a kind the property refuses leaves it absent, noted as a dropped
    // element, instead of failing the whole object. For values that matter so little that
    // losing them is better than losing the object (the archive's version and base currency,
    // whose loss would fail the whole data file).
    bool dropsUnreadableValue = false;
    // The property refers to model objects that something else owns (a back reference);
    // a keyed archive writes it conditionally by default.
    bool weakReference = false;
    // The class's own decoding of this property; empty when the framework decodes it.
    Decoder decodeWithCoder;

    Getter get;   // "no value" as an invalid QVariant
    Setter set;
    Equal equal;
    Hash hash;

    // Precomputed from jsonKeyPath.
    QStringList jsonKeyPathComponents;
};

// Conversions of generic values into the storage of each kind; shared by the builder's
// setters so that every class takes values alike.
namespace ModelValues {

// A short name of the kind of a value ("nothing", "null", "text", "number", "flag",
// "array", "dictionary", "model list", ...) for error texts.
QString kindName(const QVariant &value);

// Whether a value is an integer of any width, or any number (integer or floating point).
bool isIntegral(const QVariant &value);
bool isNumeric(const QVariant &value);

bool toText(const QVariant &value, std::optional<QString> &out, const QString &key, const QString &className,
            ModelErrors::Failure *failure);
bool toNumber(const QVariant &value, std::optional<double> &out, const QString &key, const QString &className,
              ModelErrors::Failure *failure);
bool toInt32(const QVariant &value, qint32 &out, const QString &key, const QString &className,
             ModelErrors::Failure *failure);
bool toFlag(const QVariant &value, bool &out, const QString &key, const QString &className,
            ModelErrors::Failure *failure);
bool toTextList(const QVariant &value, OptionalList<QString> &out, const QString &key, const QString &className,
                ModelErrors::Failure *failure);
// Checks every element against `elementClass` (exact class or a subclass of it).
bool toModelList(const QVariant &value, OptionalList<ModelObjectPtr> &out, const ModelClass &elementClass,
                 const QString &key, const QString &className, ModelErrors::Failure *failure);
// One model object of `elementClass` (exact class or a subclass of it); no value clears it.
bool toModel(const QVariant &value, ModelObjectPtr &out, const ModelClass &elementClass, const QString &key,
             const QString &className, ModelErrors::Failure *failure);
bool toRaw(const QVariant &value, QJsonValue &out);

QVariant fromText(const std::optional<QString> &value);
QVariant fromNumber(const std::optional<double> &value);
QVariant fromTextList(const OptionalList<QString> &value);
QVariant fromRaw(const QJsonValue &value);

size_t hashOf(const QVariant &value);

// Equality of number properties. A NaN equals a NaN: a model holding one must equal itself
// and its copies (a keyed archive carries it faithfully), though NaN != NaN for doubles.
// 0 and -0 stay equal.
bool sameNumber(const std::optional<double> &a, const std::optional<double> &b);
// A hash that agrees with sameNumber: every NaN hashes alike.
size_t hashOfNumber(const std::optional<double> &value);

// The leading number of a text ("12.5abc" gives 12.5; none gives 0), read in the C locale.
double leadingNumber(QStringView text);
// The leading integer of a text, 0 when it has none.
qint64 leadingInteger(QStringView text);

} // namespace ModelValues
