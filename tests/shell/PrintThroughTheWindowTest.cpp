// Printing as a new user does it: the print button opens the report panel, a tab and a row
// are chosen, Print writes the report (a PDF in place of the print dialog).
#include "ShellFixture.h"

#include "model/DateUtilities.h"
#include "platform/Clock.h"
#include "reports/ReportChoiceController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/LnChartSettCellView.h"
#include "StoreWaits.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {
// Runs pdftotext on the file and takes the text from its standard output, which is what the final
// "-" asks for. Since -layout pads columns with spaces, every run of spaces and tabs is cut to
// one, so a table row can be matched as a single-spaced string; line breaks stay. If the program
// can't run, the result is empty and the callers' contains checks fail.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).replace(QRegularExpression("[ \\t]+"), " ");
}
} // namespace

// Pins the two things the expected texts depend on, today's date and the default locale, around a
// launched shell.
class PrintThroughTheWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        platform::Clock::setCurrent(&m_clock);
        // Must be read before setDefault below, because QLocale() copies whatever default is in
        // force at that moment.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // The shell is taken down while the fixed clock and US locale still hold; only then are
        // they given back. The clock pointer has to be cleared because m_clock dies with the
        // fixture.
        ShellFixture::TearDown();
        QLocale::setDefault(m_savedLocale);
        platform::Clock::setCurrent(nullptr);
    }

    // Clicks the title bar's Print button and polls, looking the panel up afresh each time, until
    // it exists and is visible. The result is null if no panel was ever found, so callers assert
    // on it before use.
    ReportChoiceController *openPanel(AppDelegate &delegate)
    {
        delegate.titleBarButton(AppDelegate::TitleBarButton::Print)->click();
        ReportChoiceController *panel = nullptr;
        testsupport::waitUntil([&] {
            panel = delegate.window()->findChild<ReportChoiceController *>();
            return panel && panel->isVisible();
        });
        return panel;
    }

    // Source of the "Jun" and "2016" expected from a panel opened without records, and of January
    // 2015 as the start of last year.
    platform::FixedClock m_clock{QDateTime(QDate(2016, 6, 15), QTime(12, 0))};
    QLocale m_savedLocale;
};

TEST_F(PrintThroughTheWindow, PanelStartsFromTodayAndStoresFirstChoices)
{
    AppDelegate &delegate = launch();
    // Two categories share one name on purpose: only their IDs can tell which row was stored.
    m_store->insertNewAssetCategory("Cash", "");
    m_store->insertNewAssetCategory("Cash", "");
    m_store->insertNewLiabilityCategory("Loan", "");
    ReportChoiceController *panel = openPanel(delegate);
    ASSERT_NE(panel, nullptr);
    const QString firstAsset = *m_store->appData()->assetscat()[0]->ID();
    // Nothing has been clicked in the panel yet, so opening it is enough to store the first
    // category of each side.
    EXPECT_EQ(m_preferences->stringForKey("ReportAssetCategoryKey"), firstAsset);
    EXPECT_EQ(m_preferences->stringForKey("ReportLiabilityCategoryKey"),
              *m_store->appData()->liabilitycat()[0]->ID());
    EXPECT_FALSE(m_preferences->contains("ReportTypeIDKey")) << "no types, no type choice";
    EXPECT_EQ(panel->indexOfSelectedAssetCategory(), 0);
    EXPECT_TRUE(qobject_cast<LnChartSettCellView *>(panel->assetsTableView()->itemWidget(
                    panel->assetsTableView()->item(0)))->isMarked());
    EXPECT_EQ(panel->monthCtl()->currentText(), "Jun");
    EXPECT_EQ(panel->yearCtl()->currentText(), "2016");
    // Without records: from January of last year to the clock's month.
    const QList<QComboBox *> period = panel->periodControls(2);
    EXPECT_EQ(period[0]->currentText(), "Jan");
    EXPECT_EQ(period[1]->currentText(), "2015");
    EXPECT_EQ(period[2]->currentText(), "Jun");
    EXPECT_EQ(period[3]->currentText(), "2016");

    // The second row of the same name stores its own ID.
    panel->assetsTableView()->setCurrentRow(1);
    EXPECT_EQ(m_preferences->stringForKey("ReportAssetCategoryKey"), *m_store->appData()->assetscat()[1]->ID());
    EXPECT_EQ(panel->indexOfSelectedAssetCategory(), 1);

    // Escape leaves the panel open; the print button closes it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel, &escape);
    // Lets any close queued by the key event happen before the panel is checked to be still open.
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.reportSelection() && delegate.reportSelection()->shown());
    delegate.titleBarButton(AppDelegate::TitleBarButton::Print)->click();
    EXPECT_FALSE(delegate.reportSelection() && delegate.reportSelection()->shown());
}

TEST_F(PrintThroughTheWindow, StatementTabStoresThePeriodAndPostsKindZero)
{
    AppDelegate &delegate = launch();
    ReportChoiceController *panel = openPanel(delegate);
    ASSERT_NE(panel, nullptr);
    // Drops what launching and opening the panel posted, so the count of 1 below belongs to the
    // Print click.
    m_posted.clear();
    panel->findChild<QPushButton *>("printButton")->click();
    EXPECT_EQ(m_preferences->integerForKey("print_fromMonth"), 1);
    EXPECT_EQ(m_preferences->integerForKey("print_fromYear"), 2015);
    EXPECT_EQ(m_preferences->integerForKey("print_toMonth"), 1);
    EXPECT_EQ(m_preferences->integerForKey("print_toYear"), 2016);
    EXPECT_EQ(postedCount("PrintNotification"), 1);
    // The sort key is absent after printing from the first tab and present after printing from tab
    // "6" below, so printing stores the choices of the selected tab only.
    EXPECT_FALSE(m_preferences->contains("sortBy_at"));

    panel->selectTab("6");
    EXPECT_EQ(panel->reportType(), 5);
    panel->findChild<QPushButton *>("printButton")->click();
    for (const char *key : {"print_nameField_at", "print_includeName_at", "print_selectedMonth_at",
                            "print_selectedYear_at", "sortBy_at", "sortOrder_at"})
        EXPECT_TRUE(m_preferences->contains(key)) << key;
    // A name that matches no number falls back to type 0 instead of keeping the 5 selected before.
    panel->selectTab("x");
    EXPECT_EQ(panel->reportType(), 0);
}

TEST_F(PrintThroughTheWindow, AssetTabPrintsTheCategoryReport)
{
    AppDelegate &delegate = launch();
    m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
    m_store->setExchangeRates();
    QList<QLX_NWLogPtr> records;
    for (int i = 0; i < 15; ++i) {
        QLX_NWLogPtr record = m_store->insertNewNWLog();
        // Gives consecutive months: i = 0 is January 2015, i = 11 December 2015, and i = 14 March
        // 2016 (2015 + 14 / 12, 14 % 12 + 1).
        record->setYear(2015 + i / 12);
        record->setMonth(i % 12 + 1);
        records << record;
    }
    // A new category gets a log in every record.
    m_store->insertNewAssetCategory("Cash", "");
    for (int i = 0; i < 15; ++i) {
        const QLX_NWLogPtr &record = records[i];
        // Only the last two months differ, so the newest row has a known change: 34,032 - 35,266 =
        // -1,234, which is -3.5% of 35,266.
        const double value = i == 13 ? 35266 : i == 14 ? 34032 : 30000;
        for (qsizetype l = 0; l < record->assetLogs().size(); ++l)
            record->editAssetLog(l, [value](QLX_CategoryLog &log) { log.setValue(value); });
        record->setAssets(value);
        record->setNw(value);
    }
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    ReportChoiceController *panel = openPanel(delegate);
    ASSERT_NE(panel, nullptr);
    panel->selectTab("2");
    const QList<QComboBox *> period = panel->periodControls(1);
    // The panel offers the records' whole span, oldest first.
    EXPECT_EQ(QStringList({period[0]->currentText(), period[1]->currentText(), period[2]->currentText(),
                           period[3]->currentText()}),
              (QStringList{"Jan", "2015", "Mar", "2016"}));
    EXPECT_EQ(panel->monthCtl()->currentText(), "Mar") << "the newest record's month, not the clock's";
    // Chosen oldest first, as offered: the later end is stored as the reports' "from".
    period[0]->setCurrentIndex(0); // Jan
    // Months are picked by position, the month number less one; years by text, so the test needn't
    // know where the year list starts.
    period[1]->setCurrentText("2015");
    period[2]->setCurrentIndex(2); // Mar
    period[3]->setCurrentText("2016");
    // The print dialog comes up with the report panel out of its way.
    bool panelShownUnderDialog = true;
    const PrintOperation::Panel pdf = PrintOperation::pdfFilePanel(printedPdfPath());
    // Notes whether the report panel is still shown at the moment the dialog would appear, then
    // passes the same arguments on so that the PDF is still written.
    PrintOperation::setPanel([&](const QString &title, const PrintSettings &settings, int pages) {
        panelShownUnderDialog = delegate.reportSelection() && delegate.reportSelection()->shown();
        return pdf(title, settings, pages);
    });
    panel->findChild<QPushButton *>("printButton")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(printedPdfPath()); }));
    EXPECT_FALSE(panelShownUnderDialog);
    const QString text = pdfText(printedPdfPath());
    EXPECT_TRUE(text.contains("Assets report")) << text.toStdString();
    EXPECT_TRUE(text.contains("Category: Cash"));
    // The heading runs from newest to oldest, the reverse of the order chosen in the panel.
    EXPECT_TRUE(text.contains("Mar 2016 - Jan 2015"));
    EXPECT_TRUE(text.contains("March 2016 $34,032 ($1,234) -3.5%")) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 1 of 1"));
}
