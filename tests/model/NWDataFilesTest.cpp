// Load, save, backup, restore and delete-all of the store, and the safety of the user's
// data file when it cannot be read or was read with elements left out.
#include "StoreWaits.h"
#include "NWDataFixture.h"

#include "ScopedFileSizeLimit.h"

#include "model/DataFileWriter.h"
#include "model/DateUtilities.h"
#include "model/ImportModel.h"
#include "model/mapping/JSONStreamReader.h"
#include "platform/SafeFileWriter.h"
#include "platform/WholeFileReader.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <cmath>

namespace {

const QByteArray kTwoRecords = R"({
  "version": "1.0", "base_currency": "EUR", "net_worth_goal": 250000, "update_ts": "2020-01-01",
  "a_cat": [{"ID": "A1", "name": "Cash"}], "l_cat": [], "tags": [], "types": [],
  "nw_logs": [
    {"year": 2021, "month": 5, "TS": 1, "assets": 10, "liabilities": 0, "nw": 10,
     "a_logs": [{"cat": "A1", "year": 2021, "month": 5, "value": 10}], "l_logs": []},
    {"year": 2021, "month": 7, "TS": 1, "assets": 30, "liabilities": 0, "nw": 30,
     "a_logs": [{"cat": "A1", "year": 2021, "month": 7, "value": 30}], "l_logs": []}]
})";

QJsonObject jsonOf(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// A backup as a person's years of use leave it: many months, categories in both lists with
// tags and types, texts that need escapes, amounts with fractions, signs and large values.
QByteArray yearsOfRecords(bool withGoal, int months = 120)
{
    QJsonArray assets, liabilities, records;
    for (int c = 0; c < 24; ++c) {
        QJsonObject category{{"ID", QString("A%1").arg(c)}, {"name", QString("Konto \"%1\" \u00e9\u20ac\\").arg(c)},
                             {"tags", QJsonArray{"T1"}}, {"type", "Y1"}, {"currency", c % 3 ? "EUR" : "USD"}};
        (c < 18 ? assets : liabilities).append(category);
    }
    for (int m = 0; m < months; ++m) {
        const int year = 2010 + m / 12, month = m % 12 + 1;
        QJsonArray aLogs, lLogs;
        for (int c = 0; c < 24; ++c) {
            const double value = (c % 5 == 0 ? -1 : 1) * (1234.56 * (c + 1) + m * 0.01) + (c == 7 ? 9.0e15 : 0);
            (c < 18 ? aLogs : lLogs).append(QJsonObject{{"cat", QString("A%1").arg(c)}, {"year", year},
                                                        {"month", month}, {"value", value}});
        }
        records.append(QJsonObject{{"year", year}, {"month", month}, {"TS", 1}, {"assets", 10.5 * m},
                                   {"liabilities", 2.25 * m}, {"nw", 8.25 * m}, {"a_logs", aLogs},
                                   {"l_logs", lLogs}, {"note", QString("Monat %1\n\t\u00fc").arg(m)}});
    }
    QJsonObject root{{"version", "1.0"}, {"base_currency", "EUR"}, {"update_ts", "2020-01-01"},
                     {"a_cat", assets}, {"l_cat", liabilities},
                     {"tags", QJsonArray{QJsonObject{{"ID", "T1"}, {"name", "Bank"}, {"color", "blue"}}}},
                     {"types", QJsonArray{QJsonObject{{"ID", "Y1"}, {"name", "Cash"}}}}, {"nw_logs", records}};
    if (withGoal)
        root.insert("net_worth_goal", 1500000.5);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace

class NWDataFiles : public NWDataFixture {};

TEST_F(NWDataFiles, AStartWithoutADataFileGivesAFreshArchiveAndWritesNothing)
{
    EXPECT_EQ(store().getApplicationData(), "");
    const auto &model = store().appData();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->version(), "2.12");
    EXPECT_TRUE(model->hasAssetscat() && model->assetscat().isEmpty());
    EXPECT_TRUE(model->hasLiabilitycat() && model->liabilitycat().isEmpty());
    EXPECT_TRUE(model->hasNwLogArray() && model->nwLogArray().isEmpty());
    EXPECT_TRUE(model->hasTags() && model->tags().isEmpty());
    EXPECT_TRUE(model->hasTypes() && model->types().isEmpty());
    EXPECT_FALSE(model->baseCurrency());
    EXPECT_FALSE(model->netWorthGoal());
    EXPECT_EQ(postedCount("dataReFetched"), 1);
    EXPECT_FALSE(QFileInfo::exists(dataFilePath()));
    EXPECT_TRUE(store().exchangeRates().isEmpty());
    EXPECT_FALSE(store().supportsForeignCurrencies());
    EXPECT_EQ(store().lastLoadError(), "");
}

TEST_F(NWDataFiles, SaveWritesTheSortedArchiveStampedWithTheApplicationVersion)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    store().appData()->setVersion(QStringLiteral("0.1"));
    QString error = "not called";
    store().saveData([&](const QString &e) { error = e; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return error != "not called"; }));
    EXPECT_EQ(error, "");

    const QByteArray written = readFile(dataFilePath());
    EXPECT_FALSE(written.contains('\n')); // compact
    const QJsonObject root = jsonOf(written);
    EXPECT_EQ(root["version"].toString(), "2.12");
    EXPECT_EQ(root["update_ts"].toString(), "2020-01-01");
    const QJsonArray records = root["nw_logs"].toArray();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].toObject()["month"].toInt(), 7);
    EXPECT_EQ(records[1].toObject()["month"].toInt(), 5);
    // Only the caller posts after a save.
    EXPECT_EQ(postedCount("dataReFetched"), 1);
}

TEST_F(NWDataFiles, TwoSavesBackToBackCompleteInOrderAndTheSecondStateWins)
{
    ASSERT_EQ(store().getApplicationData(), "");
    QStringList completions;
    store().appData()->setNetWorthGoal(1.0);
    store().saveData([&](const QString &e) { completions.append("first" + e); });
    store().appData()->setNetWorthGoal(2.0);
    store().saveData([&](const QString &e) { completions.append("second" + e); });
    // A refused save completes in its turn too.
    store().setAppData(nullptr);
    store().saveData([&](const QString &e) { completions.append(e.isEmpty() ? "third" : "third refused"); });

    ASSERT_TRUE(testsupport::waitUntil([&] { return completions.size() == 3; }));
    EXPECT_EQ(completions, (QStringList{"first", "second", "third refused"}));
    EXPECT_EQ(jsonOf(readFile(dataFilePath()))["net_worth_goal"].toDouble(), 2.0);
}

TEST_F(NWDataFiles, ChangesMadeWhileASaveIsWrittenDoNotReachThatSave)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const NWData::PreparedSave save = store().prepareSave();
    ASSERT_EQ(save.error, "");
    // The main thread goes on editing while the writer works on its copy (a value as the
    // record editor edits it: a new log in the old one's place).
    const QLX_NWLogPtr newest = store().appData()->currentLog();
    auto edited = std::make_shared<QLX_CategoryLog>(*newest->assetLogs().first());
    edited->setValue(99.0);
    newest->assetLogs().first() = edited;
    newest->setNote(QStringLiteral("edited"));
    store().insertNewTag("Late", "", "RED");
    EXPECT_EQ(NWData::writePreparedSave(save), "");

    const QJsonObject root = jsonOf(readFile(dataFilePath()));
    const QJsonObject written = root["nw_logs"].toArray().first().toObject();
    EXPECT_EQ(written["a_logs"].toArray().first().toObject()["value"].toDouble(), 30.0);
    EXPECT_TRUE(written["note"].isNull());
    EXPECT_TRUE(root["tags"].toArray().isEmpty());
}

TEST_F(NWDataFiles, AFailedWriteIsReportedAndLeavesNoFile)
{
    ASSERT_EQ(store().getApplicationData(), "");
    // A folder where the file should be: the atomic rename cannot replace it.
    ASSERT_TRUE(QDir(homeFolder()).mkdir("quill.json"));
    EXPECT_NE(testsupport::saveAndWait(store()), "");
    QString error;
    store().saveData([&](const QString &e) { error = e.isEmpty() ? "none" : e; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return !error.isEmpty(); }));
    EXPECT_NE(error, "none");
    EXPECT_TRUE(QFileInfo(dataFilePath()).isDir());
}

TEST_F(NWDataFiles, AnUnreadableDataFileIsMovedAsideAndKeptByteForByte)
{
    const QByteArray broken = "{\"a_cat\": [ this is not json";
    const QString error = loadFile(broken);
    EXPECT_NE(error, "");
    EXPECT_EQ(store().lastLoadError(), error);
    const QString aside = pathInFolder("quill.json.unreadable-20240309-140507");
    EXPECT_EQ(store().movedAsidePath(), aside);
    EXPECT_FALSE(QFileInfo::exists(dataFilePath()));

    // The user goes on with empty lists, and what they add is saved.
    ASSERT_NE(store().appData(), nullptr);
    EXPECT_TRUE(store().appData()->hasAssetscat());
    store().insertNewAssetCategory("Cash", "");
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    EXPECT_EQ(jsonOf(readFile(dataFilePath()))["a_cat"].toArray().size(), 1);
    EXPECT_EQ(readFile(aside), broken);

    // The next start reads the new file and leaves the old one alone.
    makeStore();
    EXPECT_EQ(store().getApplicationData(), "");
    EXPECT_EQ(store().movedAsidePath(), "");
    EXPECT_EQ(readFile(aside), broken);
}

// Another program shortens the data file while the start reads it: the start reads what it
// can and finds it unreadable (a mapped file would end the process with SIGBUS instead),
// keeps what is left aside and starts with empty lists, with the reason for the message.
TEST_F(NWDataFiles, ADataFileShortenedWhileItIsReadTakesTheUnreadableRoad)
{
    QByteArray big = kTwoRecords;
    big.replace(R"("name": "Cash")", R"("name": ")" + QByteArray(3 * platform::WholeFileReader::PieceSize, 'x') + '"');
    writeFile(dataFilePath(), big);
    const QString path = dataFilePath();
    platform::WholeFileReader::setPieceObserver([path](qint64 bytesRead) {
        if (bytesRead == platform::WholeFileReader::PieceSize)
            QFile::resize(path, 100);
    });
    const auto stopObserving = qScopeGuard([] { platform::WholeFileReader::setPieceObserver(nullptr); });

    const QString error = testsupport::waitForCompletion(
        [this](NWData::SaveCompletion done) { store().loadApplicationData(std::move(done)); });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(store().lastLoadError(), error);
    const QString kept = pathInFolder("quill.json.unreadable-20240309-140507");
    EXPECT_EQ(store().movedAsidePath(), kept);
    EXPECT_EQ(readFile(kept), big.left(100));
    EXPECT_TRUE(store().lastLoadFault().startsWith("The file could not be read (")) << store().lastLoadFault().toStdString();
    ASSERT_TRUE(store().appData());
    EXPECT_TRUE(store().appData()->nwLogArray().isEmpty());
    EXPECT_FALSE(QFile::exists(dataFilePath()));
}

// Start-up and Restore meet the same damaged file in the same words: the fault the store
// gives for the file it refused at start is the one a restore of that file reports.
TEST_F(NWDataFiles, AFileRefusedAtStartIsDescribedAsARestoreDescribesIt)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *fault;
    };
    const QByteArray whole = kTwoRecords;
    const QByteArray years = yearsOfRecords(true, 2400);
    QByteArray yearsBeyond = years;
    yearsBeyond.insert(yearsBeyond.lastIndexOf("\"value\":") + 8, "1e400,\"x\":");
    const char *cutOff = "The file is cut off before its end; it was not saved or copied whole.";
    const char *notOurs = "The file is not a data file of this application.";
    const Case cases[] = {
        {"empty", QByteArray(), "The file is empty."},
        {"blank", QByteArray(" \n\t\r\n"), "The file is empty."},
        {"cut off in half", whole.left(whole.size() / 2), cutOff},
        {"cut off in a string", QByteArray("\xEF\xBB\xBF{\"base_currency\": \"JP"), cutOff},
        {"cut off before the last brace", whole.trimmed().chopped(1), cutOff},
        {"a list", QByteArray("[{\"version\": \"2.12\"}]"), notOurs},
        {"two commas", QByteArray("{\"version\": \"2.12\",, }"), notOurs},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), notOurs},
        {"a list of records as text", QByteArray(R"({"base_currency": "JPY", "nw_logs": "none"})"), notOurs},
        // Megabytes long and spoilt late: the reader has let go of the text it passed.
        {"years cut off near the end", years.chopped(1000), cutOff},
        {"years with a late amount beyond a double", yearsBeyond, notOurs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeStore();
        EXPECT_NE(loadFile(c.bytes), "");
        EXPECT_EQ(store().lastLoadFault(), QString::fromUtf8(c.fault));
        const QString kept = store().movedAsidePath();
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(readFile(kept), c.bytes);
        EXPECT_EQ(testsupport::restoreAndWait(store(), kept), QString::fromUtf8(c.fault) + " Nothing was changed.");
        QFile::remove(kept);
    }
    // A readable file leaves no fault behind.
    makeStore();
    ASSERT_EQ(loadFile(kTwoRecords), "");
    EXPECT_EQ(store().lastLoadFault(), "");
}

TEST_F(NWDataFiles, TwoUnreadableFilesInOneSecondKeepBothCopies)
{
    loadFile("[]");
    makeStore();
    loadFile("null");
    EXPECT_EQ(readFile(pathInFolder("quill.json.unreadable-20240309-140507")), "[]");
    EXPECT_EQ(readFile(pathInFolder("quill.json.unreadable-20240309-140507-2")), "null");
}

TEST_F(NWDataFiles, AFileReadWithElementsLeftOutIsCopiedBeforeTheFirstSave)
{
    const QByteArray damaged = R"({"a_cat": [{"ID": "A1", "name": "Cash"}, 17, null], "nw_logs": []})";
    ASSERT_EQ(loadFile(damaged), "");
    EXPECT_EQ(store().lastLoadDroppedElements(), 2);
    EXPECT_EQ(store().appData()->assetscat().size(), 1);
    // Nothing is copied while nothing replaces the file.
    EXPECT_EQ(filesInFolder(), (QStringList{"prefs.ini", "quill.json"}));

    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    const QString copy = pathInFolder("quill.json.before-repair-20240309-140507");
    EXPECT_EQ(store().copyBeforeRepairPath(), copy);
    EXPECT_EQ(readFile(copy), damaged);
    EXPECT_EQ(jsonOf(readFile(dataFilePath()))["a_cat"].toArray().size(), 1);

    // One copy is enough: later saves do not make more.
    m_clock.setNow(m_clock.now().addSecs(60));
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    EXPECT_EQ(filesInFolder().size(), 3);
}

TEST_F(NWDataFiles, BackupWritesTheArchiveUnchanged)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const QString backup = pathInFolder("quillBackup_9_3_2024.json");
    EXPECT_EQ(testsupport::backupAndWait(store(), backup), "");
    const QJsonObject root = jsonOf(readFile(backup));
    EXPECT_EQ(root["version"].toString(), "1.0");
    EXPECT_EQ(root["net_worth_goal"].toDouble(), 250000.0);
    EXPECT_EQ(root["types"].toArray().size(), 0);
    EXPECT_FALSE(QFileInfo::exists(dataFilePath() + ".tmp"));

    EXPECT_NE(testsupport::backupAndWait(store(), pathInFolder("no-such-folder/backup.json")), "");
}

TEST_F(NWDataFiles, RestoreFromAMissingFileChangesNothing)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const QLX_ModelPtr before = store().appData();
    const QByteArray fileBefore = readFile(dataFilePath());
    m_posted.clear();

    EXPECT_EQ(testsupport::restoreAndWait(store(), pathInFolder("missing.json")), "Unable to open selected file!");
    EXPECT_EQ(testsupport::restoreAndWait(store(), homeFolder()), "Unable to open selected file!");
    EXPECT_EQ(store().appData(), before);
    EXPECT_EQ(readFile(dataFilePath()), fileBefore);
    EXPECT_TRUE(m_posted.isEmpty());
}

// Another program shortens the backup while the restore reads it: the restore reads it in
// pieces, finds the file shorter than it was, and changes nothing.
TEST_F(NWDataFiles, ABackupShortenedWhileARestoreReadsItChangesNothing)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const QLX_ModelPtr before = store().appData();
    const QByteArray fileBefore = readFile(dataFilePath());
    m_posted.clear();
    QByteArray big = kTwoRecords;
    big.replace(R"("name": "Cash")", R"("name": ")" + QByteArray(3 * platform::WholeFileReader::PieceSize, 'x') + '"');
    const QString backup = pathInFolder("backup.json");
    writeFile(backup, big);
    platform::WholeFileReader::setPieceObserver([backup](qint64 bytesRead) {
        if (bytesRead == platform::WholeFileReader::PieceSize)
            QFile::resize(backup, 100);
    });
    const auto stopObserving = qScopeGuard([] { platform::WholeFileReader::setPieceObserver(nullptr); });

    const QString error = testsupport::restoreAndWait(store(), backup);
    EXPECT_TRUE(error.startsWith("The file could not be read (")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("Nothing was changed.")) << error.toStdString();
    EXPECT_EQ(store().appData(), before);
    EXPECT_EQ(readFile(dataFilePath()), fileBefore);
    EXPECT_TRUE(m_posted.isEmpty());
}

TEST_F(NWDataFiles, RestoreFromACorruptBackupChangesNothing)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const QLX_ModelPtr before = store().appData();
    const QJsonObject modelBefore = jsonOf(*DataFileWriter::serialize(*before));
    const QByteArray fileBefore = readFile(dataFilePath());
    const auto ratesBefore = store().exchangeRates();
    const QStringList filesBefore = filesInFolder();
    m_preferences->setValue("nwGoalAmount", 7.0);
    m_posted.clear();

    struct Case {
        QByteArray bytes;
        const char *error; // what the user is told
    };
    // Megabytes long and spoilt late (an amount beyond what a double holds, which no save
    // could write; a copy cut off): the reader has let go of the text it had passed.
    const QByteArray years = yearsOfRecords(true, 2400);
    ASSERT_GT(years.size(), 3 * JSONStreamReader::PassedStep);
    QByteArray yearsBeyond = years;
    yearsBeyond.insert(yearsBeyond.lastIndexOf("\"value\":") + 8, "1e400,\"x\":");
    const Case cases[] = {
        {yearsBeyond, "The file is not a data file of this application. Nothing was changed."},
        {years.chopped(1000), "The file is cut off before its end; it was not saved or copied whole. Nothing was changed."},
        {"", "The file is empty. Nothing was changed."},
        {R"({"base_currency": "JPY", "net_worth_goal": 1, "a_cat": [)",
         "The file is cut off before its end; it was not saved or copied whole. Nothing was changed."},
        {"[1, 2, 3]", "The file is not a data file of this application. Nothing was changed."},
        {R"({"base_currency": "JPY", "nw_logs": "none"})",
         "The file is not a data file of this application. Nothing was changed."},
    };
    const QString corrupt = pathInFolder("corrupt.json");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.left(80).toStdString());
        writeFile(corrupt, c.bytes);
        EXPECT_EQ(testsupport::restoreAndWait(store(), corrupt), QString::fromUtf8(c.error));
        EXPECT_EQ(store().appData(), before);
        EXPECT_EQ(jsonOf(*DataFileWriter::serialize(*before)), modelBefore);
        EXPECT_EQ(store().exchangeRates(), ratesBefore);
        EXPECT_EQ(store().localCurrencyCode(), "EUR");
        EXPECT_EQ(readFile(dataFilePath()), fileBefore);
        EXPECT_EQ(m_preferences->doubleValue("nwGoalAmount"), 7.0);
        EXPECT_EQ(readFile(corrupt), c.bytes);
    }
    EXPECT_TRUE(m_posted.isEmpty());
    QFile::remove(corrupt);
    EXPECT_EQ(filesInFolder(), filesBefore);
}

// A restore writes the archive it installs, byte for byte what the application writes for
// it: from a backup the application made, the data file comes back as that very backup. The
// backup is megabytes long, so that the reader lets go of its text as it goes.
TEST_F(NWDataFiles, ARestoreOfAYearsLongBackupWritesItByteForByte)
{
    ASSERT_EQ(loadFile(yearsOfRecords(true, 2400)), "");
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    const QString backup = pathInFolder("quillBackup_9_3_2024.json");
    ASSERT_EQ(testsupport::backupAndWait(store(), backup), "");
    const QByteArray backupBytes = readFile(backup);
    ASSERT_EQ(jsonOf(backupBytes)["nw_logs"].toArray().size(), 2400);
    ASSERT_GT(backupBytes.size(), 3 * JSONStreamReader::PassedStep);
    // The person goes on: the archive in the file is no longer the backup's.
    store().insertNewAssetCategory("Later", "");
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    ASSERT_NE(readFile(dataFilePath()), backupBytes);
    m_posted.clear();

    EXPECT_EQ(testsupport::restoreAndWait(store(), backup), "");
    EXPECT_EQ(readFile(dataFilePath()), backupBytes);
    EXPECT_EQ(*DataFileWriter::serialize(*store().appData()), backupBytes);
    EXPECT_EQ(store().appData()->assetscat().size(), 18);
    EXPECT_EQ(store().chartNwLogArray().size(), 2400);
    EXPECT_EQ(m_posted, QStringList{"dataReFetched"});
    EXPECT_EQ(readFile(backup), backupBytes);

    // A backup without a goal keeps the person's: the file says so too, and holds the rest
    // of the backup as it was.
    const QByteArray goalless = yearsOfRecords(false);
    writeFile(backup, goalless);
    EXPECT_EQ(testsupport::restoreAndWait(store(), backup), "");
    QJsonObject saved = jsonOf(readFile(dataFilePath()));
    EXPECT_EQ(saved["net_worth_goal"].toDouble(), 1500000.5);
    EXPECT_EQ(readFile(dataFilePath()), *DataFileWriter::serialize(*store().appData()));
    saved.remove("net_worth_goal");
    saved.remove("version");
    QJsonObject expected = jsonOf(goalless);
    expected.remove("version");
    // Records come newest first, as the application keeps them.
    QJsonArray newestFirst;
    for (const QJsonValue &record : expected["nw_logs"].toArray())
        newestFirst.prepend(record);
    expected["nw_logs"] = newestFirst;
    for (auto list : {"nw_logs", "a_cat", "l_cat"})
        EXPECT_EQ(saved[list].toArray().size(), expected[list].toArray().size()) << list;
    const auto firstLogs = [](const QJsonObject &root) { return root["nw_logs"].toArray().first()["a_logs"].toArray(); };
    ASSERT_EQ(firstLogs(saved).size(), 18);
    for (int c = 0; c < 18; ++c)
        EXPECT_EQ(firstLogs(saved)[c].toObject()["value"].toDouble(), firstLogs(expected)[c].toObject()["value"].toDouble()) << c;
}

// A restore takes from the archive it replaces every log the backup holds as it is there, to
// the bit, in the record of the same month: the two archives share it. What the person
// changed after the backup stays the backup's own: a value a bit apart, a minus zero for a
// zero, a rate added, a record moved to another month; categories in another order share
// their logs but not their list. The file written is the backup byte for byte, so that
// nothing shared stands for something it does not hold.
TEST_F(NWDataFiles, ARestoreSharesTheLogsTheArchiveHoldsAsTheBackupDoes)
{
    ASSERT_EQ(loadFile(yearsOfRecords(true, 2400)), "");
    const QList<QLX_NWLogPtr> records = store().appData()->nwLogArray(); // newest first
    records[3]->editAssetLog(2, [](QLX_CategoryLog &log) { log.setValue(0.0); });
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    const QString backup = pathInFolder("backup.json");
    ASSERT_EQ(testsupport::backupAndWait(store(), backup), "");
    const QByteArray backupBytes = readFile(backup);
    ASSERT_GT(backupBytes.size(), 3 * JSONStreamReader::PassedStep);

    records[0]->editAssetLog(0, [](QLX_CategoryLog &log) { log.setValue(std::nextafter(*log.value(), 1e300)); });
    records[1]->editAssetLog(1, [](QLX_CategoryLog &log) { log.setExchangeRate(1.0); });
    records[3]->editAssetLog(2, [](QLX_CategoryLog &log) { log.setValue(-0.0); });
    records[5]->setAssetLogs(QList<QLX_CategoryLogPtr>(records[5]->assetLogs().crbegin(), records[5]->assetLogs().crend()));
    records[6]->setYear(1999);
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    ASSERT_NE(readFile(dataFilePath()), backupBytes);

    ASSERT_EQ(testsupport::restoreAndWait(store(), backup), "");
    EXPECT_TRUE(readFile(dataFilePath()) == backupBytes) << "the file is not the backup byte for byte";
    const QList<QLX_NWLogPtr> restored = store().appData()->nwLogArray();
    ASSERT_EQ(restored.size(), records.size());
    const auto same = [](const QLX_CategoryLogPtr &a, const QLX_CategoryLogPtr &b) { return a.get() == b.get(); };
    EXPECT_FALSE(same(restored[0]->assetLogs()[0], records[0]->assetLogs()[0])) << "a value a bit apart";
    EXPECT_TRUE(same(restored[0]->assetLogs()[1], records[0]->assetLogs()[1]));
    EXPECT_FALSE(same(restored[1]->assetLogs()[1], records[1]->assetLogs()[1])) << "a rate added";
    EXPECT_FALSE(same(restored[3]->assetLogs()[2], records[3]->assetLogs()[2])) << "a minus zero";
    EXPECT_EQ(*restored[3]->assetLogs()[2]->value(), 0.0);
    EXPECT_FALSE(std::signbit(*restored[3]->assetLogs()[2]->value()));
    const qsizetype count = records[5]->assetLogs().size();
    for (qsizetype i = 0; i < count; ++i)
        EXPECT_TRUE(same(restored[5]->assetLogs()[i], records[5]->assetLogs()[count - 1 - i])) << "another order, log " << i;
    EXPECT_FALSE(restored[5]->assetLogs().isSharedWith(records[5]->assetLogs()));
    for (qsizetype i = 0; i < records[6]->assetLogs().size(); ++i)
        EXPECT_FALSE(same(restored[6]->assetLogs()[i], records[6]->assetLogs()[i])) << "another month, log " << i;
    for (const qsizetype r : {qsizetype(2), qsizetype(7), restored.size() - 1}) {
        EXPECT_TRUE(restored[r]->assetLogs().isSharedWith(records[r]->assetLogs())) << r;
        EXPECT_TRUE(restored[r]->liabilityLogs().isSharedWith(records[r]->liabilityLogs())) << r;
    }
    EXPECT_TRUE(restored[0]->liabilityLogs().isSharedWith(records[0]->liabilityLogs()));
}

// The restore reads the backup a little ahead of its parser: a text far longer than that
// (a note of megabytes) makes it read the file whole instead, and the restore goes on.
TEST_F(NWDataFiles, ARestoreReadsABackupWithATextLongerThanItReadsAhead)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    QByteArray big = kTwoRecords;
    const QByteArray note = QByteArray(3 * platform::WholeFileReader::PieceSize, 'x');
    big.replace(R"("TS": 1, "assets": 30,)", R"("TS": 1, "note": ")" + note + R"(", "assets": 30,)");
    const QString backup = pathInFolder("backup.json");
    writeFile(backup, big);

    ASSERT_EQ(testsupport::restoreAndWait(store(), backup), "");
    ASSERT_EQ(store().appData()->nwLogArray().size(), 2);
    EXPECT_EQ(store().appData()->nwLogArray().first()->note(), QString::fromLatin1(note));
}

// A file read a little at a time and given back behind the reader still holds each category
// ID once: a log at its end shares the text of the same ID at its start.
TEST_F(NWDataFiles, AStreamedReadSharesEachCategoryIDFromStartToEnd)
{
    const QString path = pathInFolder("years.json");
    writeFile(path, yearsOfRecords(true, 2400));
    const ImportModel::Result read = ImportModel::readStreamed(path, -1, nullptr, {});
    ASSERT_TRUE(read.model) << read.error.toStdString();
    const QList<QLX_NWLogPtr> &records = read.model->nwLogArray();
    ASSERT_EQ(records.size(), 2400);
    const QString &first = *records.first()->assetLogs().first()->categoryID();
    const QString &last = *records.last()->assetLogs().first()->categoryID();
    EXPECT_EQ(first, last);
    EXPECT_EQ(first.constData(), last.constData());
}

TEST_F(NWDataFiles, ASaveTheDeviceRefusesKeepsThePreviousFileByteForByte)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    const QByteArray previous = readFile(dataFilePath());
    for (int i = 0; i < 20; ++i)
        store().insertNewTag(QStringLiteral("Tag %1").arg(i), QStringLiteral("grows the file"), "BLUE");

    QString error;
    {
        ScopedFileSizeLimit full{rlim_t(previous.size())};
        ASSERT_TRUE(full.isActive());
        error = testsupport::saveAndWait(store());
    }
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(readFile(dataFilePath()), previous);
    EXPECT_EQ(filesInFolder(), (QStringList{"prefs.ini", "quill.json"}));

    // The next save with room writes the whole archive.
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    EXPECT_EQ(jsonOf(readFile(dataFilePath()))["tags"].toArray().size(), 20);
}

TEST_F(NWDataFiles, RestoreInstallsSortsSavesAndPosts)
{
    ASSERT_EQ(store().getApplicationData(), "");
    const QString backup = pathInFolder("backup.json");
    writeFile(backup, kTwoRecords);
    m_posted.clear();

    EXPECT_EQ(testsupport::restoreAndWait(store(), backup), "");
    const auto &model = *store().appData();
    EXPECT_EQ(model.currentLog()->month(), 7.0);
    EXPECT_EQ(store().chartNwLogArray().first()->month(), 5.0);
    EXPECT_EQ(model.currentLog()->TS(), double(DateUtilities::dayStampForMonth(2021, 7)));
    EXPECT_TRUE(store().getAsset("A1")->hasTags());
    EXPECT_EQ(store().exchangeRates().size(), 43);
    EXPECT_EQ(m_preferences->doubleValue("nwGoalAmount"), 250000.0);
    EXPECT_EQ(m_posted, QStringList{"dataReFetched"});

    const QJsonObject saved = jsonOf(readFile(dataFilePath()));
    EXPECT_EQ(saved["version"].toString(), "2.12");
    EXPECT_EQ(saved["nw_logs"].toArray().first().toObject()["month"].toInt(), 7);
    // The backup itself is left as it was.
    EXPECT_EQ(readFile(backup), kTwoRecords);
}

TEST_F(NWDataFiles, RestoringAFileWithoutABaseCurrencyRebuildsTheRateTable)
{
    ASSERT_EQ(loadFile(R"({"base_currency": "USD"})"), "");
    ASSERT_DOUBLE_EQ(store().getExchangeRateFor("EUR"), 1.1915);
    store().setExchangeRateIsUpToDate(true);

    // Without a base the backup's amounts are in the user's currency: here Swiss francs.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    platform::UserLocale::setOverride(std::nullopt);
    const QString backup = pathInFolder("backup.json");
    writeFile(backup, R"({"a_cat": []})");
    EXPECT_EQ(testsupport::restoreAndWait(store(), backup), "");
    EXPECT_EQ(store().localCurrencyCode(), "CHF");
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("EUR"), 1.2016);
    EXPECT_TRUE(store().exchangeRates().contains("USD"));
    EXPECT_FALSE(store().exchangeRates().contains("CHF"));
    EXPECT_TRUE(store().exchangeRateIsUpToDate());

    // And with a user currency the table does not know, no stale table survives either.
    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    EXPECT_EQ(testsupport::restoreAndWait(store(), backup), "");
    EXPECT_TRUE(store().exchangeRates().isEmpty());
    EXPECT_FALSE(store().supportsForeignCurrencies());
}

TEST_F(NWDataFiles, DeleteAllEmptiesTheListsAndKeepsTheRest)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    store().setSelectedTagIDs({"T1"});
    const auto ratesBefore = store().exchangeRates();
    m_posted.clear();

    EXPECT_EQ(testsupport::deleteAllRecordsAndWait(store()), "");
    const auto &model = *store().appData();
    EXPECT_TRUE(model.hasNwLogArray() && model.nwLogArray().isEmpty());
    EXPECT_TRUE(model.assetscat().isEmpty());
    EXPECT_TRUE(model.hasTypes() && model.types().isEmpty());
    EXPECT_TRUE(store().chartNwLogArray().isEmpty());
    EXPECT_EQ(model.baseCurrency(), "EUR");
    EXPECT_EQ(model.netWorthGoal(), 250000.0);
    EXPECT_EQ(model.updateTS().toString(), "2020-01-01");
    EXPECT_EQ(store().exchangeRates(), ratesBefore);
    EXPECT_EQ(store().selectedTagIDs(), QStringList{"T1"});
    EXPECT_EQ(m_posted, QStringList{"dataReFetched"});

    const QJsonObject saved = jsonOf(readFile(dataFilePath()));
    EXPECT_EQ(saved["version"].toString(), "2.12");
    EXPECT_EQ(saved["base_currency"].toString(), "EUR");
    EXPECT_TRUE(saved["nw_logs"].toArray().isEmpty());
}

TEST_F(NWDataFiles, DeleteAllWhoseSaveFailsDeletesNothing)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const QByteArray before = readFile(dataFilePath());
    const QList<QLX_NWLogPtr> records = store().appData()->nwLogArray();
    const QList<QLX_NWLogPtr> oldestFirst = store().chartNwLogArray();
    const QList<QLX_CategoryPtr> assets = store().appData()->assetscat();
    m_posted.clear();
    QString error;
    {
        // The dated copy is a second name of the file and takes no room; the save of the
        // emptied archive is refused.
        ScopedFileSizeLimit full{rlim_t(10)};
        ASSERT_TRUE(full.isActive());
        error = testsupport::deleteAllRecordsAndWait(store());
    }
    // Nothing is deleted, in memory or on disk, and nothing is announced.
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(readFile(dataFilePath()), before);
    EXPECT_EQ(store().appData()->nwLogArray(), records);
    EXPECT_EQ(store().chartNwLogArray(), oldestFirst);
    EXPECT_EQ(store().appData()->assetscat(), assets);
    EXPECT_TRUE(m_posted.isEmpty());
    EXPECT_EQ(readFile(store().lastCopyAsidePath()), before);

    // With room, the copy holds the old file byte for byte and the lists go.
    ASSERT_EQ(testsupport::deleteAllRecordsAndWait(store()), "");
    EXPECT_TRUE(store().lastCopyAsidePath().contains("quill.json.before-delete-all-"));
    EXPECT_EQ(readFile(store().lastCopyAsidePath()), before);
    EXPECT_TRUE(store().appData()->nwLogArray().isEmpty());
}

// Damage that costs only part of a file: what cannot be read is left out or repaired, the
// rest is kept, and the count reaches the user. At start-up the file is copied aside before
// the first save changes it; a restore says how many entries it left out.
TEST_F(NWDataFiles, EachPartlyReadableFileIsCountedCopiedAndReported)
{
    struct Case {
        const char *fixture;
        int repairs;
    };
    const Case cases[] = {
        {"flag-null.json", 1},              // a category with "is_hidden": null
        {"version-as-array.json", 1},       // a root version of the wrong kind
        {"version-as-object.json", 1},
        {"base-currency-as-object.json", 1},
        {"base-currency-as-number.json", 1}, // "base_currency": 12
        {"goal-as-array.json", 1},          // "net_worth_goal": [1000]
        {"goal-as-object.json", 1},         // "net_worth_goal": {"a": 1}
        {"amounts-as-text.json", 2},        // "assets": "lots", "nw": "12.5"
        {"gold-beyond-64-bits.json", 1},    // 2^64 - 1, kept as the nearest double 2^64
        {"assets-beyond-64-bits.json", 1},  // 30 digits
        {"full.json", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        QFile::remove(dataFilePath());
        for (const QString &name : filesInFolder()) {
            if (name.startsWith("quill.json"))
                QFile::remove(pathInFolder(name));
        }
        makeStore();
        const QByteArray original = readFile(testsupport::dataPath(QStringLiteral("datafile/") + c.fixture));
        ASSERT_FALSE(original.isEmpty());

        ASSERT_EQ(loadFile(original), "");
        EXPECT_EQ(store().lastLoadDroppedElements(), c.repairs);
        ASSERT_EQ(testsupport::saveAndWait(store()), "");
        EXPECT_EQ(readFile(store().copyBeforeRepairPath()), c.repairs > 0 ? original : QByteArray());
        // The version is written anew; the base currency of the wrong kind is gone.
        const QJsonObject saved = jsonOf(readFile(dataFilePath()));
        EXPECT_EQ(saved["version"].toString(), QLX_Model::applicationVersion());
        EXPECT_TRUE(saved["base_currency"].isNull() || saved["base_currency"].isString());

        const QString backup = pathInFolder("backup.json");
        writeFile(backup, original);
        EXPECT_EQ(testsupport::restoreAndWait(store(), backup), "");
        EXPECT_EQ(store().lastRestoreDroppedElements(), c.repairs);
        EXPECT_EQ(store().restoreSuccessMessage().contains(QString::number(c.repairs) + " entries could not be read"),
                  c.repairs > 0);
        EXPECT_EQ(readFile(backup), original); // the backup itself is not repaired
        QFile::remove(backup);
    }
}

TEST_F(NWDataFiles, AFailedRestoreReportsNoLeftOutEntries)
{
    writeFile(pathInFolder("damaged.json"), R"({"a_cat": [null]})");
    ASSERT_EQ(loadFile(kTwoRecords), "");
    ASSERT_EQ(testsupport::restoreAndWait(store(), pathInFolder("damaged.json")), "");
    EXPECT_EQ(store().lastRestoreDroppedElements(), 1);
    EXPECT_NE(testsupport::restoreAndWait(store(), pathInFolder("missing.json")), "");
    EXPECT_EQ(store().lastRestoreDroppedElements(), 0);
}

// Years and months beyond the 32-bit range are clamped to it wherever the store reads them
// as integers (the reader's day stamps, the month order, zero logs, the duplicate check,
// restore); nothing overflows, and the readable records keep their order.
TEST_F(NWDataFiles, YearsAndMonthsBeyondThe32BitRangeAreClampedEverywhere)
{
    const QByteArray file = readFile(testsupport::dataPath("datafile/years-beyond-int.json"));
    ASSERT_EQ(loadFile(file), "");
    const auto &records = store().appData()->nwLogArray();
    ASSERT_EQ(records.size(), 4);
    // Newest first: the clamped years lie beyond every real one, in both directions.
    EXPECT_EQ(records[0]->year(), 1e20);
    EXPECT_EQ(records[1]->year(), 2147483647.0);
    EXPECT_EQ(records[2]->year(), 2024.0);
    EXPECT_EQ(records[3]->year(), -1e20);
    EXPECT_EQ(store().chartNwLogArray().first(), records[3]);

    EXPECT_TRUE(store().haveNWLogWithYear(2147483647, 2147483647));
    EXPECT_TRUE(store().haveNWLogWithYear(2147483647, 13));
    EXPECT_TRUE(store().haveNWLogWithYear(-2147483647 - 1, -2147483647 - 1));
    EXPECT_FALSE(store().haveNWLogWithYear(2147483647, 1));

    const auto category = store().insertNewLiabilityCategory("Loan", "");
    EXPECT_EQ(records[0]->liabilityLogs().last()->year(), 2147483647.0);
    EXPECT_EQ(records[0]->liabilityLogs().last()->month(), 2147483647.0);
    EXPECT_EQ(records[3]->liabilityLogs().last()->year(), -2147483648.0);

    const QString backup = pathInFolder("backup.json");
    writeFile(backup, file);
    EXPECT_EQ(testsupport::restoreAndWait(store(), backup), "");
    EXPECT_EQ(store().appData()->nwLogArray()[2]->TS(), double(DateUtilities::dayStampForMonth(2024, 2)));
}

// Integers beyond 2^53 in the carried values are written back digit for digit.
TEST_F(NWDataFiles, CarriedIntegersBeyondTheDoublesPrecisionSurviveASave)
{
    ASSERT_EQ(loadFile(readFile(testsupport::dataPath("datafile/carried-big-integers.json"))), "");
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    const QByteArray saved = readFile(dataFilePath());
    EXPECT_TRUE(saved.contains("\"update_ts\":123456789012345678")) << saved.constData();
    EXPECT_TRUE(saved.contains("\"gold\":9007199254740993")) << saved.constData();
    EXPECT_TRUE(saved.contains("\"bitcoin\":-9223372036854775807")) << saved.constData();
}

// The writer writes a whole amount beyond the 64-bit range as its digits; each start reads
// them back as the same amount, with nothing counted and no copy kept.
TEST_F(NWDataFiles, AmountsBeyondThe64BitRangeSurviveTwoSavesAndTwoStarts)
{
    const double huge = 92222222222222229504.0;
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const QLX_NWLogPtr record = store().appData()->nwLogArray().first();
    record->setAssets(huge);
    record->setNw(-huge);
    record->editAssetLog(0, [huge](QLX_CategoryLog &log) { log.setValue(huge); });
    record->setGold(QJsonValue(huge));
    store().appData()->setNetWorthGoal(9.2e19);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_EQ(testsupport::saveAndWait(store()), "");
        EXPECT_TRUE(readFile(dataFilePath()).contains("92222222222222229504"));
        makeStore();
        ASSERT_EQ(store().getApplicationData(), "");
        EXPECT_EQ(store().lastLoadDroppedElements(), 0);
        const QLX_NWLog &back = *store().appData()->nwLogArray().first();
        EXPECT_EQ(back.assets(), huge);
        EXPECT_EQ(back.nw(), -huge);
        EXPECT_EQ(back.assetLogs().first()->value(), huge);
        EXPECT_EQ(back.gold().toDouble(), huge);
        EXPECT_EQ(store().appData()->netWorthGoal(), 9.2e19);
    }
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    EXPECT_EQ(store().copyBeforeRepairPath(), "");
    EXPECT_EQ(filesInFolder(), (QStringList{"prefs.ini", "quill.json"}));
}

TEST_F(NWDataFiles, TheStartRemovesTemporariesThatAKilledSaveLeftBehind)
{
    const QString stale = pathInFolder("quill.json" + platform::SafeFileWriter::temporaryInfix()
                                       + QString::number(QCoreApplication::applicationPid()) + "-5eed");
    writeFile(stale, kTwoRecords);
    ASSERT_EQ(loadFile(kTwoRecords), "");
    EXPECT_EQ(filesInFolder(), (QStringList{"prefs.ini", "quill.json"}));
}

// A restore or an import whose save fails leaves the archive the file still holds.
TEST_F(NWDataFiles, ReplacingTheArchivePutsThePreviousOneBackWhenTheSaveFails)
{
    ASSERT_EQ(store().getApplicationData(), "");
    store().insertNewAssetCategory("Kept", "");
    const QLX_ModelPtr previous = store().appData();
    const QString backup = pathInFolder("backup.json");
    writeFile(backup, kTwoRecords);
    auto imported = std::make_shared<QLX_Model>();
    imported->setTags({});
    // No data file yet, so there is nothing to copy and the save is the first write.
    ASSERT_FALSE(QFile::exists(dataFilePath()));
    QString restoreError;
    QString importError;
    {
        ScopedFileSizeLimit full{rlim_t(10)};
        ASSERT_TRUE(full.isActive());
        restoreError = testsupport::restoreAndWait(store(), backup);
        importError = testsupport::importAndWait(store(), imported);
    }
    EXPECT_EQ(restoreError, "File too large");
    EXPECT_EQ(importError, "File too large");
    EXPECT_EQ(store().appData(), previous);
    EXPECT_EQ(store().appData()->assetscat().size(), 1);
    EXPECT_TRUE(store().chartNwLogArray().isEmpty());
    EXPECT_FALSE(QFile::exists(dataFilePath()));
    EXPECT_EQ(testsupport::importAndWait(store(), nullptr), "There is no data to import.");
}
