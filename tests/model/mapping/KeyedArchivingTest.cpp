/*
 * Turns small model objects into CBOR archives with KeyedEncoder, reads them back with
 * KeyedDecoder and compares the two. Where a test needs an archive that the encoder would not
 * write, it takes a real one and patches one entry of its object table before decoding. Decoding
 * has three outcomes that the tests keep apart: an object, no object with a null error, and no
 * object with an error that holds a reason. A caller therefore has to look at the error as well as
 * the pointer. Secure coding is a flag given separately to encoding and decoding, so data written
 * without it can still be put through the secure checks.
 */
#include "ArchiveTestModels.h"

#include "model/mapping/KeyedCoding.h"
#include "model/mapping/KeyedDecoder.h"
#include "model/mapping/KeyedEncoder.h"
#include "model/mapping/ModelErrors.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every kind of value, an empty list apart from an absent one, one part twice.
TestItemPtr makeItem()
{
    TestItemPtr item = makeTestItem();
    item->labels.set({});
    // The same pointer goes in twice, so the decoded list can be tested for identity and not just
    // for equal contents.
    item->parts.set({item->parts.items.first(), item->parts.items.first()});
    // The JSON value nests an array in an object and ends in a null, so a number, a string and a
    // null all have to survive at depth.
    item->carried = QJsonValue(QJsonObject{{"k", QJsonArray{1, "two", QJsonValue()}}});
    item->nested = QStringLiteral("inner");
    item->unmapped = QStringLiteral("kept too");
    return item;
}

// Archives `root` and fails the running test when that gives no data. The check is an EXPECT
// because gtest's ASSERT macros return without a value and so cannot stand in a function that
// returns one; after a failure the caller goes on with an empty byte array.
QByteArray archive(const ModelObjectPtr &root, bool secure = false)
{
    platform::Error error;
    const std::optional<QByteArray> data = KeyedEncoder::archivedDataWithRootObject(root, secure, &error);
    EXPECT_TRUE(data) << error.localizedDescription().toStdString();
    return data.value_or(QByteArray());
}

// Rewrites the object `number` of an archive, as an archive of another version would hold it.
QByteArray edited(const QByteArray &data, qsizetype number, const std::function<void(QCborMap &)> &edit)
{
    // Qt's CBOR containers are values, so each level taken out here is a copy. The edited object
    // must be put back into the array and the array back into the root, or the edit would be lost.
    // `number` is the object's place in the table: the archived root is 0, and the objects it
    // refers to come after it.
    QCborMap root = QCborValue::fromCbor(data).toMap();
    QCborArray objects = root.value(KeyedCoding::ObjectsKey).toArray();
    QCborMap object = objects.at(number).toMap();
    edit(object);
    objects[number] = object;
    root.insert(KeyedCoding::ObjectsKey, objects);
    return root.toCborValue().toCbor();
}

QString reasonOf(const platform::Error &error)
{
    return error.localizedFailureReason();
}

} // namespace

// Checks a plain round trip for a filled item and for one left at its defaults, since an absent
// list, an empty list and an undefined JSON value have to stay distinct.
TEST(KeyedArchiving, ModelComesBackEqualWithAbsentAndEmptyKeptApart)
{
    const TestItemPtr item = makeItem();
    platform::Error error;
    // The static cast checks nothing at run time; it relies on the decoder giving an object of the
    // class that was asked for.
    const auto back = std::static_pointer_cast<TestItem>(
        KeyedDecoder::unarchivedObjectOfClass(TestItem::staticModelClass(), archive(item), false, &error));
    ASSERT_TRUE(back) << error.localizedDescription().toStdString();
    EXPECT_TRUE(back->isEqual(*item)) << back->description().toStdString();
    EXPECT_FALSE(back->labels.isAbsent()); // empty, not absent
    EXPECT_EQ(back->unmapped, QStringLiteral("kept too")); // archiving is not the JSON mapping
    // One part written once comes back as one object.
    ASSERT_EQ(back->parts.items.size(), 2);
    // Comparing shared pointers compares addresses, so this proves that both entries are one
    // object, which two equal copies would not satisfy.
    EXPECT_EQ(back->parts.items[0], back->parts.items[1]);

    // Nothing is set on this item, so its list must come back absent and its JSON value undefined,
    // not as an empty list or a null.
    const auto empty = std::make_shared<TestItem>();
    const auto emptyBack = KeyedDecoder::unarchivedObjectOfClass(TestItem::staticModelClass(), archive(empty));
    ASSERT_TRUE(emptyBack);
    EXPECT_TRUE(emptyBack->isEqual(*empty));
    EXPECT_TRUE(std::static_pointer_cast<TestItem>(emptyBack)->labels.isAbsent());
    EXPECT_TRUE(std::static_pointer_cast<TestItem>(emptyBack)->carried.isUndefined());
}

// Compares the version stored in the archive with that of the class: an equal or lower one
// decodes, a higher one gives no object.
TEST(KeyedArchiving, ArchiveFromANewerModelVersionGivesNone)
{
    const auto part = std::make_shared<TestPart>();
    part->label = QStringLiteral("roof");
    const QByteArray data = archive(part);

    // Written by this version, or by an older one, it decodes.
    for (qint64 version : {0, -1}) {
        // The insert overwrites the version that the encoder stored and leaves the rest of the
        // object as it was.
        const QByteArray same = edited(data, 0, [&](QCborMap &o) { o.insert(QStringLiteral("ModelObjectVersion"), version); });
        EXPECT_TRUE(KeyedDecoder::unarchivedObjectOfClass(TestPart::staticModelClass(), same)) << version;
    }
    const QByteArray newer = edited(data, 0, [](QCborMap &o) { o.insert(QStringLiteral("ModelObjectVersion"), 1); });
    platform::Error error;
    // A newer version is reported by an empty pointer with a null error, so a caller that looks at
    // the error alone would take this for success.
    EXPECT_FALSE(KeyedDecoder::unarchivedObjectOfClass(TestPart::staticModelClass(), newer, false, &error));
    EXPECT_TRUE(error.isNull()); // none, not a failure

    // An element of a newer version is left out of its list.
    auto item = std::make_shared<TestItem>();
    auto other = std::make_shared<TestPart>();
    item->parts.set({part, other});
    // Object 0 is the item and object 1 its first part, so version 7 lands on "roof" alone. The
    // list then shrinks from two entries to one, with no gap or null in its place, and the
    // unlabelled part is what remains.
    const QByteArray withParts = edited(archive(item), 1, [](QCborMap &o) { o.insert(QStringLiteral("ModelObjectVersion"), 7); });
    const auto back = std::static_pointer_cast<TestItem>(
        KeyedDecoder::unarchivedObjectOfClass(TestItem::staticModelClass(), withParts));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->parts.items.size(), 1);
    EXPECT_TRUE(back->parts.items[0]->isEqual(*other));
}

// A conditional reference is kept when its target is archived for some other reason, and dropped
// when the reference is the sole way to reach it. The first half covers kept references, the
// second half dropped ones.
TEST(KeyedArchiving, ConditionalReferencesSurviveOnlyWhereTheObjectIsArchived)
{
    auto shelf = std::make_shared<TestShelf>();
    shelf->title = QStringLiteral("Food");
    auto bread = std::make_shared<TestPart>();
    bread->label = QStringLiteral("bread");
    auto milk = std::make_shared<TestPart>();
    milk->label = QStringLiteral("milk");
    shelf->parts.set({bread, milk});
    shelf->highlight = milk;  // also among the parts: kept, as that very part
    shelf->owner = shelf;     // back to the root: kept, as the root itself

    const auto back = std::static_pointer_cast<TestShelf>(
        KeyedDecoder::unarchivedObjectOfClass(TestShelf::staticModelClass(), archive(shelf)));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->parts.items.size(), 2);
    // Both checks compare addresses: the references must lead to the objects already decoded, not
    // to copies of them.
    EXPECT_EQ(back->highlight, back->parts.items[1]);
    EXPECT_EQ(back->owner, back);
    EXPECT_TRUE(back->isEqual(*shelf)); // equality walks the cycle and ends

    // A highlighted part that nothing archives unconditionally is not written.
    auto loose = std::make_shared<TestPart>();
    loose->label = QStringLiteral("loose");
    shelf->highlight = loose;
    // Replacing the owner also ends the shelf's reference to itself. The new shelf, like the loose
    // part, is reachable through a conditional reference alone.
    shelf->owner = std::make_shared<TestShelf>();
    const QByteArray data = archive(shelf);
    const auto without = std::static_pointer_cast<TestShelf>(
        KeyedDecoder::unarchivedObjectOfClass(TestShelf::staticModelClass(), data));
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->highlight);
    EXPECT_FALSE(without->owner);
    EXPECT_EQ(without->parts.items.size(), 2);
    // CBOR stores text as UTF-8, so searching the raw bytes shows that the label was not written
    // at all, which an empty `highlight` after decoding could not prove.
    EXPECT_FALSE(data.contains("loose"));
    shelf->owner.reset(); // break the cycles of the test's own objects
    back->owner.reset();
}

// An archive that holds an object only for a conditional reference (written by hand, or
// damaged) decodes as the encoder would have written it: without the object, so that
// decoding, encoding and decoding again gives the same model.
TEST(KeyedArchiving, AConditionalReferenceWithoutAnUnconditionalOneGivesNoObject)
{
    auto shelf = std::make_shared<TestShelf>();
    auto jam = std::make_shared<TestPart>();
    jam->label = QStringLiteral("jam");
    shelf->parts.set({jam});
    shelf->highlight = jam;
    const QByteArray data = archive(shelf);
    // Confirms that the highlight decodes before the edit, so that its absence further down can be
    // put down to the edit.
    ASSERT_TRUE(std::static_pointer_cast<TestShelf>(
                    KeyedDecoder::unarchivedObjectOfClass(TestShelf::staticModelClass(), data))
                    ->highlight);

    // The parts are gone; the part's slot and the highlight's reference to it are not.
    const QByteArray orphaned = edited(data, 0, [](QCborMap &o) { o.insert(QStringLiteral("parts"), QCborValue()); });
    // The reference still points at a filled slot, so the decoder cannot go by whether the target
    // exists; it has to find out whether something refers to that object unconditionally.
    const auto first = std::static_pointer_cast<TestShelf>(
        KeyedDecoder::unarchivedObjectOfClass(TestShelf::staticModelClass(), orphaned));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->highlight);
    const auto second = KeyedDecoder::unarchivedObjectOfClass(TestShelf::staticModelClass(), archive(first));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isEqual(*first));

    // Nor does a reference under a key that is no property count as unconditional.
    const QByteArray underVersion = edited(orphaned, 0, [](QCborMap &o) {
        // The tagged 1 is a reference to object 1, the part. It sits under the version key, which
        // belongs to the archive format and not to the model, so it must not bring the highlight
        // back.
        o.insert(QStringLiteral("ModelObjectVersion"), QCborValue(KeyedCoding::ObjectReferenceTag, 1));
    });
    const auto third = std::static_pointer_cast<TestShelf>(
        KeyedDecoder::unarchivedObjectOfClass(TestShelf::staticModelClass(), underVersion));
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->highlight);
}

// Looks for the excluded text in the bytes as well as in the decoded object, because a value that
// was written and then ignored on reading would still be in the archive.
TEST(KeyedArchiving, ExcludedKeysAreNotWritten)
{
    auto note = std::make_shared<TestSecureNote>();
    note->title = QStringLiteral("t");
    note->scratch = QStringLiteral("secret scratch");
    const QByteArray data = archive(note);
    EXPECT_FALSE(data.contains("secret scratch"));
    const auto back = std::static_pointer_cast<TestSecureNote>(
        KeyedDecoder::unarchivedObjectOfClass(TestSecureNote::staticModelClass(), data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, QStringLiteral("t"));
    EXPECT_FALSE(back->scratch);
}

// Checks the tables a class derives from its declared properties: which classes secure coding
// accepts for each key, and whether a key is encoded conditionally.
TEST(KeyedArchiving, AllowedClassesFollowTheDeclaredKinds)
{
    const ModelClass::AllowedClasses &secure = TestSecureNote::staticModelClass().allowedSecureCodingClassesByPropertyKey();
    // Text, numbers, text lists and JSON values use fixed class names, while a list of models is
    // listed under the class of its elements. A flag such as `pinned` counts as a number.
    const ModelClass::AllowedClasses expected{
        {"title", {KeyedCoding::TextClass}},         {"amount", {KeyedCoding::NumberClass}},
        {"pinned", {KeyedCoding::NumberClass}},      {"labels", {KeyedCoding::TextListClass}},
        {"parts", {QStringLiteral("TestSecurePart")}}, {"extra", {KeyedCoding::JSONValueClass}}};
    EXPECT_EQ(secure, expected); // no entry for the excluded key
    // A carried JSON value declares no class; a weak reference defaults to conditional.
    EXPECT_FALSE(TestItem::staticModelClass().allowedSecureCodingClassesByPropertyKey().contains("carried"));
    EXPECT_EQ(TestItem::staticModelClass().allowedSecureCodingClassesByPropertyKey().value("order"),
              QStringList{KeyedCoding::NumberClass});
    EXPECT_EQ(TestShelf::staticModelClass().encodingBehaviorsByPropertyKey().value("highlight"),
              ModelEncodingBehavior::Conditional);
    EXPECT_EQ(TestShelf::staticModelClass().encodingBehaviorsByPropertyKey().value("parts"),
              ModelEncodingBehavior::Unconditional);
    EXPECT_FALSE(TestItem::staticModelClass().supportsSecureCoding());
    EXPECT_EQ(TestItem::staticModelClass().modelVersion(), 0u);
}

// Uses the secure flag for both writing and reading. `scratch` stays unset, because it is excluded
// from archives and would not come back; 12.25 has an exact binary form, so the comparison does
// not depend on rounding.
TEST(KeyedArchiving, SecureRoundTrip)
{
    auto note = std::make_shared<TestSecureNote>();
    note->title = QStringLiteral("Pay rent");
    note->amount = 12.25;
    note->pinned = true;
    note->labels.set({QStringLiteral("home")});
    auto part = std::make_shared<TestSecurePart>();
    part->label = QStringLiteral("first");
    note->parts.set({part});
    note->extra = QJsonValue(QJsonArray{1, 2});
    platform::Error error;
    const auto back = KeyedDecoder::unarchivedObjectOfClass(TestSecureNote::staticModelClass(), archive(note, true),
                                                            true, &error);
    ASSERT_TRUE(back) << error.localizedDescription().toStdString();
    EXPECT_TRUE(back->isEqual(*note));
}

// Runs the ways in which secure coding can refuse an object. They share one domain and one code,
// so the reason text is what tells them apart.
TEST(KeyedArchiving, SecureCodingFailures)
{
    struct Case {
        const char *name;
        std::function<std::optional<platform::Error>()> run;
        QString reason;
    };
    // Gives the error when secure encoding fails and nothing when it succeeds, so that an
    // unexpected success shows up as a missing error in the loop below.
    auto encodeFailure = [](const ModelObjectPtr &root) -> std::optional<platform::Error> {
        platform::Error error;
        if (KeyedEncoder::archivedDataWithRootObject(root, true, &error))
            return std::nullopt;
        return error;
    };
    // Counts a result of no object with a null error as no failure, since the decoder uses that
    // outcome for data it merely declines.
    auto decodeFailure = [](const ModelClass &cls, const QByteArray &data) -> std::optional<platform::Error> {
        platform::Error error;
        if (KeyedDecoder::unarchivedObjectOfClass(cls, data, true, &error) || error.isNull())
            return std::nullopt;
        return error;
    };
    auto note = std::make_shared<TestSecureNote>();
    note->title = QStringLiteral("t");
    // Written without the secure flag, since secure encoding refuses this class; that is how the
    // decoder's own check can be reached.
    const QByteArray plainLoose = archive(std::make_shared<TestLooseNote>());
    // The note is valid except that its title holds the number 5 where the class allows text.
    const QByteArray wrongTitle = edited(archive(note), 0, [](QCborMap &o) { o.insert(QStringLiteral("title"), 5); });
    auto withPlainPart = std::make_shared<TestItem>();

    const std::vector<Case> cases{
        {"keys missing from the allowed classes", [&] { return encodeFailure(std::make_shared<TestLooseNote>()); },
         "Cannot encode TestLooseNote securely, because keys are missing from "
         "+allowedSecureCodingClassesByPropertyKey: (extra, more)"},
        {"decoding checks the same", [&] { return decodeFailure(TestLooseNote::staticModelClass(), plainLoose); },
         "Cannot encode TestLooseNote securely, because keys are missing from "
         "+allowedSecureCodingClassesByPropertyKey: (extra, more)"},
        {"class without secure coding", [&] { return encodeFailure(withPlainPart); },
         "TestItem does not support secure coding."},
        {"value of a class not allowed", [&] { return decodeFailure(TestSecureNote::staticModelClass(), wrongTitle); },
         "The value for the key \"title\" is of the class Number, which is not one of (Text)."},
    };
    // The loop stops at the first case that gives no error, because the checks after it read from
    // that error.
    for (const Case &c : cases) {
        const std::optional<platform::Error> error = c.run();
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain, ModelErrors::ModelObjectErrorDomain) << c.name;
        EXPECT_EQ(error->code, ModelErrors::ModelObjectErrorExceptionThrown) << c.name;
        EXPECT_EQ(reasonOf(*error), c.reason) << c.name;
        EXPECT_TRUE(error->userInfo.contains(ModelErrors::ModelObjectThrownExceptionKey)) << c.name;
    }
    // The same archive decodes without the secure check.
    EXPECT_TRUE(KeyedDecoder::unarchivedObjectOfClass(TestLooseNote::staticModelClass(), plainLoose));
}

// Covers three forms of stored data for one class: the current one, an older version whose
// properties need converting one by one, and an earlier layout that held the whole object as JSON.
TEST(KeyedArchiving, OldLayoutAndPerPropertyDecoding)
{
    auto legacy = std::make_shared<TestLegacy>();
    legacy->name = QStringLiteral("Savings");
    legacy->size = 4;
    const QByteArray data = archive(legacy);

    const auto same = std::static_pointer_cast<TestLegacy>(
        KeyedDecoder::unarchivedObjectOfClass(TestLegacy::staticModelClass(), data));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->name, QStringLiteral("Savings"));
    EXPECT_EQ(same->size, 4);

    // Version 1 wrote lower case; the class's own decoding of "name" gets that version.
    const QByteArray v1 = edited(data, 0, [](QCborMap &o) {
        o.insert(QStringLiteral("ModelObjectVersion"), 1);
        o.insert(QStringLiteral("name"), QStringLiteral("savings"));
    });
    const auto older = std::static_pointer_cast<TestLegacy>(
        KeyedDecoder::unarchivedObjectOfClass(TestLegacy::staticModelClass(), v1));
    ASSERT_TRUE(older);
    // The same property came back unchanged above, so the upper case depends on the stored version
    // and is not applied to every archive.
    EXPECT_EQ(older->name, QStringLiteral("SAVINGS"));

    // Builds an object in the old layout. Only the class entry is carried over, so neither a
    // version nor a property entry is left to decode from. The JSON text is wrapped in a
    // one-element array, as in [{"legacyName":"Cash","legacySize":9}].
    auto oldLayout = [&](const QJsonObject &representation) {
        return edited(data, 0, [&](QCborMap &o) {
            o = QCborMap{{KeyedCoding::ClassKey, o.value(KeyedCoding::ClassKey)},
                         {QStringLiteral("externalRepresentation"),
                          QCborValue(KeyedCoding::JSONValueTag,
                                     QString::fromUtf8(QJsonDocument(QJsonArray{representation}).toJson()))}};
        });
    };
    // The old keys differ from the property names, so the values can arrive only if the class
    // translates `legacyName` to `name` and `legacySize` to `size`.
    const auto fromOld = std::static_pointer_cast<TestLegacy>(KeyedDecoder::unarchivedObjectOfClass(
        TestLegacy::staticModelClass(), oldLayout({{"legacyName", "Cash"}, {"legacySize", 9}})));
    ASSERT_TRUE(fromOld);
    EXPECT_EQ(fromOld->name, QStringLiteral("Cash"));
    EXPECT_EQ(fromOld->size, 9);
    // Unreadable by the class, and by the base class, which reads no old layout: none.
    EXPECT_FALSE(KeyedDecoder::unarchivedObjectOfClass(TestLegacy::staticModelClass(), oldLayout({{"x", 1}})));
    // The part keeps its normal entries and merely gains the old key. That key alone makes the
    // decoder treat the object as old, and the intact entries are not used as a fallback.
    const QByteArray partOld = edited(archive(std::make_shared<TestPart>()), 0, [](QCborMap &o) {
        o.insert(QStringLiteral("externalRepresentation"), QStringLiteral("old"));
    });
    platform::Error error;
    EXPECT_FALSE(KeyedDecoder::unarchivedObjectOfClass(TestPart::staticModelClass(), partOld, false, &error));
    EXPECT_TRUE(error.isNull());
}

// The first two inputs lack the structure of an archive and get the same reason. The third is a
// well-formed archive whose root has another class than the one asked for; the reason names the
// key `$top` because the root is checked like a property value.
TEST(KeyedArchiving, DataThatIsNoArchiveOrOfAnotherClassFails)
{
    const QByteArray part = archive(std::make_shared<TestPart>());
    const QList<std::pair<QByteArray, QString>> cases{
        {QByteArray("not cbor at all"), QStringLiteral("The data is not a keyed archive of model objects.")},
        {QCborValue(QCborMap{{"a", 1}}).toCbor(), QStringLiteral("The data is not a keyed archive of model objects.")},
        {part, QStringLiteral("The value for the key \"$top\" is of the class TestPart, which is not one of (TestItem).")},
    };
    for (const auto &[data, reason] : cases) {
        platform::Error error;
        EXPECT_FALSE(KeyedDecoder::unarchivedObjectOfClass(TestItem::staticModelClass(), data, false, &error));
        EXPECT_EQ(reasonOf(error), reason);
    }
}
