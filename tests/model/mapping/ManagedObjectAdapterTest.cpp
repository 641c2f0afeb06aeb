/*
 * Converts model objects to records in a ManagedObjectContext through ManagedObjectAdapter, and
 * records back to models. The category and tag models cover the conversions that succeed,
 * including cycles and the reuse of an existing record. The numbered MVariant classes each start
 * from a common mapping and change at most one thing in it, so that a conversion fails at a chosen
 * point. The error table pairs those variants with the expected code and texts, and also checks
 * that a failed conversion leaves no new record in the context. The last tests use the predicate
 * and the context directly, without the adapter.
 */
#include "ManagedTestModels.h"

#include "model/mapping/ManagedObjectAdapter.h"
#include "model/mapping/ModelErrors.h"

#include <functional>
#include <gtest/gtest.h>

// Each variant's mapping.
template <>
ManagedObjectSerializing MVariant<2>::serializing()
{
    // Each variant copies the base mapping and then changes its own copy, so the variants cannot
    // affect one another. An explicit specialization has to be declared before the first use that
    // would instantiate it, so these stay above the tests.
    ManagedObjectSerializing s = baseSerializing();
    // Finds no class for whatever record it is given, so reading ends with code 2.
    s.classForDeserializingManagedObject = [](const ManagedObject &) -> const ModelClass * { return nullptr; };
    return s;
}
// Names an entity that the context does not know, so no record can be inserted and writing ends
// with code 3.
template <>
ManagedObjectSerializing MVariant<3>::serializing()
{
    ManagedObjectSerializing s = baseSerializing();
    s.managedObjectEntityName = QStringLiteral("Nowhere");
    return s;
}
// Maps a real model property to a name the entity lacks. Reading and writing both end with code 4.
template <>
ManagedObjectSerializing MVariant<4>::serializing()
{
    ManagedObjectSerializing s = baseSerializing();
    s.managedObjectKeysByPropertyKey = {{"name", QStringLiteral("colour")}};
    return s;
}
// Maps to a property that does exist on the entity but is a fetched one, a kind the adapter does
// not convert: code 5 in both directions.
template <>
ManagedObjectSerializing MVariant<5>::serializing()
{
    ManagedObjectSerializing s = baseSerializing();
    s.managedObjectKeysByPropertyKey = {{"name", QStringLiteral("lookup")}};
    return s;
}
// Leaves the base mapping as it is. The failures come from what the tests put in: related models
// whose class has no mapping, or a relationship for which no class is given.
template <>
ManagedObjectSerializing MVariant<6>::serializing()
{
    return baseSerializing();
}
// Names a key for uniquing, so the adapter has to fetch a matching record before it makes one.
// That fetch is what the table makes fail.
template <>
ManagedObjectSerializing MVariant<7>::serializing()
{
    ManagedObjectSerializing s = baseSerializing();
    s.propertyKeysForManagedObjectUniquing = {QStringLiteral("name")};
    return s;
}
// Here the wrong name is on the model's side: the entity does have `name`, but the model has no
// property `nonexistent`. The result is code 8, where an unknown entity property gives code 4.
template <>
ManagedObjectSerializing MVariant<8>::serializing()
{
    ManagedObjectSerializing s = baseSerializing();
    s.managedObjectKeysByPropertyKey = {{"nonexistent", QStringLiteral("name")}};
    return s;
}

namespace {

// Gives each test its own context, as gtest builds a new fixture object for every test.
class ManagedObjectAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addTestEntities(context);
        // The list of merged keys is static and outlives the fixture, so keys recorded by an
        // earlier test would otherwise show up in the uniquing test.
        MCategory::mergedKeys.clear();
    }

    std::shared_ptr<MCategory> makeCategory(const QString &name, double amount)
    {
        auto category = std::make_shared<MCategory>();
        category->name = name;
        category->amount = amount;
        category->position = 2;
        return category;
    }

    // The tag keeps a shared pointer to its category. Once that category also lists the tag, the
    // two keep each other alive, and the test has to call `unlink` at its end.
    std::shared_ptr<MTag> makeTag(const QString &name, const std::shared_ptr<MCategory> &category)
    {
        auto tag = std::make_shared<MTag>();
        tag->name = name;
        tag->category = category;
        return tag;
    }

    ManagedObjectContext context;
};

// Breaks the model cycles a test made, so that its objects are freed.
void unlink(const std::shared_ptr<MCategory> &category)
{
    // Accepts null, so a pointer left empty by a failed conversion can be passed too. Emptying the
    // list of tags is enough to break each cycle through this category.
    if (category)
        category->tags.clear();
}

} // namespace

// Converts a category whose tags point back to it. This can end only if the adapter remembers what
// it has already converted, in both directions.
TEST_F(ManagedObjectAdapterTest, CycleConvertsToRecordsAndBackToEqualModels)
{
    auto food = makeCategory(QStringLiteral("Food"), 12.5);
    food->note = QStringLiteral("not mapped");
    food->tags.set({makeTag(QStringLiteral("weekly"), food), makeTag(QStringLiteral("market"), food)});

    platform::Error error;
    ManagedObject *record = ManagedObjectAdapter::managedObjectFromModel(food, context, &error);
    ASSERT_TRUE(record) << error.localizedDescription().toStdString();
    EXPECT_EQ(context.objectsOfEntity("Category").size(), 1); // reached three times, made once
    ASSERT_EQ(context.objectsOfEntity("Tag").size(), 2);
    EXPECT_EQ(record->attributeValue("name"), QVariant("Food"));
    // The model holds 12.5 and the record 1250, so the transformer multiplies by 100 and the
    // stored value is an integer.
    EXPECT_EQ(record->attributeValue("amountCents"), QVariant(qint64(1250))); // through the transformer
    const QList<ManagedObject *> tagRecords = record->toManyValue("tags");
    ASSERT_EQ(tagRecords.size(), 2);
    EXPECT_EQ(tagRecords[0]->attributeValue("name"), QVariant("weekly")); // ordered
    EXPECT_EQ(tagRecords[0]->toOneValue("category"), record);
    EXPECT_EQ(tagRecords[1]->toOneValue("category"), record);

    const auto back = ManagedObjectAdapter::modelOfClass<MCategory>(record, &error);
    ASSERT_TRUE(back) << error.localizedDescription().toStdString();
    ASSERT_EQ(back->tags.items.size(), 2);
    // The category record, reached again from each tag, gives the same model.
    EXPECT_EQ(back->tags.items[0]->category, back);
    // An address comparison: a second category with equal contents would not pass.
    EXPECT_EQ(back->tags.items[1]->category, back);
    EXPECT_FALSE(back->note); // the unmapped property is not read
    // The note is outside the mapping and did not reach the record, so it has to be cleared here
    // for the two models to compare equal.
    food->note.reset();
    EXPECT_TRUE(back->isEqual(*food));
    unlink(food);
    unlink(back);
}

// Checks that a model is written into the record with the same name when there is one, and that a
// new record is made when there is none.
TEST_F(ManagedObjectAdapterTest, UniquingReusesTheRecordAndMergesFromIt)
{
    ManagedObject *existing = context.insertNewObjectForEntityForName("Category");
    existing->setAttributeValue("name", QStringLiteral("Food"));
    existing->setAttributeValue("amountCents", qint64(500));
    ManagedObject *other = context.insertNewObjectForEntityForName("Category");
    other->setAttributeValue("name", QStringLiteral("Rent"));

    auto food = makeCategory(QStringLiteral("Food"), 7.5);
    platform::Error error;
    // Compares addresses, so the record that was already there must be the one returned. The count
    // of two below confirms that nothing was inserted besides.
    EXPECT_EQ(ManagedObjectAdapter::managedObjectFromModel(food, context, &error), existing);
    EXPECT_EQ(context.objectsOfEntity("Category").size(), 2);
    // The model's 7.5 becomes 750 and replaces the 500 that the record held before.
    EXPECT_EQ(existing->attributeValue("amountCents"), QVariant(qint64(750)));
    // Every mapped key was offered for merging; the unmapped note was not.
    EXPECT_EQ(QSet<QString>(MCategory::mergedKeys.begin(), MCategory::mergedKeys.end()),
              (QSet<QString>{"name", "amount", "position", "tags"}));

    // No match: a new record.
    ManagedObject *fresh = ManagedObjectAdapter::managedObjectFromModel(makeCategory("Travel", 1), context, &error);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, existing);
    EXPECT_NE(fresh, other);
    EXPECT_EQ(context.objectsOfEntity("Category").size(), 3);
}

// Runs each failure through the adapter and compares domain, code, description and reason. Tests
// that need a particular failure can be added as one more row.
TEST_F(ManagedObjectAdapterTest, ErrorTable)
{
    ManagedObject *variantRecord = context.insertNewObjectForEntityForName("Variant");
    variantRecord->setAttributeValue("name", QStringLiteral("v"));
    auto tagModel = makeTag("t", nullptr);

    struct Case {
        const char *name;
        std::function<bool(platform::Error *)> run; // true when the conversion gave something
        qint64 code;
        QString description;
        QString reason;
    };
    const QString serialize = QStringLiteral("Could not serialize managed object");
    const QString deserialize = QStringLiteral("Could not deserialize managed object");
    // The returned function holds its own copy of the shared pointer, so the model lives until the
    // case is run.
    auto toRecord = [&](ModelObjectPtr model) {
        return [this, model](platform::Error *e) {
            return ManagedObjectAdapter::managedObjectFromModel(model, context, e) != nullptr;
        };
    };
    // The class is captured by reference, so it must be an object that outlives the table, as
    // those from `staticModelClass` do, and not a temporary.
    auto toModel = [&](const ModelClass &cls) {
        return [&cls, variantRecord](platform::Error *e) {
            return ManagedObjectAdapter::modelOfClass(cls, variantRecord, e) != nullptr;
        };
    };
    auto withRelated = std::make_shared<MVariant<6>>();
    withRelated->related = std::make_shared<TestPart>();
    auto withParts = std::make_shared<MVariant<6>>();
    withParts->parts.set({std::make_shared<TestPart>()});
    auto unique = std::make_shared<MVariant<7>>();
    // The quotes inside the name show that the predicate text escapes them: the reason contains
    // \"fresh\" with its backslashes.
    unique->name = QStringLiteral("Food \"fresh\"");

    const std::vector<Case> cases{
        {"no class for the record", toModel(MVariant<2>::staticModelClass()), 2, deserialize,
         "No model class could be found to deserialize the object."},
        {"a class that maps to no entity", toModel(TestPart::staticModelClass()), 2, deserialize,
         "No model class could be found to deserialize the object."},
        {"no record made for the entity", toRecord(std::make_shared<MVariant<3>>()), 3, serialize,
         "Failed to initialize a managed object from entity named \"Nowhere\"."},
        {"no such entity property, reading", toModel(MVariant<4>::staticModelClass()), 4, deserialize,
         "No property by name \"colour\" exists on the entity."},
        {"no such entity property, writing", toRecord(std::make_shared<MVariant<4>>()), 4, serialize,
         "No property by name \"colour\" exists on the entity."},
        {"fetched property, reading", toModel(MVariant<5>::staticModelClass()), 5, deserialize,
         "Property descriptions of class FetchedPropertyDescription are unsupported."},
        {"fetched property, writing", toRecord(std::make_shared<MVariant<5>>()), 5, serialize,
         "Property descriptions of class FetchedPropertyDescription are unsupported."},
        {"to-one of a class without mapping", toRecord(withRelated), 6, serialize,
         "Property of class TestPart cannot be encoded into an NSManagedObject."},
        {"to-many of a class without mapping", toRecord(withParts), 6, serialize,
         "Property of class TestPart cannot be encoded into a to-many relationship."},
        {"uniquing fetch failed",
         [&](platform::Error *e) {
             // The failure is set just around this one conversion and cleared before returning, so
             // that it cannot reach the cases that run later in the same context.
             context.setFetchFailure(platform::Error("StoreDomain", 9));
             const bool made = ManagedObjectAdapter::managedObjectFromModel(unique, context, e) != nullptr;
             context.setFetchFailure(std::nullopt);
             return made;
         },
         7, serialize, "Failed to fetch a managed object for uniqing predicate \"name == \"Food \\\"fresh\\\"\"\"."},
        {"key table names a non-property", toModel(MVariant<8>::staticModelClass()), 8,
         "Invalid entity attribute mapping",
         "MVariant8 could not be parsed because its entity attribute mapping contains illegal property keys."},
        {"key table names a non-property, writing", toRecord(std::make_shared<MVariant<8>>()), 8,
         "Invalid entity attribute mapping",
         "MVariant8 could not be parsed because its entity attribute mapping contains illegal property keys."},
    };
    for (const Case &c : cases) {
        // Counted anew for each case, because a record left behind by one failure would otherwise
        // be blamed on the cases after it.
        const qsizetype before = context.registeredObjects().size();
        platform::Error error;
        EXPECT_FALSE(c.run(&error)) << c.name;
        EXPECT_EQ(error.domain, ModelErrors::ManagedObjectAdapterErrorDomain) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.localizedDescription(), c.description) << c.name;
        EXPECT_EQ(error.localizedFailureReason(), c.reason) << c.name;
        EXPECT_EQ(context.registeredObjects().size(), before) << c.name; // nothing left behind
    }

    // The fetch's own error goes along as the underlying error.
    context.setFetchFailure(platform::Error("StoreDomain", 9));
    // The fetch failure stays set this time, as the context ends with the test. The conversion is
    // repeated because the table does not look at the underlying error.
    platform::Error error;
    EXPECT_FALSE(ManagedObjectAdapter::managedObjectFromModel(unique, context, &error));
    EXPECT_EQ(error.userInfo.value(platform::Error::UnderlyingErrorKey).value<platform::Error>(),
              platform::Error("StoreDomain", 9));
}

TEST_F(ManagedObjectAdapterTest, RelationshipWithoutModelClassIsRefused)
{
    // A tag record whose category relationship the Variant mapping does not describe.
    ManagedObject *variant = context.insertNewObjectForEntityForName("Variant");
    platform::Error error;
    EXPECT_FALSE(ManagedObjectAdapter::modelOfClass(MVariant<6>::staticModelClass(), variant, &error));
    EXPECT_EQ(error.domain, ModelErrors::ManagedObjectAdapterErrorDomain);
    EXPECT_EQ(error.code, ModelErrors::ManagedObjectAdapterErrorExceptionThrown);
    // Only the start of the text is compared, since it goes on with the record's address, which
    // differs from run to run.
    EXPECT_TRUE(error.localizedFailureReason().startsWith(
        "No class specified for decoding relationship at key \"related\" in managed object <Variant: 0x"))
        << error.localizedFailureReason().toStdString();
}

// Makes a conversion fail after it has already inserted records for related models, and checks
// that those are removed as well.
TEST_F(ManagedObjectAdapterTest, FailedConversionDeletesEveryRecordItInserted)
{
    // The tags convert first; the category then fails validation (its name is mandatory).
    auto nameless = std::make_shared<MCategory>();
    nameless->tags.set({makeTag("a", nameless), makeTag("b", nullptr)});
    // Inserted before the conversion and of the same entity as the tags. It must survive, so the
    // cleanup has to go by what this conversion made and not by entity.
    ManagedObject *kept = context.insertNewObjectForEntityForName("Tag");

    platform::Error error;
    EXPECT_FALSE(ManagedObjectAdapter::managedObjectFromModel(nameless, context, &error));
    EXPECT_EQ(error.domain, ManagedObject::ValidationErrorDomain);
    EXPECT_EQ(error.code, ManagedObject::MissingMandatoryPropertyError);
    // Comparing the whole list proves both halves at once: the category and its two tags are gone,
    // and the earlier record is still there.
    EXPECT_EQ(context.registeredObjects(), QList<ManagedObject *>{kept});
    unlink(nameless);
}

TEST_F(ManagedObjectAdapterTest, ModelRefusingARecordValueEndsTheConversion)
{
    // A list where the model keeps an integer (a record written by something else).
    ManagedObject *record = context.insertNewObjectForEntityForName("Category");
    record->setAttributeValue("name", QStringLiteral("Food"));
    record->setAttributeValue("position", QVariant(QStringList{"a"}));
    platform::Error error;
    EXPECT_FALSE(ManagedObjectAdapter::modelOfClass<MCategory>(record, &error));
    // The error has the model's own domain, not the adapter's: the adapter passes on a refusal by
    // the model unchanged.
    EXPECT_EQ(error.domain, ModelErrors::ModelObjectErrorDomain);
}

// Checks the text of a predicate and its matching against the same record, so the two cannot drift
// apart unnoticed.
TEST(EqualityPredicate, FormatsAndMatchesTermsJoinedByAnd)
{
    ManagedObjectContext context;
    addTestEntities(context);
    ManagedObject *record = context.insertNewObjectForEntityForName("Category");
    record->setAttributeValue("name", QStringLiteral("Food"));
    record->setAttributeValue("amountCents", qint64(250));

    EqualityPredicate predicate;
    predicate.addTerm("name", QStringLiteral("Food"));
    // A plain int is compared with the 64-bit 250 in the record and still has to match.
    predicate.addTerm("amountCents", 250);
    // An invalid QVariant stands for no value. It is written as `nil` and matches the record's
    // position, which has not been set.
    predicate.addTerm("position", QVariant());
    EXPECT_EQ(predicate.predicateFormat(), QStringLiteral("name == \"Food\" AND amountCents == 250 AND position == nil"));
    EXPECT_TRUE(predicate.evaluateWithObject(*record));
    // Now the last term fails while the first two still hold, and one failing term is enough to
    // reject the record.
    record->setAttributeValue("position", 1.5);
    EXPECT_FALSE(predicate.evaluateWithObject(*record));
}

TEST(ManagedObjectContext, DeletingARecordRemovesItFromRelationships)
{
    ManagedObjectContext context;
    addTestEntities(context);
    ManagedObject *category = context.insertNewObjectForEntityForName("Category");
    ManagedObject *tag = context.insertNewObjectForEntityForName("Tag");
    ManagedObject *other = context.insertNewObjectForEntityForName("Tag");
    // The tag is given twice but kept once, at its first place, so the relationship acts as an
    // ordered set.
    ASSERT_TRUE(category->setToManyValue("tags", {tag, other, tag}));
    EXPECT_EQ(category->toManyValue("tags"), (QList<ManagedObject *>{tag, other})); // each once
    ASSERT_TRUE(tag->setToOneValue("category", category));
    // A record of the wrong entity is refused through the return value, and an unknown entity name
    // on the next line gives a null pointer; neither call reports an error object.
    EXPECT_FALSE(tag->setToOneValue("category", other)); // not a category
    EXPECT_FALSE(context.insertNewObjectForEntityForName("Nowhere"));

    // After this call the test uses `tag` just as an address to look up and does not read through
    // it.
    context.deleteObject(tag);
    EXPECT_FALSE(context.containsObject(tag));
    EXPECT_EQ(category->toManyValue("tags"), QList<ManagedObject *>{other});
    context.deleteObject(category);
    // Deleting the category does not take its remaining tag along; that record stays registered on
    // its own.
    EXPECT_EQ(context.registeredObjects(), QList<ManagedObject *>{other});
}
