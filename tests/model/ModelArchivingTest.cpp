// Keyed archives of the application's model and of the framework's test models: a model
// decoded from an archive, archived again and decoded again equals the first.
#include "mapping/ArchiveTestModels.h"

#include "TestSupport.h"
#include "model/ImportModel.h"
#include "model/QLX_Model.h"
#include "model/mapping/KeyedCoding.h"
#include "model/mapping/KeyedDecoder.h"
#include "model/mapping/KeyedEncoder.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

QByteArray archived(const ModelObjectPtr &root)
{
    platform::Error error;
    const std::optional<QByteArray> data = KeyedEncoder::archivedDataWithRootObject(root, false, &error);
    EXPECT_TRUE(data) << error.localizedDescription().toStdString();
    return data.value_or(QByteArray());
}

ModelObjectPtr decoded(const ModelClass &cls, const QByteArray &data)
{
    return KeyedDecoder::unarchivedObjectOfClass(cls, data);
}

QLX_ModelPtr fixtureArchive()
{
    QFile file(testsupport::dataPath("datafile/full.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QLX_ModelPtr model = ImportModel::readBytes(file.readAll(), nullptr).model;
    EXPECT_TRUE(model);
    return model;
}

// The fixture with numbers a data file cannot hold but an archive carries: NaN, an
// infinity, -0.
QLX_ModelPtr fixtureWithOddNumbers()
{
    QLX_ModelPtr model = fixtureArchive();
    const QLX_NWLogPtr record = model->nwLogArray().first();
    record->setAssets(kNaN);
    record->setNw(-std::numeric_limits<double>::infinity());
    record->editAssetLog(0, [](QLX_CategoryLog &log) { log.setValue(kNaN); });
    model->setNetWorthGoal(-0.0);
    return model;
}

// Every kind of property: text, number (NaN), integer, flag, text list, model list with one
// part twice, carried JSON value, a property the JSON mapping leaves out.
TestItemPtr itemOfEveryKind()
{
    TestItemPtr item = makeTestItem();
    item->amount = kNaN;
    item->labels.set({});
    item->parts.set({item->parts.items.first(), item->parts.items.first()});
    item->carried = QJsonValue(QJsonObject{{"k", QJsonArray{1, "two", QJsonValue(), 9007199254740993LL}}});
    item->nested = QStringLiteral("inner");
    item->unmapped = QStringLiteral("kept too 🗝");
    return item;
}

// A model reference (a highlighted part written conditionally) beside the list it lies in.
std::shared_ptr<TestShelf> shelfWithAHighlight()
{
    auto shelf = std::make_shared<TestShelf>();
    shelf->title = QStringLiteral("Pantry");
    shelf->position = -3;
    auto jam = std::make_shared<TestPart>();
    jam->label = QStringLiteral("jam");
    jam->count = 2;
    shelf->parts.set({jam, std::make_shared<TestPart>()});
    shelf->highlight = jam;
    return shelf;
}

struct Seed {
    const char *name;
    const ModelClass &cls;
    std::function<ModelObjectPtr()> make;
};

const Seed kSeeds[] = {
    {"fixture archive", QLX_Model::staticModelClass(), [] { return ModelObjectPtr(fixtureArchive()); }},
    {"fixture with NaN, infinity and -0", QLX_Model::staticModelClass(),
     [] { return ModelObjectPtr(fixtureWithOddNumbers()); }},
    {"every property kind", TestItem::staticModelClass(), [] { return ModelObjectPtr(itemOfEveryKind()); }},
    {"a model reference", TestShelf::staticModelClass(), [] { return ModelObjectPtr(shelfWithAHighlight()); }},
};

// Decodes `data`; when it gives a model, that model archived and decoded again equals it.
void expectDecodeEncodeDecodeEqual(const ModelClass &cls, const QByteArray &data, const std::string &what)
{
    const ModelObjectPtr first = decoded(cls, data);
    if (!first)
        return;
    const ModelObjectPtr second = decoded(cls, archived(first));
    ASSERT_TRUE(second) << what;
    EXPECT_TRUE(first->isEqual(*first)) << what;
    EXPECT_TRUE(second->isEqual(*first)) << what << "\n" << first->description().toStdString() << "\n"
                                         << second->description().toStdString();
    EXPECT_EQ(second->hash(), first->hash()) << what;
}

} // namespace

TEST(ModelArchiving, DecodeEncodeDecodeGivesAnEqualModel)
{
    for (const Seed &seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        const ModelObjectPtr original = seed.make();
        ASSERT_TRUE(original);
        const ModelObjectPtr first = decoded(seed.cls, archived(original));
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isEqual(*original));
        expectDecodeEncodeDecodeEqual(seed.cls, archived(first), seed.name);
    }
}

// A NaN is carried by an archive as it is; it is the model's equality that must take it.
TEST(ModelArchiving, NumbersEqualThemselvesNaNIncluded)
{
    const QLX_ModelPtr odd = fixtureWithOddNumbers();
    const auto back = std::static_pointer_cast<QLX_Model>(decoded(QLX_Model::staticModelClass(), archived(odd)));
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isnan(*back->nwLogArray().first()->assets()));
    EXPECT_TRUE(std::isinf(*back->nwLogArray().first()->nw()));
    EXPECT_TRUE(back->isEqual(*odd));
    EXPECT_EQ(back->hash(), odd->hash());

    // Still told apart: a NaN from a number, a number from no number, -0 is 0.
    auto a = std::make_shared<TestItem>();
    auto b = std::make_shared<TestItem>();
    a->amount = kNaN;
    b->amount = 0.0;
    EXPECT_FALSE(a->isEqual(*b));
    b->amount.reset();
    EXPECT_FALSE(a->isEqual(*b));
    a->amount = -0.0;
    b->amount = 0.0;
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
}

// The fuzzing that found the fault, kept small and seeded: archives of the seeds with a few
// values replaced by values of every kind an archive can hold. Whatever decodes must come
// back equal from a second round.
TEST(ModelArchiving, MutatedArchivesThatDecodeRoundTripEqual)
{
    const auto someValue = [](std::mt19937 &random, qsizetype objects) -> QCborValue {
        const QCborValue values[] = {
            QCborValue(kNaN),
            QCborValue(-std::numeric_limits<double>::infinity()),
            QCborValue(-0.0),
            QCborValue(2.5e-320),
            QCborValue(1e300),
            QCborValue(qint64(-7)),
            QCborValue(std::numeric_limits<qint64>::max()),
            QCborValue(true),
            QCborValue(QString()),
            QCborValue(QStringLiteral("Épargne 🐷")),
            QCborValue(QByteArray("bytes")),
            QCborValue(QCborValue::Null),
            QCborValue(QCborValue::Undefined),
            QCborValue(KeyedCoding::TextListTag, QCborArray{QStringLiteral("t-1")}),
            QCborValue(KeyedCoding::TextListTag, QCborArray{}),
            QCborValue(KeyedCoding::JSONValueTag, QStringLiteral("[1.0]")),
            QCborValue(KeyedCoding::JSONValueTag, QStringLiteral("[18446744073709551615]")),
            QCborValue(KeyedCoding::JSONValueTag, QStringLiteral("[{\"a\":[-0,1e300,null]}]")),
            QCborValue(KeyedCoding::ModelListTag, QCborArray{}),
            QCborValue(KeyedCoding::ObjectReferenceTag, qint64(random() % objects)),
            QCborValue(KeyedCoding::ModelListTag,
                       QCborArray{QCborValue(KeyedCoding::ObjectReferenceTag, qint64(random() % objects))}),
        };
        return values[random() % std::size(values)];
    };
    std::mt19937 random(2112);
    for (const Seed &seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        const QCborMap archive = QCborValue::fromCbor(archived(seed.make())).toMap();
        int decodedCount = 0;
        for (int round = 0; round < 1500; ++round) {
            QCborMap root = archive;
            QCborArray objects = root.value(KeyedCoding::ObjectsKey).toArray();
            std::string edits;
            for (int e = 0; e < 3; ++e) {
                const qsizetype n = qsizetype(random() % objects.size());
                QCborMap object = objects.at(n).toMap();
                if (object.size() < 2)
                    continue;
                const QString key = (object.begin() + qsizetype(random() % object.size())).key().toString();
                if (key == KeyedCoding::ClassKey)
                    continue;
                const QCborValue value = someValue(random, objects.size());
                object.insert(key, value);
                objects[n] = object;
                edits += QStringLiteral(" %1.%2=%3").arg(n).arg(key, value.toDiagnosticNotation()).toStdString();
            }
            root.insert(KeyedCoding::ObjectsKey, objects);
            const QByteArray data = root.toCborValue().toCbor();
            if (decoded(seed.cls, data))
                ++decodedCount;
            expectDecodeEncodeDecodeEqual(seed.cls, data, edits);
            if (HasFailure())
                return;
        }
        EXPECT_GT(decodedCount, 100); // the mutations reach the models, not only the decoder's refusals
    }
}
