// The category list screens: which categories are listed and in which order, reordering
// by drag and drop, deletion with both screens made, and the show-hidden preference.
#include "CategoriesFixture.h"
#include "StoreWaits.h"

#include "categories/CategoryDetailPane.h"
#include "categories/CategoryListModel.h"
#include "categories/CategoryReorder.h"
#include "categories/CategoryRoles.h"
#include "categories/CategoryRowsAhead.h"
#include "categories/CategoryViewController.h"
#include "categories/EditCategoryViewController.h"
#include "categories/NWCategoryCellView.h"
#include "widgets/AskDeleteView.h"
#include "widgets/CommandBar.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ImageStateButton.h"
#include "widgets/PopoverController.h"
#include "widgets/TokenAttachmentCell.h"
#include "widgets/TokenField.h"
#include "widgets/TokenFieldArea.h"

#include <QListView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

using CategoryList = CategoriesFixture;

// Three hidden categories surround the limit: 0.009 falls short, 0.01 just reaches it, and -50
// stays out because the value itself is compared, not its size. The switch overrides all of this
// and lists everything in stored order.
TEST_F(CategoryList, HiddenCategoriesAreListedOnlyWithTheSwitchOrANewestValueOfAtLeastOneCent)
{
    const auto shown = addAsset("Shown");
    const auto tiny = addAsset("Tiny");
    const auto negative = addAsset("Negative");
    const auto cent = addAsset("Cent");
    for (const auto &category : {tiny, negative, cent})
        category->setIsHidden(true);

    CategoryListModel model(true);
    // The list is rebuilt by this call, so the test repeats it after each change of the switch or
    // the records.
    model.refreshLocalAssets();
    EXPECT_EQ(names(model.categories()), QStringList{"Shown"}) << "no record: every hidden category counts as zero";
    model.setShowHidden(true);
    model.refreshLocalAssets();
    EXPECT_EQ(names(model.categories()), (QStringList{"Shown", "Tiny", "Negative", "Cent"}));

    addRecord(2026, 2, {makeLog(shown, 5), makeLog(tiny, 0.009), makeLog(negative, -50), makeLog(cent, 0.01)});
    model.setShowHidden(false);
    model.refreshLocalAssets();
    EXPECT_EQ(names(model.categories()), (QStringList{"Shown", "Cent"}));
}

// New categories all have order 0, and the first refresh numbers them 0, 1, 2. After A is given 5,
// the orders are B 1, C 2, A 5; the refresh sorts by them and leaves them as they are.
TEST_F(CategoryList, AFreshListIsNumberedInStoredOrderOnlyWhileEveryOrderIsZero)
{
    for (const char *name : {"A", "B", "C"})
        addAsset(name);
    CategoryListModel model(true);
    model.refreshLocalAssets();
    EXPECT_EQ(names(model.categories()), (QStringList{"A", "B", "C"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(model.categories().at(i)->sortOrder(), i);

    // Once an order is above 0 the stored orders decide.
    store().appData()->assetscat().at(0)->setSortOrder(5);
    model.refreshLocalAssets();
    EXPECT_EQ(names(model.categories()), (QStringList{"B", "C", "A"}));
    // Still 1, not 0: the second refresh must not close the gap that A left.
    EXPECT_EQ(model.categories().at(0)->sortOrder(), 1);
}

// The rows drawn ahead of a page's first showing read the store only: a fresh list keeps
// the orders it has (all 0) until the page itself numbers it, a hidden category stays as
// it was, and the drawing ends with both sides done, an empty side included.
TEST_F(CategoryList, RowsDrawnAheadOfThePageChangeNothingInTheStore)
{
    // The liabilities side is left without categories on purpose, so the drawing also has to get
    // past an empty side.
    for (const char *name : {"Cash", "House", "Car"})
        addAsset(name);
    const auto euros = addAsset("Euro account");
    euros->setCurrency("EUR");
    euros->setIsForeignCurrency(true);
    const auto hidden = addAsset("Old");
    hidden->setIsHidden(true);
    addRecord(2026, 2, {makeLog(euros, 1200, 1000, 1.2)});
    // Taken after the last change made by the test, so any difference later must come from the
    // drawing. With no file present this is an empty object, and a file written by the drawing
    // would differ from it too.
    const QJsonObject fileBefore = dataFile();

    CategoryRowsAhead rows;
    int steps = 0;
    // The limit turns a drawing that never reports its end into a failure instead of a hanging
    // test.
    while (rows.drawNextRow())
        ASSERT_LT(++steps, 1000) << "the drawing never ends";
    EXPECT_FALSE(rows.drawNextRow()) << "a finished drawing stays finished";

    for (const QLX_CategoryPtr &category : store().appData()->assetscat())
        EXPECT_EQ(category->sortOrder(), 0) << category->categoryName().value_or(QString()).toStdString();
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(dataFile(), fileBefore);
    // The page numbers its fresh list as ever when it shows.
    CategoryListModel model(true);
    // The hidden category is missing from the page's list, since it has no value in the newest
    // record.
    model.refreshLocalAssets();
    EXPECT_EQ(names(model.categories()), (QStringList{"Cash", "House", "Car", "Euro account"}));
}

// A drop position is a gap counted before the dragged row leaves the list. Dragging row 0 to gap 2
// therefore puts A between B and C, as row 1, and gap 4 is the end of a list of four. After each
// move the orders run from 0 again without holes.
TEST(CategoryReorder, DropPositionsRenumberTheListAsTheUserSeesIt)
{
    // Builds categories without a store, numbered 0, 1, 2 and so on in the order given.
    auto list = [](std::initializer_list<const char *> names) {
        QList<QLX_CategoryPtr> categories;
        int order = 0;
        for (const char *name : names) {
            auto category = std::make_shared<QLX_Category>();
            category->setCategoryName(QString::fromUtf8(name));
            category->setSortOrder(order++);
            categories.append(category);
        }
        return categories;
    };
    // Writes name and order together, as in "B0 A1", so one comparison checks both the places and
    // the numbers.
    auto shown = [](const QList<QLX_CategoryPtr> &categories) {
        QString text;
        for (const auto &category : categories)
            text += category->categoryName().value() + QString::number(category->sortOrder()) + " ";
        return text.trimmed();
    };
    QList<QLX_CategoryPtr> abcd = list({"A", "B", "C", "D"});
    ASSERT_TRUE(CategoryReorder::apply(abcd, 0, 2));
    EXPECT_EQ(shown(abcd), "B0 A1 C2 D3");
    // Continues from the list B A C D left by the first move: D goes from the last row to gap 0.
    ASSERT_TRUE(CategoryReorder::apply(abcd, 3, 0));
    EXPECT_EQ(shown(abcd), "D0 B1 A2 C3");

    struct Case {
        int from;
        const char *expected;
    } toEnd[] = {{0, "B0 C1 D2 A3"}, {1, "A0 C1 D2 B3"}, {2, "A0 B1 D2 C3"}};
    for (const Case &c : toEnd) {
        QList<QLX_CategoryPtr> fresh = list({"A", "B", "C", "D"});
        ASSERT_TRUE(CategoryReorder::apply(fresh, c.from, 4));
        EXPECT_EQ(shown(fresh), c.expected) << c.from;
    }
    // Gaps 1 and 2 are the two sides of row 1, so neither drop moves anything. The false result
    // tells the caller that there is nothing to save.
    QList<QLX_CategoryPtr> same = list({"A", "B", "C", "D"});
    EXPECT_FALSE(CategoryReorder::apply(same, 1, 2)) << "just below itself";
    EXPECT_FALSE(CategoryReorder::apply(same, 1, 1));
    EXPECT_EQ(shown(same), "A0 B1 C2 D3");
}

// Goes through the refused drops first and checks that none changes the list or causes a save,
// then does one real move and follows it to the notifications and the data file.
TEST_F(CategoryList, DropsComeOnlyFromTheSameListAndASaveFollowsWithThePieNotification)
{
    for (const char *name : {"A", "B", "C", "D"})
        addAsset(name);
    CategoryViewController screen(true);
    // A second screen of the same side shows the same categories, so its drag data can be told
    // apart only by the list it came from.
    CategoryViewController other(true);
    CategoryListModel *model = screen.listModel();
    ASSERT_EQ(model->rowCount(), 4);

    QMimeData text;
    text.setText("A");
    EXPECT_FALSE(model->canDropMimeData(&text, Qt::MoveAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(model->dropMimeData(&text, Qt::MoveAction, 0, 0, QModelIndex()));
    std::unique_ptr<QMimeData> fromOther(other.listModel()->mimeData({other.listModel()->index(0)}));
    EXPECT_FALSE(model->canDropMimeData(fromOther.get(), Qt::MoveAction, 2, 0, QModelIndex()));
    // The result is not looked at; what counts is that the order checked next is unchanged.
    model->dropMimeData(fromOther.get(), Qt::MoveAction, 2, 0, QModelIndex());
    EXPECT_EQ(names(model->categories()), (QStringList{"A", "B", "C", "D"}));

    std::unique_ptr<QMimeData> justBelow(model->mimeData({model->index(1)}));
    model->dropMimeData(justBelow.get(), Qt::MoveAction, 2, 0, QModelIndex());
    // Gives a save that was wrongly started the chance to post something before the list of
    // notifications is checked for being empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_posted.isEmpty()) << "a drop just below itself saves nothing";

    // Selected before the drag, so the test can see whether the selection follows the category or
    // stays at the row number.
    screen.tableViewA()->selectionModel()->select(model->index(0), QItemSelectionModel::ClearAndSelect);
    std::unique_ptr<QMimeData> dragA(model->mimeData({model->index(0)}));
    ASSERT_TRUE(model->canDropMimeData(dragA.get(), Qt::MoveAction, 2, 0, QModelIndex()));
    model->dropMimeData(dragA.get(), Qt::MoveAction, 2, 0, QModelIndex());
    EXPECT_EQ(names(model->categories()), (QStringList{"B", "A", "C", "D"}));
    // The dragged row stays selected in its new place, with its commands.
    EXPECT_EQ(screen.getTableSelectedCategoryObject(), store().appData()->assetscat().at(0));
    // The store keeps its own sequence, where A is still at index 0; the move changes the sort
    // orders and the order of the model.
    EXPECT_TRUE(screen.editButtonA()->isEnabled());
    ASSERT_TRUE(waitForPosted("PieChartSettingsChange"));
    // The save's own notification has to come directly before the one for the pie chart.
    EXPECT_EQ(m_posted.indexOf("dataReFetched"), m_posted.indexOf("PieChartSettingsChange") - 1);
    // The fallback of -1 keeps a missing key from passing for an order of 0.
    EXPECT_EQ(storedCategory("a_cat", "A").value("sort_order").toInt(-1), 1);
}

// A screen for each side is alive when the deletion is confirmed, and both respond to it, but the
// assets must keep their three categories. The loan has to disappear from the store, the file, the
// newest record's net worth and the detail pane.
TEST_F(CategoryList, ConfirmedDeleteRemovesOnlyThatSidesCategoryAndRenumbers)
{
    const auto house = addAsset("House");
    const auto car = addAsset("Car");
    const auto boat = addAsset("Boat");
    const auto loan = addLiability("Loan");
    const auto card = addLiability("Card");
    addRecord(2026, 2, {makeLog(house, 1000), makeLog(car, 300), makeLog(boat, 50)},
              {makeLog(loan, 500), makeLog(card, 20)});
    CategoryViewController assets(true);
    CategoryViewController liabilities(false);
    assets.resize(900, 600);
    liabilities.resize(900, 600);
    // The assets add up to 1350 and the liabilities to 520, a net worth of 830. Without the loan
    // of 500 it must be 1330.
    const double before = store().appData()->currentLog()->nw().value_or(0);

    // Delete twice: the second press closes the confirmation and forgets the category.
    liabilities.tableViewA()->selectionModel()->select(liabilities.listModel()->index(0),
                                                       QItemSelectionModel::ClearAndSelect);
    // The first press remembers the selected category and opens the confirmation.
    liabilities.deleteCategoryHandler();
    EXPECT_EQ(liabilities.deleteCategoryRecord(), loan);
    liabilities.deleteCategoryHandler();
    // The popover must have finished closing, or the next press would meet it half open.
    testsupport::waitUntil([&] { return !liabilities.AskDeletePopover()->shown(); });
    EXPECT_EQ(liabilities.deleteCategoryRecord(), nullptr);

    liabilities.deleteCategoryHandler();
    ASSERT_EQ(liabilities.deleteCategoryRecord(), loan);
    ASSERT_EQ(liabilities.detailPane()->heading()->text(), "Loan");
    // Calls the confirmation's handler directly, in place of a click on its button.
    qobject_cast<AskDeleteView *>(liabilities.AskDeletePopover()->contentView())->okButtonClick();
    ASSERT_TRUE(waitForPosted("dataReFetched", 2)) << "each screen saves";
    // The detail pane no longer shows the deleted category's name or history.
    EXPECT_NE(liabilities.detailPane()->viewCategory(), loan);
    EXPECT_NE(liabilities.detailPane()->heading()->text(), "Loan");
    // Logs are matched by category ID, so a history left over from the loan is found even though
    // the heading has changed.
    EXPECT_TRUE(std::none_of(liabilities.detailPane()->sortedCategoryLogs().begin(),
                             liabilities.detailPane()->sortedCategoryLogs().end(),
                             [&](const QLX_CategoryLogPtr &log) { return log->categoryID() == loan->ID(); }));

    EXPECT_EQ(names(store().appData()->liabilitycat()), QStringList{"Card"});
    EXPECT_EQ(store().appData()->assetscat().size(), 3);
    EXPECT_DOUBLE_EQ(store().appData()->currentLog()->nw().value_or(0), before + 500);
    // Card was second and moves up to 0 once the loan is gone.
    EXPECT_EQ(liabilities.listModel()->categories().at(0)->sortOrder(), 0);
    EXPECT_EQ(liabilities.deleteCategoryRecord(), nullptr);
    EXPECT_TRUE(storedCategory("l_cat", "Loan").isEmpty());
}

// Removes B from A B C D and expects the rest in the same sequence with orders 0, 1, 2, so C and D
// each move up by one.
TEST_F(CategoryList, DeletingFromTheMiddleKeepsTheDisplayedOrderNumberedFromZero)
{
    for (const char *name : {"A", "B", "C", "D"})
        addAsset(name);
    CategoryViewController screen(true);
    screen.tableViewA()->selectionModel()->select(screen.listModel()->index(1), QItemSelectionModel::ClearAndSelect);
    // This call remembers which category is to go; the handler on the next line relies on it and
    // does what follows a confirmation, without the popover being answered.
    screen.deleteCategoryHandler();
    screen.categoryDeleteNotifHandler();
    EXPECT_EQ(names(screen.assetscat()), (QStringList{"A", "C", "D"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(screen.assetscat().at(i)->sortOrder(), i);
    ASSERT_TRUE(waitForPosted("dataReFetched"));
}

// The two sides keep the switch under separate preference keys. A value stored beforehand must be
// picked up by the liabilities screen when it is made and leave the assets screen alone, and
// switching on the assets screen must write that side's own key.
TEST_F(CategoryList, ShowHiddenSwitchesAreKeptPerSide)
{
    preferences().setValue("showHiddenLiabilities", true);
    CategoryViewController liabilities(false);
    CategoryViewController assets(true);
    EXPECT_TRUE(liabilities.showsHidden());
    EXPECT_TRUE(liabilities.showHiddenAssets()->isChecked());
    EXPECT_FALSE(assets.showsHidden());

    assets.showHiddenAssets()->setChecked(true);
    EXPECT_EQ(preferences().boolValue("showHiddenAssets"), true);
    EXPECT_TRUE(assets.showsHidden());
}

// The buttons are 23 square, 9 above the bar's lower edge, and placed at steps of 45 from the
// right: 40, 85 and 130 from the edge to their left sides. Edit starts disabled and becomes usable
// with a selection.
TEST_F(CategoryList, CommandBarButtonsStandFromTheRightEdgeAndFollowTheSelection)
{
    addAsset("A");
    CategoryViewController screen(true);
    screen.resize(1000, 600);
    screen.show();
    CommandBar *bar = screen.buttonViewA();
    // Width and height are read after the screen is shown, so the expected places follow the bar's
    // real size.
    const int w = bar->width();
    const int top = bar->height() - 9 - 23;
    EXPECT_EQ(screen.deleteButtonA()->geometry(), QRect(w - 40, top, 23, 23));
    EXPECT_EQ(screen.addButtonA()->geometry(), QRect(w - 85, top, 23, 23));
    EXPECT_EQ(screen.editButtonA()->geometry(), QRect(w - 130, top, 23, 23));
    EXPECT_FALSE(screen.editButtonA()->isEnabled());
    screen.tableViewA()->selectionModel()->select(screen.listModel()->index(0), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(screen.editButtonA()->isEnabled());
    EXPECT_TRUE(screen.deleteButtonA()->isEnabled());
    EXPECT_EQ(screen.selectedCategory(), store().appData()->assetscat().at(0));
}

// The screen's frame is supplied by the test, so the outcome does not depend on the machine's
// display. With a frame 2000 tall the editor is anchored at the list itself, with one of 500 at
// the edit button.
TEST_F(CategoryList, ADoubleClickLowInTheWindowAnchorsTheEditorAtTheEditButton)
{
    addAsset("A");
    QWidget window;
    window.resize(1100, 700);
    auto *screen = new CategoryViewController(true, &window);
    screen->resize(1100, 700);
    window.show();
    screen->tableViewA()->selectionModel()->select(screen->listModel()->index(0), QItemSelectionModel::ClearAndSelect);

    struct Case {
        int frameHeight;
        bool atEditButton;
    } cases[] = {{2000, false}, {500, true}};
    for (const Case &c : cases) {
        screen->setScreenFrameProvider([&] { return QRect(0, 0, 1100, c.frameHeight); });
        screen->categoryDoubleClickHandler();
        ASSERT_TRUE(testsupport::waitUntil([&] { return screen->EditCategoryPopover() && screen->EditCategoryPopover()->shown(); }));
        // The anchor is compared with both candidates, so each case also proves that the other one
        // was not used.
        QWidget *anchor = screen->EditCategoryPopover()->positionView();
        EXPECT_EQ(anchor == screen->editButtonA(), c.atEditButton) << c.frameHeight;
        EXPECT_EQ(anchor == screen->tableViewA()->viewport(), !c.atEditButton) << c.frameHeight;
        screen->categoryDoubleClickHandler(); // the second opening closes it
        // The next round must start with no popover, or its double click would close this one
        // instead of opening a new one.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->EditCategoryPopover(); }));
    }
}

// A category with nine tags, as a household labels its brokerage account.
class CategoryWithNineTags : public CategoriesFixture {
protected:
    // The base set-up comes first because it provides the store that the tags and the category go
    // into. The category refers to its tags by ID, so the IDs are collected as the tags are
    // inserted. The record gives the account a value for its row.
    void SetUp() override
    {
        CategoriesFixture::SetUp();
        const char *names[] = {"Retirement", "Long term", "Stocks", "Taxable", "Joint",
                               "Index funds", "Dividends", "Rebalance yearly", "Fees to watch"};
        const char *colours[] = {"BLUE", "RED", "YELLOW", "ORANGE", "GREEN", "PINK", "GRAY", "WHITE", "BLUE"};
        QStringList ids;
        for (int i = 0; i < 9; ++i)
            ids << *store().insertNewTag(QString::fromUtf8(names[i]), "", QString::fromUtf8(colours[i]))->ID();
        brokerage = addAsset("Brokerage account");
        brokerage->setTags(ids);
        addRecord(2026, 2, {makeLog(brokerage, 125000)});
    }

    QLX_CategoryPtr brokerage;
};

// Opens the real editor in a shown window and lets the number of tags grow from 9 to 15 and then
// to 35. Up to a point the field and the popover grow with the tokens; beyond five lines the field
// keeps its height and scrolls. The size checks depend on finished layouts, hence the waits
// between the steps.
TEST_F(CategoryWithNineTags, TheEditorShowsEveryTokenInsideItsPopover)
{
    QWidget window;
    window.resize(1100, 760);
    auto *screen = new CategoryViewController(true, &window);
    screen->resize(1100, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    screen->tableViewA()->selectionModel()->select(screen->listModel()->index(0), QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(screen->editButtonA(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->EditCategoryPopover() && screen->EditCategoryPopover()->shown(); }));
    auto *editor = qobject_cast<EditCategoryViewController *>(screen->EditCategoryPopover()->contentView());
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    TokenField *field = editor->tokenField();
    ASSERT_EQ(field->objectValue().size(), 9);
    // Every token lies inside the part of the field that shows, which is more than a line.
    const QRect shown = editor->tokenArea()->viewport()->rect();
    const QList<QRectF> tokens = field->tokenRects();
    ASSERT_EQ(tokens.size(), 9);
    // Token rectangles are in the field's coordinates, and the field's position within the
    // viewport shifts when it scrolls, so they are moved by it before the comparison.
    for (const QRectF &token : tokens)
        EXPECT_TRUE(QRectF(shown).contains(token.translated(field->pos()))) << token.top() << " " << token.bottom();
    // The last token starts below the bottom of the first, which is possible only after a line
    // break.
    EXPECT_GT(tokens.last().top(), tokens.first().bottom()) << "nine tags take more than one line";
    // The popover grew to the form's height: nothing squeezed, Save still inside it.
    EXPECT_GE(editor->height(), editor->heightForWidth(editor->width()));
    EXPECT_TRUE(editor->rect().contains(QRect(editor->saveButton()->mapTo(editor, QPoint(0, 0)), editor->saveButton()->size())));
    editor->grab().save(testsupport::outputPath("category-editor-nine-tags.png"));

    // A tag more from the list: the field and the popover grow a line when it needs one.
    const int before = editor->height();
    for (int i = 0; i < 6; ++i) {
        store().insertNewTag(QStringLiteral("Extra tag %1").arg(i), "", "GREEN");
    }
    // The editor is closed and opened anew so that its tag list includes the tags just added.
    QTest::mouseClick(screen->editButtonA(), Qt::LeftButton); // closes
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->EditCategoryPopover(); }));
    QTest::mouseClick(screen->editButtonA(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->EditCategoryPopover() && screen->EditCategoryPopover()->shown(); }));
    editor = qobject_cast<EditCategoryViewController *>(screen->EditCategoryPopover()->contentView());
    ASSERT_NE(editor, nullptr);
    // Entries 0 to 8 of the list are the nine tags the account already has; 9 to 14 are the six
    // extra ones.
    for (int i = 9; i < 15; ++i) {
        editor->tokenNamesPopup()->setCurrentIndex(i);
        QTest::mouseClick(editor->addTokenButton(), Qt::LeftButton);
    }
    // The popover slides to its new height.
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->height() == editor->sizeHint().height(); }));
    EXPECT_GT(editor->height(), before);
    ASSERT_EQ(editor->tokenField()->objectValue().size(), 15);
    // Laid out anew: the field stands above the tag list, not over it.
    EXPECT_LE(editor->tokenArea()->geometry().bottom(), editor->tokenNamesPopup()->geometry().top());
    editor->grab().save(testsupport::outputPath("category-editor-fifteen-tags.png"));
    // Past five lines the field keeps their height and scrolls, its end in view.
    for (int i = 0; i < 20; ++i)
        store().insertNewTag(QStringLiteral("More %1").arg(i), "", "PINK");
    // The 15 tokens present are kept and 20 are added, 35 in all, far more than five lines hold.
    QStringList many = editor->tokenField()->objectValue();
    for (int i = 0; i < 20; ++i)
        many << QStringLiteral("More %1").arg(i);
    editor->tokenField()->setFocus();
    editor->tokenField()->setObjectValue(many);
    // Typing happens at the end of the field, so the view has to follow it there.
    QTest::keyClicks(editor->tokenField(), "More 19,");
    QCoreApplication::processEvents();
    // Five lines of text plus the frame at the top and at the bottom.
    EXPECT_EQ(editor->tokenArea()->height(), editor->tokenField()->heightForLines(5) + 2 * editor->tokenArea()->frameWidth());
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->tokenArea()->verticalScrollBar()->value() > 0; }));
    // The greatest scroll value means the last line is in view, not just that some scrolling took
    // place.
    EXPECT_EQ(editor->tokenArea()->verticalScrollBar()->value(), editor->tokenArea()->verticalScrollBar()->maximum());
}

// Checks the layout by its numbers first and then the painted picture, so a count that is worked
// out but not drawn also fails. The widths that follow cover the two extremes: room for all nine
// tags, and room for less than one.
TEST_F(CategoryWithNineTags, AListRowShowsTheTagsThatFitAndCountsTheRest)
{
    CategoryViewController screen(true);
    screen.resize(980, 600);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QListView *list = screen.tableViewA();
    const QRect row = list->visualRect(screen.listModel()->index(0));
    const QStringList tokens = screen.listModel()->index(0).data(CategoryRoles::Tokens).toStringList();
    ASSERT_EQ(tokens.size(), 9);
    const TokenAttachmentCell::Row laid = TokenAttachmentCell::layoutRow(NWCategoryCellView::tokenRect(row), tokens);
    ASSERT_GT(laid.frames.size(), 0);
    // Together with the line before, this makes sure some tags fit and some do not; otherwise
    // there would be no count to check.
    ASSERT_LT(laid.frames.size(), 9);
    // If six of the nine fit, the text is "+3".
    EXPECT_EQ(laid.more, QStringLiteral("+%1").arg(9 - laid.frames.size()));
    // Whole tokens and the count, all inside the row.
    for (const QRectF &frame : laid.frames)
        EXPECT_LE(frame.right(), NWCategoryCellView::tokenRect(row).right() + 0.5);
    EXPECT_LE(laid.moreFrame.left() + QFontMetricsF(TokenAttachmentCell::tokenFont()).horizontalAdvance(laid.more),
              NWCategoryCellView::tokenRect(row).right() + 0.5);
    EXPECT_GT(laid.moreFrame.left(), laid.frames.last().right());
    // The count is drawn where it stands: ink there, none where no token stands.
    const QImage picture = list->viewport()->grab().toImage();
    // Counts the pixels in an area whose lightness differs from the background by more than 60.
    // The background is sampled 30 pixels to the right of the area at mid height, so that spot
    // must lie inside the picture and be free of drawing.
    const auto ink = [&](const QRect &area) {
        const QColor background = picture.pixelColor(area.right() + 30, area.center().y());
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAbs(picture.pixelColor(x, y).lightness() - background.lightness()) > 60;
        return count;
    };
    // A few pixels are enough to prove that text was painted, whatever the font's exact shapes.
    EXPECT_GT(ink(laid.moreFrame.toAlignedRect()), 5);
    picture.save(testsupport::outputPath("category-row-nine-tags.png"));

    // Wide enough for all: no count.
    const TokenAttachmentCell::Row wide = TokenAttachmentCell::layoutRow(QRectF(0, 0, 3000, 16), tokens);
    EXPECT_EQ(wide.frames.size(), 9);
    EXPECT_TRUE(wide.more.isEmpty());
    // One long tag in a narrow row is shortened, not left out.
    const TokenAttachmentCell::Row narrow = TokenAttachmentCell::layoutRow(QRectF(0, 0, 60, 16), {"Rebalance yearly"});
    ASSERT_EQ(narrow.frames.size(), 1);
    EXPECT_LE(narrow.frames.first().width(), 60);
    EXPECT_TRUE(narrow.more.isEmpty());
}

// A save the disk refuses leaves the editor open with its error; the user gives it up with
// Escape (the popover's close) or Cancel. What the editor had put into memory goes: the next
// save of anything else writes the categories as they were, a new one not at all and an
// edited one with its old name and place.
TEST_F(CategoryList, GivingUpTheEditorAfterARefusedSaveTakesItsChangeBackOutOfMemory)
{
    // Two kinds of change and two ways of giving up make four cases, run one after the other on
    // the same store.
    struct Case {
        const char *name;
        bool newCategory;
        bool byEscape;
    };
    for (const Case &c : {Case{"a new category, Escape", true, true}, Case{"a new category, Cancel", true, false},
                          Case{"an edited category, Escape", false, true}, Case{"an edited category, Cancel", false, false}}) {
        SCOPED_TRACE(c.name);
        // The store is shared by the cases, so each one starts by emptying the list and building
        // its two categories again.
        store().appData()->assetscat().clear();
        const QLX_CategoryPtr house = addAsset(QStringLiteral("House"));
        const QLX_CategoryPtr cash = addAsset(QStringLiteral("Cash"));
        house->setSortOrder(0);
        cash->setSortOrder(1);
        // Puts a known state on disk first; an empty string means the save reported no error.
        ASSERT_EQ(testsupport::saveAndWait(store()), QString());
        QWidget window;
        window.resize(1100, 700);
        auto *screen = new CategoryViewController(true, &window);
        screen->resize(1100, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (c.newCategory) {
            QTest::mouseClick(screen->addButtonA(), Qt::LeftButton);
        } else {
            screen->tableViewA()->selectionModel()->select(screen->listModel()->index(0), QItemSelectionModel::ClearAndSelect);
            QTest::mouseClick(screen->editButtonA(), Qt::LeftButton);
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return screen->EditCategoryPopover() && screen->EditCategoryPopover()->shown(); }));
        auto *editor = qobject_cast<EditCategoryViewController *>(screen->EditCategoryPopover()->contentView());
        ASSERT_NE(editor, nullptr);
        // Selecting all makes the typed text replace the name of an edited category instead of
        // adding to it.
        editor->categoryNameCtl()->setFocus();
        editor->categoryNameCtl()->selectAll();
        QTest::keyClicks(editor->categoryNameCtl(), QStringLiteral("Compte joint "));
        editor->categoryNameCtl()->insert(QStringLiteral("🏦")); // past what the test keyboard types
        // The data file's place is taken by a folder: the save fails.
        QFile::remove(dataFilePath());
        // A file cannot be written where a folder of the same name stands, which makes the save
        // fail on any platform without touching permissions.
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("quill.json")));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // The editor must still be open here, with its error label switched on, before it is given
        // up.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !editor->errorLabel()->isHidden(); }));
        // The folder has to go again, or the later save that should succeed would fail as well.
        ASSERT_TRUE(QDir(m_folder.path()).rmdir(QStringLiteral("quill.json")));

        if (c.byEscape)
            QTest::keyClick(editor->categoryNameCtl(), Qt::Key_Escape);
        else
            QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->EditCategoryPopover(); }));
        // This compares the categories in memory; the file is checked only after the next save.
        EXPECT_EQ(names(store().appData()->assetscat()), (QStringList{"House", "Cash"}));
        // The same objects are asked as before the edit, so their orders must be back as well, not
        // merely the names in the list.
        EXPECT_EQ(house->sortOrder(), 0);
        EXPECT_EQ(cash->sortOrder(), 1);
        EXPECT_EQ(screen->listModel()->rowCount(), 2);

        // The next save, of something else, writes none of what was given up.
        store().appData()->setNetWorthGoal(300000);
        // Changing the goal alone gives the save a reason that has nothing to do with categories.
        // It writes the whole asset list from memory, so a leftover of the abandoned edit would
        // reach the file here.
        ASSERT_EQ(testsupport::saveAndWait(store()), QString());
        EXPECT_TRUE(storedCategory("a_cat", QStringLiteral("Compte joint 🏦")).isEmpty());
        EXPECT_EQ(storedCategory("a_cat", QStringLiteral("House")).value(QStringLiteral("sort_order")).toInt(-1), 0);
        // The count also catches a leftover category stored under some other name.
        EXPECT_EQ(dataFile().value(QStringLiteral("a_cat")).toArray().size(), 2);
        // Clears the goal so that the next case starts without it.
        store().appData()->setNetWorthGoal(std::nullopt);
    }
}
