// The dated copies a command keeps of the data file before it replaces the data: each holds
// the old bytes after the command's save whatever the data file is, survives the pruning
// that follows it, and is private to its user like the data file itself.
#include "StoreWaits.h"
#include "NWDataFixture.h"

#include "model/BackupReader.h"
#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <sys/stat.h>

namespace {

// A household the commands would lose: a negative month, a long emoji name, a foreign currency.
const QByteArray kHousehold = R"({"version": "2.12", "base_currency": "CHF", "net_worth_goal": 300000,
  "a_cat": [{"ID": "A1", "name": "Compte d'épargne 🏦 de la famille Müller-Øverby"}],
  "l_cat": [{"ID": "L1", "name": "Hypothèque"}], "tags": [], "types": [],
  "nw_logs": [
    {"year": 2023, "month": 11, "assets": 1200.5, "liabilities": 250000, "nw": -248799.5,
     "a_logs": [{"cat": "A1", "year": 2023, "month": 11, "value": 1200.5}],
     "l_logs": [{"cat": "L1", "year": 2023, "month": 11, "value": 250000}]},
    {"year": 2024, "month": 1, "assets": 4100, "liabilities": 249000, "nw": -244900,
     "a_logs": [{"cat": "A1", "year": 2024, "month": 1, "value": 4100}],
     "l_logs": [{"cat": "L1", "year": 2024, "month": 1, "value": 249000}]}]})";

// The same household read with one element left out: the first save repairs the file.
const QByteArray kDamagedHousehold = QByteArray(kHousehold).replace(R"("tags": [])", R"("tags": [17])");

const QByteArray kBackup = R"({"version": "2.12", "a_cat": [{"ID": "B1", "name": "Brokerage"}], "l_cat": [],
  "tags": [], "nw_logs": [{"year": 2022, "month": 6, "a_logs": [{"cat": "B1", "year": 2022, "month": 6, "value": 77}],
  "l_logs": []}]})";

enum class Kind { Plain, AbsoluteLink, RelativeLink, SecondHardLink };
enum class Command { Restore, Import, DeleteAll, RepairAtStart };

const char *name(Kind kind)
{
    switch (kind) {
    case Kind::Plain: return "plain file";
    case Kind::AbsoluteLink: return "absolute symbolic link";
    case Kind::RelativeLink: return "relative symbolic link";
    case Kind::SecondHardLink: return "file with a second hard link";
    }
    return "";
}

const char *name(Command command)
{
    switch (command) {
    case Command::Restore: return "restore";
    case Command::Import: return "import";
    case Command::DeleteAll: return "delete all";
    case Command::RepairAtStart: return "repair at start";
    }
    return "";
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

} // namespace

class CopiesAside : public NWDataFixture {
protected:
    // The household as the data file, read by the store as a start reads it.
    void loadHousehold()
    {
        writeFile(dataFilePath(), kHousehold);
        ASSERT_EQ(testsupport::waitForCompletion([this](NWData::SaveCompletion done) {
                      store().loadApplicationData(std::move(done));
                  }),
                  "");
    }

    // Puts `bytes` where the data file is, as a file of `kind`: links point into a folder
    // of their own, where the user keeps the real file.
    void placeDataFile(Kind kind, const QByteArray &bytes)
    {
        QDir(homeFolder()).mkpath("kept");
        const QString real = pathInFolder("kept/real.json");
        switch (kind) {
        case Kind::Plain:
            writeFile(dataFilePath(), bytes);
            return;
        case Kind::AbsoluteLink:
            writeFile(real, bytes);
            ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(dataFilePath()).constData()), 0);
            return;
        case Kind::RelativeLink:
            writeFile(real, bytes);
            ASSERT_EQ(::symlink("kept/real.json", QFile::encodeName(dataFilePath()).constData()), 0);
            return;
        case Kind::SecondHardLink:
            writeFile(real, bytes);
            ASSERT_EQ(::link(QFile::encodeName(real).constData(), QFile::encodeName(dataFilePath()).constData()), 0);
            return;
        }
    }

    QString load()
    {
        return testsupport::waitForCompletion([this](NWData::SaveCompletion done) {
            store().loadApplicationData(std::move(done));
        });
    }

    QString save()
    {
        return testsupport::waitForCompletion([this](NWData::SaveCompletion done) { store().saveData(std::move(done)); });
    }

    // Runs `command` as the window does, to the end of its save; its error and the copy it
    // names to the user.
    std::pair<QString, QString> run(Command command)
    {
        switch (command) {
        case Command::Restore: {
            writeFile(pathInFolder("backup.json"), kBackup);
            const QString error = testsupport::restoreAndWait(store(), pathInFolder("backup.json"));
            return {error, store().lastCopyAsidePath()};
        }
        case Command::Import: {
            // The import panel's command: install, save, prune on success.
            const QString error = testsupport::importAndWait(store(), BackupReader::readBytes(kBackup).model);
            return {error, store().lastCopyAsidePath()};
        }
        case Command::DeleteAll:
            return {testsupport::deleteAllRecordsAndWait(store()), store().lastCopyAsidePath()};
        case Command::RepairAtStart:
            return {save(), store().copyBeforeRepairPath()};
        }
        return {};
    }
};

// Whatever the data file is, the copy aside is a file of its own holding the old bytes once
// the command's save has replaced them, and the data file stays the kind it was.
TEST_F(CopiesAside, EachCopyHoldsTheOldBytesAfterTheCommandsSaveWhateverTheDataFileIs)
{
    for (const Command command : {Command::Restore, Command::Import, Command::DeleteAll, Command::RepairAtStart}) {
        for (const Kind kind : {Kind::Plain, Kind::AbsoluteLink, Kind::RelativeLink, Kind::SecondHardLink}) {
            SCOPED_TRACE(std::string(name(command)) + " over a " + name(kind));
            m_store.reset();
            for (const QString &entry : QDir(homeFolder()).entryList(QDir::Files | QDir::System | QDir::Hidden))
                QFile::remove(pathInFolder(entry));
            QDir(pathInFolder("kept")).removeRecursively();

            const QByteArray old = command == Command::RepairAtStart ? kDamagedHousehold : kHousehold;
            placeDataFile(kind, old);
            makeStore();
            ASSERT_EQ(load(), "");
            ASSERT_EQ(store().appData()->nwLogArray().size(), 2);

            const auto [error, copy] = run(command);
            ASSERT_EQ(error, "");
            ASSERT_FALSE(copy.isEmpty());
            const QFileInfo copyInfo(copy);
            EXPECT_EQ(copyInfo.absolutePath(), QFileInfo(homeFolder()).absoluteFilePath());
            EXPECT_FALSE(copyInfo.isSymLink());
            EXPECT_EQ(readFile(copy), old);

            // The save went where the data file leads, and the file is still the kind it was.
            const QByteArray saved = readFile(dataFilePath());
            EXPECT_NE(saved, old);
            EXPECT_EQ(QFileInfo(dataFilePath()).isSymLink(), kind == Kind::AbsoluteLink || kind == Kind::RelativeLink);
            if (kind == Kind::AbsoluteLink || kind == Kind::RelativeLink)
                EXPECT_EQ(readFile(pathInFolder("kept/real.json")), saved);

            // And the copy is still what it was after a later save, and after another
            // program wrote into a name the data file had.
            store().insertNewAssetCategory("Pension", "");
            ASSERT_EQ(save(), "");
            EXPECT_EQ(readFile(copy), old);
            if (kind == Kind::SecondHardLink) {
                QFile other(pathInFolder("kept/real.json"));
                ASSERT_TRUE(other.open(QIODevice::ReadWrite));
                other.write("{}");
                other.resize(2);
                other.close();
                EXPECT_EQ(readFile(copy), old);
            }
        }
    }
}

// Copies stamped ahead of the clock (it was set back since: a correction, the hour repeated
// when summer time ends, a move west) wait until the clock passes them: every copy made since
// the clock went back stays, the one each message named included, however many commands run.
TEST_F(CopiesAside, EveryCopyMadeAfterTheClockWentBackSurvivesPruning)
{
    ASSERT_NO_FATAL_FAILURE(loadHousehold());
    const QStringList future = {"20240310-090000", "20240310-100000", "20240311-080000", "20240312-120000",
                                "20240315-235959"};
    for (const QString &stamp : future)
        writeFile(pathInFolder("quill.json.before-restore-" + stamp), "older data");
    // Older than the clock: pruned as usual once there are more than five.
    const QStringList past = {"20240301-090000", "20240302-090000", "20240303-090000", "20240304-090000"};
    for (const QString &stamp : past)
        writeFile(pathInFolder("quill.json.before-restore-" + stamp), "much older data");

    // Restored as the window restores it, three times a minute apart.
    writeFile(pathInFolder("backup.json"), kBackup);
    QStringList made;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(testsupport::restoreAndWait(store(), pathInFolder("backup.json")), "");
        made << store().lastCopyAsidePath();
        m_clock.setNow(m_clock.now().addSecs(60));
    }
    EXPECT_EQ(made, (QStringList{pathInFolder("quill.json.before-restore-20240309-140507"),
                                 pathInFolder("quill.json.before-restore-20240309-140607"),
                                 pathInFolder("quill.json.before-restore-20240309-140707")}));
    EXPECT_EQ(readFile(made.first()), kHousehold);
    // The three new ones, the two newest of the past ones beside them, and every future one.
    const QStringList kept = QDir(homeFolder()).entryList({"quill.json.before-restore-*"}, QDir::Files, QDir::Name);
    QStringList expected;
    for (const QString &stamp : QStringList{"20240303-090000", "20240304-090000", "20240309-140507",
                                            "20240309-140607", "20240309-140707"} + future)
        expected << "quill.json.before-restore-" + stamp;
    EXPECT_EQ(kept, expected);
}

// A restore from one of the copies kept aside, even the oldest of them, keeps that copy: it
// may be the only place the person's figures are.
TEST_F(CopiesAside, ARestoreFromACopyAsideKeepsThatCopy)
{
    ASSERT_NO_FATAL_FAILURE(loadHousehold());
    const QStringList stamps = {"20240301-090000", "20240302-090000", "20240303-090000", "20240304-090000",
                                "20240305-090000"};
    for (const QString &stamp : stamps)
        writeFile(pathInFolder("quill.json.before-restore-" + stamp), kBackup);

    const QString oldest = pathInFolder("quill.json.before-restore-20240301-090000");
    ASSERT_EQ(testsupport::restoreAndWait(store(), oldest), "");
    EXPECT_EQ(readFile(oldest), kBackup);
    EXPECT_EQ(readFile(store().lastCopyAsidePath()), kHousehold);
    // The second oldest, neither named nor read, made room.
    EXPECT_FALSE(QFileInfo::exists(pathInFolder("quill.json.before-restore-20240302-090000")));
    EXPECT_EQ(QDir(homeFolder()).entryList({"quill.json.before-restore-*"}, QDir::Files).size(), 5);
}

// A first start under the usual umask makes the data folder and every file that holds the
// figures readable by their owner only; a file that was there keeps the mode it had.
TEST_F(CopiesAside, AFirstStartMakesThePersonsFilesPrivate)
{
    const mode_t savedMask = ::umask(022);
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] {
        ::umask(savedMask);
        qputenv("XDG_DATA_HOME", savedDataHome);
    });
    qputenv("XDG_DATA_HOME", QFile::encodeName(pathInFolder("first-start")));

    const QString home = platform::AppPaths::homeFolder();
    EXPECT_EQ(modeOf(home), mode_t(0700));
    NWData fresh(home, *m_preferences, m_center);
    ASSERT_EQ(testsupport::waitForCompletion([&](NWData::SaveCompletion done) { fresh.loadApplicationData(std::move(done)); }),
              "");
    fresh.insertNewAssetCategory("Savings 💶", "");
    ASSERT_EQ(testsupport::waitForCompletion([&](NWData::SaveCompletion done) { fresh.saveData(std::move(done)); }), "");
    EXPECT_EQ(modeOf(fresh.dataFilePath()), mode_t(0600));

    ASSERT_EQ(testsupport::backupAndWait(fresh, pathInFolder("quillBackup_9_3_2024.json")), "");
    EXPECT_EQ(modeOf(pathInFolder("quillBackup_9_3_2024.json")), mode_t(0600));
    ASSERT_EQ(testsupport::exportCSVAndWait(fresh, pathInFolder("quillExport.csv")), "");
    EXPECT_EQ(modeOf(pathInFolder("quillExport.csv")), mode_t(0600));
    ASSERT_EQ(testsupport::deleteAllRecordsAndWait(fresh), "");
    EXPECT_EQ(modeOf(fresh.lastCopyAsidePath()), mode_t(0600));

    // A copy of the bytes (the data file has a second name) is as private as a linked one.
    ASSERT_EQ(::link(QFile::encodeName(fresh.dataFilePath()).constData(),
                     QFile::encodeName(pathInFolder("second-name.json")).constData()),
              0);
    m_clock.setNow(m_clock.now().addSecs(1));
    ASSERT_EQ(testsupport::deleteAllRecordsAndWait(fresh), "");
    EXPECT_EQ(modeOf(fresh.lastCopyAsidePath()), mode_t(0600));

    // The mode a person gave their own files stays.
    ASSERT_EQ(::chmod(QFile::encodeName(fresh.dataFilePath()).constData(), 0640), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pathInFolder("quillBackup_9_3_2024.json")).constData(), 0644), 0);
    ASSERT_EQ(testsupport::waitForCompletion([&](NWData::SaveCompletion done) { fresh.saveData(std::move(done)); }), "");
    ASSERT_EQ(testsupport::backupAndWait(fresh, pathInFolder("quillBackup_9_3_2024.json")), "");
    EXPECT_EQ(modeOf(fresh.dataFilePath()), mode_t(0640));
    EXPECT_EQ(modeOf(pathInFolder("quillBackup_9_3_2024.json")), mode_t(0644));
}
