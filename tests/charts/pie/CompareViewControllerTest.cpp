#include "../line/ChartFixture.h"

#include "charts/pie/CompareCategoryDelegate.h"
#include "charts/pie/CompareViewController.h"
#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "charts/pie/CompareCategoryRows.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/PopoverController.h"
#include "StoreWaits.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The clock stands on 15 March 2026: the summary compares February with March 2026.
class CompareViewControllerTest : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        cash = addAsset("Cash");
        loan = addLiability("Loan");
    }
    void TearDown() override
    {
        if (page && page->pointAnnotationPopover())
            page->pointAnnotationPopover()->forceClosePopover();
        delete page;
        ChartFixture::TearDown();
    }
    void open()
    {
        page = new CompareViewController(*m_store);
        page->resize(1000, 700);
        page->show();
        QCoreApplication::processEvents();
    }
    QStringList summary() const
    {
        QStringList texts;
        for (int i = 0; i < 12; ++i)
            texts << page->summaryField(i)->text();
        return texts;
    }
    QStringList yTexts(int chart) const { return page->chartHost(chart)->scene().textsOf("y"); }

    QLX_CategoryPtr cash, loan;
    CompareViewController *page = nullptr;
};

} // namespace

TEST_F(CompareViewControllerTest, WithoutRecordsTheClocksMonthsSayThereIsNoRecord)
{
    open();
    EXPECT_EQ(page->selectedMonth1(), 2);
    EXPECT_EQ(page->selectedYear1(), 2026);
    EXPECT_EQ(page->selectedMonth2(), 3);
    EXPECT_EQ(summary().mid(0, 6), QStringList(6, CompareModel::noRecordText()));
    EXPECT_EQ(summary().mid(6), QStringList(6, "-"));
    EXPECT_EQ(page->totalField(true, 0)->text(), CompareModel::noRecordText());
    EXPECT_EQ(page->totalField(false, 2)->text(), "-");
    const QModelIndex cash = page->assetsTableView()->model()->index(0, 0);
    EXPECT_EQ(cash.data(CompareCategoryRows::Value1Role).toString(), CompareModel::noRecordText());
}

// The category tables' rows are painted, not built of widgets: name, first amount (green
// for an asset, red for a liability), second amount and difference in their columns.
TEST_F(CompareViewControllerTest, CategoryRowsArePaintedWithBothMonthsAndTheDifference)
{
    addRecord(2026, 3, {makeLog(cash, 1200)}, {makeLog(loan, 800)});
    addRecord(2026, 2, {makeLog(cash, 200)}, {makeLog(loan, 1000)});
    open();
    EXPECT_TRUE(page->assetsTableView()->findChildren<QLineEdit *>().isEmpty());
    struct Case {
        QTableView *table;
        QStringList texts;
        QColor firstAmount;
    };
    const QList<Case> cases{
        {page->assetsTableView(), {"Cash", "$1,200", "$200", "$1,000"}, QColor::fromRgbF(0.37f, 0.77f, 0.39f)},
        {page->liabilitiesTableView(), {"Loan", "$800", "$1,000", "($200)"}, QColor::fromRgbF(0.99f, 0.31f, 0.49f)},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(c.table->model()->rowCount(), 1);
        const QModelIndex row = c.table->model()->index(0, 0);
        EXPECT_EQ((QStringList{row.data().toString(), row.data(CompareCategoryRows::Value1Role).toString(),
                               row.data(CompareCategoryRows::Value2Role).toString(),
                               row.data(CompareCategoryRows::DiffRole).toString()}),
                  c.texts);
        // The first amount's colour shows in the first amount column only.
        const QImage image = c.table->viewport()->grab().toImage();
        const QRect rowRect = c.table->visualRect(row);
        auto columnHasColour = [&](int column) {
            const int right = rowRect.right() - 4 - column * 126;
            for (int x = right - 120; x <= right; ++x)
                for (int y = rowRect.top(); y <= rowRect.bottom(); ++y) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (qAbs(pixel.hueF() - c.firstAmount.hueF()) < 0.03 && pixel.saturationF() > 0.4)
                        return true;
                }
            return false;
        };
        EXPECT_TRUE(columnHasColour(2));
        EXPECT_FALSE(columnHasColour(1));
        EXPECT_FALSE(columnHasColour(0));
    }
}

TEST_F(CompareViewControllerTest, OpensOnTheNewestRecordsMonthAndTheOneBeforeWithFigures)
{
    // The clock stands months after the newest record (March 2026 against November 2025).
    addRecord(2025, 10, {makeLog(cash, 1200)}, {makeLog(loan, 300)});
    addRecord(2025, 11, {makeLog(cash, 1500)}, {makeLog(loan, 250)});
    addRecord(2024, 6, {makeLog(cash, 10)}, {makeLog(loan, 0)});
    open();
    EXPECT_EQ(QList<int>({page->selectedMonth1(), page->selectedYear1(), page->selectedMonth2(), page->selectedYear2()}),
              QList<int>({10, 2025, 11, 2025}));
    EXPECT_EQ(summary().mid(0, 6), (QStringList{"$1,200", "$300", "$900", "$1,500", "$250", "$1,250"}));
    EXPECT_EQ(page->logMonth(1)->currentData().toInt(), 11);
    EXPECT_EQ(page->logYear(1)->currentData().toInt(), 2025);
    EXPECT_EQ(page->logMonth(2)->currentData().toInt(), 10);
    const QModelIndex cash = page->assetsTableView()->model()->index(0, 0);
    EXPECT_EQ(cash.data(CompareCategoryRows::Value1Role).toString(), "$1,500");
    EXPECT_EQ(cash.data(CompareCategoryRows::Value2Role).toString(), "$1,200");
    EXPECT_EQ(page->totalField(true, 2)->text(), "$300");
}

TEST_F(CompareViewControllerTest, NewestRecordsAYearApartOpenOnBothRecordMonths)
{
    // A household that records once a year: no month between its records has one.
    addRecord(2024, 12, {makeLog(cash, 800)}, {makeLog(loan, 500)});
    addRecord(2025, 12, {makeLog(cash, 2000)}, {makeLog(loan, 400)});
    open();
    EXPECT_EQ(QList<int>({page->selectedMonth1(), page->selectedYear1(), page->selectedMonth2(), page->selectedYear2()}),
              QList<int>({12, 2024, 12, 2025}));
    EXPECT_EQ(page->monthTableView(1)->currentRow(), 11);
    EXPECT_EQ(summary().mid(0, 6), (QStringList{"$800", "$500", "$300", "$2,000", "$400", "$1,600"}));
    EXPECT_FALSE(summary().contains(CompareModel::noRecordText()));
    EXPECT_EQ(page->logYear(1)->currentData().toInt(), 2025);
    EXPECT_EQ(page->logYear(2)->currentData().toInt(), 2024);
    const QModelIndex row = page->assetsTableView()->model()->index(0, 0);
    EXPECT_EQ(row.data(CompareCategoryRows::Value1Role).toString(), "$2,000");
    EXPECT_EQ(row.data(CompareCategoryRows::Value2Role).toString(), "$800");
}

TEST_F(CompareViewControllerTest, ListsChooseThePeriodsAndThePopupsFollowCrosswise)
{
    addRecord(2026, 3, {makeLog(cash, 40)}, {makeLog(loan, 900)});
    addRecord(2026, 2, {makeLog(cash, 0)}, {makeLog(loan, 1000)});
    addRecord(2025, 7, {makeLog(cash, 500)}, {makeLog(loan, 1000)});
    open();
    // July 2025 as the second period.
    page->monthTableView(2)->setCurrentRow(6);
    page->yearTableView(2)->setCurrentRow(39);
    EXPECT_EQ(page->selectedYear2(), 2025);
    EXPECT_EQ(summary().mid(0, 6), (QStringList{"$0", "$1,000", "($1,000)", "$500", "$1,000", "($500)"}));
    EXPECT_EQ(summary().mid(6), (QStringList{"$500", "$0", "$500", "  0.00%", "  0.00%", " 50.00%"}));
    EXPECT_EQ(page->logMonth(1)->currentData().toInt(), 7);
    EXPECT_EQ(page->logYear(1)->currentData().toInt(), 2025);
    EXPECT_EQ(page->logMonth(2)->currentData().toInt(), 2);
    EXPECT_EQ(page->totalField(true, 0)->text(), "$500");
    EXPECT_EQ(page->totalField(true, 1)->text(), "$0");
    EXPECT_EQ(page->totalField(true, 2)->text(), "$500");

    // The same month twice.
    page->monthTableView(2)->setCurrentRow(1);
    page->yearTableView(2)->setCurrentRow(40);
    EXPECT_EQ(summary().mid(9), QStringList(3, "  0.00%"));
}

TEST_F(CompareViewControllerTest, PopupYearsRunFrom1974To2054)
{
    open();
    EXPECT_EQ(page->logYear(1)->count(), 81);
    EXPECT_EQ(page->logYear(1)->itemData(0).toInt(), 1974);
    EXPECT_EQ(page->logMonth(2)->count(), 12);
    EXPECT_EQ(page->yearTableView(1)->count(), 80);
    EXPECT_EQ(page->yearTableView(1)->item(0)->text(), "1986");
}

TEST_F(CompareViewControllerTest, StatisticsFollowTheRateAndKeepItOnBadText)
{
    open();
    // The charts on view, at their size: labels that would overlap are left out.
    page->tabView()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    page->setMyCurrentNW(0.0);
    page->redrawCountryComparison();
    EXPECT_EQ(yTexts(0), (QStringList{"$100,000", "$200,000", "$300,000", "$400,000", "$500,000", "$600,000"}));
    EXPECT_EQ(page->chartHost(0)->graph().title(), "Average personal net worth");
    EXPECT_EQ(page->chartPlot(2)->recordCount(), 7);

    page->rateField(1)->setText("2");
    emit page->rateField(1)->editingFinished();
    EXPECT_DOUBLE_EQ(page->exchangeRate(), 2.0);
    EXPECT_EQ(page->rateField(3)->text(), "2");
    EXPECT_DOUBLE_EQ(prefs().doubleValue("ExchangeRate").value_or(0), 2.0);
    EXPECT_EQ(page->chartPlot(0)->yAt(1), 864730);
    EXPECT_EQ(page->chartPlot(0)->yAt(0), 0);

    page->rateField(0)->setText("abc");
    emit page->rateField(0)->editingFinished();
    EXPECT_DOUBLE_EQ(page->exchangeRate(), 2.0);
    EXPECT_EQ(page->rateField(0)->text(), "2");
    page->rateField(2)->setText("-3");
    emit page->rateField(2)->editingFinished();
    EXPECT_DOUBLE_EQ(page->exchangeRate(), 2.0);
}

// The statistics, in dollars, follow the store's dollar rate only once one was delivered;
// before that the rate the person typed last stands, never the table's built-in value.
TEST_F(CompareViewControllerTest, StatisticsTakeOnlyADeliveredDollarRate)
{
    prefs().setValue("ExchangeRate", 1.5);
    m_store->appData()->setBaseCurrency(QStringLiteral("EUR"));
    m_store->exchangeRateUpdateOnBaseCurrencyChange();
    open();
    EXPECT_DOUBLE_EQ(page->exchangeRate(), 1.5);
    delete page;
    page = nullptr;

    ASSERT_TRUE(m_store->setExchangeRateFor(QStringLiteral("USD"), QStringLiteral("1.25")));
    m_store->recalculateRates();
    open();
    EXPECT_DOUBLE_EQ(page->exchangeRate(), 0.8);
}

TEST_F(CompareViewControllerTest, ABarShowsItsAmountAndCaption)
{
    open();
    page->setMyCurrentNW(250000);
    page->redrawCountryComparison();
    page->barWasSelected(4, 0);
    ASSERT_TRUE(page->pointAnnotationPopover());
    auto *content = qobject_cast<NSPLotPointAnnotationController *>(page->pointAnnotationPopover()->contentView());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->amountCtl()->text(), "$250,000 ");
    EXPECT_TRUE(content->monthCtl()->text().contains("Percentile of income: You"));
    page->barWasSelected(0, 12);
    EXPECT_FALSE(page->pointAnnotationPopover());
}

// Made before the archive is read, as at a start on this page, the page fills its summary
// and tables once as it first shows, not for the making, the load and the showing each;
// after that once for every load while it shows and once for each later showing.
// The amounts can be selected and copied with the mouse, in the summary and beside the
// category tables.
TEST_F(CompareViewControllerTest, AmountsAreSelectedWithTheMouse)
{
    addRecord(2026, 3, {makeLog(cash, 1200)}, {makeLog(loan, 800)});
    addRecord(2026, 2, {makeLog(cash, 200)}, {makeLog(loan, 1000)});
    open();
    const auto selectable = [this](int tab, QLabel *amount) {
        SCOPED_TRACE(amount->text().toStdString());
        page->tabView()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        ASSERT_TRUE(amount->isVisible());
        const QPoint onText(amount->width() - 8, amount->height() / 2);
        QTest::mouseMove(amount, onText);
        QTest::mouseDClick(amount, Qt::LeftButton, Qt::NoModifier, onText);
        EXPECT_TRUE(amount->hasSelectedText());
        EXPECT_TRUE(amount->text().contains(amount->selectedText()));
    };
    selectable(0, page->summaryField(0));
    selectable(0, page->summaryField(8));
    selectable(1, page->totalField(true, 1));
}

TEST_F(CompareViewControllerTest, TheComparisonIsFilledOnceBeforeTheFirstPaint)
{
    addRecord(2026, 3, {makeLog(cash, 1200)}, {makeLog(loan, 800)});
    addRecord(2026, 2, {makeLog(cash, 200)}, {makeLog(loan, 1000)});
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    page = new CompareViewController(*m_store);
    page->resize(1000, 700);
    QSignalSpy assetFills(page->assetsTableView()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy liabilityFills(page->liabilitiesTableView()->model(), &QAbstractItemModel::modelReset);
    auto fills = [&] { return std::pair(int(assetFills.count()), int(liabilityFills.count())); };

    ASSERT_EQ(m_store->getApplicationData(), QString());
    ASSERT_TRUE(m_posted.contains("dataReFetched"));
    page->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fills(), std::pair(1, 1));
    EXPECT_EQ(summary().mid(0, 6), (QStringList{"$200", "$1,000", "($800)", "$1,200", "$800", "$400"}));
    EXPECT_EQ(page->assetsTableView()->model()->index(0, 0).data(CompareCategoryRows::Value1Role).toString(),
              "$1,200");

    ASSERT_EQ(m_store->getApplicationData(), QString());
    EXPECT_EQ(fills(), std::pair(2, 2));

    // Hidden, a load waits for the next showing.
    page->hide();
    ASSERT_EQ(m_store->getApplicationData(), QString());
    EXPECT_EQ(fills(), std::pair(2, 2));
    page->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fills(), std::pair(3, 3));
}

// Each year list shows its chosen year and the years just below it: on the first showing,
// where the lists are first laid out, and when a load while the page shows chooses the
// newest record's months anew.
TEST_F(CompareViewControllerTest, TheYearListsShowTheChosenYearsWithTheYearsBelow)
{
    const auto chosenInSight = [this](int period) {
        QListWidget *years = page->yearTableView(period);
        const QRect sight = years->viewport()->rect();
        const int row = years->currentRow();
        return row >= 0 && sight.contains(years->visualItemRect(years->item(row)))
            && sight.contains(years->visualItemRect(years->item(row + 4)));
    };
    addRecord(2026, 2, {makeLog(cash, 200)}, {makeLog(loan, 100)});
    addRecord(2026, 3, {makeLog(cash, 300)}, {makeLog(loan, 100)});
    open();
    ASSERT_EQ(page->selectedYear2(), 2026);
    EXPECT_TRUE(chosenInSight(1));
    EXPECT_TRUE(chosenInSight(2));

    // Every record replaced by two of years later, while the page shows.
    m_store->appData()->nwLogArray().clear();
    addRecord(2036, 5, {makeLog(cash, 20)}, {makeLog(loan, 10)});
    addRecord(2036, 6, {makeLog(cash, 30)}, {makeLog(loan, 10)});
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    ASSERT_EQ(m_store->getApplicationData(), QString());
    QCoreApplication::processEvents();
    ASSERT_EQ(page->selectedYear2(), 2036);
    EXPECT_TRUE(chosenInSight(1));
    EXPECT_TRUE(chosenInSight(2));
}

// The detailed and statistics tabs are made in the turns after the page first shows: they
// show the chosen months crosswise with their totals, and the print and copy handed in
// before they were made.
TEST_F(CompareViewControllerTest, TabsMadeAfterTheFirstShowingFollowTheMonthsAndTheOutputs)
{
    addRecord(2026, 3, {makeLog(cash, 1200)}, {makeLog(loan, 800)});
    addRecord(2026, 2, {makeLog(cash, 200)}, {makeLog(loan, 1000)});
    page = new CompareViewController(*m_store);
    QList<GraphHostView *> printed;
    page->setPrintHandler([&](GraphHostView *host, int, int, int, int, bool) { printed << host; });
    page->resize(1000, 700);
    page->show();
    const auto printButtons = [&] {
        QList<QToolButton *> buttons;
        for (QToolButton *button : page->findChildren<QToolButton *>())
            if (button->toolTip() == "Print chart")
                buttons << button;
        return buttons;
    };
    QTRY_COMPARE(printButtons().size(), CompareViewController::ChartCount);

    EXPECT_EQ(page->logMonth(1)->currentData().toInt(), 3);
    EXPECT_EQ(page->logMonth(2)->currentData().toInt(), 2);
    EXPECT_EQ(page->totalField(true, 0)->text(), "$1,200");
    EXPECT_EQ(page->totalField(false, 1)->text(), "$1,000");

    page->tabView()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    for (QToolButton *button : printButtons())
        EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(printButtons().first(), Qt::LeftButton);
    EXPECT_EQ(printed, QList<GraphHostView *>{page->chartHost(0)});
}

// Chosen before the page ever shows, a tab is made at once.
TEST_F(CompareViewControllerTest, ATabChosenBeforeTheFirstShowingIsMadeAtOnce)
{
    addRecord(2026, 3, {makeLog(cash, 1200)}, {makeLog(loan, 800)});
    page = new CompareViewController(*m_store);
    page->tabView()->setCurrentIndex(1);
    EXPECT_EQ(page->tabView()->widget(1)->findChildren<QComboBox *>().size(), 4);
    EXPECT_EQ(page->tabView()->widget(2)->findChildren<GraphHostView *>().size(), 0);
    page->tabView()->setCurrentIndex(2);
    EXPECT_EQ(page->tabView()->widget(2)->findChildren<GraphHostView *>().size(), CompareViewController::ChartCount);
    EXPECT_EQ(page->chartHost(0)->graph().title(), "Average personal net worth");
}

// A trillion set against a debt, under a long name with joined emoji: each amount of the
// category tables stands whole in its column, smaller or in its shorter form, never running
// into the next one, and the name ends in "…" between whole characters; the whole text of
// each shortened one is the tooltip over it.
TEST_F(CompareViewControllerTest, CategoryRowsDrawEveryAmountWholeInItsColumn)
{
    const QString longName = QStringLiteral("Family ") +
                             QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466") +
                             QStringLiteral(" trust fund held at the regional cooperative bank since the eighties");
    QLX_CategoryPtr trust = addAsset(longName);
    addRecord(2026, 2, {makeLog(cash, 40), makeLog(trust, -1e12)}, {makeLog(loan, 1000)});
    addRecord(2026, 3, {makeLog(cash, 0.01), makeLog(trust, 1e12)}, {makeLog(loan, 900)});
    open();
    QTableView *table = page->assetsTableView();
    // The narrowest row the table lays out and a wide one.
    const int narrowest = CompareCategoryDelegate::NameIndent + 3 * (CompareCategoryDelegate::AmountWidth +
                                                                     CompareCategoryDelegate::Spacing) +
                          CompareCategoryDelegate::RightMargin + 120;
    for (const int width : {narrowest, 900}) {
        SCOPED_TRACE(width);
        auto *delegate = qobject_cast<CompareCategoryDelegate *>(table->itemDelegate());
        ASSERT_NE(delegate, nullptr);
        bool nameShortened = false;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex index = table->model()->index(row, 0);
            QStyleOptionViewItem option;
            option.initFrom(table->viewport());
            option.font = table->font();
            option.rect = QRect(0, 0, width, QFontMetrics(option.font).height() + 2);
            const QList<CompareCategoryDelegate::Part> parts = CompareCategoryDelegate::parts(option, index);
            ASSERT_EQ(parts.size(), 4);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const CompareCategoryDelegate::Part &part = parts.at(i);
                SCOPED_TRACE(part.whole.toStdString() + " drawn as " + part.shown.text.toStdString());
                EXPECT_LE(QFontMetricsF(part.shown.font).horizontalAdvance(part.shown.text), part.rect.width() + 0.5);
                if (i == 0) {
                    nameShortened |= part.shown.shortened;
                    if (part.shown.shortened) {
                        const QString start = part.shown.text.chopped(1);
                        EXPECT_TRUE(part.shown.text.endsWith(QChar(0x2026)) && part.whole.startsWith(start));
                    }
                } else {
                    // Whole, or a shorter form with its unit: never digits cut off.
                    EXPECT_TRUE(part.shown.text == part.whole || part.shown.text.contains(QStringLiteral(u"\u00A0T")));
                }
                if (part.shown.shortened) {
                    QHelpEvent tip(QEvent::ToolTip, part.rect.center(), table->viewport()->mapToGlobal(part.rect.center()));
                    EXPECT_TRUE(delegate->helpEvent(&tip, table, option, index));
                    EXPECT_EQ(QToolTip::text(), part.whole);
                }
            }
        }
        if (width == narrowest)
            EXPECT_TRUE(nameShortened) << "the long name fit: the case shows nothing";
    }
}
