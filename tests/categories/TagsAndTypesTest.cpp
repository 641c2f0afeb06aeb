// The tags and types screens and their editors.
#include "CategoriesFixture.h"
#include "StoreWaits.h"

#include "categories/CategoryExListModel.h"
#include "categories/MasterDetailBgView.h"
#include "categories/NameDescEditor.h"
#include "categories/TagEditControl.h"
#include "categories/TagsViewController.h"
#include "categories/TypeEditControl.h"
#include "categories/TypeViewController.h"
#include "categories/CategoryRoles.h"
#include "plot/PlotAnimation.h"
#include "records/NWCategoryLogsController.h"
#include "widgets/PopoverController.h"

#include <QTest>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListView>

// Runs the tags and types screens and their editors against a real store and data file, checking
// the lists on screen, the objects in memory and the JSON on disk. A test fills the store, builds
// a screen, selects a master row to fill the detail lists, and then edits or deletes. Saves finish
// later and announce themselves with "dataReFetched", so tests wait for that post, or for a
// popover or error label to change, before they compare. Tests that use real mouse clicks or
// measure layout show a window first.
class TagsAndTypes : public CategoriesFixture {
protected:
    // Goes through the selection model, so the screen reacts as it would to a user's choice.
    // ClearAndSelect drops the earlier row and leaves exactly one selected.
    static void selectMaster(MasterDetailViewController &screen, int row)
    {
        screen.tableViewTag()->selectionModel()->select(screen.masterModel()->index(row),
                                                        QItemSelectionModel::ClearAndSelect);
    }

    // The tags screen in a shown window of 1100 x 700, its first tag selected.
    TagsViewController *showScreenWithFirstTag(QWidget &window)
    {
        window.resize(1100, 700);
        // The window owns the screen, so the returned pointer is valid only while the caller's
        // window lives.
        auto *screen = new TagsViewController(&window);
        screen->resize(1100, 700);
        window.show();
        // Mouse clicks and measured positions depend on a window that is really up, so this waits
        // for exposure before selecting.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        selectMaster(*screen, 0);
        return screen;
    }

    // Presses save and returns the error shown, or an empty string when there is none. A refused
    // name shows its error at once and returns early; otherwise the label is read again after the
    // wait, because a save can also fail later.
    QString save(NameDescEditor &editor)
    {
        // Counted before the click, so that posts from earlier saves in the same test cannot end
        // the wait.
        const qsizetype before = m_posted.count("dataReFetched");
        editor.saveButtonClick();
        // isHidden looks at the label's own state. isVisible would be false here whatever the
        // label says, as long as the editor itself is not shown.
        if (!editor.errorLabel()->isHidden())
            return editor.errorLabel()->text();
        testsupport::waitUntil([&] { return m_posted.count("dataReFetched") > before; });
        return editor.errorLabel()->isHidden() ? QString() : editor.errorLabel()->text();
    }
};

TEST_F(TagsAndTypes, DetailListsShowTheCarriersWithOnlyTheirKnownTokens)
{
    auto home = store().insertNewTag("Home", "where we live", "GREEN");
    store().insertNewTag("Spare", "", "PURPLE");
    auto house = addAsset("House");
    // The first ID belongs to no tag. The asset must still be found through its second one, and
    // its tokens must list "Home" alone.
    house->setTags({"no-such-tag", *home->ID()});
    // A hidden asset is still listed under its tag, as the row count of 1 below shows.
    house->setIsHidden(true);
    auto loan = addLiability("Loan");
    loan->setTags({*home->ID()});
    addAsset("Car");
    addRecord(2026, 2, {makeLog(house, 1000)}, {makeLog(loan, 2234.56)});

    TagsViewController screen;
    screen.resize(1100, 700);
    ASSERT_EQ(screen.masterModel()->rowCount(), 2);
    EXPECT_EQ(screen.masterModel()->rows()[0].imageName, "greenTag");
    EXPECT_EQ(screen.masterModel()->rows()[1].imageName, "") << "a colour outside the eight has no picture";
    // 1000 of assets less 2234.56 of liabilities is -1234.56, shown in whole dollars with brackets
    // for a negative amount.
    EXPECT_EQ(screen.masterModel()->rows()[0].amountText, "($1,235)");

    selectMaster(screen, 0);
    EXPECT_EQ(screen.selectedTagObject(), home);
    ASSERT_EQ(screen.assetModel()->rowCount(), 1);
    EXPECT_EQ(screen.assetModel()->index(0).data(CategoryRoles::Tokens).toStringList(), QStringList{"Home"});
    EXPECT_EQ(screen.liabilityModel()->rowCount(), 1);
    EXPECT_TRUE(screen.backgroundView()->RecordSelected());
    EXPECT_TRUE(screen.editButtonA()->isEnabled());

    selectMaster(screen, 1);
    EXPECT_EQ(screen.assetModel()->rowCount(), 0);
    EXPECT_TRUE(screen.backgroundView()->RecordSelected()) << "arrows even for a tag no category carries";
    screen.tableViewTag()->clearSelection();
    EXPECT_FALSE(screen.backgroundView()->RecordSelected());
    EXPECT_FALSE(screen.deleteButtonA()->isEnabled());
}

TEST_F(TagsAndTypes, DeletingATagStripsItEverywhereAndAnEmptyDeleteStillSaves)
{
    auto home = store().insertNewTag("Home", "", "GREEN");
    auto house = addAsset("House");
    // The same ID twice: removing only the first match would leave one behind.
    house->setTags({*home->ID(), *home->ID()});
    TagsViewController screen;
    selectMaster(screen, 0);
    // This only notes the tag as pending; deleteNotifHandler below does the removal and the save.
    screen.deleteCategoryHandler();
    EXPECT_EQ(screen.deletedTagObject(), home);
    screen.deleteNotifHandler();
    ASSERT_TRUE(waitForPosted("dataReFetched"));
    EXPECT_TRUE(house->tags().isEmpty());
    EXPECT_TRUE(store().appData()->tags().isEmpty());
    EXPECT_EQ(screen.masterModel()->rowCount(), 0);
    // A missing "tags" key also reads as an empty array, so either form in the file passes.
    EXPECT_FALSE(dataFile().value("tags").toArray().size());
    const QJsonArray storedTags = storedCategory("a_cat", "House").value("tags").toArray();
    EXPECT_TRUE(storedTags.isEmpty());

    // Nothing pending: still a save and its notification.
    m_posted.clear();
    // The recorded posts were cleared just before, so the wait can only be met by a post from this
    // second call.
    screen.deleteNotifHandler();
    EXPECT_TRUE(waitForPosted("dataReFetched"));
}

TEST_F(TagsAndTypes, DeletingATypeClearsItsCategories)
{
    auto property = store().insertNewType("Property", "");
    auto house = addAsset("House");
    house->setTypeID(*property->ID());
    addAsset("Cash");
    TypeViewController screen;
    selectMaster(screen, 0);
    // "Cash" has no type and stays out of the list, leaving only "House".
    EXPECT_EQ(screen.assetModel()->rowCount(), 1);
    screen.deleteCategoryHandler();
    screen.deleteNotifHandler();
    ASSERT_TRUE(waitForPosted("dataReFetched"));
    // A type ID that is absent and one that is empty both count as cleared.
    EXPECT_TRUE(house->TypeID().value_or(QString()).isEmpty());
    EXPECT_TRUE(storedCategory("a_cat", "House").value("type_id").toString().isEmpty());
    EXPECT_TRUE(store().appData()->types().isEmpty());
    EXPECT_EQ(screen.assetModel()->rowCount(), 0);
}

TEST_F(TagsAndTypes, ArrowsFollowTheSelectedRowAndPinToTheListsEdges)
{
    // Forty rows are more than the list can show at this height, so a selected row can be scrolled
    // out of view on either side.
    for (int i = 0; i < 40; ++i)
        store().insertNewTag(QStringLiteral("Tag %1").arg(i), "", "BLUE");
    TagsViewController screen;
    screen.resize(1100, 700);
    screen.show();
    // Lets the pending layout and scroll events run; positions read before that would be stale.
    QCoreApplication::processEvents();
    selectMaster(screen, 2);
    MasterDetailBgView *background = screen.backgroundView();
    // visualRect is relative to the list's viewport, so it changes with scrolling, and the arrow's
    // position is expected to match it.
    const int rowTop = screen.tableViewTag()->visualRect(screen.masterModel()->index(2)).top();
    EXPECT_EQ(background->RecordPosition(), float(rowTop));
    EXPECT_EQ(background->LiabilityTablePosition(), float(screen.tableViewCategoryA()->height() + 27));

    screen.tableViewTag()->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(background->RecordPosition(), 0.0f) << "scrolled above: pinned to the top";
    // Row 39 is the last one, so scrolling to the top leaves it below the visible part. At a
    // screen height of 700 the position is capped at 570, or at the viewport's height if that is
    // smaller.
    selectMaster(screen, 39);
    screen.tableViewTag()->scrollToTop();
    QCoreApplication::processEvents();
    // Pinned to the visible height, and never below where the window leaves room for it.
    EXPECT_EQ(background->RecordPosition(),
              float(std::min(screen.tableViewTag()->viewport()->height(), screen.height() - 130)));
    EXPECT_LT(background->redStartY() + 5, screen.height());
    // The arrows join the master list's right side to the detail lists' left side.
    EXPECT_LE(screen.tableViewTag()->geometry().right(), MasterDetailBgView::MasterRight);
    EXPECT_GE(screen.tableViewCategoryA()->geometry().left(), MasterDetailBgView::DetailLeft);
}

TEST_F(TagsAndTypes, TagEditorNamesAndColours)
{
    store().insertNewTag("Home", "", "GREEN");
    auto odd = store().insertNewTag("Odd", "", "PURPLE");
    // A name of blanks counts as empty. "home" is accepted beside "Home", so the duplicate check
    // tells upper case from lower.
    struct Case {
        const char *name;
        const char *error;
    } cases[] = {{"  ", "A tag name name cannot be empty!"}, {"Home", "A tag with the same name already exists!"},
                 {"home", ""}};
    for (const Case &c : cases) {
        // A new editor for each case, so no error text carries over from the one before.
        TagEditControl editor;
        editor.setValues();
        editor.tagNameCtl()->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(save(editor), QString::fromUtf8(c.error)) << c.name;
    }
    EXPECT_EQ(store().appData()->tags().last()->hexColorString(), "WHITE") << "a new tag is white until chosen";
    // indexOf finds the first post of each name: the editor's own notification must come directly
    // after the data has been fetched again.
    EXPECT_EQ(m_posted.indexOf("TagRecordSave"), m_posted.indexOf("dataReFetched") + 1);

    TagEditControl editor;
    editor.setTagRecord(odd);
    editor.setValues();
    // The stored "PURPLE" matches none of these buttons, so the editor opens without them checked,
    // and saving without a choice turns the tag white.
    for (const QString &color : {"WHITE", "RED", "GREEN"})
        EXPECT_FALSE(editor.colorButton(color)->isChecked());
    EXPECT_EQ(save(editor), "");
    EXPECT_EQ(odd->hexColorString(), "WHITE");

    TagEditControl recolour;
    recolour.setTagRecord(odd);
    recolour.setValues();
    // The tag is white by now, so choosing pink also has to release the white button. Nothing is
    // saved here.
    recolour.colorButton("PINK")->click();
    EXPECT_EQ(recolour.getColorName(), "PINK");
    EXPECT_FALSE(recolour.colorButton("WHITE")->isChecked());
}

TEST_F(TagsAndTypes, TypeEditorCreatesAMissingListOnlyForATypeItSaves)
{
    // A missing type list and an empty one are different states, and hasTypes tells them apart.
    store().appData()->clearTypes();
    ASSERT_FALSE(store().appData()->hasTypes());
    TypeEditControl refused;
    refused.setValues();
    refused.tagNameCtl()->setText(" ");
    EXPECT_EQ(save(refused), "A type name name cannot be empty!");
    // A refused name must not leave an empty list behind, because the list is created only along
    // with a type that is really saved.
    EXPECT_FALSE(store().appData()->hasTypes());

    TypeEditControl first;
    first.setValues();
    // No type record was set on this editor, so it opens for adding rather than editing.
    EXPECT_EQ(first.titleLabel()->text(), "Add a new category type");
    first.tagNameCtl()->setText("Property");
    EXPECT_EQ(save(first), "");
    ASSERT_TRUE(waitForPosted("TypeRecordSave"));
    ASSERT_EQ(store().appData()->types().size(), 1);
    EXPECT_EQ(dataFile().value("types").toArray().size(), 1);

    TypeEditControl second;
    second.setValues();
    second.tagNameCtl()->setText("Property");
    EXPECT_EQ(save(second), "A type with the same name already exists!");
}

TEST_F(TagsAndTypes, EditorOpensFromEditAndASecondPressClosesIt)
{
    store().insertNewTag("Home", "", "GREEN");
    QWidget window;
    window.resize(1100, 700);
    auto *screen = new TagsViewController(&window);
    screen->resize(1100, 700);
    window.show();
    selectMaster(*screen, 0);
    screen->categoryEditClickHandler();
    // The popover opens over time: first it has to exist, then to report itself shown, and only
    // then is its content used.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->EditCategoryPopover() && screen->EditCategoryPopover()->shown(); }));
    auto *editor = qobject_cast<TagEditControl *>(screen->EditCategoryPopover()->contentView());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->tagNameCtl()->text(), "Home");
    screen->categoryEditClickHandler();
    // The accessor gives null once the popover has closed, which is what the other tests wait for
    // too.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !screen->EditCategoryPopover(); }));
}

// A duplicate name refused in the open editor: the message shows whole under the fields,
// the popover grows for it, and the fields keep their height.
TEST_F(TagsAndTypes, TheDuplicateNameMessageLeavesTheEditorsFieldsWhole)
{
    store().insertNewTag("Home", "", "GREEN");
    store().insertNewTag("Car", "", "RED");
    QWidget window;
    TagsViewController *screen = showScreenWithFirstTag(window);
    screen->categoryEditClickHandler();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->EditCategoryPopover() && screen->EditCategoryPopover()->shown(); }));
    auto *editor = qobject_cast<TagEditControl *>(screen->EditCategoryPopover()->contentView());
    ASSERT_TRUE(editor);
    // Both heights are taken before the error appears, as the baseline for the comparisons below.
    const int fieldHeight = editor->tagNameCtl()->height();
    const int editorHeight = editor->height();
    // Takes whichever name the open tag does not have, so the text is a duplicate whether the list
    // puts "Car" or "Home" first.
    editor->tagNameCtl()->setText(editor->tagNameCtl()->text() == "Home" ? "Car" : "Home");
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QLabel *error = editor->errorLabel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), "A tag with the same name already exists!");
    EXPECT_TRUE(testsupport::waitUntil([&] { return editor->height() > editorHeight; }, 10000));
    // The field may be squeezed while the popover is still growing. The result of this wait is not
    // checked, since the next line reports the actual height if it never settles.
    testsupport::waitUntil([&] { return editor->tagNameCtl()->height() == fieldHeight; }, 10000);
    EXPECT_EQ(editor->tagNameCtl()->height(), fieldHeight);
    // An unchanged height alone would also pass for a field that was cut off from the start, so it
    // is held against its size hint too.
    EXPECT_GE(editor->tagNameCtl()->height(), editor->tagNameCtl()->sizeHint().height());
    EXPECT_GE(editor->tagDescCtl()->height(), editor->tagDescCtl()->sizeHint().height());
    EXPECT_GT(editor->height(), editorHeight);
    // For text that wraps, heightForWidth is the height all its lines need at the present width.
    EXPECT_GE(error->height(), error->heightForWidth(error->width()));
}

TEST_F(TagsAndTypes, ADetailRowOpensTheHistoryOfItsCategoryOnItsSide)
{
    PlotAnimation::setEnabled(false);
    const auto home = store().insertNewTag("Home", "", "GREEN");
    const auto house = addAsset("House");
    house->setTags({*home->ID()});
    // The liability shares the asset's name on purpose: a lookup by name alone could open the
    // asset's history, with 1000 instead of 300.
    const auto loan = addLiability("House");
    loan->setTags({*home->ID()});
    addRecord(2026, 1, {makeLog(house, 1000)}, {makeLog(loan, 300)});
    QWidget window;
    TagsViewController *screen = showScreenWithFirstTag(window);
    ASSERT_EQ(screen->liabilityModel()->rowCount(), 1);

    QListView *liabilities = screen->tableViewCategoryL();
    // The click goes to the viewport, which is what receives mouse events in an item view and what
    // visualRect measures from.
    QTest::mouseClick(liabilities->viewport(), Qt::LeftButton, {},
                      liabilities->visualRect(screen->liabilityModel()->index(0)).center());
    NWCategoryLogsController *history = nullptr;
    // The condition also fills history, which stays null until the popover is shown and holds the
    // right kind of content.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        PopoverController *popover = screen->categoryLogPopover();
        history = popover && popover->shown() ? qobject_cast<NWCategoryLogsController *>(popover->contentView()) : nullptr;
        return history != nullptr;
    }));
    ASSERT_EQ(history->sortedCategoryLogs().size(), 1);
    EXPECT_EQ(history->sortedCategoryLogs().first()->value(), 300.0);

    screen->showLiabilityLogs(0); // the same request again closes it
    EXPECT_TRUE(testsupport::waitUntil([&] { return !screen->categoryLogPopover(); }));
    screen->showAssetLogs(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->categoryLogPopover() && screen->categoryLogPopover()->shown(); }));
    history = qobject_cast<NWCategoryLogsController *>(screen->categoryLogPopover()->contentView());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->sortedCategoryLogs().first()->value(), 1000.0);
}

// A save the disk refuses leaves the tag or type editor open with its error; given up with
// Escape, its new or renamed tag or type goes back out of memory, so that the next save of
// anything else writes the list as the file had it (a type list the file never had included).
TEST_F(TagsAndTypes, GivingUpAnEditorAfterARefusedSaveTakesItsChangeBackOutOfMemory)
{
    struct Case {
        const char *name;
        bool tags;
        bool newObject;
    };
    for (const Case &c : {Case{"a new tag", true, true}, Case{"a renamed tag", true, false},
                          Case{"a new type, no type list in the file", false, true}, Case{"a renamed type", false, false}}) {
        SCOPED_TRACE(c.name);
        // All cases share one store, so each begins without tags and without a type list, whatever
        // the last one left.
        store().appData()->tags().clear();
        store().appData()->clearTypes();
        if (!c.newObject) {
            if (c.tags)
                store().insertNewTag(QStringLiteral("Home"), QString(), QStringLiteral("GREEN"));
            else
                store().insertNewType(QStringLiteral("Home"), QString());
        }
        // An empty result means no error. This save writes the state that the file must have again
        // at the end.
        ASSERT_EQ(testsupport::saveAndWait(store()), QString());
        // Read now, because the file itself is removed further down to make the save fail.
        const QByteArray fileBefore = [this] {
            QFile file(dataFilePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QWidget window;
        window.resize(1100, 700);
        // The cast gives both branches of the conditional one common pointer type.
        MasterDetailViewController *screen = c.tags ? static_cast<MasterDetailViewController *>(new TagsViewController(&window))
                                                    : new TypeViewController(&window);
        screen->resize(1100, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (c.newObject) {
            QTest::mouseClick(screen->addButtonA(), Qt::LeftButton);
        } else {
            selectMaster(*screen, 0);
            QTest::mouseClick(screen->editButtonA(), Qt::LeftButton);
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return screen->EditCategoryPopover() && screen->EditCategoryPopover()->shown(); }));
        auto *editor = qobject_cast<NameDescEditor *>(screen->EditCategoryPopover()->contentView());
        ASSERT_NE(editor, nullptr);
        editor->tagNameCtl()->setFocus();
        // Selecting everything makes the typed text replace "Home" in the rename cases instead of
        // adding to it.
        editor->tagNameCtl()->selectAll();
        QTest::keyClicks(editor->tagNameCtl(), QStringLiteral("Given up"));
        // The data file's place is taken by a folder: the save fails.
        QFile::remove(dataFilePath());
        // A folder cannot be created while a file has that name, hence the removal first; with the
        // folder there, the file cannot be written.
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("quill.json")));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !editor->errorLabel()->isHidden(); }));
        // The way is cleared before Escape, so that the closing save of the test can succeed.
        ASSERT_TRUE(QDir(m_folder.path()).rmdir(QStringLiteral("quill.json")));
        QTest::keyClick(editor->tagNameCtl(), Qt::Key_Escape);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->EditCategoryPopover(); }));

        const QStringList expected = c.newObject ? QStringList() : QStringList{QStringLiteral("Home")};
        QStringList inMemory;
        if (c.tags) {
            for (const QLX_TagsPtr &tag : store().appData()->tags())
                inMemory << tag->name().value_or(QString());
        } else {
            for (const QLX_TypePtr &type : store().appData()->types())
                inMemory << type->name().value_or(QString());
            // After giving up a new type the list must be missing again, not merely empty; after a
            // rename it is still there.
            EXPECT_EQ(store().appData()->hasTypes(), !c.newObject);
        }
        EXPECT_EQ(inMemory, expected);
        EXPECT_EQ(screen->masterModel()->rowCount(), expected.size());
        // The next save, of nothing else, writes the file as it was.
        ASSERT_EQ(testsupport::saveAndWait(store()), QString());
        QFile file(dataFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a leftover empty list or a changed name would show even where
        // the objects in memory look right.
        EXPECT_EQ(file.readAll(), fileBefore);
        // Deleting a child also takes it off its parent's list, so the window does not delete the
        // screen a second time.
        delete screen;
    }
}
