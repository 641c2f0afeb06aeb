// Restoring a backup as a user does it: the document menu, the confirmation's real OK button,
// the file dialog (its seam runs an event loop as the modal dialog does), the overlay while
// the backup is read on a worker, and the message. Files that are no backup are refused in
// the user's words; the copies kept aside do not pile up.
#include "ShellFixture.h"

#include "StoreRecords.h"
#include "StoreWaits.h"
#include "model/BackupReader.h"
#include "model/QLX_CategoryLog.h"
#include "platform/Clock.h"
#include "shell/AskDeleteAllData.h"
#include "widgets/AdaptiveTitleBarWindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class RestoreThroughTheWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        platform::Clock::setCurrent(&m_clock);
        // As the modal dialog does: an event loop runs while the user chooses, and objects
        // whose deletion was asked for are deleted in it.
        FileChooser::setOpen([this](QWidget *, const QString &) {
            QEventLoop loop;
            QTimer::singleShot(30, &loop, &QEventLoop::quit);
            loop.exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ++m_dialogsShown;
            return m_answer;
        });
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        platform::Clock::setCurrent(nullptr);
    }

    // Restore from the document menu, OK in the confirmation, then whatever the dialog answers.
    void restoreThroughTheMenu(AppDelegate &delegate)
    {
        QAction *restore = nullptr;
        for (QAction *action : delegate.backupMenu()->actions())
            if (action->text().startsWith("Restore all data"))
                restore = action;
        ASSERT_NE(restore, nullptr);
        restore->trigger();
        AskDeleteAllData *dialog = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            dialog = delegate.window()->findChild<AskDeleteAllData *>();
            return dialog && dialog->isVisible();
        }));
        ASSERT_TRUE(dialog->showRestoreWarning());
        const int shownBefore = m_dialogsShown;
        dialog->okButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_dialogsShown > shownBefore && !delegate.restoring(); }));
        // Let whatever the closed confirmation left run out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Runs the restore command as the confirmation starts it, waiting for its end.
    void restoreFile(AppDelegate &delegate, const QString &path)
    {
        m_answer = path;
        center().post("RestoreAllQUILLData");
        ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.restoring(); }, 20000));
    }

    void closeMessage(AppDelegate &delegate)
    {
        delegate.SimpleAlert()->forceClosePopover();
        settle(delegate.SimpleAlert());
    }

    platform::FixedClock m_clock{QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7))};
    QString m_answer;
    int m_dialogsShown = 0;
};

TEST_F(RestoreThroughTheWindow, TheRealOkButtonThenAFileRestoresIt)
{
    AppDelegate &delegate = launch();
    m_store->insertNewTag("Savings 💰", "", "GREEN");
    m_store->insertNewAssetCategory("Maison à Lyon", "");
    const QString backup = m_folder.filePath("backup.json");
    ASSERT_EQ(testsupport::backupAndWait(*m_store, backup), "");
    m_store->insertNewLiabilityCategory("Car loan", "");
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    const QByteArray before = contents(dataFilePath());

    m_answer = backup;
    m_posted.clear();
    restoreThroughTheMenu(delegate);
    EXPECT_EQ(m_store->appData()->tags().size(), 1);
    EXPECT_EQ(m_store->appData()->assetscat().size(), 1);
    EXPECT_TRUE(m_store->appData()->liabilitycat().isEmpty());
    EXPECT_GE(postedCount("dataReFetched"), 1);
    const QString copy = m_store->lastCopyAsidePath();
    EXPECT_TRUE(copy.endsWith("quill.json.before-restore-20240309-140507")) << copy.toStdString();
    EXPECT_EQ(contents(copy), before);
    EXPECT_EQ(shownMessage(delegate),
              "Net worth data successfully loaded from selected file.\nPrevious data kept in " + copy);
}

TEST_F(RestoreThroughTheWindow, TheRealOkButtonThenCancelChangesNothing)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    const QByteArray before = contents(dataFilePath());
    const QLX_ModelPtr current = m_store->appData();

    m_answer.clear();
    m_posted.clear();
    restoreThroughTheMenu(delegate);
    EXPECT_EQ(m_dialogsShown, 1);
    EXPECT_EQ(m_store->appData(), current);
    EXPECT_EQ(contents(dataFilePath()), before);
    EXPECT_EQ(postedCount("dataReFetched"), 0);
    EXPECT_TRUE(shownMessage(delegate).isEmpty());
    EXPECT_TRUE(delegate.window()->isVisible());
}

// The chooser opens where backups are (the last one's folder, the documents folder before
// any) and lists backups first, any file second; the backup's own dialog proposes the same
// folder, so the two meet.
TEST_F(RestoreThroughTheWindow, TheChooserOpensWhereTheLastBackupWentAndListsBackupsFirst)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("Compte épargne 🐷", "");
    QString openFolder, openFilters, saveFolder, saveFilters;
    FileChooser::setOpenIn([&](QWidget *, const QString &, const QString &folder, const QString &filters) {
        openFolder = folder;
        openFilters = filters;
        ++m_dialogsShown;
        return QString();
    });
    QString backupPath;
    FileChooser::setSaveIn(
        [&](QWidget *, const QString &, const QString &folder, const QString &, const QString &filters) {
            saveFolder = folder;
            saveFilters = filters;
            return backupPath;
        });
    const auto backupThroughTheMenu = [&] {
        for (QAction *action : delegate.backupMenu()->actions())
            if (action->text().startsWith("Backup all data"))
                action->trigger();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
        closeMessage(delegate);
    };
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString firstFolder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    const QStringList offered{"JSON backups (*.json)", "All Files (*)"};

    restoreThroughTheMenu(delegate);
    EXPECT_EQ(openFolder, firstFolder) << "not the process's working folder";
    EXPECT_EQ(openFilters.split(";;"), offered);

    const QString backups = m_folder.filePath("Sauvegardes 💾");
    ASSERT_TRUE(QDir().mkpath(backups));
    backupPath = QDir(backups).filePath("quillBackup_9_3_2024.json");
    backupThroughTheMenu();
    EXPECT_EQ(saveFolder, firstFolder);
    EXPECT_EQ(saveFilters.split(";;"), offered);
    ASSERT_TRUE(QFileInfo::exists(backupPath));

    restoreThroughTheMenu(delegate);
    EXPECT_EQ(openFolder, backups);
    backupThroughTheMenu();
    EXPECT_EQ(saveFolder, backups);

    // A folder that has gone since sends the chooser back to the documents.
    ASSERT_TRUE(QDir(backups).removeRecursively());
    restoreThroughTheMenu(delegate);
    EXPECT_EQ(openFolder, firstFolder);
}

// Files that are no backup, each refused with its fault named and the data as they were.
TEST_F(RestoreThroughTheWindow, FilesThatAreNoBackupAreRefusedInTheUsersWords)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    const QString whole = m_folder.filePath("whole.json");
    ASSERT_EQ(testsupport::backupAndWait(*m_store, whole), "");
    const QByteArray backup = contents(whole);
    const QByteArray before = contents(dataFilePath());
    const QLX_ModelPtr current = m_store->appData();

    const QString notOurs = "Restore failed: The file is not a data file of this application. Nothing was changed.";
    const QString empty = "Restore failed: The file is empty. Nothing was changed.";
    const QString cutOff =
        "Restore failed: The file is cut off before its end; it was not saved or copied whole. Nothing was changed.";
    struct Case {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"empty", QByteArray(), empty},
        {"blank lines", QByteArray("\n \r\n\t"), empty},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), notOurs},
        {"a JSON array", QByteArray("[{\"version\": \"2.12\"}]"), notOurs},
        {"broken", QByteArray("{\"version\": \"2.12\",, }"), notOurs},
        {"plain text", QByteArray("Dear diary, today I saved."), notOurs},
        {"cut off in half", backup.left(backup.size() / 2), cutOff},
        {"cut off in a string", QByteArray("{\"version\": \"2.1"), cutOff},
        {"cut off after a comma", backup.left(backup.indexOf(',') + 1), cutOff},
        {"cut off before the last brace", backup.trimmed().chopped(1), cutOff},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_folder.filePath(QStringLiteral("case.json"));
        writeFile(path, c.bytes);
        m_posted.clear();
        restoreFile(delegate, path);
        EXPECT_EQ(shownMessage(delegate), c.message);
        EXPECT_EQ(m_store->appData(), current);
        EXPECT_EQ(contents(dataFilePath()), before);
        EXPECT_EQ(postedCount("dataReFetched"), 0);
        closeMessage(delegate);
    }
    EXPECT_EQ(QDir(homeFolder()).entryList(QDir::Files), QStringList{"quill.json"}) << "no copy aside was made";
}

TEST_F(RestoreThroughTheWindow, ABackupOverTheBoundIsRefusedBeforeItIsRead)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    const QLX_ModelPtr current = m_store->appData();
    // 100 MB that are never read: a sparse file, so the test writes next to nothing.
    const QString huge = m_folder.filePath("huge.json");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(100) * 1024 * 1024));
    }
    m_answer = huge;
    center().post("RestoreAllQUILLData");
    // At once: no worker, no overlay.
    EXPECT_FALSE(delegate.restoring());
    EXPECT_EQ(shownMessage(delegate),
              "Restore failed: The file is 100.0 MB, larger than a backup can be (64 MB). Nothing was changed.");
    EXPECT_EQ(m_store->appData(), current);
}

// An 8 MB backup (30 years of months over 200 categories) is restored whole through the
// window and written to the data file (how long the main thread stops meanwhile is measured
// by the session bench).
TEST_F(RestoreThroughTheWindow, ALargeBackupRestoresWholeAndIsWritten)
{
    AppDelegate &delegate = launch();
    QList<QLX_CategoryPtr> assets;
    QList<QLX_CategoryPtr> liabilities;
    for (int i = 0; i < 150; ++i)
        assets << m_store->insertNewAssetCategory(QStringLiteral("Fonds d’épargne n° %1 📈").arg(i), "long-term");
    for (int i = 0; i < 50; ++i)
        liabilities << m_store->insertNewLiabilityCategory(QStringLiteral("Crédit %1").arg(i), "");
    const auto logsFor = [](const QList<QLX_CategoryPtr> &categories, int month, double scale) {
        QList<QLX_CategoryLogPtr> logs;
        for (int i = 0; i < categories.size(); ++i) {
            auto log = std::make_shared<QLX_CategoryLog>();
            log->setCategoryID(*categories[i]->ID());
            log->setValue(scale * (1000.0 + i * 37.25 + month * 3.5));
            logs << log;
        }
        return logs;
    };
    for (int m = 0; m < 360; ++m)
        testsupport::addMonthlyRecord(*m_store, 1995 + m / 12, 1 + m % 12, logsFor(assets, m, 1.0),
                                      logsFor(liabilities, m, -0.5));
    const QString backup = m_folder.filePath("large.json");
    ASSERT_EQ(testsupport::backupAndWait(*m_store, backup), "");
    const qint64 size = QFileInfo(backup).size();
    ASSERT_GT(size, 7 * 1024 * 1024);
    ASSERT_LT(size, BackupReader::MaxFileSize);
    ASSERT_EQ(testsupport::deleteAllRecordsAndWait(*m_store), "");
    closeMessage(delegate);
    QCoreApplication::processEvents();

    m_answer = backup;
    center().post("RestoreAllQUILLData");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.restoring(); }, 60000));
    EXPECT_EQ(m_store->appData()->nwLogArray().size(), 360);
    EXPECT_EQ(m_store->appData()->assetscat().size(), 150);
    NWData reread(homeFolder(), *m_preferences, center());
    reread.getApplicationData();
    EXPECT_EQ(reread.appData()->nwLogArray().size(), 360) << "the file holds the restored archive";
}

// Every restore keeps a dated copy; of these only the five newest stay.
TEST_F(RestoreThroughTheWindow, SevenRestoresLeaveTheFiveNewestCopies)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    const QString backup = m_folder.filePath("backup.json");
    ASSERT_EQ(testsupport::backupAndWait(*m_store, backup), "");
    // Copies of the other kinds are left alone, and so are the user's own files.
    writeFile(dataFilePath() + ".before-import-20240101-000000", "import");
    writeFile(dataFilePath() + ".before-restore-notes.txt", "mine");

    QStringList made;
    for (int i = 0; i < 7; ++i) {
        m_clock.setNow(QDateTime(QDate(2024, 3, 9), QTime(14, 5, i)));
        // The third and fourth in one second: the second of them gets a "-2".
        if (i == 3)
            m_clock.setNow(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 2)));
        restoreFile(delegate, backup);
        ASSERT_EQ(shownMessage(delegate).section('\n', 0, 0), "Net worth data successfully loaded from selected file.");
        made << QFileInfo(m_store->lastCopyAsidePath()).fileName();
        closeMessage(delegate);
    }
    EXPECT_EQ(made.at(3), "quill.json.before-restore-20240309-140502-2");
    QStringList kept = QDir(homeFolder()).entryList({"quill.json.before-restore-2*"}, QDir::Files, QDir::Name);
    QStringList newest = made.mid(2);
    newest.sort();
    EXPECT_EQ(kept, newest);
    EXPECT_TRUE(QFile::exists(dataFilePath() + ".before-import-20240101-000000"));
    EXPECT_TRUE(QFile::exists(dataFilePath() + ".before-restore-notes.txt"));
}
