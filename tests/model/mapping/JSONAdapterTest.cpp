/*
 * Checks the conversion between QJsonValue trees and model objects in both directions. A text goes
 * through json() to JSONAdapter, which gives back a model or fills a platform::Error, and the
 * model is then written to a QJsonObject again. Dropped elements and write errors are not part of
 * those results: they are read from a JSONConversionScope, which is not passed to the adapter and
 * so has to be created before the conversion it observes. Shape and Circle serve the tests of
 * choosing a class from the input.
 */
#include "TestModels.h"

#include "model/mapping/JSONAdapter.h"
#include "model/mapping/JSONConversionScope.h"
#include "model/mapping/ModelErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

namespace {

QJsonValue json(const char *text)
{
    // Wrapped in an array so that any JSON value (a text, a number) can stand at the root.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    // A mistyped test text gives a null document and is reported here with its wording. The check
    // does not stop the test, and the value returned is then Undefined.
    EXPECT_TRUE(doc.isArray()) << text;
    return doc.array().first();
}

} // namespace

TEST(JSONAdapter, ReadsEveryKindAndWritesItBack)
{
    const QJsonValue input = json(R"({"name":"House","amount":12.5,"order":4,"active":true,
        "labels":["a","b"],"parts":[{"label":"roof","count":2}],"carried":{"x":[1,2]},
        "outer":{"inner":"deep"},"unmapped":"ignored","unknown":1})");
    platform::Error error;
    const auto item = JSONAdapter::modelOfClass<TestItem>(input, &error);
    ASSERT_TRUE(item) << error.localizedDescription().toStdString();
    EXPECT_EQ(*item->name, "House");
    EXPECT_EQ(*item->amount, 12.5);
    EXPECT_EQ(item->order, 4);
    EXPECT_TRUE(item->active);
    EXPECT_EQ(item->labels.items, (QStringList{"a", "b"}));
    // Asserted rather than expected, because the next line indexes the first element.
    ASSERT_EQ(item->parts.items.size(), 1);
    EXPECT_EQ(*item->parts.items[0]->label, "roof");
    EXPECT_EQ(item->carried, json(R"({"x":[1,2]})"));
    EXPECT_EQ(*item->nested, "deep");
    EXPECT_FALSE(item->unmapped.has_value()); // not mapped: never read

    // Set after reading, so that the comparison below also shows that a value held in memory under
    // an unmapped property does not reach the JSON.
    item->unmapped = QStringLiteral("kept in memory only");
    // The input serves as the expected output once the two keys without a mapped property are
    // taken out. Objects are compared as trees, so the order of keys has no influence.
    QJsonObject expected = input.toObject();
    expected.remove("unmapped");
    expected.remove("unknown");
    EXPECT_EQ(JSONAdapter::JSONDictionaryFromModel(*item), expected);
}

TEST(JSONAdapter, MissingKeysKeepDefaultsAndNullsMeanNoValue)
{
    const auto blank = JSONAdapter::modelOfClass<TestItem>(json("{}"));
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->isEqual(TestItem()));

    // Only properties that can be without a value are given null here; "active" is a plain bool,
    // and null for it is an error, as the failure cases show.
    const auto nulls = JSONAdapter::modelOfClass<TestItem>(
        json(R"({"name":null,"amount":null,"labels":null,"parts":null,"carried":null})"));
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->name.has_value());
    EXPECT_FALSE(nulls->amount.has_value());
    EXPECT_TRUE(nulls->labels.isAbsent());
    EXPECT_TRUE(nulls->parts.isAbsent());

    // Every mapped property is written; no value as null.
    const QJsonObject written = JSONAdapter::JSONDictionaryFromModel(*nulls);
    // The nested property is written under its full path, so "outer" appears as an object even
    // though its only value is null.
    EXPECT_EQ(written, json(R"({"name":null,"amount":null,"order":0,"active":false,"labels":null,
        "parts":null,"carried":null,"outer":{"inner":null}})").toObject());

    // An empty list stays an empty list, apart from an absent one.
    const auto empty = JSONAdapter::modelOfClass<TestItem>(json(R"({"labels":[],"parts":[]})"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->parts.isAbsent());
    EXPECT_TRUE(empty->parts.items.isEmpty());
    EXPECT_EQ(JSONAdapter::JSONDictionaryFromModel(*empty).value("parts"), QJsonValue(QJsonArray()));
}

TEST(JSONAdapter, FailuresCarryDomainCodeAndTexts)
{
    struct Case {
        const char *input;
        const char *domain;
        int code;
        const char *description;
        const char *reason; // empty: not checked
    };
    // The cases fall into three groups. Input whose shape is not a usable dictionary gives code 3,
    // including {"outer":5}, where the path outer.inner cannot step into a number. A list of
    // models given a text or number gives code 1 in the adapter's domain. A value its property
    // cannot take gives code 1 in the model's domain.
    const Case cases[] = {
        {"[1]", "JSONAdapterErrorDomain", 3, "Missing JSON dictionary",
         "TestItem could not be created because an invalid JSON dictionary was provided: an array"},
        {"\"text\"", "JSONAdapterErrorDomain", 3, "Missing JSON dictionary",
         "TestItem could not be created because an invalid JSON dictionary was provided: a text"},
        {R"({"outer":5})", "JSONAdapterErrorDomain", 3, "Invalid JSON dictionary",
         "TestItem could not be parsed because an invalid JSON dictionary was provided for key path \"outer.inner\""},
        {R"({"parts":"x"})", "JSONAdapterErrorDomain", 1, "A text cannot be read as a list of TestPart.", ""},
        {R"({"parts":7})", "JSONAdapterErrorDomain", 1, "A number cannot be read as a list of TestPart.", ""},
        {R"({"active":null})", "ModelObjectErrorDomain", 1,
         "The value for the key \"active\" of TestItem cannot be null.", ""},
        {R"({"active":"yes"})", "ModelObjectErrorDomain", 1,
         "The value for the key \"active\" of TestItem cannot be a text.", ""},
        {R"({"order":[1]})", "ModelObjectErrorDomain", 1,
         "The value for the key \"order\" of TestItem cannot be an array.", ""},
        {R"({"order":{}})", "ModelObjectErrorDomain", 1,
         "The value for the key \"order\" of TestItem cannot be a dictionary.", ""},
        {R"({"amount":[]})", "ModelObjectErrorDomain", 1,
         "The value for the key \"amount\" of TestItem cannot be an array.", ""},
        {R"({"labels":{"a":1}})", "ModelObjectErrorDomain", 1,
         "The value for the key \"labels\" of TestItem cannot be a dictionary.", ""},
    };
    for (const Case &c : cases) {
        // A new error for every case, so that details left by the previous one cannot satisfy the
        // checks.
        platform::Error error;
        EXPECT_FALSE(JSONAdapter::modelOfClass<TestItem>(json(c.input), &error)) << c.input;
        EXPECT_EQ(error.domain, QString::fromLatin1(c.domain)) << c.input;
        EXPECT_EQ(error.code, c.code) << c.input;
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(c.description)) << c.input;
        if (*c.reason)
            EXPECT_EQ(error.localizedFailureReason(), QString::fromUtf8(c.reason)) << c.input;
    }
}

TEST(JSONAdapter, ArrayElementsThatGiveNoModelAreDroppedAndCounted)
{
    JSONConversionScope scope;
    const auto item = JSONAdapter::modelOfClass<TestItem>(
        json(R"({"parts":[null,{"label":"kept"},5,{"count":null},"x"],"labels":["a",null,3,"b"]})"));
    ASSERT_TRUE(item);
    ASSERT_EQ(item->parts.items.size(), 1);
    EXPECT_EQ(*item->parts.items[0]->label, "kept");
    EXPECT_EQ(item->labels.items, (QStringList{"a", "b"}));
    // Four parts are lost: null, 5, "x" and the dictionary whose count is null, which fails as a
    // model by itself. Two labels are lost: null and 3. The item as a whole still converts.
    EXPECT_EQ(scope.droppedElements(), 4 + 2);
}

TEST(JSONAdapter, DictionaryUnderAnArrayKeyGivesAnEmptyList)
{
    JSONConversionScope scope;
    const auto item = JSONAdapter::modelOfClass<TestItem>(json(R"({"parts":{"a":{},"b":{}}})"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->parts.isAbsent());
    EXPECT_TRUE(item->parts.items.isEmpty());
    // One count for each member of the dictionary, "a" and "b". The list is present but empty,
    // whereas a text or number under the same key fails the whole conversion.
    EXPECT_EQ(scope.droppedElements(), 2);
}

TEST(JSONAdapter, NonFiniteNumbersAreRefusedWhenWriting)
{
    for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        TestItem item;
        auto part = std::make_shared<TestPart>();
        // With a part in the item, a second class is written in the same call, and the message
        // still has to name TestItem as the class holding the number.
        item.parts.set({part});
        item.amount = bad;
        // Created inside the loop so that the error noted for infinity cannot answer for NaN.
        JSONConversionScope scope;
        JSONAdapter::JSONDictionaryFromModel(item);
        EXPECT_EQ(scope.writeError(), "The value of \"amount\" in TestItem is not a finite number.");
    }
    TestItem fine;
    // Large but finite, so it must pass: the rule is about finiteness and not about size.
    fine.amount = 1e300;
    JSONConversionScope scope;
    JSONAdapter::JSONDictionaryFromModel(fine);
    EXPECT_TRUE(scope.writeError().isEmpty());
}

TEST(JSONAdapter, ArraysOfModels)
{
    platform::Error error;
    const auto models = JSONAdapter::modelsOfClass(TestPart::staticModelClass(), json(R"([{"count":1},{"count":2}])"));
    ASSERT_TRUE(models);
    EXPECT_EQ(models->size(), 2);
    EXPECT_EQ(JSONAdapter::JSONArrayFromModels(*models), json(R"([{"label":null,"count":1},{"label":null,"count":2}])").toArray());

    EXPECT_FALSE(JSONAdapter::modelsOfClass(TestPart::staticModelClass(), json(R"({"count":1})"), &error));
    EXPECT_EQ(error.localizedDescription(), "Missing JSON array");
    EXPECT_EQ(error.code, 3);
    // A root array is stricter than a list property: the same element with a null count would only
    // be dropped from "parts", but here it fails the whole call.
    EXPECT_FALSE(JSONAdapter::modelsOfClass(TestPart::staticModelClass(), json(R"([{"count":1},{"count":null}])"), &error));
    EXPECT_EQ(error.domain, ModelErrors::ModelObjectErrorDomain);
    // A null model is refused with no array at all, instead of being skipped or written as null.
    EXPECT_FALSE(JSONAdapter::JSONArrayFromModels({nullptr}));
}

TEST(JSONAdapter, ConverterObjectAnswersForItsClass)
{
    const auto adapter = JSONAdapter::fromJSONDictionary(json(R"({"name":"n"})"), TestItem::staticModelClass());
    ASSERT_TRUE(adapter);
    // Compared by address, which works because staticModelClass() returns a reference to one
    // shared description.
    EXPECT_EQ(&adapter->modelClass(), &TestItem::staticModelClass());
    EXPECT_EQ(adapter->JSONKeyPathForPropertyKey("nested"), QStringLiteral("outer.inner"));
    // A property that is not mapped answers with no path, while a key that is not among the
    // written ones, "other", comes back as itself.
    EXPECT_EQ(adapter->JSONKeyPathForPropertyKey("unmapped"), std::nullopt);
    EXPECT_EQ(adapter->JSONKeyPathForPropertyKey("other"), QStringLiteral("other"));
    EXPECT_TRUE(adapter->JSONTransformerForKey("parts"));
    EXPECT_FALSE(adapter->JSONTransformerForKey("name"));
    // Eight properties are written for a TestItem (name, amount, order, active, labels, parts,
    // carried and nested), so the nine entries also cover one that is not written.
    EXPECT_EQ(adapter->JSONKeyPathsByPropertyKey().size(), 9);
    EXPECT_EQ(adapter->JSONDictionary().value("name"), QJsonValue("n"));
}

namespace {

class Shape : public ModelObject {
public:
    static const ModelClass &staticModelClass();
    const ModelClass &modelClass() const override { return staticModelClass(); }
    std::optional<QString> kind;
};

class Circle : public Shape {
public:
    static const ModelClass &staticModelClass()
    {
        // Building Circle's description builds Shape's first, as its parent. Shape's refers to
        // Circle only inside a function that runs while parsing, so the two static initialisations
        // do not wait on each other; calling Circle::staticModelClass() directly while building
        // Shape's would make them recurse.
        static const ModelClass cls = ModelClassBuilder<Circle>("Circle", &Shape::staticModelClass())
                                          .number("radius", "radius", &Circle::radius)
                                          .build();
        return cls;
    }
    const ModelClass &modelClass() const override { return staticModelClass(); }
    std::optional<double> radius;
};

// Defined after Circle because the class choice below needs Circle to be a complete type.
const ModelClass &Shape::staticModelClass()
{
    static const ModelClass cls =
        ModelClassBuilder<Shape>("Shape")
            .text("kind", "kind", &Shape::kind)
            .classForParsingJSONDictionary([](const QJsonObject &d) -> const ModelClass * {
                // A dictionary without a "kind", or with one that is not a text, gives an empty
                // text here and therefore nullptr, which means that no class fits.
                const QString kind = d.value("kind").toString();
                if (kind == "circle")
                    return &Circle::staticModelClass();
                return kind == "shape" ? &Shape::staticModelClass() : nullptr;
            })
            .build();
    return cls;
}

} // namespace

TEST(JSONAdapter, ClassForParsingPicksTheClassOrFails)
{
    // Parsing is asked for a Shape, and the "kind" in the input turns the result into a Circle,
    // whose radius is read as well.
    const ModelObjectPtr circle = JSONAdapter::modelOfClass(Shape::staticModelClass(), json(R"({"kind":"circle","radius":2})"));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->modelClass().name(), "Circle");
    EXPECT_EQ(*std::static_pointer_cast<Circle>(circle)->radius, 2.0);

    platform::Error error;
    EXPECT_FALSE(JSONAdapter::modelOfClass(Shape::staticModelClass(), json(R"({"kind":"square"})"), &error));
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.localizedDescription(), "Could not parse JSON");
    EXPECT_EQ(error.localizedFailureReason(), "No model class could be found to parse the JSON dictionary.");

    // The subclass asks the class choice it inherits.
    EXPECT_FALSE(JSONAdapter::modelOfClass(Circle::staticModelClass(), json(R"({"kind":"square"})"), &error));
    // Asking for Circle directly does not bypass the choice: "square" still finds no class and
    // fails with code 2, although the class to build was named by the caller.
    EXPECT_EQ(error.code, 2);
    EXPECT_TRUE(JSONAdapter::modelOfClass(Circle::staticModelClass(), json(R"({"kind":"circle","radius":1})")));
}
