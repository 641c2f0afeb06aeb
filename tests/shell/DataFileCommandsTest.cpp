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

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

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
    EXPECT_EQ(shownMessage(delegate), "Net worth data successfully exported to a file.");
    EXPECT_EQ(m_preferences->stringForKey("exportPath"), QUrl::fromLocalFile(m_chosenPath).toString());

    const QByteArray saved = contents(m_chosenPath);
    ASSERT_FALSE(saved.isEmpty());
    testsupport::deleteAllRecordsAndWait(*m_store);
    ASSERT_EQ(m_store->restoreFromFilePath(m_chosenPath), "");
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
    EXPECT_TRUE(shownMessage(delegate).startsWith("Backup failed: ")) << shownMessage(delegate).toStdString();
    EXPECT_FALSE(m_preferences->contains("exportPath"));
    closeMessage(delegate);

    m_chosenPath = pathInFolder("plain/export.csv");
    delegate.exportToCSV();
    EXPECT_EQ(m_proposedName, "quillExport.csv");
    EXPECT_TRUE(shownMessage(delegate).startsWith("Export failed: ")) << shownMessage(delegate).toStdString();
    EXPECT_FALSE(QFile::exists(m_chosenPath));
    closeMessage(delegate);

    m_chosenPath = pathInFolder("export.csv");
    delegate.exportToCSV();
    EXPECT_EQ(shownMessage(delegate), "Net worth data successfully exported to selected CSV file.");
    EXPECT_EQ(contents(m_chosenPath), CSVExporter(m_store->appData()).csvText().toUtf8());
}

TEST_F(DataFileCommands, ImportReplacesTheDataAndKeepsTheOldFile)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    ASSERT_EQ(m_store->saveDataAndWait(), "");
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

    // Import before any file: a red "Import Error", nothing changed.
    panel->importButton()->click();
    EXPECT_EQ(panel->messageLabel()->text(), "Import Error");
    EXPECT_EQ(panel->messageLabel()->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(m_store->appData(), current);

    panel->chooseButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !panel->isReading(); }));
    EXPECT_EQ(m_askedTitle, "Import inventory items from a CSV file");
    ASSERT_NE(panel->importedModel(), nullptr);
    EXPECT_EQ(panel->csvFileLabel()->text(), m_chosenPath);

    // A malformed later choice leaves nothing to import.
    const QString good = m_chosenPath;
    m_chosenPath = pathInFolder("bad.csv");
    QFile bad(m_chosenPath);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not,a,quill,file\n");
    bad.close();
    panel->chooseButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !panel->isReading(); }));
    EXPECT_EQ(panel->importedModel(), nullptr);
    EXPECT_TRUE(panel->messageLabel()->text().startsWith("CSV import failed: "));
    panel->importButton()->click();
    EXPECT_EQ(panel->messageLabel()->text(), "Import Error");
    EXPECT_EQ(m_store->appData(), current);
    EXPECT_EQ(contents(dataFilePath()), before);

    m_chosenPath = good;
    panel->chooseButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !panel->isReading(); }));
    m_posted.clear();
    panel->importButton()->click();
    // The save runs behind the progress overlay; the panel hears of it when it is done.
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("CSVImporterImport") == 1; }));
    // Every view reloads once for the import.
    EXPECT_EQ(postedCount("dataReFetched"), 1);
    ASSERT_EQ(m_store->appData()->tags().size(), 1);
    EXPECT_EQ(m_store->appData()->tags().first()->name(), QString("Imported"));
    EXPECT_TRUE(m_store->appData()->assetscat().isEmpty());
    const QString copy = m_store->lastCopyAsidePath();
    EXPECT_TRUE(copy.endsWith("quill.json.before-import-20160305-091500")) << copy.toStdString();
    EXPECT_EQ(contents(copy), before);
    EXPECT_NE(contents(dataFilePath()), before);
    EXPECT_TRUE(shownMessage(delegate).endsWith("Previous data kept in " + copy));
    EXPECT_TRUE(delegate.importCSVPopover() == nullptr || !delegate.importCSVPopover()->shown());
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
    panel->chooseButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !panel->isReading(); }));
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
    EXPECT_GE(postedCount("dataReFetched"), 1);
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
    ASSERT_EQ(m_store->saveDataAndWait(), "");
    const QByteArray before = contents(dataFilePath());
    m_chosenPath = pathInFolder("corrupt.json");
    QFile corrupt(m_chosenPath);
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("{\"version\": ");
    corrupt.close();
    delegate.setOpenFileChooser([this](QWidget *, const QString &) { return m_chosenPath; });
    center().post("RestoreAllQUILLData");
    EXPECT_TRUE(shownMessage(delegate).startsWith("Restore failed: "));
    EXPECT_EQ(m_store->appData()->assetscat().size(), 1);
    EXPECT_EQ(contents(dataFilePath()), before);
    EXPECT_TRUE(m_store->lastCopyAsidePath().isEmpty());
}

// Files that only look like exports, chosen in the import panel: each is refused with its
// line named, and Import then installs nothing.
TEST_F(DataFileCommands, ImportRefusesFieldsThatAreNotWhollyNumbersAndFilesCutShort)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("Maison 🏠", "");
    ASSERT_EQ(m_store->saveDataAndWait(), "");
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
        panel->chooseButton()->click();
        EXPECT_EQ(panel->importedModel(), nullptr);
        EXPECT_TRUE(panel->messageLabel()->text().startsWith(QStringLiteral("CSV import failed: ") + c.message))
            << panel->messageLabel()->text().toStdString();
        panel->importButton()->click();
        EXPECT_EQ(panel->messageLabel()->text(), "Import Error");
        EXPECT_EQ(m_store->appData(), current);
        EXPECT_EQ(contents(dataFilePath()), before);
    }
    // The same file, whole, imports.
    QFile file(m_chosenPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(head + ",2024,2,,21950,250000,-228050,21950,0,250000\n" + types);
    file.close();
    panel->chooseButton()->click();
    ASSERT_NE(panel->importedModel(), nullptr);
    EXPECT_EQ(panel->importedModel()->nwLogArray().first()->nw(), -228050.0);
}
