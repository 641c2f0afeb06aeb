#pragma once

#include "platform/Error.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class KeyedDecoder;
class KeyedEncoder;
class ModelClass;
class ModelObject;

using ModelObjectPtr = std::shared_ptr<ModelObject>;
using ModelObjectList = QList<ModelObjectPtr>;

// The base class of every persisted model class. A model object's state is exactly the
// properties in its class's property table (ModelClass); everything here (dictionary form,
// merging, validation, copying, description, equality, hash) walks that table, so a model
// class only declares its properties.
//
// Values in the generic (dictionary) form are QVariants:
//   - "no value" is an invalid QVariant;
//   - the null marker, which stands for "no value" inside dictionaries and arrays, is
//     ModelObject::nullMarker() (a QVariant holding nullptr, as QJsonValue::toVariant gives
//     for JSON null);
//   - texts are QString, numbers double, the 32-bit integer int, flags bool, lists of texts
//     QStringList, lists of model objects ModelObjectList, carried JSON values QJsonValue.
class ModelObject {
public:
    virtual ~ModelObject();

    // The class of this object: its name and property table.
    virtual const ModelClass &modelClass() const = 0;

    static QVariant nullMarker();
    static bool isNullMarker(const QVariant &value);

    // A new instance of `modelClass` with each dictionary entry applied through the validated
    // set (forced); the null marker stands for "no value". The first refused entry ends
    // construction: nothing is returned and `error` (when given) is filled.
    static ModelObjectPtr modelWithDictionary(const ModelClass &modelClass, const QVariantMap &dictionary,
                                              platform::Error *error = nullptr);
    template <class T>
    static std::shared_ptr<T> modelWithDictionary(const QVariantMap &dictionary, platform::Error *error = nullptr)
    {
        return std::static_pointer_cast<T>(modelWithDictionary(T::staticModelClass(), dictionary, error));
    }

    // Applies each dictionary entry to this object through the validated set (forced), as
    // modelWithDictionary does; false (and `error`) at the first refused entry.
    bool initWithDictionary(const QVariantMap &dictionary, platform::Error *error = nullptr);

    // Keyed archiving.
    // Writes "ModelObjectVersion" and every property that is not excluded, by its class's
    // encoding behaviour. A secure coder first checks that every such key has allowed
    // classes; a failure is left in the coder (false).
    bool encodeWithCoder(KeyedEncoder &coder) const;
    // Fills this newly made object from the coder. False with no error in the coder when
    // the archive cannot give an object (a newer model version, an old-layout archive the
    // class cannot read); false with the coder's error on a failure.
    bool initWithCoder(KeyedDecoder &coder);
    // One property's value: the property's own decoding when the class has one, else the
    // key restricted to its allowed classes (secure coder), else the key as written.
    QVariant decodeValueForKey(const QString &key, KeyedDecoder &coder, quint64 modelVersion);

    // The property keys of this object's class.
    const QSet<QString> &propertyKeys() const;

    // Every property key to its value, the null marker where a property has no value.
    QVariantMap dictionaryValue() const;

    // Property access by key. An unknown key reads as "no value"; setting one fails.
    QVariant valueForKey(const QString &key) const;
    bool setValueForKey(const QString &key, const QVariant &value, platform::Error *error = nullptr);

    // Takes the other model's value for `key`: through mergeValueForKeyFromModel() when the
    // class handles the key there, else by direct assignment (no validation; "no value" is
    // assigned too). Nothing happens without another model.
    void mergeValueForKey(const QString &key, const ModelObject *other);
    // mergeValueForKey for each property key this class shares with the other's class.
    void mergeValuesForKeysFromModel(const ModelObject &other);

    // Runs every property's current value through the validation hook; the first refusal
    // gives false and the error. A value the hook replaced is assigned.
    bool validate(platform::Error *error = nullptr);

    // A new object of the same class with the same property values. Lists of model objects
    // are shared by value (the copy's list holds the same element objects).
    ModelObjectPtr copy() const;
    template <class T>
    std::shared_ptr<T> copyAs() const { return std::static_pointer_cast<T>(copy()); }

    // "<ClassName: address> {key = value; ...}"
    QString description() const;

    // The exclusive-or of the property values' hashes ("no value" hashes to 0).
    size_t hash() const;

    // Same class exactly (not a subclass or a superclass) and every property equal; two
    // properties without a value are equal. Graphs with cycles compare too: a pair of
    // objects met again while it is being compared counts as equal.
    bool isEqual(const ModelObject &other) const;
    bool operator==(const ModelObject &other) const { return isEqual(other); }

protected:
    // Validation hook of one property: may replace `value` or refuse it (return false and
    // fill `error`). The default accepts every value unchanged.
    virtual bool validateValueForKey(const QString &key, QVariant &value, platform::Error *error);

    // Merge hook of one property ("merge<Key>FromModel"): return true when the class merged
    // the key itself. The default handles no key.
    virtual bool mergeValueForKeyFromModel(const QString &key, const ModelObject *other);

private:
    friend class JSONAdapter;
    friend class ManagedObjectAdapter;
    // The validated set: hook, then (when forced or the hook replaced the value) assignment.
    bool validateAndSetValue(const QString &key, const QVariant &value, bool forced, platform::Error *error);
    bool validateAndSetValue(const struct ModelProperty &property, const QVariant &value, bool forced,
                             platform::Error *error);
};

Q_DECLARE_METATYPE(ModelObjectPtr)
Q_DECLARE_METATYPE(ModelObjectList)

// std::hash so that model objects can key unordered containers by value.
template <>
struct std::hash<ModelObject> {
    size_t operator()(const ModelObject &object) const { return object.hash(); }
};
