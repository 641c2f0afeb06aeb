#pragma once

#include "model/mapping/ManagedObjectSerializing.h"
#include "model/mapping/ModelProperty.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ValueTransformer;

// What the framework knows of one model class: its name, how to make an instance, its
// property table and its superclass. Each model class builds one, once, in its
// staticModelClass() (see ModelClassBuilder) and returns it from modelClass().
class ModelClass {
public:
    using Factory = std::function<ModelObjectPtr()>;
    using TransformerForKey = std::function<std::shared_ptr<ValueTransformer>(const QString &key)>;
    using ClassForDictionary = std::function<const ModelClass *(const QJsonObject &dictionary)>;
    using EncodingBehaviors = QHash<QString, ModelEncodingBehavior>;
    using AllowedClasses = QHash<QString, QStringList>;
    // Turns the property dictionary of an archive of an older layout ("externalRepresentation")
    // into a property dictionary; no value when it cannot.
    using ExternalRepresentationReader =
        std::function<std::optional<QVariantMap>(const QVariant &externalRepresentation, quint64 version)>;

    // The keyed-archiving class operations a class declares; whatever it leaves out it takes
    // from its superclass, and the base answers apply above that.
    struct Archiving {
        std::optional<quint64> modelVersion;
        // Replaces the default behaviour of the keys named.
        EncodingBehaviors encodingBehaviors;
        // Replaces the default allowed classes of the keys named; an empty list removes the
        // key's entry.
        AllowedClasses allowedSecureCodingClasses;
        std::optional<bool> supportsSecureCoding;
        ExternalRepresentationReader dictionaryValueFromArchivedExternalRepresentation;
    };

    ModelClass(QString name, Factory factory, QList<ModelProperty> ownProperties,
               const ModelClass *superclass = nullptr, TransformerForKey transformerForKey = {},
               ClassForDictionary classForParsingJSONDictionary = {}, Archiving archiving = {},
               std::shared_ptr<const ManagedObjectSerializing> managedObjectSerializing = {});

    const QString &name() const { return m_name; }
    const ModelClass *superclass() const { return m_superclass; }
    // True for this class and for every class derived from it.
    bool isKindOf(const ModelClass &other) const;

    // A new instance with every property at its default (no value, 0, false).
    ModelObjectPtr create() const { return m_factory(); }

    // The declared rows of this class alone, in declaration order.
    const QList<ModelProperty> &ownProperties() const { return m_ownProperties; }
    // The rows of every property key, this class's first, then each superclass's.
    const QList<ModelProperty> &properties() const { return m_properties; }
    const QSet<QString> &propertyKeys() const { return m_propertyKeys; }
    const ModelProperty *property(const QString &key) const;

    // Visits the declared properties of this class, then of each superclass in turn, in
    // declaration order; setting `stop` ends the walk.
    void enumerateProperties(const std::function<void(const ModelProperty &, bool &stop)> &block) const;

    // The key table: each property key to its JSON key path, or to no value where the
    // property is not mapped.
    QHash<QString, std::optional<QString>> JSONKeyPathsByPropertyKey() const;
    // The key path of a property; the key itself when the table has no row for it; no value
    // when the table leaves the property unmapped.
    std::optional<QString> JSONKeyPathForPropertyKey(const QString &key) const;
    // The property's own "<key>JSONTransformer", else the class's transformerForKey answer,
    // else none. A new transformer is made on each call.
    std::shared_ptr<ValueTransformer> JSONTransformerForKey(const QString &key) const;

    // The class's JSONTransformerForKey operation (its own, else its superclass's); empty
    // when it has none.
    const TransformerForKey &transformerForKey() const { return m_transformerForKey; }

    // The class to build for a JSON dictionary (its own choice, else its superclass's);
    // empty when the class does not choose.
    const ClassForDictionary &classForParsingJSONDictionary() const { return m_classForDictionary; }

    // Keyed archiving (see ModelObject::encodeWithCoder).
    // The class's model version; 0 unless the class (or a superclass) says otherwise.
    quint64 modelVersion() const { return m_archiving.modelVersion.value_or(0); }
    // Every property key to its behaviour: conditional for a weak reference, unconditional
    // for every other property, then the class's own answers.
    EncodingBehaviors encodingBehaviorsByPropertyKey() const;
    // For each key that is not excluded, the one coding class a secure decoder accepts for
    // it (KeyedCoding): the declared model class for a model or a list of models, "Text",
    // "TextList", and the boxed "Number" for numbers, integers and flags; no entry for a
    // carried JSON value, whose class is not declared. Computed once, on first use.
    const AllowedClasses &allowedSecureCodingClassesByPropertyKey() const;
    // False unless the class says it supports secure coding.
    bool supportsSecureCoding() const { return m_archiving.supportsSecureCoding.value_or(false); }
    // The class's reading of an old-layout archive; none in the base.
    std::optional<QVariantMap> dictionaryValueFromArchivedExternalRepresentation(const QVariant &representation,
                                                                                 quint64 version) const;

    // The managed-object mapping the class offers (its own, else its superclass's); null when
    // it offers none.
    const ManagedObjectSerializing *managedObjectSerializing() const { return m_managedObjectSerializing.get(); }

private:
    QString m_name;
    Factory m_factory;
    QList<ModelProperty> m_ownProperties;
    const ModelClass *m_superclass = nullptr;
    TransformerForKey m_transformerForKey;
    ClassForDictionary m_classForDictionary;
    QList<ModelProperty> m_properties;
    QSet<QString> m_propertyKeys;
    QHash<QString, qsizetype> m_indexByKey;
    Archiving m_archiving;
    std::shared_ptr<const ManagedObjectSerializing> m_managedObjectSerializing;
    // Shared so that the class stays copyable; filled once.
    struct AllowedClassesCache;
    std::shared_ptr<AllowedClassesCache> m_allowedClasses;
};

// Builds the property table of model class C from pointers to its data members, so that
// every access is typed and no property is looked up by name at run time:
//
//   static const ModelClass cls = ModelClassBuilder<QLX_Type>("QLX_Type")
//       .text("ID", "ID", &QLX_Type::m_ID)
//       .text("name", "name", &QLX_Type::m_name)
//       .build();
//
// A JSON key path of nullptr leaves the property unmapped (neither read nor written).
template <class C>
class ModelClassBuilder {
public:
    explicit ModelClassBuilder(const char *name, const ModelClass *superclass = nullptr)
        : m_name(QString::fromLatin1(name)), m_superclass(superclass)
    {
    }

    ModelClassBuilder &text(const char *key, const char *jsonKeyPath, std::optional<QString> C::*member)
    {
        ModelProperty p = row(key, jsonKeyPath, PropertyKind::Text);
        const QString k = p.key, cls = m_name;
        p.get = [member](const ModelObject &o) { return ModelValues::fromText(self(o).*member); };
        p.set = [member, k, cls](ModelObject &o, const QVariant &v, ModelErrors::Failure *f) {
            return ModelValues::toText(v, self(o).*member, k, cls, f);
        };
        p.equal = [member](const ModelObject &a, const ModelObject &b) { return self(a).*member == self(b).*member; };
        p.hash = [member](const ModelObject &o) {
            const auto &v = self(o).*member;
            return v ? size_t(qHash(*v)) : size_t(0);
        };
        return add(std::move(p));
    }

    ModelClassBuilder &number(const char *key, const char *jsonKeyPath, std::optional<double> C::*member)
    {
        ModelProperty p = row(key, jsonKeyPath, PropertyKind::Number);
        const QString k = p.key, cls = m_name;
        p.get = [member](const ModelObject &o) { return ModelValues::fromNumber(self(o).*member); };
        p.set = [member, k, cls](ModelObject &o, const QVariant &v, ModelErrors::Failure *f) {
            return ModelValues::toNumber(v, self(o).*member, k, cls, f);
        };
        p.equal = [member](const ModelObject &a, const ModelObject &b) {
            return ModelValues::sameNumber(self(a).*member, self(b).*member);
        };
        p.hash = [member](const ModelObject &o) { return ModelValues::hashOfNumber(self(o).*member); };
        return add(std::move(p));
    }

    ModelClassBuilder &int32(const char *key, const char *jsonKeyPath, qint32 C::*member)
    {
        ModelProperty p = row(key, jsonKeyPath, PropertyKind::Int32);
        const QString k = p.key, cls = m_name;
        p.get = [member](const ModelObject &o) { return QVariant(int(self(o).*member)); };
        p.set = [member, k, cls](ModelObject &o, const QVariant &v, ModelErrors::Failure *f) {
            return ModelValues::toInt32(v, self(o).*member, k, cls, f);
        };
        p.equal = [member](const ModelObject &a, const ModelObject &b) { return self(a).*member == self(b).*member; };
        p.hash = [member](const ModelObject &o) { return size_t(qHash(self(o).*member)); };
        return add(std::move(p));
    }

    ModelClassBuilder &flag(const char *key, const char *jsonKeyPath, bool C::*member)
    {
        ModelProperty p = row(key, jsonKeyPath, PropertyKind::Flag);
        const QString k = p.key, cls = m_name;
        p.get = [member](const ModelObject &o) { return QVariant(bool(self(o).*member)); };
        p.set = [member, k, cls](ModelObject &o, const QVariant &v, ModelErrors::Failure *f) {
            return ModelValues::toFlag(v, self(o).*member, k, cls, f);
        };
        p.equal = [member](const ModelObject &a, const ModelObject &b) { return self(a).*member == self(b).*member; };
        p.hash = [member](const ModelObject &o) { return size_t(self(o).*member ? 1 : 0); };
        return add(std::move(p));
    }

    ModelClassBuilder &textList(const char *key, const char *jsonKeyPath, OptionalList<QString> C::*member)
    {
        ModelProperty p = row(key, jsonKeyPath, PropertyKind::TextList);
        const QString k = p.key, cls = m_name;
        p.get = [member](const ModelObject &o) { return ModelValues::fromTextList(self(o).*member); };
        p.set = [member, k, cls](ModelObject &o, const QVariant &v, ModelErrors::Failure *f) {
            return ModelValues::toTextList(v, self(o).*member, k, cls, f);
        };
        p.equal = [member](const ModelObject &a, const ModelObject &b) { return self(a).*member == self(b).*member; };
        // A list hashes to its length, which equal lists share.
        p.hash = [member](const ModelObject &o) { return size_t((self(o).*member).items.size()); };
        return add(std::move(p));
    }

    // A list of model objects of class E, converted through `transformer` (the class's
    // "<key>JSONTransformer").
    template <class E>
    ModelClassBuilder &modelList(const char *key, const char *jsonKeyPath,
                                 OptionalList<std::shared_ptr<E>> C::*member,
                                 ModelProperty::TransformerFactory transformer)
    {
        ModelProperty p = row(key, jsonKeyPath, PropertyKind::ModelList);
        const QString k = p.key, cls = m_name;
        p.elementClass = []() -> const ModelClass & { return E::staticModelClass(); };
        p.transformer = std::move(transformer);
        p.get = [member](const ModelObject &o) -> QVariant {
            const auto &list = self(o).*member;
            if (list.isAbsent())
                return QVariant();
            ModelObjectList out;
            out.reserve(list.items.size());
            // Lists of immutable objects (category logs) come out as the framework's generic
            // pointers, for the serialisers and comparisons, which only read them.
            for (const auto &e : list.items)
                out.append(std::const_pointer_cast<std::remove_const_t<E>>(e));
            return QVariant::fromValue(out);
        };
        p.set = [member, k, cls](ModelObject &o, const QVariant &v, ModelErrors::Failure *f) {
            OptionalList<ModelObjectPtr> generic;
            if (!ModelValues::toModelList(v, generic, E::staticModelClass(), k, cls, f))
                return false;
            auto &target = self(o).*member;
            target.null = generic.null;
            target.items.clear();
            target.items.reserve(generic.items.size());
            for (const auto &e : generic.items)
                target.items.append(std::static_pointer_cast<E>(e));
            return true;
        };
        p.equal = [member](const ModelObject &a, const ModelObject &b) {
            const auto &x = self(a).*member;
            const auto &y = self(b).*member;
            if (x.isAbsent() != y.isAbsent() || x.items.size() != y.items.size())
                return false;
            for (qsizetype i = 0; i < x.items.size(); ++i) {
                const auto &l = x.items[i];
                const auto &r = y.items[i];
                if (l == r)
                    continue;
                if (!l || !r || !l->isEqual(*r))
                    return false;
            }
            return true;
        };
        p.hash = [member](const ModelObject &o) { return size_t((self(o).*member).items.size()); };
        return add(std::move(p));
    }

    // One model object of class E (a to-one relation), converted through `transformer`.
    template <class E>
    ModelClassBuilder &model(const char *key, const char *jsonKeyPath, std::shared_ptr<E> C::*member,
                             ModelProperty::TransformerFactory transformer = {})
    {
        ModelProperty p = row(key, jsonKeyPath, PropertyKind::Model);
        const QString k = p.key, cls = m_name;
        p.elementClass = []() -> const ModelClass & { return E::staticModelClass(); };
        p.transformer = std::move(transformer);
        p.get = [member](const ModelObject &o) -> QVariant {
            const auto &object = self(o).*member;
            return object ? QVariant::fromValue(ModelObjectPtr(object)) : QVariant();
        };
        p.set = [member, k, cls](ModelObject &o, const QVariant &v, ModelErrors::Failure *f) {
            ModelObjectPtr generic;
            if (!ModelValues::toModel(v, generic, E::staticModelClass(), k, cls, f))
                return false;
            self(o).*member = std::static_pointer_cast<E>(generic);
            return true;
        };
        p.equal = [member](const ModelObject &a, const ModelObject &b) {
            const auto &l = self(a).*member;
            const auto &r = self(b).*member;
            return l == r || (l && r && l->isEqual(*r));
        };
        // Presence only: hashing the object itself would walk a cycle for ever.
        p.hash = [member](const ModelObject &o) { return size_t(self(o).*member ? 1 : 0); };
        return add(std::move(p));
    }

    // A JSON value the application only carries: read and written back unchanged.
    ModelClassBuilder &raw(const char *key, const char *jsonKeyPath, QJsonValue C::*member)
    {
        ModelProperty p = row(key, jsonKeyPath, PropertyKind::Raw);
        p.get = [member](const ModelObject &o) { return ModelValues::fromRaw(self(o).*member); };
        p.set = [member](ModelObject &o, const QVariant &v, ModelErrors::Failure *) {
            return ModelValues::toRaw(v, self(o).*member);
        };
        p.equal = [member](const ModelObject &a, const ModelObject &b) {
            const QJsonValue &x = self(a).*member;
            const QJsonValue &y = self(b).*member;
            const bool xNone = x.isUndefined() || x.isNull();
            const bool yNone = y.isUndefined() || y.isNull();
            return xNone || yNone ? xNone == yNone : x == y;
        };
        p.hash = [member](const ModelObject &o) { return ModelValues::hashOf(ModelValues::fromRaw(self(o).*member)); };
        return add(std::move(p));
    }

    // The class's own JSONTransformerForKey operation, asked after the per-property one.
    ModelClassBuilder &transformerForKey(ModelClass::TransformerForKey f)
    {
        m_transformerForKey = std::move(f);
        return *this;
    }

    ModelClassBuilder &classForParsingJSONDictionary(ModelClass::ClassForDictionary f)
    {
        m_classForDictionary = std::move(f);
        return *this;
    }

    // Keyed-archiving class operations.
    ModelClassBuilder &modelVersion(quint64 version)
    {
        m_archiving.modelVersion = version;
        return *this;
    }
    ModelClassBuilder &encodingBehavior(const char *key, ModelEncodingBehavior behavior)
    {
        m_archiving.encodingBehaviors.insert(QString::fromLatin1(key), behavior);
        return *this;
    }
    ModelClassBuilder &allowedSecureCodingClasses(const char *key, QStringList classes)
    {
        m_archiving.allowedSecureCodingClasses.insert(QString::fromLatin1(key), std::move(classes));
        return *this;
    }
    ModelClassBuilder &supportsSecureCoding(bool supports = true)
    {
        m_archiving.supportsSecureCoding = supports;
        return *this;
    }
    ModelClassBuilder &dictionaryValueFromArchivedExternalRepresentation(ModelClass::ExternalRepresentationReader f)
    {
        m_archiving.dictionaryValueFromArchivedExternalRepresentation = std::move(f);
        return *this;
    }

    // The class maps to a managed-object entity.
    ModelClassBuilder &managedObjectSerializing(ManagedObjectSerializing serializing)
    {
        m_managedObjectSerializing = std::make_shared<const ManagedObjectSerializing>(std::move(serializing));
        return *this;
    }

    ModelClass build()
    {
        return ModelClass(m_name, []() -> ModelObjectPtr { return std::make_shared<C>(); }, std::move(m_rows),
                          m_superclass, std::move(m_transformerForKey), std::move(m_classForDictionary),
                          std::move(m_archiving), std::move(m_managedObjectSerializing));
    }

    // Marks the property added last as a reference to objects owned elsewhere. The JSON
    // writer follows every mapped reference, so a back reference that closes a cycle is
    // left unmapped there (a JSON key path of nullptr).
    ModelClassBuilder &weak()
    {
        Q_ASSERT(!m_rows.isEmpty());
        m_rows.last().weakReference = true;
        return *this;
    }

    // Gives the property added last the class's own decoding from a keyed archive.
    ModelClassBuilder &decodingWith(ModelProperty::Decoder decoder)
    {
        Q_ASSERT(!m_rows.isEmpty());
        m_rows.last().decodeWithCoder = std::move(decoder);
        return *this;
    }

    // Marks the property added last: a JSON value it refuses is dropped and counted, not
    // a failure of the object (ModelProperty::dropsUnreadableValue).
    ModelClassBuilder &droppingUnreadableValue()
    {
        Q_ASSERT(!m_rows.isEmpty());
        m_rows.last().dropsUnreadableValue = true;
        return *this;
    }

private:
    static const C &self(const ModelObject &o) { return static_cast<const C &>(o); }
    static C &self(ModelObject &o) { return static_cast<C &>(o); }

    ModelProperty row(const char *key, const char *jsonKeyPath, PropertyKind kind)
    {
        ModelProperty p;
        p.key = QString::fromLatin1(key);
        if (jsonKeyPath)
            p.jsonKeyPath = QString::fromLatin1(jsonKeyPath);
        p.kind = kind;
        return p;
    }

    ModelClassBuilder &add(ModelProperty p)
    {
        m_rows.append(std::move(p));
        return *this;
    }

    QString m_name;
    const ModelClass *m_superclass;
    QList<ModelProperty> m_rows;
    ModelClass::TransformerForKey m_transformerForKey;
    ModelClass::ClassForDictionary m_classForDictionary;
    ModelClass::Archiving m_archiving;
    std::shared_ptr<const ManagedObjectSerializing> m_managedObjectSerializing;
};

// Declares the class hooks every model class needs: its static class object and the
// virtual that returns it.
#define QUILL_MODEL_CLASS(Class)                                                                   \
public:                                                                                            \
    static const ModelClass &staticModelClass();                                                   \
    const ModelClass &modelClass() const override { return staticModelClass(); }                   \
                                                                                                   \
private:
