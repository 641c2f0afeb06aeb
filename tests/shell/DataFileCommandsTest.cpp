// The document menu's data-file commands as a user meets them: the names the save panels
// propose, the files written, the messages, and the dated copy of the data file kept before
// a restore or an import replaces it.
#include "StoreWaits.h"
#include "ShellFixture.h"

#include "../model/QueryTestArchive.h"
#include "ScopedFileSizeLimit.h"
#include "model/CSVExporter.h"
#include "platform/Clock.h"
#include "reports/CSVImportPanelVC.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FileChooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <functional>

namespace {
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class DataFileCommands : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        platform::Clock::setCurrent(&m_clock);
        FileChooser::setSave([this](QWidget *, const QString &title, const QString &name) {
            m_askedTitle = title;
            m_proposedName = name;
            return m_chosenPath;
        });
        FileChooser::setOpen([this](QWidget *, const QString &title) {
            m_askedTitle = title;
            return m_chosenPath;
        });
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        platform::Clock::setCurrent(nullptr);
    }

    void closeMessage(AppDelegate &delegate)
    {
        delegate.SimpleAlert()->forceClosePopover();
        settle(delegate.SimpleAlert());
    }

    QString pathInFolder(const QString &name) const { return m_folder.filePath(name); }

    // Backup and export write on the store's writer: the message comes once they are done.
    static QString messageOnceAnswered(AppDelegate &delegate)
    {
        testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); });
        return shownMessage(delegate);
    }

    // Presses the import panel's Choose button, as the user does, and waits until the chosen
    // file has been read on its worker; false if it never was.
    static bool chooseFile(CSVImportPanelVC *panel)
    {
        panel->chooseButton()->click();
        return testsupport::waitUntil([&] { return !panel->isReading(); });
    }

    platform::FixedClock m_clock{QDateTime(QDate(2016, 3, 5), QTime(9, 15, 0))};
    QString m_chosenPath;
    QString m_askedTitle;
    QString m_proposedName;
};

TEST_F(DataFileCommands, BackupProposesTodaysNameAndReloadsEqual)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    m_store->insertNewTag("Savings", "", "GREEN");
    m_chosenPath = pathInFolder("backup.json");
    delegate.backupClick();
    EXPECT_EQ(m_proposedName, "quillBackup_5_3_2016.json");
    EXPECT_EQ(m_askedTitle, "Backup all records to a file");
    EXPECT_EQ(messageOnceAnswered(delegate), "Net worth data successfully exported to a file.");
    EXPECT_EQ(m_preferences->stringForKey("exportPath"), QUrl::fromLocalFile(m_chosenPath).toString());

    const QByteArray saved = contents(m_chosenPath);
    ASSERT_FALSE(saved.isEmpty());
    testsupport::deleteAllRecordsAndWait(*m_store);
    ASSERT_EQ(testsupport::restoreAndWait(*m_store, m_chosenPath), "");
    EXPECT_EQ(m_store->appData()->assetscat().size(), 1);
    EXPECT_EQ(m_store->appData()->tags().size(), 1);
}

TEST_F(DataFileCommands, PathsBelowARegularFileFailWithoutAFile)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    QFile plain(pathInFolder("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    m_chosenPath = pathInFolder("plain/backup.json");
    delegate.backupClick();
    EXPECT_TRUE(messageOnceAnswered(delegate).startsWith("Backup failed: ")) << shownMessage(delegate).toStdString();
    EXPECT_FALSE(m_preferences->contains("exportPath"));
    closeMessage(delegate);

    m_chosenPath = pathInFolder("plain/export.csv");
    delegate.exportToCSV();
    EXPECT_EQ(m_proposedName, "quillExport.csv");
    EXPECT_TRUE(messageOnceAnswered(delegate).startsWith("Export failed: ")) << shownMessage(delegate).toStdString();
    EXPECT_FALSE(QFile::exists(m_chosenPath));
    closeMessage(delegate);

    m_chosenPath = pathInFolder("export.csv");
    delegate.exportToCSV();
    EXPECT_EQ(messageOnceAnswered(delegate), "Net worth data successfully exported to selected CSV file.");
    EXPECT_EQ(contents(m_chosenPath), CSVExporter(m_store->appData()).csvText().toUtf8());
}

// An export or a backup killed part way on a folder that takes no unnamed files (a stick, a
// network mount) leaves its temporary beside the file: the next start removes it, in every
// folder an export or backup was written to, and never a file that is not such a temporary.
TEST_F(DataFileCommands, TheNextStartRemovesWhatAKilledExportOrBackupLeft)
{
    const QString exports = pathInFolder("exports");
    const QString backups = pathInFolder("backups");
    QDir().mkpath(exports);
    QDir().mkpath(backups);
    {
        AppDelegate &delegate = launch();
        m_store->insertNewAssetCategory("House", "");
        m_chosenPath = QDir(exports).filePath("export.csv");
        delegate.exportToCSV();
        EXPECT_EQ(messageOnceAnswered(delegate), "Net worth data successfully exported to selected CSV file.");
        closeMessage(delegate);
        m_chosenPath = QDir(backups).filePath("backup.json");
        delegate.backupClick();
        EXPECT_EQ(messageOnceAnswered(delegate), "Net worth data successfully exported to a file.");
        m_delegate.reset();
    }
    // What killed writes (process 999999, gone) left, and a file of the person's own.
    const QStringList left = {QDir(exports).filePath("export.csv.quill-tmp-999999-1a2b"),
                              QDir(backups).filePath("quillBackup_5_3_2016.json.quill-tmp-999999-3c4d")};
    for (const QString &path : left) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a file");
    }
    const QString own = QDir(exports).filePath("export.csv.quill-tmp-notes");
    QFile ownFile(own);
    ASSERT_TRUE(ownFile.open(QIODevice::WriteOnly));
    ownFile.close();

    launch();
    for (const QString &path : left)
        EXPECT_TRUE(testsupport::waitUntil([&] { return !QFile::exists(path); }, 10000)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(QDir(exports).filePath("export.csv")));
    EXPECT_TRUE(QFile::exists(QDir(backups).filePath("backup.json")));
}

TEST_F(DataFileCommands, ImportReplacesTheDataAndKeepsTheOldFile)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    // Another base currency than the locale's: the file carries none, and its amounts are
    // the person's own, so the import keeps it.
    m_store->appData()->setBaseCurrency(QStringLiteral("CHF"));
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    const QByteArray before = contents(dataFilePath());

    // A CSV export of other data to import.
    QLX_ModelPtr current = m_store->appData();
    auto other = std::make_shared<QLX_Model>();
    other->setAssetscat({});
    other->setLiabilitycat({});
    other->setTags({});
    other->setTypes({});
    other->setNwLogArray({});
    auto savings = std::make_shared<QLX_Tags>();
    savings->setID(QStringLiteral("t1"));
    savings->setName(QStringLiteral("Imported"));
    other->tags().append(savings);
    m_chosenPath = pathInFolder("import.csv");
    ASSERT_TRUE(CSVExporter(other).exportToCSV(m_chosenPath));

    delegate.importFromCSV();
    ASSERT_NE(delegate.importCSVPopover(), nullptr);
    auto *panel = delegate.window()->findChild<CSVImportPanelVC *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->findChild<QLabel *>("notCarriedLabel")->text().contains("replaces all"));

    // Before any file there is nothing to import.
    EXPECT_FALSE(panel->importButton()->isEnabled());
    EXPECT_TRUE(panel->messageLabel()->isHidden());

    ASSERT_TRUE(chooseFile(panel));
    EXPECT_EQ(m_askedTitle, "Import inventory items from a CSV file");
    ASSERT_NE(panel->importedModel(), nullptr);
    EXPECT_TRUE(panel->importButton()->isEnabled());
    EXPECT_EQ(panel->csvFileLabel()->text(), m_chosenPath);

    // A malformed later choice leaves nothing to import.
    const QString good = m_chosenPath;
    m_chosenPath = pathInFolder("bad.csv");
    QFile bad(m_chosenPath);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not,a,quill,file\n");
    bad.close();
    ASSERT_TRUE(chooseFile(panel));
    EXPECT_EQ(panel->importedModel(), nullptr);
    EXPECT_TRUE(panel->messageLabel()->text().startsWith("CSV import failed: "));
    EXPECT_EQ(panel->messageLabel()->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_FALSE(panel->importButton()->isEnabled()) << "the reason stays; there is nothing to import";
    EXPECT_EQ(m_store->appData(), current);
    EXPECT_EQ(contents(dataFilePath()), before);

    m_chosenPath = good;
    ASSERT_TRUE(chooseFile(panel));
    m_posted.clear();
    panel->importButton()->click();
    // The save runs behind the progress overlay; the panel hears of it when it is done.
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("CSVImporterImport") == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(postedCount("dataReFetched"), 1) << "every view reloads once";
    ASSERT_EQ(m_store->appData()->tags().size(), 1);
    EXPECT_EQ(m_store->appData()->tags().first()->name(), QString("Imported"));
    EXPECT_EQ(m_store->appData()->baseCurrency(), QStringLiteral("CHF"));
    EXPECT_TRUE(contents(dataFilePath()).contains("\"CHF\"")) << "the file keeps the base currency";
    EXPECT_TRUE(m_store->appData()->assetscat().isEmpty());
    const QString copy = m_store->lastCopyAsidePath();
    EXPECT_TRUE(copy.endsWith("quill.json.before-import-20160305-091500")) << copy.toStdString();
    EXPECT_EQ(contents(copy), before);
    EXPECT_NE(contents(dataFilePath()), before);
    EXPECT_TRUE(shownMessage(delegate).endsWith("Previous data kept in " + copy));
    EXPECT_TRUE(delegate.importCSVPopover() == nullptr || !delegate.importCSVPopover()->shown());
}

TEST_F(DataFileCommands, ImportPanelShowsAWholeReasonForAFaultyLineAndOffersCSVFilesFromHome)
{
    AppDelegate &delegate = launch();
    QString askedFolder, askedFilters;
    FileChooser::setOpenIn([&](QWidget *, const QString &, const QString &folder, const QString &filters) {
        askedFolder = folder;
        askedFilters = filters;
        return m_chosenPath;
    });
    // A household with many tags, one row of which lost its fields on line 12.
    QLX_ModelPtr household = querytest::emptyArchive();
    for (int i = 1; i <= 14; ++i)
        household->tags().append(querytest::tag(QStringLiteral("t%1").arg(i),
                                                QStringLiteral("Épargne logement n°%1 🏡 with a long, long name").arg(i)));
    m_chosenPath = pathInFolder("faulty.csv");
    ASSERT_TRUE(CSVExporter(household).exportToCSV(m_chosenPath));
    QFile file(m_chosenPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    ASSERT_GT(lines.size(), 12);
    ASSERT_TRUE(lines[11].startsWith(",t")) << lines[11].toStdString() << ": line 12 is a tag row";
    lines[11] = lines[11].left(lines[11].indexOf(',', 1)); // its ID alone
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();

    delegate.importFromCSV();
    auto *panel = delegate.window()->findChild<CSVImportPanelVC *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->importButton()->isEnabled()) << "nothing chosen yet";
    ASSERT_TRUE(chooseFile(panel));
    EXPECT_EQ(askedFolder, QDir::homePath());
    EXPECT_TRUE(askedFilters.startsWith(QStringLiteral("CSV files (*.csv)"))) << askedFilters.toStdString();
    EXPECT_TRUE(askedFilters.endsWith(QStringLiteral(";;All Files (*)"))) << askedFilters.toStdString();

    QLabel *reason = panel->messageLabel();
    EXPECT_TRUE(reason->text().contains(QStringLiteral("Line 12 "))) << reason->text().toStdString();
    EXPECT_FALSE(panel->importButton()->isEnabled());
    settle(delegate.importCSVPopover());
    QCoreApplication::processEvents();
    // The whole reason inside the panel, and the panel inside its popover.
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(testsupport::waitUntil([&] { return reason->height() >= reason->heightForWidth(reason->width()); }))
        << reason->height() << " < " << reason->heightForWidth(reason->width());
    EXPECT_TRUE(panel->rect().contains(QRect(reason->mapTo(panel, QPoint(0, 0)), reason->size())));
    // The popover grows with it (its frame moves to the new size over a short animation).
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const QRect popover = delegate.importCSVPopover()->popoverWindow()->geometry();
        return popover.contains(QRect(panel->mapTo(delegate.window(), QPoint(0, 0)), panel->size()));
    }));

    // The next choice opens where this one was made.
    ASSERT_TRUE(chooseFile(panel));
    EXPECT_EQ(askedFolder, QFileInfo(m_chosenPath).absolutePath());
    FileChooser::setOpenIn(nullptr);
}

TEST_F(DataFileCommands, ImportWhoseSaveFailsPutsThePreviousDataBack)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    const QLX_ModelPtr current = m_store->appData();
    const QString baseBefore = m_store->appData()->baseCurrency().value_or(QString());
    // Nothing on disk yet, so nothing is copied aside and the save is the import's first write.
    ASSERT_FALSE(QFile::exists(dataFilePath()));

    m_chosenPath = pathInFolder("import.csv");
    ASSERT_TRUE(CSVExporter(querytest::emptyArchive()).exportToCSV(m_chosenPath));
    delegate.importFromCSV();
    auto *panel = delegate.window()->findChild<CSVImportPanelVC *>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(chooseFile(panel));
    ASSERT_NE(panel->importedModel(), nullptr);

    m_posted.clear();
    {
        // A disk that takes no more than a few bytes: the write of the imported data fails.
        ScopedFileSizeLimit full{rlim_t(10)};
        ASSERT_TRUE(full.isActive());
        panel->importButton()->click();
        EXPECT_FALSE(panel->importButton()->isEnabled()) << "no second import while one saves";
        ASSERT_TRUE(testsupport::waitUntil([&] { return panel->messageLabel()->text().startsWith("Import failed: "); }));
    }
    EXPECT_EQ(panel->messageLabel()->text(), "Import failed: File too large");
    EXPECT_EQ(panel->messageLabel()->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_TRUE(panel->importButton()->isEnabled());
    EXPECT_EQ(postedCount("CSVImporterImport"), 0) << "a failed import is not reported as done";
    EXPECT_EQ(postedCount("dataReFetched"), 0) << "the views still show the data put back";
    EXPECT_EQ(m_store->appData(), current);
    ASSERT_EQ(m_store->appData()->assetscat().size(), 1);
    EXPECT_EQ(m_store->appData()->baseCurrency().value_or(QString()), baseBefore);
    EXPECT_FALSE(QFile::exists(dataFilePath()));
    EXPECT_TRUE(delegate.importCSVPopover() && delegate.importCSVPopover()->shown()) << "the panel stays to say why";
}

TEST_F(DataFileCommands, CorruptBackupChangesNeitherStoreNorFile)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    const QByteArray before = contents(dataFilePath());
    m_chosenPath = pathInFolder("corrupt.json");
    QFile corrupt(m_chosenPath);
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("{\"version\": ");
    corrupt.close();
    delegate.setOpenFileChooser([this](QWidget *, const QString &) { return m_chosenPath; });
    center().post("RestoreAllQUILLData");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.restoring(); }));
    EXPECT_TRUE(shownMessage(delegate).startsWith("Restore failed: "));
    EXPECT_EQ(m_store->appData()->assetscat().size(), 1);
    EXPECT_EQ(contents(dataFilePath()), before);
    EXPECT_TRUE(m_store->lastCopyAsidePath().isEmpty());
}

// Each command that replaces the data, with the disk full once the copy aside is made (the
// copy is a second name of the file and takes no room): the file keeps the old data, so does
// the memory, no view hears of a change, and the message says what failed.
TEST_F(DataFileCommands, ACommandWhoseSaveFailsAfterTheCopyChangesNothing)
{
    AppDelegate &delegate = launch();
    const QString backup = pathInFolder("backup.json");
    ASSERT_EQ(testsupport::backupAndWait(*m_store, backup), "");
    const QString csv = pathInFolder("import.csv");
    ASSERT_TRUE(CSVExporter(querytest::emptyArchive()).exportToCSV(csv));
    QLX_CategoryPtr house = m_store->insertNewAssetCategory("Maison 🏡", "");
    m_store->insertNewLiabilityCategory("Mortgage", "");
    m_store->insertNewTag("Savings", "", "GREEN");
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    const QByteArray before = contents(dataFilePath());
    const QLX_ModelPtr current = m_store->appData();
    delegate.setOpenFileChooser([&](QWidget *, const QString &) { return backup; });

    struct Case {
        const char *name;
        std::function<void()> run;
        QString message;
    };
    const Case cases[] = {
        {"delete all",
         [&] {
             center().post("DeleteAllQUILLData");
             ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
         },
         "Delete failed: File too large"},
        {"restore",
         [&] {
             center().post("RestoreAllQUILLData");
             ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.restoring(); }));
         },
         "Restore failed: File too large"},
        {"import",
         [&] {
             m_chosenPath = csv;
             delegate.importFromCSV();
             auto *panel = delegate.window()->findChild<CSVImportPanelVC *>();
             ASSERT_NE(panel, nullptr);
             ASSERT_TRUE(chooseFile(panel));
             ASSERT_NE(panel->importedModel(), nullptr);
             panel->importButton()->click();
             ASSERT_TRUE(testsupport::waitUntil([&] { return panel->importButton()->isEnabled(); }));
             EXPECT_EQ(panel->messageLabel()->text(), "Import failed: File too large");
             delegate.csvImporterClose();
         },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_posted.clear();
        {
            ScopedFileSizeLimit full{rlim_t(10)};
            ASSERT_TRUE(full.isActive());
            c.run();
        }
        if (!c.message.isEmpty())
            EXPECT_EQ(shownMessage(delegate), c.message);
        EXPECT_EQ(contents(dataFilePath()), before);
        EXPECT_EQ(m_store->appData(), current);
        EXPECT_EQ(m_store->appData()->assetscat().size(), 1);
        EXPECT_EQ(m_store->appData()->assetscat().first(), house);
        EXPECT_EQ(m_store->appData()->liabilitycat().size(), 1);
        EXPECT_EQ(m_store->appData()->tags().size(), 1);
        EXPECT_EQ(postedCount("dataReFetched"), 0);
        // The copy aside was made and holds the data as they were.
        const QString copy = m_store->lastCopyAsidePath();
        EXPECT_FALSE(copy.isEmpty());
        EXPECT_EQ(contents(copy), before);
        closeMessage(delegate);
    }
    // The next save writes the data the window shows, not an empty archive.
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    NWData reread(homeFolder(), *m_preferences, center());
    reread.getApplicationData();
    EXPECT_EQ(reread.appData()->assetscat().size(), 1);
    EXPECT_EQ(reread.appData()->tags().size(), 1);
}

// Files that only look like exports, chosen in the import panel: each is refused with its
// line named, and Import then installs nothing.
TEST_F(DataFileCommands, ImportRefusesFieldsThatAreNotWhollyNumbersAndFilesCutShort)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("Maison 🏠", "");
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    const QLX_ModelPtr current = m_store->appData();
    const QByteArray before = contents(dataFilePath());

    const QByteArray head = "TAGS,ID,Name,Description\n\n"
                            "Asset Categories,ID,Name,Description,isForeignCurrency,Currency,Tags\n"
                            ",a-1,Flat,,0,EUR\n,a-2,Brokerage 📈,,1,USD\n\n"
                            "Liability Categories,ID,Name,Description,isForeignCurrency,Currency,Tags\n"
                            ",l-1,Mortgage,,0,EUR\n\n"
                            "NW Logs,Year,Month,Note,Assets,Liabilities,NW,Category IDs\n"
                            ",,,,,,,a-1,a-2,l-1\n";
    const QByteArray types = "TYPES,ID,Name,Description\n";
    struct Case {
        QByteArray records;
        const char *message;
    };
    const Case cases[] = {
        {",2024,2,,\"1,234.50\",0,0,0,0,0\n" + types, "Line 12 of the file has \"1,234.50\" where an amount belongs."},
        {",2024,2,,12abc,0,0,0,0,0\n" + types, "Line 12 of the file has \"12abc\" where an amount belongs."},
        {",2024,2,,1 000,0,0,0,0,0\n" + types, "Line 12 of the file has \"1 000\" where an amount belongs."},
        {",1e12,2,,0,0,0,0,0,0\n" + types, "Line 12 of the file has a year outside 1 to 9999."},
        {",2023.5,2,,0,0,0,0,0,0\n" + types, "Line 12 of the file has \"2023.5\" where a year belongs."},
        {",2024,2,,21950,250000,-228050,21950,0,2", "Line 12 of the file is cut short"},
        {",2024,2,,21950,250000,-228050,21950,0,250000\n,2024,1,,1,0,1,1\n", "Line 13 of the file ends before"},
    };
    delegate.importFromCSV();
    auto *panel = delegate.window()->findChild<CSVImportPanelVC *>();
    ASSERT_NE(panel, nullptr);
    m_chosenPath = pathInFolder("import.csv");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        QFile file(m_chosenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(head + c.records);
        file.close();
        ASSERT_TRUE(chooseFile(panel));
        EXPECT_EQ(panel->importedModel(), nullptr);
        EXPECT_TRUE(panel->messageLabel()->text().startsWith(QStringLiteral("CSV import failed: ") + c.message))
            << panel->messageLabel()->text().toStdString();
        // Nothing to import: the button stays off and the reason stays in view.
        EXPECT_FALSE(panel->importButton()->isEnabled());
        panel->importButton()->click();
        EXPECT_TRUE(panel->messageLabel()->text().contains(QString::fromUtf8(c.message)));
        EXPECT_EQ(m_store->appData(), current);
        EXPECT_EQ(contents(dataFilePath()), before);
    }
    // The same file, whole, imports.
    QFile file(m_chosenPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(head + ",2024,2,,21950,250000,-228050,21950,0,250000\n" + types);
    file.close();
    ASSERT_TRUE(chooseFile(panel));
    ASSERT_NE(panel->importedModel(), nullptr);
    EXPECT_EQ(panel->importedModel()->nwLogArray().first()->nw(), -228050.0);
}
