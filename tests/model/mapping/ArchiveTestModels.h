/*
 * Defines small model classes whose descriptions exercise the choices of keyed archiving:
 * conditional references, secure coding with and without an allowed class, an excluded property,
 * and an older layout with its own decoding. A class holds plain public members, and its
 * staticModelClass() ties keys to them through a ModelClassBuilder. That description is built on
 * the first call and then shared by all instances, so it must not depend on the state of a single
 * test.
 */
#pragma once

// Model classes for the keyed-archiving tests.
#include "TestModels.h"

#include "model/mapping/KeyedCoding.h"
#include "model/mapping/KeyedDecoder.h"

#include <QJsonObject>

// A category-like model: a few values, its parts, one highlighted part that refers into
// the parts (written conditionally), and a back reference to the category it lies under.
class TestShelf : public ModelObject {
    // The macro declares staticModelClass(), which is why it can be defined outside the class body
    // below.
    QUILL_MODEL_CLASS(TestShelf)

public:
    std::optional<QString> title;
    qint32 position = 0;
    OptionalList<TestPartPtr> parts;
    TestPartPtr highlight;
    // A strong pointer in memory: the weak() in the description marks the archived property and
    // does not change how this member owns its target.
    std::shared_ptr<TestShelf> owner;
};

inline const ModelClass &TestShelf::staticModelClass()
{
    // Modifiers such as weak() take no key and apply to the property named just before them, so
    // moving a line here changes which property is marked.
    static const ModelClass cls = ModelClassBuilder<TestShelf>("TestShelf")
                                      .text("title", "title", &TestShelf::title)
                                      .int32("position", "position", &TestShelf::position)
                                      .modelList("parts", "parts", &TestShelf::parts, {})
                                      .model("highlight", "highlight", &TestShelf::highlight)
                                      .weak()
                                      .model("owner", nullptr, &TestShelf::owner) // a back reference
                                      .weak()
                                      .build();
    return cls;
}

// A class that supports secure coding, with a part list and a carried JSON value that it
// allows explicitly.
class TestSecurePart : public ModelObject {
    QUILL_MODEL_CLASS(TestSecurePart)

public:
    std::optional<QString> label;
};

inline const ModelClass &TestSecurePart::staticModelClass()
{
    static const ModelClass cls = ModelClassBuilder<TestSecurePart>("TestSecurePart")
                                      .text("label", "label", &TestSecurePart::label)
                                      .supportsSecureCoding()
                                      .build();
    return cls;
}

class TestSecureNote : public ModelObject {
    QUILL_MODEL_CLASS(TestSecureNote)

public:
    std::optional<QString> title;
    std::optional<double> amount;
    bool pinned = false;
    OptionalList<QString> labels;
    OptionalList<std::shared_ptr<TestSecurePart>> parts;
    // Starts as Undefined because a default QJsonValue is null, and a value never set could then
    // not be told from a JSON null.
    QJsonValue extra{QJsonValue::Undefined};
    std::optional<QString> scratch; // never archived
};

inline const ModelClass &TestSecureNote::staticModelClass()
{
    // Unlike weak(), encodingBehavior() and allowedSecureCodingClasses() name their property by
    // key, so a renamed key has to be changed there as well.
    static const ModelClass cls = ModelClassBuilder<TestSecureNote>("TestSecureNote")
                                      .text("title", "title", &TestSecureNote::title)
                                      .number("amount", "amount", &TestSecureNote::amount)
                                      .flag("pinned", "pinned", &TestSecureNote::pinned)
                                      .textList("labels", "labels", &TestSecureNote::labels)
                                      .modelList("parts", "parts", &TestSecureNote::parts, {})
                                      .raw("extra", "extra", &TestSecureNote::extra)
                                      .text("scratch", nullptr, &TestSecureNote::scratch)
                                      .encodingBehavior("scratch", ModelEncodingBehavior::Excluded)
                                      .allowedSecureCodingClasses("extra", {KeyedCoding::JSONValueClass})
                                      .supportsSecureCoding()
                                      .build();
    return cls;
}

// Supports secure coding but leaves its carried JSON value out of the allowed classes.
class TestLooseNote : public ModelObject {
    QUILL_MODEL_CLASS(TestLooseNote)

public:
    std::optional<QString> title;
    QJsonValue extra{QJsonValue::Undefined};
    QJsonValue more{QJsonValue::Undefined};
};

inline const ModelClass &TestLooseNote::staticModelClass()
{
    // Neither "extra" nor "more" gets an allowedSecureCodingClasses() entry, in contrast to
    // TestSecureNote; adding one would take away what sets this class apart.
    static const ModelClass cls = ModelClassBuilder<TestLooseNote>("TestLooseNote")
                                      .text("title", "title", &TestLooseNote::title)
                                      .raw("extra", "extra", &TestLooseNote::extra)
                                      .raw("more", "more", &TestLooseNote::more)
                                      .supportsSecureCoding()
                                      .build();
    return cls;
}

// Version 2 of its layout: reads archives of the old layout, and decodes its name itself.
class TestLegacy : public ModelObject {
    QUILL_MODEL_CLASS(TestLegacy)

public:
    std::optional<QString> name;
    qint32 size = 0;
};

inline const ModelClass &TestLegacy::staticModelClass()
{
    static const ModelClass cls =
        ModelClassBuilder<TestLegacy>("TestLegacy")
            .text("name", "name", &TestLegacy::name)
            .decodingWith([](ModelObject &, KeyedDecoder &coder, quint64 version) -> QVariant {
                // Version 1 wrote the name in lower case.
                const QString name = coder.decodeValueForKey(QStringLiteral("name")).toString();
                // An archived "shelf" becomes "SHELF" when the version is 1 and stays "shelf" from
                // version 2 on. A value that gives no text comes back as an empty text, not as an
                // invalid QVariant.
                return version < 2 ? name.toUpper() : name;
            })
            .int32("size", "size", &TestLegacy::size)
            .modelVersion(2)
            .dictionaryValueFromArchivedExternalRepresentation(
                [](const QVariant &representation, quint64) -> std::optional<QVariantMap> {
                    // A representation that yields no JSON object ends up as an empty one, so it
                    // lacks the old key and takes the nullopt way out.
                    const QJsonObject old = representation.toJsonValue().toObject();
                    if (!old.contains(QStringLiteral("legacyName")))
                        return std::nullopt;
                    // The result uses the property keys, not the old names:
                    // {"legacyName":"a","legacySize":3} gives name "a" and size 3. An absent or
                    // non-numeric size becomes 0.
                    return QVariantMap{{QStringLiteral("name"), old.value(QStringLiteral("legacyName")).toString()},
                                       {QStringLiteral("size"), old.value(QStringLiteral("legacySize")).toInt()}};
                })
            .build();
    return cls;
}
