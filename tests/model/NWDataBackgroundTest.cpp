// The store's work off the main thread: saves serialise a snapshot on the writer, the data
// file is read there, and what was read is installed on the main thread.
#include "NWDataFixture.h"
#include "ScopedFileSizeLimit.h"
#include "StoreWaits.h"
#include "TestSupport.h"

#include "model/ArchiveSnapshot.h"
#include "model/BackupReader.h"
#include "model/DataFileWriter.h"
#include "model/ImportModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>
#include <optional>

namespace {

const QByteArray kTwoRecords = R"({
  "version": "1.0", "base_currency": "EUR", "net_worth_goal": 250000, "update_ts": "2020-01-01",
  "a_cat": [{"ID": "A1", "name": "Cash 💶"}], "l_cat": [{"ID": "L1", "name": "Mortgage"}], "tags": [],
  "nw_logs": [
    {"year": 2021, "month": 5, "TS": 1, "assets": 10, "liabilities": 200, "nw": -190,
     "a_logs": [{"cat": "A1", "year": 2021, "month": 5, "value": 10}],
     "l_logs": [{"cat": "L1", "year": 2021, "month": 5, "value": 200}]},
    {"year": 2021, "month": 7, "TS": 1, "assets": 30, "liabilities": 0, "nw": 30,
     "a_logs": [{"cat": "A1", "year": 2021, "month": 7, "value": 30, "exch": 1.08, "fvalue": 27.7}], "l_logs": null}]
})";

QJsonObject jsonOf(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// A household's archive of `months` records over `categories` assets, as data-file bytes.
QByteArray largeArchive(int months, int categories, double goal)
{
    QJsonArray assets;
    for (int c = 0; c < categories; ++c)
        assets.append(QJsonObject{{"ID", QString("A%1").arg(c)}, {"name", QString("Konto %1 — Ελλάδα 🏦").arg(c)}});
    QJsonArray records;
    for (int m = 0; m < months; ++m) {
        QJsonArray logs;
        for (int c = 0; c < categories; ++c)
            logs.append(QJsonObject{{"cat", QString("A%1").arg(c)}, {"year", 2000 + m / 12}, {"month", m % 12 + 1},
                                    {"value", -1234.56 + m * 10.5 + c}});
        records.append(QJsonObject{{"year", 2000 + m / 12}, {"month", m % 12 + 1}, {"a_logs", logs}, {"l_logs", QJsonArray()}});
    }
    return QJsonDocument(QJsonObject{{"version", "2.12"}, {"base_currency", "GBP"}, {"net_worth_goal", goal},
                                     {"a_cat", assets}, {"l_cat", QJsonArray()}, {"tags", QJsonArray()},
                                     {"nw_logs", records}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class NWDataBackground : public NWDataFixture {
protected:
    QString save()
    {
        return testsupport::waitForCompletion([this](NWData::SaveCompletion done) { store().saveData(std::move(done)); });
    }
    // A restore as the window makes it: the backup read on a worker, then handed to the store.
    QString restore(const QString &path)
    {
        const BackupReader::Result backup = BackupReader::read(path);
        if (!backup.model)
            return backup.error;
        return testsupport::waitForCompletion(
            [&](NWData::SaveCompletion done) { store().restoreBackup(backup, std::move(done)); });
    }
};

TEST_F(NWDataBackground, ASnapshotWritesAsTheArchiveAndSharesNoObjectWithIt)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const QLX_Model &live = *store().appData();
    const QLX_ModelPtr snapshot = ArchiveSnapshot::take(live);
    EXPECT_EQ(*DataFileWriter::serialize(*snapshot), *DataFileWriter::serialize(live));
    EXPECT_FALSE(snapshot->hasTypes()) << "an absent list stays absent";
    EXPECT_FALSE(snapshot->nwLogArray().first()->hasLiabilityLogs());

    // Changing the snapshot leaves the live archive as it was, down to the logs.
    snapshot->nwLogArray().first()->assetLogs().first()->setValue(1.0);
    snapshot->assetscat().first()->setCategoryName(QStringLiteral("Other"));
    snapshot->assetscat().first()->tags().append(QStringLiteral("T"));
    EXPECT_EQ(live.nwLogArray().first()->assetLogs().first()->value(), 30.0);
    EXPECT_EQ(live.assetscat().first()->categoryName(), QStringLiteral("Cash 💶"));
    EXPECT_TRUE(live.assetscat().first()->tags().isEmpty());
}

TEST_F(NWDataBackground, AnEditMadeWhileASaveRunsIsInTheNextSave)
{
    ASSERT_EQ(loadFile(largeArchive(120, 60, 5.0)), "");
    QStringList completions;
    store().saveData([&](const QString &e) { completions << "first" + e; });
    // The user goes on editing at once, while the writer serialises the first save.
    const QLX_NWLogPtr newest = store().appData()->currentLog();
    newest->assetLogs().first()->setValue(-42.5);
    newest->setNote(QStringLiteral("edited while saving ✓"));
    store().saveData([&](const QString &e) { completions << "second" + e; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return completions.size() == 2; }, 20000));
    EXPECT_EQ(completions, (QStringList{"first", "second"}));

    const QJsonObject written = jsonOf(readFile(dataFilePath()))["nw_logs"].toArray().first().toObject();
    EXPECT_EQ(written["a_logs"].toArray().first().toObject()["value"].toDouble(), -42.5);
    EXPECT_EQ(written["note"].toString(), QStringLiteral("edited while saving ✓"));
    EXPECT_EQ(store().appData()->currentLog(), newest) << "the live objects stay the store's own";
}

TEST_F(NWDataBackground, AStoreThatGoesAwayDuringASaveWaitsForItAndLeavesTheFileWhole)
{
    ASSERT_EQ(loadFile(largeArchive(240, 80, 5.0)), "");
    store().appData()->currentLog()->setNote(QStringLiteral("last words"));
    store().saveData({});
    // Quitting destroys the store: its writer finishes first.
    m_store.reset();

    ImportModel::Result read = ImportModel::readBytes(readFile(dataFilePath()), nullptr);
    ASSERT_NE(read.model, nullptr) << read.error.toStdString();
    EXPECT_EQ(read.model->nwLogArray().size(), 240);
    EXPECT_EQ(read.model->nwLogArray().first()->note(), QStringLiteral("last words"));
    EXPECT_EQ(filesInFolder(), (QStringList{"prefs.ini", "quill.json"})) << "no temporary is left";
}

TEST_F(NWDataBackground, TheDataFileLoadsInTheBackgroundAndNothingIsSavedBeforeItIsIn)
{
    writeFile(dataFilePath(), kTwoRecords);
    QString loadError = "not called";
    store().loadApplicationData([&](const QString &e) { loadError = e; });
    EXPECT_TRUE(store().isLoading());
    EXPECT_EQ(store().appData(), nullptr);
    // A save asked for meanwhile writes nothing over the file that is being read.
    EXPECT_EQ(save(), "There is no data to save.");
    ASSERT_TRUE(testsupport::waitUntil([&] { return loadError != "not called"; }));

    EXPECT_EQ(loadError, "");
    EXPECT_FALSE(store().isLoading());
    ASSERT_NE(store().appData(), nullptr);
    EXPECT_EQ(store().appData()->nwLogArray().size(), 2);
    EXPECT_EQ(store().chartNwLogArray().first()->month(), 5.0);
    EXPECT_EQ(m_preferences->doubleValue("nwGoalAmount"), 250000.0);
    EXPECT_TRUE(store().supportsForeignCurrencies());
    EXPECT_EQ(postedCount("dataReFetched"), 1);
    EXPECT_EQ(readFile(dataFilePath()), kTwoRecords);
}

TEST_F(NWDataBackground, AnUnreadableDataFileLoadedInTheBackgroundIsMovedAside)
{
    writeFile(dataFilePath(), "{\"nw_logs\": [");
    const QString error = testsupport::waitForCompletion(
        [this](NWData::SaveCompletion done) { store().loadApplicationData(std::move(done)); });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(store().lastLoadError(), error);
    EXPECT_TRUE(store().movedAsidePath().contains("quill.json.unreadable-20240309-140507"));
    ASSERT_NE(store().appData(), nullptr);
    EXPECT_TRUE(store().appData()->nwLogArray().isEmpty());
    EXPECT_EQ(postedCount("dataReFetched"), 1);
}

TEST_F(NWDataBackground, ARestoreReadsInTheBackgroundAndKeepsTheOldFileAside)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const QByteArray before = readFile(dataFilePath());
    const QString backup = pathInFolder("backup.json");
    writeFile(backup, largeArchive(3, 2, 1000.0));
    m_posted.clear();

    EXPECT_EQ(restore(backup), "");
    EXPECT_EQ(store().appData()->nwLogArray().size(), 3);
    EXPECT_EQ(store().appData()->baseCurrency(), QStringLiteral("GBP"));
    EXPECT_EQ(m_preferences->doubleValue("nwGoalAmount"), 1000.0);
    EXPECT_EQ(postedCount("dataReFetched"), 0) << "the window's save overlay announces it";
    EXPECT_EQ(jsonOf(readFile(dataFilePath()))["nw_logs"].toArray().size(), 3);
    EXPECT_TRUE(store().lastCopyAsidePath().endsWith("quill.json.before-restore-20240309-140507"));
    EXPECT_EQ(readFile(store().lastCopyAsidePath()), before);
    EXPECT_EQ(store().restoreSuccessMessage(), "Net worth data successfully loaded from selected file.");
}

TEST_F(NWDataBackground, ARestoreThatCannotBeReadOrSavedLeavesArchiveAndFileAsTheyWere)
{
    ASSERT_EQ(loadFile(kTwoRecords), "");
    const QByteArray before = readFile(dataFilePath());
    const QLX_ModelPtr current = store().appData();
    const QString corrupt = pathInFolder("corrupt.json");
    writeFile(corrupt, "[1, 2");
    const QString large = pathInFolder("large.json");
    writeFile(large, largeArchive(40, 20, 1.0));
    m_posted.clear();

    EXPECT_FALSE(restore(corrupt).isEmpty());
    EXPECT_EQ(store().appData(), current);
    EXPECT_TRUE(store().lastCopyAsidePath().isEmpty()) << "nothing to replace it with: no copy";

    QString error;
    {
        // Room for the copy of the small file, not for the large archive's save.
        ScopedFileSizeLimit full{rlim_t(before.size() + 200)};
        ASSERT_TRUE(full.isActive());
        error = restore(large);
    }
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(store().appData(), current);
    EXPECT_EQ(store().chartNwLogArray().size(), 2);
    EXPECT_EQ(readFile(dataFilePath()), before);
    EXPECT_TRUE(m_posted.isEmpty());
    EXPECT_EQ(store().lastRestoreDroppedElements(), 0);
}

// The copy a restore or an import keeps aside is of the file as the user last left it: an
// edit whose save is still being written when the command starts is in it.
TEST_F(NWDataBackground, TheCopyAsideOfARestoreOrImportHoldsAnEditWhoseSaveWasStillRunning)
{
    const QString backup = pathInFolder("backup.json");
    writeFile(backup, largeArchive(3, 2, 1000.0));
    for (const bool restoring : {true, false}) {
        SCOPED_TRACE(restoring ? "restore" : "import");
        ASSERT_EQ(loadFile(largeArchive(120, 60, 5.0)), "");
        store().appData()->currentLog()->setNote(QStringLiteral("edited just before ✓"));
        store().saveData({});
        QString error;
        if (restoring) {
            error = restore(backup);
        } else {
            const QLX_ModelPtr imported = ImportModel::readBytes(readFile(backup), nullptr).model;
            QLX_ModelPtr previous;
            ASSERT_EQ(store().installImportedArchive(imported, previous), "");
            error = save();
        }
        ASSERT_EQ(error, "");
        const QString copy = store().lastCopyAsidePath();
        ASSERT_TRUE(copy.contains(restoring ? "before-restore" : "before-import")) << copy.toStdString();
        const QJsonArray kept = jsonOf(readFile(copy))["nw_logs"].toArray();
        EXPECT_EQ(kept.size(), 120);
        EXPECT_EQ(kept.first().toObject()["note"].toString(), QStringLiteral("edited just before ✓"));
        EXPECT_EQ(jsonOf(readFile(dataFilePath()))["nw_logs"].toArray().size(), 3);
    }
}

// The text goes to the temporary piece by piece while it is made: a save that fails after
// some pieces are written (the disk fills, or a number JSON cannot hold comes late in the
// archive) leaves the data file as it was and no temporary beside it, and the next save
// writes the whole archive.
TEST_F(NWDataBackground, ASaveThatFailsPartWayThroughLeavesTheFileAsItWas)
{
    ASSERT_EQ(loadFile(largeArchive(360, 120, 5.0)), "");
    ASSERT_EQ(save(), "");
    const QByteArray before = readFile(dataFilePath());
    ASSERT_GT(before.size(), 3 * DataFileWriter::PieceSize) << "the archive takes several pieces";
    const QStringList files = filesInFolder();

    struct Case {
        const char *name;
        rlim_t sizeLimit; // 0: none
        bool lateNaN;
        const char *error;
    };
    const Case cases[] = {
        {"the disk fills after the first pieces", rlim_t(2 * DataFileWriter::PieceSize + 100), false, "File too large"},
        {"a number JSON cannot hold in the oldest record, written last", 0, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An edit, so that the file would change.
        const QLX_NWLogPtr newest = store().appData()->currentLog();
        newest->setNote(QStringLiteral("not kept ✗"));
        const QLX_CategoryLogPtr oldestLog = store().chartNwLogArray().first()->assetLogs().first();
        const double oldestValue = oldestLog->value().value_or(0.0);
        if (c.lateNaN)
            oldestLog->setValue(std::numeric_limits<double>::quiet_NaN());
        QString error;
        {
            std::optional<ScopedFileSizeLimit> full;
            if (c.sizeLimit) {
                full.emplace(c.sizeLimit);
                ASSERT_TRUE(full->isActive());
            }
            error = save();
        }
        if (*c.error)
            EXPECT_EQ(error, c.error);
        else
            EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readFile(dataFilePath()), before);
        EXPECT_EQ(filesInFolder(), files) << "no temporary is left";
        oldestLog->setValue(oldestValue);
        newest->setNote(QString());
    }

    store().appData()->currentLog()->setNote(QStringLiteral("kept ✓"));
    ASSERT_EQ(save(), "");
    ImportModel::Result read = ImportModel::readBytes(readFile(dataFilePath()), nullptr);
    ASSERT_NE(read.model, nullptr) << read.error.toStdString();
    EXPECT_EQ(read.model->nwLogArray().size(), 360);
    EXPECT_EQ(read.model->nwLogArray().first()->note(), QStringLiteral("kept ✓"));
}
