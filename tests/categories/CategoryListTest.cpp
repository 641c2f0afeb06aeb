// The category list screens: which categories are listed and in which order, reordering
// by drag and drop, deletion with both screens made, and the show-hidden preference.
#include "CategoriesFixture.h"

#include "categories/CategoryDetailPane.h"
#include "categories/CategoryListModel.h"
#include "categories/CategoryReorder.h"
#include "categories/CategoryViewController.h"
#include "widgets/AskDeleteView.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageStateButton.h"
#include "widgets/PopoverController.h"

#include <QListView>
#include <QMimeData>

using CategoryList = CategoriesFixture;

TEST_F(CategoryList, HiddenCategoriesAreListedOnlyWithTheSwitchOrANewestValueOfAtLeastOneCent)
{
    const auto shown = addAsset("Shown");
    const auto tiny = addAsset("Tiny");
    const auto negative = addAsset("Negative");
    const auto cent = addAsset("Cent");
    for (const auto &category : {tiny, negative, cent})
        category->setIsHidden(true);

    CategoryListModel model(true);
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
    EXPECT_EQ(model.categories().at(0)->sortOrder(), 1);
}

TEST(CategoryReorder, DropPositionsRenumberTheListAsTheUserSeesIt)
{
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
    auto shown = [](const QList<QLX_CategoryPtr> &categories) {
        QString text;
        for (const auto &category : categories)
            text += category->categoryName().value() + QString::number(category->sortOrder()) + " ";
        return text.trimmed();
    };
    QList<QLX_CategoryPtr> abcd = list({"A", "B", "C", "D"});
    ASSERT_TRUE(CategoryReorder::apply(abcd, 0, 2));
    EXPECT_EQ(shown(abcd), "B0 A1 C2 D3");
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
    QList<QLX_CategoryPtr> same = list({"A", "B", "C", "D"});
    EXPECT_FALSE(CategoryReorder::apply(same, 1, 2)) << "just below itself";
    EXPECT_FALSE(CategoryReorder::apply(same, 1, 1));
    EXPECT_EQ(shown(same), "A0 B1 C2 D3");
}

TEST_F(CategoryList, DropsComeOnlyFromTheSameListAndASaveFollowsWithThePieNotification)
{
    for (const char *name : {"A", "B", "C", "D"})
        addAsset(name);
    CategoryViewController screen(true);
    CategoryViewController other(true);
    CategoryListModel *model = screen.listModel();
    ASSERT_EQ(model->rowCount(), 4);

    QMimeData text;
    text.setText("A");
    EXPECT_FALSE(model->canDropMimeData(&text, Qt::MoveAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(model->dropMimeData(&text, Qt::MoveAction, 0, 0, QModelIndex()));
    std::unique_ptr<QMimeData> fromOther(other.listModel()->mimeData({other.listModel()->index(0)}));
    EXPECT_FALSE(model->canDropMimeData(fromOther.get(), Qt::MoveAction, 2, 0, QModelIndex()));
    model->dropMimeData(fromOther.get(), Qt::MoveAction, 2, 0, QModelIndex());
    EXPECT_EQ(names(model->categories()), (QStringList{"A", "B", "C", "D"}));

    std::unique_ptr<QMimeData> justBelow(model->mimeData({model->index(1)}));
    model->dropMimeData(justBelow.get(), Qt::MoveAction, 2, 0, QModelIndex());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_posted.isEmpty()) << "a drop just below itself saves nothing";

    screen.tableViewA()->selectionModel()->select(model->index(0), QItemSelectionModel::ClearAndSelect);
    std::unique_ptr<QMimeData> dragA(model->mimeData({model->index(0)}));
    ASSERT_TRUE(model->canDropMimeData(dragA.get(), Qt::MoveAction, 2, 0, QModelIndex()));
    model->dropMimeData(dragA.get(), Qt::MoveAction, 2, 0, QModelIndex());
    EXPECT_EQ(names(model->categories()), (QStringList{"B", "A", "C", "D"}));
    // The dragged row stays selected in its new place, with its commands.
    EXPECT_EQ(screen.getTableSelectedCategoryObject(), store().appData()->assetscat().at(0));
    EXPECT_TRUE(screen.editButtonA()->isEnabled());
    ASSERT_TRUE(waitForPosted("PieChartSettingsChange"));
    EXPECT_EQ(m_posted.indexOf("dataReFetched"), m_posted.indexOf("PieChartSettingsChange") - 1);
    EXPECT_EQ(storedCategory("a_cat", "A").value("sort_order").toInt(-1), 1);
}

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
    const double before = store().appData()->currentLog()->nw().value_or(0);

    // Delete twice: the second press closes the confirmation and forgets the category.
    liabilities.tableViewA()->selectionModel()->select(liabilities.listModel()->index(0),
                                                       QItemSelectionModel::ClearAndSelect);
    liabilities.deleteCategoryHandler();
    EXPECT_EQ(liabilities.deleteCategoryRecord(), loan);
    liabilities.deleteCategoryHandler();
    testsupport::waitUntil([&] { return !liabilities.AskDeletePopover()->shown(); });
    EXPECT_EQ(liabilities.deleteCategoryRecord(), nullptr);

    liabilities.deleteCategoryHandler();
    ASSERT_EQ(liabilities.deleteCategoryRecord(), loan);
    qobject_cast<AskDeleteView *>(liabilities.AskDeletePopover()->contentView())->okButtonClick();
    ASSERT_TRUE(waitForPosted("dataReFetched", 2)) << "each screen saves";

    EXPECT_EQ(names(store().appData()->liabilitycat()), QStringList{"Card"});
    EXPECT_EQ(store().appData()->assetscat().size(), 3);
    EXPECT_DOUBLE_EQ(store().appData()->currentLog()->nw().value_or(0), before + 500);
    EXPECT_EQ(liabilities.listModel()->categories().at(0)->sortOrder(), 0);
    EXPECT_EQ(liabilities.deleteCategoryRecord(), nullptr);
    EXPECT_TRUE(storedCategory("l_cat", "Loan").isEmpty());
}

TEST_F(CategoryList, DeletingFromTheMiddleKeepsTheDisplayedOrderNumberedFromZero)
{
    for (const char *name : {"A", "B", "C", "D"})
        addAsset(name);
    CategoryViewController screen(true);
    screen.tableViewA()->selectionModel()->select(screen.listModel()->index(1), QItemSelectionModel::ClearAndSelect);
    screen.deleteCategoryHandler();
    screen.categoryDeleteNotifHandler();
    EXPECT_EQ(names(screen.assetscat()), (QStringList{"A", "C", "D"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(screen.assetscat().at(i)->sortOrder(), i);
    ASSERT_TRUE(waitForPosted("dataReFetched"));
}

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

TEST_F(CategoryList, CommandBarButtonsStandFromTheRightEdgeAndFollowTheSelection)
{
    addAsset("A");
    CategoryViewController screen(true);
    screen.resize(1000, 600);
    screen.show();
    CommandBar *bar = screen.buttonViewA();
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
        QWidget *anchor = screen->EditCategoryPopover()->positionView();
        EXPECT_EQ(anchor == screen->editButtonA(), c.atEditButton) << c.frameHeight;
        EXPECT_EQ(anchor == screen->tableViewA()->viewport(), !c.atEditButton) << c.frameHeight;
        screen->categoryDoubleClickHandler(); // the second opening closes it
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->EditCategoryPopover(); }));
    }
}
