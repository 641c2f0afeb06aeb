/*
 * Checks the behaviour that model objects get from their class descriptions: building from and
 * turning into a dictionary of property values, equality, copying, merging, validation,
 * description and enumeration. Most tests start from makeTestItem(), which returns a new item with
 * a new part on every call, so changing one item leaves another alone. The last test covers the
 * list and dictionary helpers, which compare models by value where the containers themselves
 * compare pointers.
 */
#include "TestModels.h"

#include "model/mapping/ModelCollections.h"
#include "model/mapping/ModelErrors.h"

#include <gtest/gtest.h>

namespace {

TestItemPtr makeDefaultItem()
{
    return makeTestItem();
}

} // namespace

TEST(ModelObject, NewObjectHasDefaultsAndNoValues)
{
    TestItem item;
    const QVariantMap values = item.dictionaryValue();
    EXPECT_TRUE(ModelObject::isNullMarker(values.value("name")));
    EXPECT_TRUE(ModelObject::isNullMarker(values.value("amount")));
    EXPECT_TRUE(ModelObject::isNullMarker(values.value("parts")));
    // A plain integer or flag has no state for a missing value, so it reports its default where
    // the optional properties report the null marker.
    EXPECT_EQ(values.value("order"), QVariant(0));
    EXPECT_EQ(values.value("active"), QVariant(false));
    // Nine is the number of properties listed in TestItem's builder, the one without a JSON key
    // included; adding a property there changes this count and the two counts of ten further down.
    EXPECT_EQ(item.propertyKeys().size(), 9);
}

TEST(ModelObject, DictionaryRoundTripKeepsEveryValue)
{
    const TestItemPtr item = makeDefaultItem();
    platform::Error error;
    // The dictionary is keyed by property keys, not JSON keys, so even a property that JSON never
    // carries can make the trip.
    const auto again = ModelObject::modelWithDictionary<TestItem>(item->dictionaryValue(), &error);
    ASSERT_TRUE(again) << error.localizedDescription().toStdString();
    EXPECT_TRUE(again->isEqual(*item));
    EXPECT_EQ(again->hash(), item->hash());
    // The element objects are shared, not copied.
    EXPECT_EQ(again->parts.items.first(), item->parts.items.first());
}

TEST(ModelObject, NullMarkerInDictionaryMeansNoValue)
{
    const auto item = ModelObject::modelWithDictionary<TestItem>(
        {{"name", ModelObject::nullMarker()}, {"labels", ModelObject::nullMarker()}});
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->name.has_value());
    EXPECT_TRUE(item->labels.isAbsent());
}

TEST(ModelObject, RefusedEntryFailsTheWholeConstruction)
{
    struct Case {
        const char *what;
        QVariantMap dictionary;
    };
    // One bad entry is enough: in the first case the valid name does not save the object. A flag
    // refuses the null marker because a bool cannot hold "no value", although an optional text
    // accepts it.
    const Case cases[] = {
        {"unknown key", {{"name", "x"}, {"nosuch", 1}}},
        {"null flag", {{"active", ModelObject::nullMarker()}}},
        {"text flag", {{"active", "yes"}}},
        {"array integer", {{"order", QVariantList{1}}}},
        {"dictionary text", {{"name", QVariantMap{{"a", 1}}}}},
    };
    for (const Case &c : cases) {
        // A new error for every case, so that a code left by the previous one cannot satisfy the
        // checks.
        platform::Error error;
        EXPECT_FALSE(ModelObject::modelWithDictionary<TestItem>(c.dictionary, &error)) << c.what;
        EXPECT_EQ(error.domain, ModelErrors::ModelObjectErrorDomain) << c.what;
        EXPECT_EQ(error.code, 1) << c.what;
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.what;
        EXPECT_TRUE(error.userInfo.contains(ModelErrors::ModelObjectThrownExceptionKey)) << c.what;
    }
}

TEST(ModelObject, NumbersAndIntegersTakeLeadingNumbersOfTexts)
{
    // Leading space is skipped and reading stops at the first character that does not fit: "
    // 42abc" gives 42, and "-12.5e1xyz" gives -12.5 times 10, or -125. In the other direction the
    // number 12.5 becomes text, and any nonzero number such as 2 sets the flag.
    const auto item = ModelObject::modelWithDictionary<TestItem>(
        {{"order", " 42abc"}, {"amount", "-12.5e1xyz"}, {"name", 12.5}, {"active", 2}});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->order, 42);
    EXPECT_DOUBLE_EQ(*item->amount, -125.0);
    EXPECT_EQ(*item->name, QStringLiteral("12.5"));
    EXPECT_TRUE(item->active);

    // Text without a leading number counts as 0 and is no failure. For amount that means a present
    // 0.0, since an empty optional would not compare equal to it.
    const auto none = ModelObject::modelWithDictionary<TestItem>({{"order", "abc"}, {"amount", "x"}});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->order, 0);
    EXPECT_EQ(none->amount, 0.0);
}

TEST(ModelObject, LeadingNumberOfATextTakesOneSignOnly)
{
    struct Case {
        const char *text;
        double number;
        qint64 integer;
    };
    // A second sign ends the reading before any digit, hence 0. "1e" has an exponent mark without
    // digits, so the mark is ignored and 1 remains. The integer reader stops at the point: 7.25
    // gives 7, and "-.5x" gives 0 because no digit follows the sign.
    const Case cases[] = {
        {"--5", 0, 0}, {"+-5", 0, 0}, {"-+5", 0, 0}, {"+5", 5, 5}, {"-.5x", -0.5, 0},
        {" \t7.25", 7.25, 7}, {"1e", 1, 1}, {"3-4", 3, 3}, {"", 0, 0}, {"-", 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ModelValues::leadingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
        EXPECT_EQ(ModelValues::leadingInteger(QString::fromLatin1(c.text)), c.integer) << c.text;
    }
}

TEST(ModelObject, EqualityNeedsTheSameClassAndEqualValues)
{
    const TestItemPtr a = makeDefaultItem();
    const TestItemPtr b = makeDefaultItem();
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());

    TestSpecialItem special;
    // After the merge and the name set by hand, the two objects agree in TestItem's properties, so
    // the difference in class has to decide, whichever side is asked.
    special.mergeValuesForKeysFromModel(*a);
    special.name = a->name; // the merge hook keeps the name to itself
    EXPECT_FALSE(a->isEqual(special));
    EXPECT_FALSE(special.isEqual(*a));

    b->name.reset();
    EXPECT_FALSE(a->isEqual(*b));
    EXPECT_FALSE(b->isEqual(*a));

    // An absent list is not an empty one.
    TestItem absent, empty;
    // Setting an empty list makes it present with no elements, which is a different value from a
    // list never set.
    empty.labels.set({});
    EXPECT_FALSE(absent.isEqual(empty));
    EXPECT_TRUE(absent.isEqual(TestItem()));

    // Elements compare by value.
    const TestItemPtr c = makeDefaultItem();
    // This part belongs to c alone, so a's part keeps its count of 2 and the lists now differ
    // inside an element, not in length.
    c->parts.items.first()->count = 99;
    EXPECT_FALSE(a->isEqual(*c));
}

TEST(ModelObject, CopyIsEqualAndSharesElements)
{
    const TestItemPtr item = makeDefaultItem();
    // The copy is shallow: its own properties can change freely, but a change made to a part
    // through it would show in the original as well.
    const auto copy = item->copyAs<TestItem>();
    EXPECT_NE(copy.get(), item.get());
    EXPECT_TRUE(copy->isEqual(*item));
    EXPECT_EQ(copy->parts.items.first().get(), item->parts.items.first().get());
    copy->name = QStringLiteral("Other");
    EXPECT_EQ(*item->name, QStringLiteral("House"));
}

TEST(ModelObject, MergeUsesTheHookOrAssignsDirectly)
{
    const TestItemPtr source = makeDefaultItem();
    source->amount.reset();
    TestItem target;
    target.amount = 5;
    // For every key the hook is asked first. It claims name by returning true, so nothing is
    // assigned there; for the others it returns false and the source's value is taken over, even
    // where that clears the 5 set above.
    target.mergeValuesForKeysFromModel(*source);
    EXPECT_TRUE(target.mergeNameFromModelCalled);
    EXPECT_FALSE(target.name.has_value());   // the hook took the key
    EXPECT_FALSE(target.amount.has_value()); // "no value" is assigned too
    EXPECT_EQ(target.order, 3);

    TestItem untouched;
    untouched.order = 8;
    // Without a source model there is nothing to take, and the value stays instead of being reset
    // to 0.
    untouched.mergeValueForKey("order", nullptr);
    EXPECT_EQ(untouched.order, 8);
}

TEST(ModelObject, ValidateRunsTheHook)
{
    TestItem item;
    item.name = QStringLiteral("  padded ");
    // The value comes by reference, and what the hook leaves in it is stored back into the
    // property; that is how validation can also tidy a value.
    item.validator = [](const QString &key, QVariant &value, platform::Error *) {
        if (key == QLatin1String("name") && value.isValid())
            value = value.toString().trimmed();
        return true;
    };
    EXPECT_TRUE(item.validate());
    EXPECT_EQ(*item.name, QStringLiteral("padded"));

    // amount has no value in this item, yet the hook is still called for it, as the code 9 below
    // shows. The hook writes through error unchecked, so validate() is given a real one.
    item.validator = [](const QString &key, QVariant &, platform::Error *error) {
        if (key != QLatin1String("amount"))
            return true;
        *error = platform::Error("Test", 9);
        return false;
    };
    platform::Error error;
    EXPECT_FALSE(item.validate(&error));
    EXPECT_EQ(error.code, 9);
}

TEST(ModelObject, DescriptionNamesClassAndValues)
{
    const QString text = makeDefaultItem()->description();
    // Only the start is compared, because the object's address follows and changes from run to
    // run.
    EXPECT_TRUE(text.startsWith("<TestItem: 0x")) << text.toStdString();
    EXPECT_TRUE(text.contains("name = \"House\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("unmapped = <null>")) << text.toStdString();
}

TEST(ModelObject, EnumerationVisitsClassThenSuperclassAndStops)
{
    QStringList keys;
    // The subclass's own property comes first, then the nine of TestItem, which makes ten.
    TestSpecialItem::staticModelClass().enumerateProperties([&](const ModelProperty &p, bool &) { keys << p.key; });
    EXPECT_EQ(keys.first(), "extra");
    EXPECT_EQ(keys.size(), 10);
    EXPECT_EQ(TestSpecialItem::staticModelClass().propertyKeys().size(), 10);

    int visited = 0;
    TestItem::staticModelClass().enumerateProperties([&](const ModelProperty &, bool &stop) {
        ++visited;
        // Set during the second visit, which still counts; the third never happens, so the count
        // ends at 2 and not 9.
        stop = visited == 2;
    });
    EXPECT_EQ(visited, 2);
}

TEST(ModelCollections, ListsCompareByModelEquality)
{
    const TestPartPtr a = std::make_shared<TestPart>();
    a->label = QStringLiteral("x");
    const TestPartPtr twin = std::make_shared<TestPart>();
    twin->label = QStringLiteral("x");
    const TestPartPtr other = std::make_shared<TestPart>();
    // The unequal part stands first and a before its equal twin, so a search for twin finds a at
    // index 1, not twin itself at 2.
    QList<TestPartPtr> list{other, a, twin};

    EXPECT_EQ(ModelCollections::indexOfObject(list, twin), 1);
    EXPECT_TRUE(ModelCollections::containsObject(list, twin));
    // Returns a new list and leaves the old one at three elements, which is why the removal in
    // place below can still report two. Comparing the lists compares pointers, so the survivor
    // must be the very same object.
    EXPECT_EQ(ModelCollections::arrayByRemovingObject(list, a), QList<TestPartPtr>{other});
    EXPECT_EQ(ModelCollections::removeObject(list, twin), 2);
    EXPECT_EQ(list, QList<TestPartPtr>{other});

    // An empty list is allowed: the first element is then a null pointer, and removing the first
    // gives an empty list again.
    const QList<TestPartPtr> empty;
    EXPECT_EQ(ModelCollections::firstObject(empty), nullptr);
    EXPECT_TRUE(ModelCollections::arrayByRemovingFirstObject(empty).isEmpty());
    EXPECT_TRUE(ModelCollections::arrayByRemovingFirstObject(QList<TestPartPtr>{a}).isEmpty());
    EXPECT_EQ(ModelCollections::arrayByRemovingLastObject(QList<TestPartPtr>{a, other}), QList<TestPartPtr>{a});

    // Where both dictionaries have a key, the added one wins: b becomes 3.
    const QVariantMap merged =
        ModelCollections::dictionaryByAddingEntriesFromDictionary({{"a", 1}, {"b", 2}}, {{"b", 3}, {"c", 4}});
    EXPECT_EQ(merged, (QVariantMap{{"a", 1}, {"b", 3}, {"c", 4}}));
    EXPECT_EQ(ModelCollections::dictionaryByRemovingEntriesWithKeys(merged, {"a", "c"}), (QVariantMap{{"b", 3}}));
}
