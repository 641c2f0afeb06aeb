#include "ScopedFileSizeLimit.h"
#include "ScopedTimeZone.h"
#include "QtPrinters.h"
#include "TestSupport.h"

#include "model/DataFileWriter.h"
#include "model/ImportModel.h"
#include "model/mapping/ModelErrors.h"
#include "platform/Preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(testsupport::dataPath("datafile/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject parse(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// The reader stores the goal in preferences; these tests keep their own.
class DataFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::Preferences prefs{dir.filePath("prefs.ini")};
    ScopedTimeZone zone{"UTC"};

    ImportModel::Result read(const QByteArray &bytes) { return ImportModel::readBytes(bytes, &prefs); }
};

} // namespace

TEST_F(DataFile, EmptyObjectReadsAsAnEmptyArchive)
{
    prefs.setValue("nwGoalAmount", 99.0);
    const ImportModel::Result result = read("{}");
    ASSERT_TRUE(result.model);
    EXPECT_EQ(result.error, QString(""));
    const QLX_Model &m = *result.model;
    EXPECT_EQ(m.version(), QLX_Model::applicationVersion());
    EXPECT_EQ(m.version(), QStringLiteral("2.12"));
    EXPECT_TRUE(m.hasAssetscat() && m.assetscat().isEmpty());
    EXPECT_TRUE(m.hasLiabilitycat() && m.liabilitycat().isEmpty());
    EXPECT_TRUE(m.hasNwLogArray() && m.nwLogArray().isEmpty());
    EXPECT_TRUE(m.hasTags() && m.tags().isEmpty());
    EXPECT_FALSE(m.hasTypes());
    EXPECT_FALSE(m.baseCurrency().has_value());
    EXPECT_FALSE(m.netWorthGoal().has_value());
    EXPECT_EQ(m.currentLog(), nullptr);
    EXPECT_EQ(prefs.doubleValue("nwGoalAmount"), 0.0);
    EXPECT_EQ(result.droppedElements, 0);
}

TEST_F(DataFile, EveryKeyOfEveryClassSurvivesAReadAndAWrite)
{
    const QByteArray original = fixture("full.json");
    const ImportModel::Result result = read(original);
    ASSERT_TRUE(result.model) << result.error.toStdString();
    EXPECT_EQ(result.droppedElements, 0);

    const QLX_Model &m = *result.model;
    EXPECT_EQ(m.version(), QStringLiteral("2.11")); // a stored version is kept
    ASSERT_EQ(m.assetscat().size(), 2);
    const QLX_Category &house = *m.assetscat()[0];
    EXPECT_EQ(house.categoryName(), QStringLiteral("House"));
    EXPECT_TRUE(house.isDepreciable());
    EXPECT_EQ(house.depreciationRate(), 0.025);
    EXPECT_EQ(house.tags(), QStringList{"0D4E2B9C-7A31-4F5E-8C6D-2B9A1E7F3C10"});
    EXPECT_TRUE(m.assetscat()[1]->isHidden());
    EXPECT_EQ(m.assetscat()[1]->sortOrder(), 1);
    EXPECT_TRUE(m.assetscat()[1]->hasTags());
    EXPECT_FALSE(m.liabilitycat()[0]->hasTags());
    EXPECT_EQ(m.currentLog(), m.nwLogArray().first());
    EXPECT_EQ(m.currentLog()->note(), QStringLiteral("Après la tempête – Ünïcödé ✓"));
    EXPECT_EQ(m.currentLog()->assetLogs()[1]->exchangeRate(), 61728.35);
    EXPECT_EQ(m.currentLog()->gold(), QJsonValue(2041.25));
    EXPECT_TRUE(m.nwLogArray()[1]->hasAssetLogs());
    EXPECT_FALSE(m.nwLogArray()[1]->hasLiabilityLogs());
    EXPECT_EQ(m.updateTS(), QJsonValue("2024-03-02 08:15:00 +0000"));
    EXPECT_EQ(prefs.doubleValue("nwGoalAmount"), 1000000.5);

    QString error;
    const std::optional<QByteArray> written = DataFileWriter::serialize(m, &error);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(parse(*written), parse(original));
    // Compact: no indentation and no line breaks.
    EXPECT_FALSE(written->contains('\n'));
    EXPECT_FALSE(written->contains(": "));
    EXPECT_TRUE(written->contains("Après la tempête")); // UTF-8, not escaped

    // Reading the same bytes twice gives equal models.
    const ImportModel::Result again = read(*written);
    ASSERT_TRUE(again.model);
    EXPECT_TRUE(again.model->isEqual(m));
}

TEST_F(DataFile, ReadRepairsVersionBaseCurrencyAndDayStamps)
{
    const ImportModel::Result result = read(R"({"base_currency":"","types":[],"nw_logs":[
        {"year":1900,"month":1,"TS":77},{"year":2016,"month":3},{"year":2024,"month":3,"TS":"x"}]})");
    ASSERT_TRUE(result.model) << result.error.toStdString();
    const QLX_Model &m = *result.model;
    EXPECT_FALSE(m.baseCurrency().has_value());
    EXPECT_TRUE(m.hasTypes());
    EXPECT_EQ(m.nwLogArray()[0]->TS(), 0.0);
    EXPECT_EQ(m.nwLogArray()[1]->TS(), 42428.0);
    EXPECT_EQ(m.nwLogArray()[2]->TS(), 45350.0);
}

TEST_F(DataFile, BadFilesGiveTheConvertersErrorAndNoArchive)
{
    struct Case {
        const char *file;
        const char *domain;
        int code;
        const char *text;
    };
    const Case cases[] = {
        {"empty.json", "JSONAdapterErrorDomain", 3, "Missing JSON dictionary"},
        {"truncated.json", "JSONAdapterErrorDomain", 3, "Missing JSON dictionary"},
        {"array-root.json", "JSONAdapterErrorDomain", 3, "Missing JSON dictionary"},
        {"text-root.json", "JSONAdapterErrorDomain", 3, "Missing JSON dictionary"},
        {"list-as-text.json", "JSONAdapterErrorDomain", 1, "A text cannot be read as a list of QLX_NWLog."},
    };
    prefs.setValue("nwGoalAmount", 42.0);
    for (const Case &c : cases) {
        const ImportModel::Result result = read(fixture(c.file));
        EXPECT_FALSE(result.model) << c.file;
        EXPECT_EQ(result.error, QString::fromUtf8(c.text)) << c.file;
        EXPECT_EQ(result.converterError.domain, QString::fromLatin1(c.domain)) << c.file;
        EXPECT_EQ(result.converterError.code, c.code) << c.file;
    }
    // A failed read changes nothing.
    EXPECT_EQ(prefs.doubleValue("nwGoalAmount"), 42.0);

    const ImportModel::Result arrayRoot = read(fixture("array-root.json"));
    EXPECT_EQ(arrayRoot.converterError.localizedFailureReason(),
              "QLX_Model could not be created because an invalid JSON dictionary was provided: an array");
}

TEST_F(DataFile, ElementsThatGiveNoModelAreLeftOutAndCounted)
{
    struct Case {
        const char *file;
        int dropped;
        const char *firstReason; // domain 1 text of the first element that did not convert
        const char *firstDomain;
    };
    const Case cases[] = {
        {"flag-null.json", 1, "The value for the key \"isHidden\" of QLX_Category cannot be null.", "ModelObjectErrorDomain"},
        {"flag-text.json", 1, "The value for the key \"isForeignCurrency\" of QLX_Category cannot be a text.",
         "ModelObjectErrorDomain"},
        {"sortorder-array.json", 1, "The value for the key \"sortOrder\" of QLX_Category cannot be an array.",
         "ModelObjectErrorDomain"},
        {"null-in-list.json", 2, "Missing JSON dictionary", "JSONAdapterErrorDomain"},
        {"non-object-in-list.json", 5, "Missing JSON dictionary", "JSONAdapterErrorDomain"},
        // A root version or base currency of the wrong kind costs only itself.
        {"version-as-object.json", 1, "The value for the key \"version\" of QLX_Model cannot be a dictionary.",
         "ModelObjectErrorDomain"},
        {"version-as-array.json", 1, "The value for the key \"version\" of QLX_Model cannot be an array.",
         "ModelObjectErrorDomain"},
        {"base-currency-as-object.json", 1,
         "The value for the key \"baseCurrency\" of QLX_Model cannot be a dictionary.", "ModelObjectErrorDomain"},
        // A number is no currency code, though a text field would take its digits.
        {"base-currency-as-number.json", 1,
         "The value for the key \"baseCurrency\" of QLX_Model cannot be a number.", "ModelObjectErrorDomain"},
        // The goal, likewise: no goal rather than no data.
        {"goal-as-array.json", 1, "The value for the key \"netWorthGoal\" of QLX_Model cannot be an array.",
         "ModelObjectErrorDomain"},
        {"goal-as-object.json", 1, "The value for the key \"netWorthGoal\" of QLX_Model cannot be a dictionary.",
         "ModelObjectErrorDomain"},
    };
    for (const Case &c : cases) {
        const ImportModel::Result result = read(fixture(c.file));
        ASSERT_TRUE(result.model) << c.file;
        EXPECT_EQ(result.error, QString("")) << c.file;
        EXPECT_EQ(result.droppedElements, c.dropped) << c.file;
        EXPECT_EQ(result.firstDropError.localizedDescription(), QString::fromUtf8(c.firstReason)) << c.file;
        EXPECT_EQ(result.firstDropError.domain, QString::fromLatin1(c.firstDomain)) << c.file;
    }

    // What is kept holds no null marker: every element is a real object.
    const ImportModel::Result nulls = read(fixture("null-in-list.json"));
    ASSERT_EQ(nulls.model->nwLogArray().size(), 1);
    ASSERT_EQ(nulls.model->nwLogArray()[0]->assetLogs().size(), 1);
    EXPECT_EQ(nulls.model->nwLogArray()[0]->assetLogs()[0]->categoryID(), QStringLiteral("x"));

    const ImportModel::Result sorted = read(fixture("sortorder-array.json"));
    ASSERT_EQ(sorted.model->liabilitycat().size(), 1);
    EXPECT_EQ(sorted.model->liabilitycat()[0]->sortOrder(), 2); // a text gives its leading integer

    const ImportModel::Result mixed = read(fixture("non-object-in-list.json"));
    ASSERT_EQ(mixed.model->tags().size(), 1);
    EXPECT_EQ(mixed.model->assetscat()[0]->tags(), QStringList{"t"});

    EXPECT_EQ(read(fixture("full.json")).droppedElements, 0);

    // The version is repaired as a missing one; the base currency is left absent.
    const ImportModel::Result version = read(fixture("version-as-array.json"));
    EXPECT_EQ(version.model->version(), QLX_Model::applicationVersion());
    EXPECT_EQ(version.model->assetscat().size(), 1);
    EXPECT_FALSE(read(fixture("base-currency-as-object.json")).model->baseCurrency().has_value());
    const ImportModel::Result numberCurrency = read(fixture("base-currency-as-number.json"));
    EXPECT_FALSE(numberCurrency.model->baseCurrency().has_value());
    EXPECT_EQ(numberCurrency.model->netWorthGoal(), 250000.0);

    // The goal is left out, and so is the preference that mirrors it; the rest is kept.
    prefs.setValue("nwGoalAmount", 42.0);
    const ImportModel::Result goal = read(fixture("goal-as-array.json"));
    EXPECT_FALSE(goal.model->netWorthGoal().has_value());
    EXPECT_EQ(prefs.doubleValue("nwGoalAmount"), 0.0);
    EXPECT_EQ(goal.model->baseCurrency(), QStringLiteral("EUR"));
    ASSERT_EQ(goal.model->assetscat().size(), 1);
    EXPECT_EQ(goal.model->assetscat()[0]->categoryName(), QStringLiteral("Épargne 🐷"));
}

// A number given as text reads as its leading number, and counts as a repair: the next save
// writes something else than the file holds.
TEST_F(DataFile, NumbersGivenAsTextAreReadAndCountedAsRepairs)
{
    struct Case {
        const char *file;
        int repaired;
        int dropped;
    };
    const Case cases[] = {
        {"amounts-as-text.json", 2, 0},
        {"sortorder-array.json", 1, 1}, // "sort_order": "2" beside a dropped category
        {"full.json", 0, 0},
        // Integers beyond 64 bits read as the nearest double, which is not the file's number.
        {"gold-beyond-64-bits.json", 1, 0},
        {"assets-beyond-64-bits.json", 1, 0},
    };
    for (const Case &c : cases) {
        const ImportModel::Result result = read(fixture(c.file));
        ASSERT_TRUE(result.model) << c.file;
        EXPECT_EQ(result.repairedValues, c.repaired) << c.file;
        EXPECT_EQ(result.droppedElements, c.dropped) << c.file;
    }
    const ImportModel::Result amounts = read(fixture("amounts-as-text.json"));
    EXPECT_EQ(amounts.model->nwLogArray()[0]->assets(), 0.0);
    EXPECT_EQ(amounts.model->nwLogArray()[0]->nw(), 12.5);
}

// An integer literal beyond the 64-bit range is the nearest double, never 0. It counts as a
// repair unless the double is exactly the literal, as every such literal the writer makes is.
TEST_F(DataFile, IntegersBeyond64BitsReadAsTheNearestDouble)
{
    struct Case {
        const char *literal;
        double value;
        int repaired;
    };
    const Case cases[] = {
        {"18446744073709551615", 18446744073709551616.0, 1},                   // 2^64 - 1
        {"-9223372036854775809", -9223372036854775808.0, 1},                   // one below the range
        {"123456789012345678901234567890", 123456789012345678901234567890.0, 1},
        {"92222222222222229504", 92222222222222229504.0, 0},                   // what the writer writes
        {"18446744073709551616", 18446744073709551616.0, 0},                   // 2^64, exact
        {"9223372036854775807", 9223372036854775807.0, 0},                     // still an integer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.literal);
        const QByteArray literal(c.literal);
        const ImportModel::Result result = read(R"({"nw_logs":[{"year":2024,"month":1,"assets":)" + literal
                                                + R"(,"gold":)" + literal + "}]}");
        ASSERT_TRUE(result.model) << result.error.toStdString();
        const QLX_NWLog &record = *result.model->nwLogArray()[0];
        EXPECT_EQ(record.assets(), c.value);
        EXPECT_EQ(record.gold().toDouble(), c.value);
        EXPECT_EQ(result.repairedValues, 2 * c.repaired);
        // A carried value is written back as it was read wherever the double is the literal.
        const QByteArray saved = DataFileWriter::serialize(*result.model).value_or(QByteArray());
        EXPECT_EQ(saved.contains(R"("gold":)" + literal), c.repaired == 0) << saved.constData();
    }
    // A value that is not kept (a key no property has) repairs nothing.
    EXPECT_EQ(read(R"({"extra":[18446744073709551615],"nw_logs":[18446744073709551615]})").repairedValues, 0);
}

TEST_F(DataFile, OpenReportsTheErrorTextAndTheDroppedCount)
{
    ImportModel reader;
    QString error = "stale";
    EXPECT_FALSE(reader.open(testsupport::dataPath("datafile/array-root.json"), error));
    EXPECT_EQ(error, "Missing JSON dictionary");
    EXPECT_FALSE(reader.open(dir.filePath("missing.json"), error));
    EXPECT_EQ(error, "Missing JSON dictionary");
    EXPECT_TRUE(reader.open(testsupport::dataPath("datafile/null-in-list.json"), error));
    EXPECT_EQ(error, QString(""));
    EXPECT_EQ(reader.droppedElements(), 2);
}

TEST_F(DataFile, NumbersIgnoreTheUsersLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QLX_Model model;
    model.setNetWorthGoal(1234567.25);
    auto log = std::make_shared<QLX_NWLog>();
    log->setYear(2024);
    log->setMonth(3);
    log->setAssets(0.1);
    log->setNw(-98765.4321);
    model.setNwLogArray({log});
    const std::optional<QByteArray> bytes = DataFileWriter::serialize(model);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains("\"net_worth_goal\":1234567.25")) << bytes->constData();
    EXPECT_TRUE(bytes->contains("\"nw\":-98765.4321")) << bytes->constData();
    EXPECT_TRUE(bytes->contains("\"assets\":0.1")) << bytes->constData();

    const ImportModel::Result back = read(*bytes);
    ASSERT_TRUE(back.model);
    EXPECT_EQ(back.model->netWorthGoal(), 1234567.25);
    EXPECT_EQ(back.model->nwLogArray()[0]->nw(), -98765.4321);
    // A number stored as text is read in the C locale too.
    const ImportModel::Result text = read(R"({"net_worth_goal":"1234.5"})");
    ASSERT_TRUE(text.model);
    EXPECT_EQ(text.model->netWorthGoal(), 1234.5);
    QLocale::setDefault(previous);
}

TEST_F(DataFile, NonFiniteNumbersAreRefusedAndTheFileIsKept)
{
    const QString path = dir.filePath("quill.json");
    ASSERT_EQ(DataFileWriter::writeBytes(path, "previous"), QString());
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        QLX_Model model;
        auto log = std::make_shared<QLX_NWLog>();
        auto entry = std::make_shared<QLX_CategoryLog>();
        entry->setValue(bad);
        log->setAssetLogs({entry});
        model.setNwLogArray({log});
        QString error;
        EXPECT_FALSE(DataFileWriter::serialize(model, &error));
        EXPECT_EQ(error, "The value of \"value\" in QLX_CategoryLog is not a finite number.");
        EXPECT_EQ(DataFileWriter::write(model, path), error);
        EXPECT_EQ(readAll(path), QByteArray("previous"));
    }
}

TEST_F(DataFile, FailedWritesLeaveThePreviousFileAsItWas)
{
    const QString path = dir.filePath("quill.json");
    QLX_Model model;
    model.setVersion(QStringLiteral("2.12"));
    ASSERT_EQ(DataFileWriter::write(model, path), QString());
    const QByteArray previous = readAll(path);
    EXPECT_EQ(previous, QByteArray(R"({"version":"2.12","a_cat":null,"l_cat":null,"nw_logs":null,"tags":null,)"
                                   R"("base_currency":null,"net_worth_goal":null,"types":null,"update_ts":null})"));

    // The target is a folder.
    const QString folder = dir.filePath("taken");
    QDir().mkpath(folder);
    EXPECT_NE(DataFileWriter::write(model, folder), QString());
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // The device refuses the write part way (a full disk): the error is reported and the
    // previous file stays byte for byte.
    model.setBaseCurrency(QStringLiteral("CHF"));
    QList<QLX_NWLogPtr> records;
    for (int month = 1; month <= 12; ++month) {
        auto log = std::make_shared<QLX_NWLog>();
        log->setYear(2024);
        log->setMonth(month);
        log->setNote(QStringLiteral("a note long enough to make the file grow past the limit"));
        records.append(log);
    }
    model.setNwLogArray(records);
    const std::optional<QByteArray> bytes = DataFileWriter::serialize(model);
    ASSERT_TRUE(bytes);
    for (const qint64 limit : {qint64(0), qint64(1), bytes->size() / 2, bytes->size() - 1}) {
        QString error;
        {
            ScopedFileSizeLimit full{rlim_t(limit)};
            ASSERT_TRUE(full.isActive());
            error = DataFileWriter::write(model, path);
        }
        EXPECT_EQ(error, "File too large") << limit;
        EXPECT_EQ(readAll(path), previous) << limit;
    }

    // With room for every byte the same write replaces the file.
    EXPECT_EQ(DataFileWriter::write(model, path), QString());
    EXPECT_EQ(readAll(path), *bytes);

    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({"quill*"}, QDir::Files | QDir::Hidden), QStringList{"quill.json"});
}

// Texts hold what was typed or pasted, byte-order marks, nulls and halves of surrogate pairs
// included: each comes back from a read, a save and a second read as it was, so that a type's
// ID still matches the categories that name it.
TEST_F(DataFile, TextsWithByteOrderMarksNullsAndLoneSurrogatesSurviveASaveUnchanged)
{
    const QString bom(QChar(0xFEFF));
    struct Case {
        const char *json;  // the text as the file holds it, quotes included
        QString expected;
    };
    const Case cases[] = {
        {"\"\xEF\xBB\xBFType\"", bom + "Type"},                  // a mark at a text's start
        {"\"a\\n\xEF\xBB\xBF" "b\"", "a\n" + bom + "b"},          // after an escape
        {"\"\\uFEFF\\uFEFFx\"", bom + bom + "x"},                 // escaped
        {"\"\\u0000\xEF\xBB\xBF\"", QString(QChar(0)) + bom},     // after a null
        {"\"Épargne \\ud83d\"", QString("Épargne ") + QChar(0xD83D)}, // a lone high half
        {"\"\\udc00\xEF\xBB\xBF💶\"", QString(QChar(0xDC00)) + bom + "💶"}, // a lone low half
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const QByteArray file = QByteArray(R"({"types": [{"ID": )") + c.json + R"(, "name": )" + c.json
                                + R"(}], "a_cat": [{"ID": "A1", "name": )" + c.json + R"(, "type_id": )" + c.json + "}]}";
        const ImportModel::Result first = read(file);
        ASSERT_TRUE(first.model) << first.error.toStdString();
        EXPECT_EQ(first.droppedElements + first.repairedValues, 0);
        const QLX_Model &m = *first.model;
        EXPECT_EQ(m.types().first()->ID(), c.expected);
        EXPECT_EQ(m.types().first()->name(), c.expected);
        EXPECT_EQ(m.assetscat().first()->categoryName(), c.expected);
        EXPECT_EQ(m.assetscat().first()->TypeID(), m.types().first()->ID());

        const std::optional<QByteArray> saved = DataFileWriter::serialize(m);
        ASSERT_TRUE(saved);
        const ImportModel::Result second = read(*saved);
        ASSERT_TRUE(second.model) << second.error.toStdString();
        EXPECT_EQ(second.model->types().first()->ID(), c.expected);
        EXPECT_EQ(second.model->assetscat().first()->categoryName(), c.expected);
        EXPECT_EQ(second.model->assetscat().first()->TypeID(), c.expected);
        EXPECT_EQ(DataFileWriter::serialize(*second.model), saved);
    }
}
