#include "RecordsFixture.h"

#include "ScopedFileSizeLimit.h"
#include "StoreWaits.h"
#include "TestSupport.h"
#include "model/DateUtilities.h"
#include "platform/IdleTurns.h"
#include "records/CategoryTablePool.h"
#include "records/HoverEditTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"
#include "records/NWTextField.h"
#include "widgets/CurrencyFlag.h"
#include "widgets/WidgetTree.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

using Side = RecordEditorModel::Side;

class EditorWidget : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        setRate(QStringLiteral("EUR"), 0.9213);
        cash = addAsset(QStringLiteral("Cash"));
        euros = addAsset(QStringLiteral("Euro account"));
        euros->setIsForeignCurrency(true);
        euros->setCurrency(QStringLiteral("EUR"));
        loan = addLiability(QStringLiteral("Loan"));
        store().setExchangeRateIsUpToDate(true);
    }
    // What was posted, without the table fields' own end-of-editing notifications.
    QStringList postedByEditor() const
    {
        QStringList names = m_posted;
        names.removeAll(QStringLiteral("CategoryValueEditFinished"));
        names.removeAll(QStringLiteral("TableTextFieldEditFinished"));
        return names;
    }

    void TearDown() override
    {
        editor.reset();
        RecordsFixture::TearDown();
    }

    void open(const QLX_NWLogPtr &record = nullptr)
    {
        editor = std::make_unique<NWEntryViewController>();
        if (!record)
            editor->setPreviousEntry(store().appData()->currentLog());
        editor->setValuesForNWLog(record, 0, 0);
        editor->resize(700, 560);
        editor->show();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }

    NWTableTextField *valueField(Side side, int row) { return editor->cellAt(side, row)->valueLabel(); }

    // `stops` in the order the focus chain of `window` meets them, from `window` on.
    static QList<QWidget *> stopsAlongTheChain(QWidget *window, const QList<QWidget *> &stops)
    {
        QList<QWidget *> chained;
        for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
            if (stops.contains(w))
                chained << w;
        }
        return chained;
    }

    // Types `text` over a value field's text and leaves with `key` (0: stays in the field).
    void type(Side side, int row, const QString &text, int key = 0)
    {
        NWTableTextField *field = valueField(side, row);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        if (key)
            QTest::keyClick(field, Qt::Key(key));
    }

    // Saves and waits for the store's answer.
    void save()
    {
        editor->saveButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([this] { return !editor->isSaving(); }));
    }

    QLX_CategoryPtr cash, euros, loan;
    std::unique_ptr<NWEntryViewController> editor;
};

TEST_F(EditorWidget, NewRecordOpensOnTheCurrentPeriodWithPrefilledRows)
{
    addRecord(2026, 2, {makeLog(cash, 1000), makeLog(euros, 92.13, 100, 0.9213)}, {makeLog(loan, 300)});
    open();
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("NEW"));
    EXPECT_EQ(editor->monthTableView()->selectedRow(), 2);
    EXPECT_EQ(editor->yearTableView()->selectedRow(), 40);
    EXPECT_EQ(editor->noteLabel()->text(), QString());
    EXPECT_EQ(editor->cellAt(Side::Assets, 0)->categoryLabel()->text(), QStringLiteral("Cash"));
    EXPECT_EQ(valueField(Side::Assets, 0)->text(), QStringLiteral("$1,000.00"));
    EXPECT_TRUE(editor->cellAt(Side::Assets, 0)->isPrePopulated());
    EXPECT_TRUE(editor->cellAt(Side::Assets, 1)->exchangeRateField()->isEnabled());
    EXPECT_EQ(editor->cellAt(Side::Assets, 1)->exchangeRateField()->text(), QStringLiteral("0.9213"));
    EXPECT_FALSE(editor->cellAt(Side::Assets, 0)->exchangeRateField()->isEnabled());
    EXPECT_EQ(editor->totalNWLabel()->text(), QStringLiteral("$792.13"));
    EXPECT_EQ(editor->totalAssetLabel()->text(), QStringLiteral("$1,092.13"));
    EXPECT_EQ(editor->totalLiabilityLabel()->text(), QStringLiteral("$300.00"));
}

TEST_F(EditorWidget, TabEntersValuesRowByRowAndTotalsFollow)
{
    open();
    type(Side::Assets, 0, QStringLiteral("250"), Qt::Key_Tab);
    EXPECT_EQ(valueField(Side::Assets, 0)->text(), QStringLiteral("$250.00"));
    EXPECT_FALSE(editor->cellAt(Side::Assets, 0)->isPrePopulated());
    EXPECT_TRUE(valueField(Side::Assets, 1)->hasFocus());
    EXPECT_EQ(editor->assetsTableView()->selectedRow(), 1);

    QTest::keyClicks(valueField(Side::Assets, 1), QStringLiteral("100"));
    QTest::keyClick(valueField(Side::Assets, 1), Qt::Key_Tab);
    EXPECT_EQ(editor->model().records(Side::Assets)[1].categoryValue, 92.13);
    EXPECT_EQ(editor->cellAt(Side::Assets, 1)->exchangeRateField()->text(), QStringLiteral("0.9213"));
    // Tab on the last asset goes on to the first liability; Shift-Tab comes back.
    EXPECT_TRUE(valueField(Side::Liabilities, 0)->hasFocus());
    QTest::keyClick(valueField(Side::Liabilities, 0), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(valueField(Side::Assets, 1)->hasFocus());
    EXPECT_EQ(editor->totalAssetLabel()->text(), QStringLiteral("$342.13"));

    // A new rate for the euro row.
    NWNonTabTableTextField *rate = editor->cellAt(Side::Assets, 1)->exchangeRateField();
    rate->setFocus();
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("2"));
    QTest::keyClick(rate, Qt::Key_Return);
    EXPECT_EQ(editor->model().records(Side::Assets)[1].categoryValue, 200);
    EXPECT_EQ(editor->totalAssetLabel()->text(), QStringLiteral("$450.00"));
    EXPECT_EQ(editor->totalNWLabel()->text(), QStringLiteral("$450.00"));
}

// The second opening takes the rows the first one left, an edit still open in them.
TEST_F(EditorWidget, OpensOnTheFirstValueAndTabWalksEveryControlInReadingOrder)
{
    addRecord(2026, 2, {makeLog(cash, 1000), makeLog(euros, 92.13, 100, 0.9213)}, {makeLog(loan, 300)});
    for (const int opening : {1, 2}) {
        SCOPED_TRACE(opening == 1 ? "first opening" : "second opening");
        editor.reset();
        open();
        // The window's focus chain, which the popover walks for a first control, is in
        // reading order too.
        EXPECT_EQ(WidgetTree::firstTabFocusChild(editor.get()), editor->monthTableView());
        const QList<QWidget *> stops = editor->focusStops();
        EXPECT_EQ(stopsAlongTheChain(editor.get(), stops), stops);
        // Typed digits replace the pre-filled amount at once.
        ASSERT_TRUE(valueField(Side::Assets, 0)->hasFocus());
        EXPECT_EQ(valueField(Side::Assets, 0)->selectedText(), QStringLiteral("$1,000.00"));

        const QList<QWidget *> forward{valueField(Side::Assets, 1), valueField(Side::Liabilities, 0),
                                       editor->noteLabel(), editor->saveButton(), editor->cancelButton(),
                                       editor->monthTableView(), editor->yearTableView(),
                                       valueField(Side::Assets, 0)};
        for (QWidget *expected : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
        }
        // Shift-Tab walks back the same way.
        for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(QApplication::focusWidget(), *it) << (*it)->metaObject()->className();
        }
        // Entered with the keyboard, a value is selected whole.
        EXPECT_EQ(valueField(Side::Assets, 1)->selectedText(), valueField(Side::Assets, 1)->text());
        // Walking past the lists changed not the period.
        EXPECT_EQ(editor->model().selectedMonth(), 3);
        EXPECT_EQ(editor->model().selectedYear(), 2026);
        // Left with a value typed and not yet ended.
        QTest::keyClicks(valueField(Side::Assets, 1), QStringLiteral("5"));
    }
    EXPECT_EQ(valueField(Side::Assets, 1)->text(), QStringLiteral("5"));
}

// A kept editor gives its tables back at every close; at the next opening they join the
// window's focus chain at its end, behind the window's other controls.
TEST_F(EditorWidget, AKeptEditorsFocusChainIsInReadingOrderAtEveryOpening)
{
    addRecord(2026, 2, {makeLog(cash, 1000), makeLog(euros, 92.13, 100, 0.9213)}, {makeLog(loan, 300)});
    QWidget window;
    window.resize(720, 640);
    auto *above = new QLineEdit(&window);
    above->setGeometry(0, 0, 200, 24);
    auto *kept = new NWEntryViewController(&window, NWEntryViewController::Opening::Later);
    kept->setGeometry(0, 30, 700, 560);
    kept->hide();
    auto *below = new QLineEdit(&window);
    below->setGeometry(0, 600, 200, 24);
    window.show();
    for (const int opening : {1, 2, 3}) {
        SCOPED_TRACE(opening);
        if (opening == 3)
            addAsset(QStringLiteral("Savings"));
        kept->prepareForOpening();
        kept->setPreviousEntry(store().appData()->currentLog());
        kept->setValuesForNWLog(nullptr);
        kept->show();
        const QList<QWidget *> stops = kept->focusStops();
        ASSERT_EQ(stops.size(), opening == 3 ? 9 : 8);
        EXPECT_EQ(stopsAlongTheChain(&window, stops), stops);
        EXPECT_EQ(WidgetTree::firstTabFocusChild(kept), kept->monthTableView());
        kept->hide();
        kept->popoverWillClose();
        kept->popoverDidClose();
        EXPECT_EQ(kept->tableFor(Side::Assets), nullptr);
    }
}

TEST_F(EditorWidget, TabNeverChangesThePeriodWhileTheArrowsDo)
{
    open();
    for (int press = 0; press < 5; ++press) {
        editor->monthTableView()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(editor->monthTableView(), Qt::Key_Tab);
        editor->yearTableView()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(editor->yearTableView(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
    EXPECT_EQ(editor->model().selectedMonth(), 3);
    EXPECT_EQ(editor->model().selectedYear(), 2026);
    editor->monthTableView()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(editor->monthTableView(), Qt::Key_Down);
    EXPECT_EQ(editor->model().selectedMonth(), 4);
}

TEST_F(EditorWidget, AClickIntoAPrefilledValueSelectsItAndTypingReplacesIt)
{
    addRecord(2026, 2, {makeLog(cash, 5108.09)}, {makeLog(loan, 300)});
    open();
    editor->noteLabel()->setFocus(Qt::MouseFocusReason);
    NWTableTextField *field = valueField(Side::Assets, 0);
    const QPoint inside(field->width() / 3, field->height() / 2);
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("$5,108.09"));
    // A second click places the caret.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(field->hasSelectedText());

    // Entered by a click again, the typed amount replaces the old one whole.
    editor->noteLabel()->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::keyClicks(field, QStringLiteral("5200"));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(editor->model().records(Side::Assets)[0].categoryValue, 5200);
    save();
    EXPECT_EQ(logOf(editor->nwLogRecord()->assetLogs(), cash)->value(), 5200);
}

// Rows with no rate are named, every one, beside the totals and in the save's refusal; a
// rate typed into one takes it out of both at once, and the refusal goes with the last.
TEST_F(EditorWidget, EveryRowWithoutARateIsNamedUntilItIsMended)
{
    const QLX_CategoryPtr gold = addAsset(QStringLiteral("Gold coins"));
    gold->setIsForeignCurrency(true);
    gold->setCurrency(QStringLiteral("XAU"));
    // No source has delivered a rate of the pound.
    const QLX_CategoryPtr pounds = addAsset(QStringLiteral("Pound account"));
    pounds->setIsForeignCurrency(true);
    pounds->setCurrency(QStringLiteral("GBP"));
    open();
    const int goldRow = editor->model().rowForCategoryID(Side::Assets, *gold->ID());
    const int poundRow = editor->model().rowForCategoryID(Side::Assets, *pounds->ID());
    type(Side::Assets, 0, QStringLiteral("250"), Qt::Key_Tab);
    type(Side::Assets, goldRow, QStringLiteral("3"), Qt::Key_Tab);
    type(Side::Assets, poundRow, QStringLiteral("100"), Qt::Key_Tab);
    QLabel *notice = editor->noticeLabel(Side::Assets);
    EXPECT_EQ(notice->text(), QStringLiteral("Gold coins: no rate, not counted; Pound account: no rate, not counted"));
    EXPECT_EQ(editor->totalAssetLabel()->text(), QStringLiteral("$250.00"));

    save();
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    EXPECT_EQ(editor->errorLabel()->text(), RecordEditorModel::noRateMessage(QStringLiteral("Gold coins")) + QLatin1Char(' ')
                                                + RecordEditorModel::noRateMessage(QStringLiteral("Pound account")));
    EXPECT_EQ(store().appData()->nwLogArray().size(), 0);

    const auto typeRate = [&](int row, const QString &text) {
        NWNonTabTableTextField *rate = editor->cellAt(Side::Assets, row)->exchangeRateField();
        ASSERT_TRUE(rate->isEnabled());
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, text);
        QTest::keyClick(rate, Qt::Key_Return);
    };
    typeRate(goldRow, QStringLiteral("2000"));
    EXPECT_EQ(notice->text(), QStringLiteral("Pound account: no rate, not counted"));
    EXPECT_EQ(editor->errorLabel()->text(), RecordEditorModel::noRateMessage(QStringLiteral("Pound account")));
    EXPECT_EQ(editor->totalAssetLabel()->text(), QStringLiteral("$6,250.00"));

    typeRate(poundRow, QStringLiteral("1.25"));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(editor->errorLabel()->isVisible());
    EXPECT_EQ(editor->totalAssetLabel()->text(), QStringLiteral("$6,375.00"));
    save();
    ASSERT_EQ(store().appData()->nwLogArray().size(), 1);
    EXPECT_EQ(store().appData()->nwLogArray().first()->assets(), 6375.0);
}

TEST_F(EditorWidget, CtrlReturnAndCtrlSSaveWithSavesChecks)
{
    addRecord(2026, 3, {makeLog(cash, 5)});
    open();
    QTest::keyClicks(valueField(Side::Assets, 0), QStringLiteral("321"));
    // The month is taken: refused as Save refuses it, the typed value kept.
    QTest::keyClick(valueField(Side::Assets, 0), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    EXPECT_EQ(store().appData()->nwLogArray().size(), 1);
    EXPECT_EQ(editor->model().records(Side::Assets)[0].categoryValue, 321);

    editor->monthTableView()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(editor->monthTableView(), Qt::Key_Down);
    ASSERT_EQ(editor->model().selectedMonth(), 4);
    QTest::keyClick(editor->monthTableView(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitUntil([this] { return !editor->isSaving(); }));
    ASSERT_EQ(store().appData()->nwLogArray().size(), 2);
    EXPECT_EQ(store().appData()->nwLogArray().first()->month(), 4);
    EXPECT_EQ(store().appData()->nwLogArray().first()->assets(), 321);
}

TEST_F(EditorWidget, RowsOutOfSightShowTheLoadedRecordOnceIdleAndAtOnceWhenScrolledTo)
{
    QList<QLX_CategoryLogPtr> januaryLogs{makeLog(cash, 1), makeLog(euros, 2, 2.17, 0.9213)};
    QList<QLX_CategoryLogPtr> februaryLogs{makeLog(cash, 10), makeLog(euros, 20, 21.71, 0.9213)};
    for (int i = 0; i < 70; ++i) {
        const QLX_CategoryPtr account = addAsset(QStringLiteral("Savings account %1 🏦").arg(i));
        januaryLogs << makeLog(account, 1000 + i);
        februaryLogs << makeLog(account, -5000 - i);
    }
    const QLX_NWLogPtr january = addRecord(2026, 1, januaryLogs, {makeLog(loan, 300)});
    const QLX_NWLogPtr february = addRecord(2026, 2, februaryLogs, {makeLog(loan, 400)});
    HoverEditTableView *assets = nullptr;
    const auto lastRowValue = [&] { return assets->cellAt(71)->valueLabel()->text(); };

    open(january);
    assets = editor->tableFor(Side::Assets);
    ASSERT_EQ(assets->model()->rowCount(), 72);
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->allRowsFilled(); }));
    EXPECT_EQ(lastRowValue(), QStringLiteral("$1,069.00"));

    // The same rows show another record: the first ones at once, the last in later turns.
    editor->setValuesForNWLog(february, 0, 0);
    EXPECT_EQ(assets->cellAt(0)->valueLabel()->text(), QStringLiteral("$10.00"));
    EXPECT_FALSE(editor->allRowsFilled());
    EXPECT_EQ(lastRowValue(), QStringLiteral("$1,069.00"));
    // Scrolled to before any turn went by, the last row shows February.
    QScrollBar *bar = assets->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(editor->allRowsFilled());
    EXPECT_EQ(lastRowValue(), QStringLiteral("($5,069.00)"));

    // The rest are filled in idle passes of the loop alone: while every pass draws a frame
    // (the popover's fade, a graph's beneath it), none is filled; once the loop is quiet,
    // all are.
    {
        int framePasses = 0;
        QTimer frames;
        QObject::connect(&frames, &QTimer::timeout, [&] {
            ++framePasses;
            testsupport::burnCpu(2 * platform::IdleTurns::BusyPassNs);
        });
        frames.start(0);
        ASSERT_TRUE(testsupport::execUntil([&] { return framePasses >= 2; }));
        editor->setValuesForNWLog(january, 0, 0);
        ASSERT_TRUE(testsupport::execUntil([&] { return framePasses >= 40; }));
        EXPECT_FALSE(editor->allRowsFilled()) << "filled in a pass that drew a frame";
        frames.stop();
        ASSERT_TRUE(testsupport::execUntil([&] { return editor->allRowsFilled(); }));
        EXPECT_EQ(lastRowValue(), QStringLiteral("$1,069.00"));
    }

    // Saved before the rows were all filled, the record keeps what the editor loaded.
    editor->setValuesForNWLog(january, 0, 0);
    save();
    EXPECT_EQ(january->assetLogs().last()->value(), 1069.0);
}

TEST_F(EditorWidget, OnlyRowsInSightShowAndTabOrAScrollBringsTheOthersInWithTheirValues)
{
    QList<QLX_CategoryLogPtr> logs{makeLog(cash, 1), makeLog(euros, 2, 2.17, 0.9213)};
    for (int i = 0; i < 60; ++i) {
        const QLX_CategoryPtr account = addAsset(QStringLiteral("Brokerage 📈 %1").arg(i));
        logs << makeLog(account, 100 + i);
    }
    const QLX_NWLogPtr march = addRecord(2026, 3, logs, {makeLog(loan, 300)});
    const auto shownRows = [&](HoverEditTableView *table) {
        QList<int> shown;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->cellAt(row) && table->cellAt(row)->isVisible())
                shown << row;
        return shown;
    };
    open(march);
    HoverEditTableView *assets = editor->tableFor(Side::Assets);
    ASSERT_EQ(assets->model()->rowCount(), 62);
    // The rows in sight show, those below wait hidden.
    QList<int> shown = shownRows(assets);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), 0);
    const int lastInSight = shown.last();
    EXPECT_LT(lastInSight, 61);
    EXPECT_EQ(shown.size(), lastInSight + 1) << "no gap among the rows shown";
    EXPECT_LE(assets->visualRect(assets->model()->index(lastInSight, 0)).top(), assets->viewport()->height());
    EXPECT_TRUE(!assets->cellAt(61) || !assets->cellAt(61)->isVisible());

    // Tab from the last row in sight enters the next one, brought into sight with its value.
    type(Side::Assets, lastInSight, QString(), Qt::Key_Tab);
    NWTableTextField *next = valueField(Side::Assets, lastInSight + 1);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(next->text(), QStringLiteral("$%1.00").arg(100 + lastInSight - 1));
    // Scrolled to the end, the last row shows March's value, and takes a click.
    assets->verticalScrollBar()->setValue(assets->verticalScrollBar()->maximum());
    NWCategoryLogCellView *last = assets->cellAt(61);
    ASSERT_TRUE(last->isVisible());
    EXPECT_EQ(last->valueLabel()->text(), QStringLiteral("$159.00"));
    QTest::mouseClick(last->valueLabel(), Qt::LeftButton);
    EXPECT_TRUE(last->valueLabel()->hasFocus());

    // The next editor finds the rows back at the top, those out of sight hidden again.
    editor.reset();
    open(march);
    assets = editor->tableFor(Side::Assets);
    EXPECT_EQ(assets->verticalScrollBar()->value(), 0);
    EXPECT_EQ(shownRows(assets), shown);
    EXPECT_EQ(valueField(Side::Assets, 0)->text(), QStringLiteral("$1.00"));
}

TEST_F(EditorWidget, RowsMadeAheadShowTheRecordOpenedNotTheOneTheyWereMadeWith)
{
    QList<QLX_CategoryLogPtr> older{makeLog(cash, 11), makeLog(euros, 22, 23.88, 0.9213)};
    QList<QLX_CategoryLogPtr> newer{makeLog(cash, 99), makeLog(euros, 88, 95.52, 0.9213)};
    for (int i = 0; i < 90; ++i) {
        const QLX_CategoryPtr fund = addAsset(QStringLiteral("Fonds commun de placement 💶 %1").arg(i));
        older << makeLog(fund, 500 + i);
        newer << makeLog(fund, 900 + i);
    }
    const QLX_NWLogPtr january = addRecord(2026, 1, older, {makeLog(loan, 300)});
    addRecord(2026, 2, newer, {makeLog(loan, 400)});
    // Rows are made ahead in idle turns, showing what a new record would start from.
    NWEntryViewController::prepareRows();
    CategoryTablePool *pool = CategoryTablePool::shared();
    ASSERT_NE(pool, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return pool->parkedRowCount(CategoryTablePool::Assets) >= 92 &&
               pool->parkedRowCount(CategoryTablePool::Liabilities) >= 1;
    }));

    // Opened on January, the rows in sight show January at once, the others once filled.
    open(january);
    HoverEditTableView *assets = editor->tableFor(Side::Assets);
    const auto expected = [](int row) { return QStringLiteral("$%1.00").arg(row == 0 ? 11 : 500 + row - 2); };
    int inSight = 0;
    for (int row = 0; row < 92; ++row) {
        if (row == 1 || !assets->cellAt(row)->isVisible())
            continue;
        ++inSight;
        EXPECT_EQ(assets->cellAt(row)->valueLabel()->text(), expected(row)) << row;
    }
    EXPECT_GT(inSight, 3);
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->allRowsFilled(); }));
    for (int row = 0; row < 92; ++row) {
        if (row == 1)
            continue;
        NWCategoryLogCellView *cell = assets->cellAt(row);
        EXPECT_EQ(cell->valueLabel()->text(), expected(row)) << row;
        EXPECT_FALSE(cell->isPrePopulated()) << row;
    }
    EXPECT_EQ(valueField(Side::Liabilities, 0)->text(), QStringLiteral("$300.00"));
    EXPECT_EQ(editor->totalLiabilityLabel()->text(), QStringLiteral("$300.00"));
}

// Opened before the rows were made ahead (at once after the start, or on a busy machine),
// the editor makes the cells of the rows in sight only; the others follow in idle turns.
TEST_F(EditorWidget, AnOpeningBeforeTheRowsWereMadeAheadMakesOnlyTheRowsInSight)
{
    QList<QLX_CategoryLogPtr> assetLogs{makeLog(cash, 1), makeLog(euros, 2, 2.17, 0.9213)};
    QList<QLX_CategoryLogPtr> liabilityLogs{makeLog(loan, 300)};
    for (int i = 0; i < 110; ++i) {
        const QLX_CategoryPtr account =
            addAsset(QStringLiteral("Compte d’épargne logement de la famille Lefèvre-Dubois 🏡 %1").arg(i));
        assetLogs << makeLog(account, i % 7 == 0 ? -40 - i : 1000 + i);
    }
    for (int i = 0; i < 40; ++i)
        liabilityLogs << makeLog(addLiability(QStringLiteral("Card %1 💳").arg(i)), 50 + i);
    const QLX_NWLogPtr april = addRecord(2026, 4, assetLogs, liabilityLogs);
    const auto expected = [](int row) {
        const int i = row - 2;
        return row == 0 ? QStringLiteral("$1.00")
                        : i % 7 == 0 ? QStringLiteral("($%1.00)").arg(40 + i)
                                     : QStringLiteral("$%L1.00").arg(1000 + i);
    };
    // Tables with no rows made ahead.
    CategoryTablePool *pool = CategoryTablePool::shared();
    ASSERT_NE(pool, nullptr);
    delete pool->take(CategoryTablePool::Assets);
    delete pool->take(CategoryTablePool::Liabilities);

    // Shown without a turn of the loop after it: what the opening itself made.
    editor = std::make_unique<NWEntryViewController>();
    editor->setValuesForNWLog(april, 0, 0);
    editor->resize(700, 560);
    editor->show();
    HoverEditTableView *assets = editor->tableFor(Side::Assets);
    HoverEditTableView *liabilities = editor->tableFor(Side::Liabilities);
    ASSERT_EQ(assets->model()->rowCount(), 112);
    ASSERT_EQ(liabilities->model()->rowCount(), 41);
    const int inSight = assets->rowAt(assets->viewport()->height() - 1) + 1;
    ASSERT_GT(inSight, 2);
    EXPECT_EQ(assets->cellsMade(), inSight);
    EXPECT_LT(liabilities->cellsMade(), 41);
    for (int row = 2; row < inSight; ++row) {
        ASSERT_TRUE(assets->cellAt(row)->isVisible()) << row;
        EXPECT_EQ(assets->cellAt(row)->valueLabel()->text(), expected(row)) << row;
    }

    // In idle turns every row gets its cell and the record's value, and the fields take their
    // places in the window's focus chain in reading order.
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->allRowsFilled(); }));
    EXPECT_EQ(assets->cellsMade(), 112);
    EXPECT_EQ(liabilities->cellsMade(), 41);
    for (int row = 2; row < 112; ++row)
        EXPECT_EQ(assets->cellAt(row)->valueLabel()->text(), expected(row)) << row;
    EXPECT_EQ(liabilities->cellAt(40)->valueLabel()->text(), QStringLiteral("$89.00"));
    const QList<QWidget *> stops = editor->focusStops();
    EXPECT_EQ(stopsAlongTheChain(editor.get(), stops), stops);

    // Tab from the last row in sight, before any idle turn, enters the next row with its value.
    editor.reset();
    delete pool->take(CategoryTablePool::Assets);
    delete pool->take(CategoryTablePool::Liabilities);
    open(april);
    type(Side::Assets, inSight - 1, QString(), Qt::Key_Tab);
    NWTableTextField *next = editor->tableFor(Side::Assets)->cellAt(inSight)->valueLabel();
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(next->text(), expected(inSight));

    // Closed before its rows were all made, the editor gives back tables that the pool
    // completes: the next opening makes none.
    editor.reset();
    delete pool->take(CategoryTablePool::Assets);
    delete pool->take(CategoryTablePool::Liabilities);
    open(april);
    editor.reset();
    EXPECT_LT(pool->parkedRowCount(CategoryTablePool::Assets), 112);
    NWEntryViewController::prepareRows();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return pool->parkedRowCount(CategoryTablePool::Assets) == 112 &&
               pool->parkedRowCount(CategoryTablePool::Liabilities) == 41;
    }));
    open(april);
    EXPECT_EQ(editor->tableFor(Side::Assets)->cellsMade(), 112);
    EXPECT_EQ(editor->tableFor(Side::Liabilities)->cellsMade(), 41);
    EXPECT_EQ(editor->tableFor(Side::Assets)->cellAt(inSight - 1)->valueLabel()->text(), expected(inSight - 1));
}

TEST_F(EditorWidget, ManyRowsMakeTheTablesTallUpToTheRoomGiven)
{
    for (int i = 0; i < 11; ++i)
        addAsset(QStringLiteral("Asset %1 🏦").arg(i));
    for (int i = 0; i < 4; ++i)
        addLiability(QStringLiteral("Loan %1").arg(i));
    open();
    // 13 assets and 5 liabilities: the editor asks for the height of every row (the real
    // window gives it, as the display test checks).
    int tablesHeight = 0;
    for (auto *table : {editor->assetsTableView(), editor->liabilitiesTableView()}) {
        const int rows = table->model()->rowCount();
        EXPECT_GE(table->sizeHint().height(), rows * table->rowHeight()) << rows;
        tablesHeight += table->sizeHint().height();
    }
    EXPECT_GT(editor->sizeHint().height(), tablesHeight);
    // The period lists show twelve whole rows each.
    EXPECT_EQ(editor->yearTableView()->viewport()->height() % editor->yearTableView()->rowHeight(), 0);
}

TEST_F(EditorWidget, AnEditGoesToTheRowWhoseFieldEndedItNotTheSelectedRow)
{
    open();
    editor->assetsTableView()->setRowSelected(1);
    // Typed into row 0 without the table's selection following.
    valueField(Side::Assets, 0)->selectAll();
    QTest::keyClicks(valueField(Side::Assets, 0), QStringLiteral("77"));
    valueField(Side::Assets, 0)->commitEditing();
    EXPECT_EQ(editor->model().records(Side::Assets)[0].categoryValue, 77);
    EXPECT_EQ(editor->model().records(Side::Assets)[1].categoryValue, 0);
}

TEST_F(EditorWidget, SaveTakesAValueStillBeingTyped)
{
    open();
    // Typed while another field holds the keyboard (keys sent straight to the field, as
    // an input method may), and Save pressed without any change of focus.
    editor->noteLabel()->setFocus();
    valueField(Side::Liabilities, 0)->selectAll();
    QTest::keyClicks(valueField(Side::Liabilities, 0), QStringLiteral("40"));
    editor->saveButton()->setFocusPolicy(Qt::NoFocus);
    save();
    ASSERT_TRUE(editor->nwLogRecord());
    EXPECT_EQ(editor->nwLogRecord()->liabilities(), 40);
    EXPECT_EQ(editor->nwLogRecord()->nw(), -40);
    EXPECT_EQ(logOf(editor->nwLogRecord()->liabilityLogs(), loan)->value(), 40);
}

TEST_F(EditorWidget, DuplicateMonthShowsTheErrorThenAFreeMonthSaves)
{
    addRecord(2026, 3, {makeLog(cash, 5)});
    open();
    type(Side::Assets, 0, QStringLiteral("321"), Qt::Key_Return);
    editor->saveButton()->click();
    EXPECT_TRUE(editor->errorLabel()->isVisible());
    EXPECT_EQ(editor->errorLabel()->text(), QStringLiteral("ERROR: A net worth record for this period already exists."));
    EXPECT_EQ(store().appData()->nwLogArray().size(), 1);
    EXPECT_TRUE(postedByEditor().isEmpty());

    // April, chosen in the month list.
    const QRect april = editor->monthTableView()->visualRect(editor->monthTableView()->model()->index(3, 0));
    QTest::mouseClick(editor->monthTableView()->viewport(), Qt::LeftButton, Qt::NoModifier, april.center());
    ASSERT_EQ(editor->model().selectedMonth(), 4);
    save();
    ASSERT_EQ(store().appData()->nwLogArray().size(), 2);
    EXPECT_EQ(store().appData()->nwLogArray().first()->month(), 4);
    EXPECT_EQ(store().appData()->nwLogArray().first()->assets(), 321);
}

TEST_F(EditorWidget, PeriodListsKeepTheirSelection)
{
    open();
    // Ctrl-click on the selected month would clear a plain list's selection.
    const QRect march = editor->monthTableView()->visualRect(editor->monthTableView()->model()->index(2, 0));
    QTest::mouseClick(editor->monthTableView()->viewport(), Qt::LeftButton, Qt::ControlModifier, march.center());
    EXPECT_EQ(editor->monthTableView()->selectedRow(), 2);
    editor->yearTableView()->clearSelection();
    EXPECT_EQ(editor->yearTableView()->selectedRow(), 40);
}

TEST_F(EditorWidget, SavePostsInOrderAndWritesTheFileInMonthOrder)
{
    addRecord(2026, 1, {makeLog(cash, 1)});
    addRecord(2026, 3, {makeLog(cash, 3)});
    open();
    editor->model().setSelectedMonthRow(1); // February, between the two
    editor->yearTableView()->setRowSelected(40);
    const QRect february = editor->monthTableView()->visualRect(editor->monthTableView()->model()->index(1, 0));
    QTest::mouseClick(editor->monthTableView()->viewport(), Qt::LeftButton, Qt::NoModifier, february.center());
    type(Side::Assets, 0, QStringLiteral("2"), Qt::Key_Return);
    editor->noteLabel()->setText(QStringLiteral("between"));
    save();
    EXPECT_FALSE(editor->errorLabel()->isVisible());
    EXPECT_EQ(postedByEditor(), (QStringList{QStringLiteral("dataReFetched"), QStringLiteral("nwRecordSave")}));

    const auto &records = store().appData()->nwLogArray();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0]->month(), 3);
    EXPECT_EQ(records[1]->month(), 2);
    EXPECT_EQ(records[2]->month(), 1);
    EXPECT_EQ(store().chartNwLogArray()[1], records[1]);

    QFile file(dataFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray saved = QJsonDocument::fromJson(file.readAll()).object().value("nw_logs").toArray();
    ASSERT_EQ(saved.size(), 3);
    bool found = false;
    for (const QJsonValue &value : saved) {
        const QJsonObject record = value.toObject();
        if (record.value("month").toInt() == 2) {
            found = true;
            EXPECT_EQ(record.value("note").toString(), QStringLiteral("between"));
            EXPECT_EQ(record.value("assets").toDouble(), 2);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(EditorWidget, ExistingRecordLoadsForEditing)
{
    auto record = addRecord(2024, 3, {makeLog(cash, 10), makeLog(euros, 46.07, 50, 0.9213)}, {makeLog(loan, 4)},
                            QStringLiteral("spring"));
    open(record);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("EDIT"));
    EXPECT_EQ(editor->noteLabel()->text(), QStringLiteral("spring"));
    EXPECT_EQ(editor->monthTableView()->selectedRow(), 2);
    EXPECT_EQ(editor->yearTableView()->selectedRow(), 38);
    EXPECT_FALSE(editor->cellAt(Side::Assets, 0)->isPrePopulated());
    EXPECT_EQ(editor->totalNWLabel()->text(), QStringLiteral("$52.07"));

    type(Side::Assets, 0, QStringLiteral("20"), Qt::Key_Return);
    save();
    EXPECT_EQ(store().appData()->nwLogArray().size(), 1);
    EXPECT_EQ(record->assets(), 66.07);
    EXPECT_EQ(record->note(), QStringLiteral("spring"));
    EXPECT_EQ(record->TS(), double(DateUtilities::dayStampForMonth(2024, 3)));
}

// The values a saved data file holds for each category, by category ID.
QHash<QString, double> savedValues(const QString &path, int year, int month)
{
    QHash<QString, double> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QJsonValue &record : QJsonDocument::fromJson(file.readAll()).object().value("nw_logs").toArray()) {
        const QJsonObject r = record.toObject();
        if (r.value("year").toInt() != year || r.value("month").toInt() != month)
            continue;
        for (const char *side : {"a_logs", "l_logs"}) {
            for (const QJsonValue &log : r.value(side).toArray())
                values.insert(log.toObject().value("cat").toString(), log.toObject().value("value").toDouble());
        }
    }
    return values;
}

// Passing through the fields with the keyboard is no edit: a record as a CSV import leaves
// it (foreign rows with a value and no foreign amount), a foreign row stored at an older
// rate, every field focused and left, then saved, keeps every value it had.
TEST_F(EditorWidget, FieldsPassedThroughKeepTheirValuesWhateverTheRateDid)
{
    const auto pounds = addAsset(QStringLiteral("Pound account"));
    pounds->setIsForeignCurrency(true);
    pounds->setCurrency(QStringLiteral("GBP"));
    auto record = addRecord(2025, 6, {makeLog(cash, 1500), makeLog(euros, 47268.16), makeLog(pounds, 24231.06)},
                            {makeLog(loan, 300.5)});
    // A record of another month at an older rate.
    auto older = addRecord(2025, 5, {makeLog(cash, 10), makeLog(euros, 80, 100, 0.8), makeLog(pounds, 0)},
                           {makeLog(loan, 0)});
    ASSERT_EQ(testsupport::saveAndWait(store()), QString());
    for (const QLX_NWLogPtr &opened : {record, older}) {
        const int month = int(opened->month().value_or(0));
        SCOPED_TRACE(month);
        editor.reset();
        const QHash<QString, double> before = savedValues(dataFilePath(), 2025, month);
        ASSERT_EQ(before.size(), 4);
        open(opened);
        // Every value field of both tables, then every rate field that takes the keyboard.
        valueField(Side::Assets, 0)->setFocus();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (int row = 0; row < 3; ++row) {
            NWNonTabTableTextField *rate = editor->cellAt(Side::Assets, row)->exchangeRateField();
            if (!rate->isEnabled())
                continue;
            rate->setFocus();
            QTest::keyClick(rate, Qt::Key_Return);
        }
        save();
        EXPECT_FALSE(editor->errorLabel()->isVisible()) << editor->errorLabel()->text().toStdString();
        EXPECT_EQ(savedValues(dataFilePath(), 2025, month), before);
    }
}

TEST_F(EditorWidget, StaleRatesAskForAFetchWhenTheEditorOpens)
{
    store().setExchangeRateIsUpToDate(false);
    m_posted.clear();
    open();
    EXPECT_TRUE(m_posted.contains(QStringLiteral("ExchangeRateFetchAgain")));
    m_posted.clear();
    editor.reset();
    store().setExchangeRateIsUpToDate(true);
    open();
    EXPECT_FALSE(m_posted.contains(QStringLiteral("ExchangeRateFetchAgain")));
}

TEST_F(EditorWidget, CancelWritesNothing)
{
    open();
    type(Side::Assets, 0, QStringLiteral("99"), Qt::Key_Return);
    bool cancelled = false;
    QObject::connect(editor.get(), &NWEntryViewController::cancelled, [&] { cancelled = true; });
    editor->cancelButton()->click();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(store().appData()->nwLogArray().isEmpty());
    EXPECT_FALSE(QFile::exists(dataFilePath()));
}

// A save refused by a full disk leaves the editor open with its error; Cancel then puts the
// store's memory back as the file still has it, so the list loses the record the user gave
// up and the next save of anything else does not write it. For a new record and an edit.
TEST_F(EditorWidget, CancelAfterAFailedSavePutsTheArchiveBackAsItWas)
{
    struct Case {
        const char *name;
        bool editExisting;
    };
    for (const Case &c : {Case{"new record", false}, Case{"edited record", true}}) {
        SCOPED_TRACE(c.name);
        store().appData()->nwLogArray().clear();
        store().sortNWArray({});
        const QLX_NWLogPtr february =
            addRecord(2026, 2, {makeLog(cash, -1250.5), makeLog(euros, 92.13, 100, 0.9213)}, {makeLog(loan, 8000)},
                      QStringLiteral("Février 🧾"));
        ASSERT_EQ(testsupport::waitForCompletion([this](NWData::SaveCompletion done) { store().saveData(done); }),
                  QString());
        QFile file(dataFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray fileBefore = file.readAll();
        file.close();

        open(c.editExisting ? february : nullptr);
        type(Side::Assets, 0, QStringLiteral("777777"), Qt::Key_Return);
        {
            ScopedFileSizeLimit full{rlim_t(10)};
            ASSERT_TRUE(full.isActive());
            save();
        }
        ASSERT_FALSE(editor->errorLabel()->isHidden()) << "the failed save is shown";
        m_posted.clear();
        editor->cancelButton()->click();

        ASSERT_EQ(store().appData()->nwLogArray().size(), 1);
        EXPECT_EQ(store().appData()->nwLogArray().first(), february);
        EXPECT_EQ(store().chartNwLogArray(), QList<QLX_NWLogPtr>{february});
        EXPECT_EQ(february->assets().value_or(0), -1250.5 + 92.13);
        EXPECT_EQ(logOf(february->assetLogs(), cash)->value().value_or(0), -1250.5);
        EXPECT_EQ(february->note().value_or(QString()), QStringLiteral("Février 🧾"));
        EXPECT_TRUE(m_posted.contains(QStringLiteral("dataReFetched"))) << "the list reloads without the record";
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), fileBefore);
        file.close();

        // The next save, of an unrelated change, writes none of what was cancelled.
        store().appData()->setNetWorthGoal(300000);
        ASSERT_EQ(testsupport::waitForCompletion([this](NWData::SaveCompletion done) { store().saveData(done); }),
                  QString());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray fileAfter = file.readAll();
        file.close();
        EXPECT_FALSE(fileAfter.contains("777777"));
        EXPECT_EQ(QJsonDocument::fromJson(fileAfter).object().value(QStringLiteral("nw_logs")).toArray().size(), 1);
        editor.reset();
        store().appData()->setNetWorthGoal(std::nullopt);
    }
}

// An editor's rows are kept for the next one: the next editor shows its own data in them,
// with nothing left of the last (an open edit, a rate field, a flag), and edits as before.
TEST_F(EditorWidget, TheNextEditorReusesTheRowsWithNothingLeftOver)
{
    addRecord(2026, 2, {makeLog(cash, 1000), makeLog(euros, 92.13, 100, 0.9213)}, {makeLog(loan, 300)});
    open();
    QLabel *flag = editor->cellAt(Side::Assets, 1)->currencyFlag();
    ASSERT_FALSE(flag->pixmap().isNull());
    // The flag is one picture per currency, made once.
    EXPECT_EQ(flag->pixmap().cacheKey(),
              CurrencyFlag::picture(QStringLiteral("EUR"), 18, flag->devicePixelRatioF()).cacheKey());
    QSet<NWCategoryLogCellView *> firstRows;
    for (Side side : {Side::Assets, Side::Liabilities})
        for (int row = 0; row < editor->tableFor(side)->model()->rowCount(); ++row)
            firstRows.insert(editor->cellAt(side, row));
    // An edit left open in the euro row, the keyboard still in it.
    type(Side::Assets, 1, QStringLiteral("55"));
    editor.reset();

    // The euro account became a domestic one meanwhile.
    euros->setIsForeignCurrency(false);
    euros->setCurrency(QString());
    open();
    int reused = 0;
    for (Side side : {Side::Assets, Side::Liabilities}) {
        for (int row = 0; row < editor->tableFor(side)->model()->rowCount(); ++row) {
            NWCategoryLogCellView *cell = editor->cellAt(side, row);
            reused += firstRows.contains(cell) ? 1 : 0;
            EXPECT_FALSE(cell->exchangeRateField()->isEnabled());
            EXPECT_TRUE(cell->currencyFlag()->pixmap().isNull());
            EXPECT_TRUE(cell->currencyFlag()->toolTip().isEmpty());
            EXPECT_TRUE(cell->isPrePopulated());
        }
    }
    EXPECT_EQ(reused, 3);
    EXPECT_EQ(editor->cellAt(Side::Assets, 1)->categoryLabel()->text(), QStringLiteral("Euro account"));
    EXPECT_EQ(valueField(Side::Assets, 1)->text(), QStringLiteral("$92.13"));
    EXPECT_EQ(editor->model().records(Side::Assets)[1].categoryValue, 92.13);
    EXPECT_EQ(editor->cellAt(Side::Liabilities, 0)->valueColor(),
              NWCategoryLogCellView::valueColorFor(false, true));

    // The reused rows edit as new ones did.
    type(Side::Assets, 0, QStringLiteral("250"), Qt::Key_Tab);
    EXPECT_TRUE(valueField(Side::Assets, 1)->hasFocus());
    EXPECT_EQ(editor->model().records(Side::Assets)[0].categoryValue, 250);
    EXPECT_EQ(editor->totalAssetLabel()->text(), QStringLiteral("$342.13"));
}

} // namespace
