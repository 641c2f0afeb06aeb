// The store's work off the main thread: saves serialise a snapshot on the writer, the data
// file is read there, and what was read is installed on the main thread.
#include "GlobalPoolHeld.h"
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

const QByteArray kTwoRecordsWithDebt = R"({
  "version": "1.0", "base_currency": "EUR", "net_worth_goal": 250000, "update_ts": "2020-01-01",
  "a_cat": [{"ID": "A1", "name": "Cash 💶"}], "l_cat": [{"ID": "L1", "name": "Mortgage"}], "tags": [],
  "nw_logs": [
    {"year": 2021, "month": 5, "TS": 1, "assets": 10, "liabilities": 200, "nw": -190,
     "a_logs": [{"cat": "A1", "year": 2021, "month": 5, "value": 10}],
     "l_logs": [{"cat": "L1", "year": 2021, "month": 5, "value": 200}]},
    {"year": 2021, "month": 7, "TS": 1, "assets": 30, "liabilities": 0, "nw": 30,
     "a_logs": [{"cat": "A1", "year": 2021, "month": 7, "value": 30, "exch": 1.08, "fvalue": 27.7}], "l_logs": null}]
})";

QJsonObject parsedJson(const QByteArray &bytes)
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
    // A restore as the window makes it: the backup read on a worker, then installed and
    // written by the store.
    QString restore(const QString &path) { return testsupport::restoreAndWait(store(), path); }
};

// A snapshot holds the archive's category logs themselves (they are never changed in
// place), so it costs what the records cost; every edit the application makes afterwards,
// down to the logs, leaves what the snapshot writes as it was.
TEST_F(NWDataBackground, ASnapshotSharesTheLogsAndWritesWhatItTookWhateverIsEditedAfter)
{
    ASSERT_EQ(loadFile(kTwoRecordsWithDebt), "");
    QLX_Model &live = *store().appData();
    const auto snapshot = ArchiveSnapshot::take(live);
    const QByteArray taken = *DataFileWriter::serialize(live);
    EXPECT_EQ(*DataFileWriter::serialize(*snapshot), taken);
    EXPECT_FALSE(snapshot->hasTypes()) << "an absent list stays absent";
    EXPECT_FALSE(snapshot->nwLogArray().first()->hasLiabilityLogs());
    EXPECT_EQ(snapshot->nwLogArray().first()->assetLogs().first(), live.nwLogArray().first()->assetLogs().first());
    EXPECT_NE(snapshot->nwLogArray().first(), live.nwLogArray().first());

    // A value edited as the record editor does it: a new log in the old one's place.
    const QLX_NWLogPtr newest = live.currentLog();
    auto edited = std::make_shared<QLX_CategoryLog>(*newest->assetLogs().first());
    edited->setValue(99.0);
    newest->assetLogs().first() = edited;
    newest->setAssets(99.0);
    newest->setNote(QStringLiteral("edited"));
    live.assetscat().first()->setCategoryName(QStringLiteral("Other"));
    live.assetscat().first()->tags().append(QStringLiteral("T"));
    store().insertNewTag("Late", "", "RED");
    store().insertNewLiabilityCategory("Loan 🏠", "");
    store().deleteAssetCategory(live.assetscat().last());
    store().deleteNWLog(live.nwLogArray().last());
    store().insertNewNWLog()->setYear(2030);
    ASSERT_NE(*DataFileWriter::serialize(live), taken);

    EXPECT_EQ(*DataFileWriter::serialize(*snapshot), taken);
}

// A save after an edit copies only the records that changed; every other record's copy is
// the one the last save's snapshot holds. Whatever the edit, down to a 0 made -0 or a note
// made empty, what the snapshot writes is what the archive holds.
TEST_F(NWDataBackground, ASnapshotCopiesOnlyTheRecordsChangedSinceTheLastAndWritesTheArchive)
{
    ASSERT_EQ(loadFile(kTwoRecordsWithDebt), "");
    QLX_Model &live = *store().appData();
    for (int month = 1; month <= 4; ++month) {
        const QLX_NWLogPtr record = store().insertNewNWLog();
        record->setYear(1990);
        record->setMonth(month);
        record->setAssets(0.0);
        record->setAssetLogs({});
    }
    ASSERT_EQ(save(), "");
    struct Case {
        const char *name;
        std::function<QLX_NWLogPtr()> edit; // returns the record changed, null for none
    };
    const auto oldest = [&] { return store().chartNwLogArray().first(); };
    const Case cases[] = {
        {"nothing", [] { return QLX_NWLogPtr(); }},
        {"a note", [&] { oldest()->setNote(QStringLiteral("n")); return oldest(); }},
        {"a note made empty", [&] { oldest()->setNote(QString(QLatin1String(""))); return oldest(); }},
        {"a total of 0 made -0", [&] { oldest()->setAssets(-0.0); return oldest(); }},
        {"a log's value",
         [&] {
             const QLX_NWLogPtr newest = live.currentLog();
             newest->editAssetLog(0, [](QLX_CategoryLog &log) { log.setValue(-0.0); });
             return newest;
         }},
        {"a log added",
         [&] {
             oldest()->assetLogs().append(edited(QLX_CategoryLog(), [](QLX_CategoryLog &log) { log.setValue(1.0); }));
             return oldest();
         }},
        {"a gold value as read", [&] { oldest()->setGold(QJsonValue(-0.0)); return oldest(); }},
    };
    std::shared_ptr<const QLX_Model> last = store().prepareSave().snapshot;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray lastBytes = *DataFileWriter::serialize(*last);
        const QLX_NWLogPtr changed = c.edit();
        const std::shared_ptr<const QLX_Model> next = store().prepareSave().snapshot;
        ASSERT_TRUE(next);
        EXPECT_EQ(*DataFileWriter::serialize(*next), *DataFileWriter::serialize(live));
        EXPECT_EQ(*DataFileWriter::serialize(*last), lastBytes) << "the last snapshot is as it was";
        ASSERT_EQ(next->nwLogArray().size(), live.nwLogArray().size());
        for (qsizetype i = 0; i < live.nwLogArray().size(); ++i) {
            if (live.nwLogArray()[i] == changed)
                EXPECT_NE(next->nwLogArray()[i], last->nwLogArray()[i]) << "record " << i << " is copied again";
            else
                EXPECT_EQ(next->nwLogArray()[i], last->nwLogArray()[i]) << "record " << i << " keeps its copy";
        }
        last = next;
    }

    // Records that move (one inserted before the others) are copied again, and still right.
    const QByteArray before = *DataFileWriter::serialize(*last);
    store().insertNewNWLog()->setYear(2031);
    const std::shared_ptr<const QLX_Model> moved = store().prepareSave().snapshot;
    EXPECT_EQ(*DataFileWriter::serialize(*moved), *DataFileWriter::serialize(live));
    EXPECT_EQ(*DataFileWriter::serialize(*last), before);
}

// The copies a snapshot keeps for the next share the archive's logs: an archive replaced by a
// restore, or emptied by a delete-all, does not live on through them once the store has let
// it go.
TEST_F(NWDataBackground, AReplacedArchiveLeavesNoLogsOfTheOldOneBehindInTheSnapshots)
{
    const QString backup = pathInFolder("backup.json");
    struct Case {
        const char *name;
        std::function<QString()> replace;
    };
    const Case cases[] = {
        {"a restore", [&] { return restore(backup); }},
        {"a delete-all", [&] { return testsupport::deleteAllRecordsAndWait(store()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(loadFile(kTwoRecordsWithDebt), "");
        ASSERT_EQ(testsupport::backupAndWait(store(), backup), "");
        // A log the backup does not hold as it is: a restore takes over those it does.
        store().appData()->currentLog()->editAssetLog(0, [](QLX_CategoryLog &log) { log.setValue(log.value().value_or(0) + 1); });
        ASSERT_EQ(save(), "");
        const std::weak_ptr<const QLX_CategoryLog> oldLog = store().appData()->currentLog()->assetLogs().first();
        ASSERT_EQ(c.replace(), "");
        EXPECT_TRUE(testsupport::waitUntil([&] { return oldLog.expired(); })) << "the old archive's log is still held";
    }
}

// A restore reads the backup on the application's own threads: Qt's global pool, which
// painting the progress overlay may hold on one core, does not keep it waiting.
TEST_F(NWDataBackground, ARestoreReadsWhileQtsGlobalPoolIsBusy)
{
    ASSERT_EQ(loadFile(kTwoRecordsWithDebt), "");
    const QString backup = pathInFolder("backup.json");
    writeFile(backup, largeArchive(3, 2, 1000.0));
    testsupport::GlobalPoolHeld held;
    EXPECT_EQ(testsupport::waitForCompletion(
                  [&](NWData::SaveCompletion done) { store().restoreFromFilePath(backup, std::move(done)); }, 5000),
              "");
    EXPECT_EQ(store().appData()->nwLogArray().size(), 3);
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
            error = testsupport::importAndWait(store(), imported);
        }
        ASSERT_EQ(error, "");
        const QString copy = store().lastCopyAsidePath();
        ASSERT_TRUE(copy.contains(restoring ? "before-restore" : "before-import")) << copy.toStdString();
        const QJsonArray kept = parsedJson(readFile(copy))["nw_logs"].toArray();
        EXPECT_EQ(kept.size(), 120);
        EXPECT_EQ(kept.first().toObject()["note"].toString(), QStringLiteral("edited just before ✓"));
        EXPECT_EQ(parsedJson(readFile(dataFilePath()))["nw_logs"].toArray().size(), 3);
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
        const QLX_NWLogPtr oldest = store().chartNwLogArray().first();
        const QLX_CategoryLogPtr oldestLog = oldest->assetLogs().first();
        if (c.lateNaN)
            oldest->editAssetLog(0, [](QLX_CategoryLog &log) { log.setValue(std::numeric_limits<double>::quiet_NaN()); });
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
        oldest->assetLogs()[0] = oldestLog;
        newest->setNote(QString());
    }

    store().appData()->currentLog()->setNote(QStringLiteral("kept ✓"));
    ASSERT_EQ(save(), "");
    ImportModel::Result read = ImportModel::readBytes(readFile(dataFilePath()), nullptr);
    ASSERT_NE(read.model, nullptr) << read.error.toStdString();
    EXPECT_EQ(read.model->nwLogArray().size(), 360);
    EXPECT_EQ(read.model->nwLogArray().first()->note(), QStringLiteral("kept ✓"));
}
