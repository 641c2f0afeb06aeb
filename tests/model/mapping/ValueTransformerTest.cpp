/*
 * Exercises the transformers that convert property values on their way in and out: blocks, fixed
 * value tables, JSON arrays and dictionaries of models, and transformers found by name. A
 * conversion that is impossible or not offered answers with an invalid QVariant instead of an
 * error, so many checks look only at validity. One test goes through JSONAdapter to show how a
 * class's transformer lookup takes part in reading and writing, and how a subclass inherits it.
 */
#include "TestModels.h"

#include "model/mapping/JSONAdapter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

TEST(ValueTransformer, BlocksRunInTheirDirections)
{
    // With one block there is no way back: asking for it gives an invalid value, not the input and
    // not the forward result.
    const auto oneWay = ValueTransformer::transformerWithBlock([](const QVariant &v) { return v.toInt() + 1; });
    EXPECT_FALSE(oneWay->allowsReverseTransformation());
    EXPECT_EQ(oneWay->transformedValue(1), QVariant(2));
    EXPECT_FALSE(oneWay->reverseTransformedValue(2).isValid());

    const auto both = ValueTransformer::reversibleTransformerWithForwardBlock(
        [](const QVariant &v) { return v.toInt() * 2; }, [](const QVariant &v) { return v.toInt() / 2; });
    EXPECT_TRUE(both->allowsReverseTransformation());
    EXPECT_EQ(both->transformedValue(3), QVariant(6));
    EXPECT_EQ(both->reverseTransformedValue(6), QVariant(3));

    // The single block serves both directions, so 4 gives -4 either way. It undoes itself only
    // where the function is its own inverse, as negation is.
    const auto same = ValueTransformer::reversibleTransformerWithBlock([](const QVariant &v) { return -v.toInt(); });
    EXPECT_EQ(same->transformedValue(4), QVariant(-4));
    EXPECT_EQ(same->reverseTransformedValue(4), QVariant(-4));
}

TEST(ValueTransformer, ValueMappingAndItsInversion)
{
    // The last two arguments are the answers for values not in the table, "F" going forward and
    // "R" going back. Both are texts no entry contains, so a result shows whether an entry or a
    // default produced it.
    const auto mapping = ValueTransformer::valueMappingTransformerWithDictionary(
        {{QVariant("a"), QVariant(1)}, {ModelObject::nullMarker(), QVariant(0)}}, QVariant("F"), QVariant("R"));
    EXPECT_EQ(mapping->transformedValue("a"), QVariant(1));
    EXPECT_EQ(mapping->transformedValue("b"), QVariant("F"));
    EXPECT_EQ(mapping->transformedValue(QVariant()), QVariant(0)); // no value looks up the null marker
    EXPECT_EQ(mapping->reverseTransformedValue(1), QVariant("a"));
    EXPECT_EQ(mapping->reverseTransformedValue(5), QVariant("R"));
    EXPECT_EQ(mapping->reverseTransformedValue(QVariant()), QVariant("R"));

    // Inverting swaps the directions: the table's values become the input of the forward
    // conversion.
    const auto inverted = mapping->invertedTransformer();
    EXPECT_EQ(inverted->transformedValue(1), QVariant("a"));
    EXPECT_EQ(inverted->reverseTransformedValue("a"), QVariant(1));

    // A transformer not held by a shared pointer inverts too, rather than failing.
    const ReversibleValueTransformer local([](const QVariant &v) { return v.toInt() + 1; },
                                           [](const QVariant &v) { return v.toInt() - 1; });
    const auto localInverted = local.invertedTransformer();
    EXPECT_EQ(localInverted->transformedValue(5), QVariant(4));
    EXPECT_EQ(localInverted->reverseTransformedValue(5), QVariant(6));
    // Two blocks alone do not make a plain ValueTransformer reversible. Its inverse therefore has
    // no forward direction, while the inverse's reverse still runs the original forward block and
    // returns 5.
    const ValueTransformer oneWay([](const QVariant &v) { return v; }, [](const QVariant &v) { return v; });
    EXPECT_FALSE(oneWay.invertedTransformer()->transformedValue(5).isValid());
    EXPECT_EQ(oneWay.invertedTransformer()->reverseTransformedValue(5), QVariant(5));

    // Without defaults, a value missing from the table comes out invalid.
    const auto plain = ValueTransformer::valueMappingTransformerWithDictionary({{QVariant("x"), QVariant("y")}});
    EXPECT_FALSE(plain->transformedValue("z").isValid());
}

TEST(ValueTransformer, JSONArrayTransformerBothWays)
{
    const auto t = ValueTransformer::JSONArrayTransformerWithModelClass(TestPart::staticModelClass());
    // No value stays no value, whereas an empty array below becomes an empty list, so the two
    // remain distinct after conversion.
    EXPECT_FALSE(t->transformedValue(QVariant()).isValid());
    const QVariant empty = t->transformedValue(QVariant(QJsonArray()));
    // Checked first because value() returns an empty list when the conversion is impossible, and
    // the next check would then pass for the wrong reason.
    ASSERT_TRUE(empty.canConvert<ModelObjectList>());
    EXPECT_TRUE(empty.value<ModelObjectList>().isEmpty());

    // One object, one null and one number: the entries that are not objects are passed over
    // without failing the rest, leaving one model. Writing it back therefore gives an array of
    // one, not three.
    const QJsonArray input{QJsonObject{{"label", "a"}, {"count", 1}}, QJsonValue(), 3};
    const ModelObjectList models = t->transformedValue(QVariant(input)).value<ModelObjectList>();
    ASSERT_EQ(models.size(), 1);
    const QJsonArray back = t->reverseTransformedValue(QVariant::fromValue(models)).toJsonArray();
    EXPECT_EQ(back, (QJsonArray{QJsonObject{{"label", "a"}, {"count", 1}}}));

    const auto d = ValueTransformer::JSONDictionaryTransformerWithModelClass(TestPart::staticModelClass());
    // count is a plain integer that cannot hold null, so the model is refused and the result is
    // invalid. The next line shows that a QVariantMap is accepted as well as a QJsonObject.
    EXPECT_FALSE(d->transformedValue(QVariant(QJsonObject{{"count", QJsonValue()}})).isValid());
    EXPECT_TRUE(d->transformedValue(QVariant(QVariantMap{{"count", 2}})).isValid());
}

TEST(ValueTransformer, OneWayTransformerIsNotAppliedWhenWriting)
{
    // A class whose "name" goes through a one-way transformer: read upper-cased, written raw.
    class Shout : public ModelObject {
    public:
        static const ModelClass &staticModelClass()
        {
            static const ModelClass cls =
                ModelClassBuilder<Shout>("Shout")
                    .text("name", "name", &Shout::name)
                    .transformerForKey([](const QString &key) -> std::shared_ptr<ValueTransformer> {
                        // The lookup is asked by property key; a null pointer means that the key
                        // has no transformer.
                        if (key != "name")
                            return nullptr;
                        return ValueTransformer::transformerWithBlock(
                            [](const QVariant &v) { return QVariant(v.toString().toUpper()); });
                    })
                    .build();
            return cls;
        }
        const ModelClass &modelClass() const override { return staticModelClass(); }
        std::optional<QString> name;
    };
    const auto shout = JSONAdapter::modelOfClass<Shout>(QJsonObject{{"name", "quiet"}});
    ASSERT_TRUE(shout);
    EXPECT_EQ(*shout->name, "QUIET");
    // Writing "QUIET" proves that the missing reverse is skipped: applying it would give an
    // invalid value and lose the name.
    EXPECT_EQ(JSONAdapter::JSONDictionaryFromModel(*shout).value("name"), QJsonValue("QUIET"));

    // A subclass that declares no transformer lookup of its own inherits its superclass's.
    class LoudShout : public Shout {
    public:
        static const ModelClass &staticModelClass()
        {
            // Passes on the superclass's description and adds nothing, so both the name property
            // and its transformer have to come from Shout.
            static const ModelClass cls =
                ModelClassBuilder<LoudShout>("LoudShout", &Shout::staticModelClass()).build();
            return cls;
        }
        const ModelClass &modelClass() const override { return staticModelClass(); }
    };
    const auto loud = JSONAdapter::modelOfClass<LoudShout>(QJsonObject{{"name", "quiet"}});
    ASSERT_TRUE(loud);
    EXPECT_EQ(*loud->name, "QUIET");
}

TEST(ValueTransformer, NamedTransformers)
{
    // The names are looked up at run time, so a misspelt one would surface here as a null pointer,
    // before the checks that use it.
    const auto url = ValueTransformer::valueTransformerForName("URLValueTransformerName");
    ASSERT_TRUE(url);
    // The escaped space is accepted and kept as written, while a bare space in the next check is
    // refused, as is a value that is not text.
    EXPECT_EQ(url->transformedValue("https://example.org/a%20b").toUrl(), QUrl("https://example.org/a%20b"));
    EXPECT_FALSE(url->transformedValue("https://example.org/a b").isValid()); // forms no URL
    EXPECT_FALSE(url->transformedValue(5).isValid());
    EXPECT_EQ(url->reverseTransformedValue(QUrl("https://example.org/x")), QVariant("https://example.org/x"));

    const auto flag = ValueTransformer::valueTransformerForName("BooleanValueTransformerName");
    ASSERT_TRUE(flag);
    // Any nonzero number becomes a true bool, and going back 0 also comes out as a bool, not as a
    // number. The text "1" is refused, although QVariant's own conversion would take it for true.
    EXPECT_EQ(flag->transformedValue(2), QVariant(true));
    EXPECT_EQ(flag->reverseTransformedValue(0), QVariant(false));
    EXPECT_FALSE(flag->transformedValue("1").isValid());
}
