// A new user sets up the structure of the record through the running window: a tag, a type
// and an asset category carrying both, each through its screen's Add button and Save. A
// fresh store over the same folder then finds all three. Pictures of the three screens go
// to the test output folder for a reader.
#include "ShellFixture.h"

#include "categories/CategoryExListModel.h"
#include "categories/CategoryListModel.h"
#include "categories/CategoryRoles.h"
#include "categories/CategoryViewController.h"
#include "categories/EditCategoryViewController.h"
#include "categories/TagEditControl.h"
#include "categories/TagsViewController.h"
#include "categories/TypeEditControl.h"
#include "categories/TypeViewController.h"
#include "shell/ContentScreenController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"
#include "StoreWaits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

// These tests work the real window the way a user does: click the sidebar, open a screen's popover
// editor, type, save. Screens come back as typed pointers and editors are polled for, because a
// popover appears some time after the click. A save is followed through the notifications counted
// by postedCount, and its result is then read from the list models, from a second store or from
// the data file itself. Each wait has to finish before the next screen is opened, since the later
// steps build on the records saved by the earlier ones.
class CategoriesThroughTheWindow : public ShellFixture {
protected:
    // Null when the sidebar item has no controller or its view is not a Screen, so callers assert
    // on the result before using it.
    template <typename Screen>
    Screen *open(AppDelegate &delegate, SidebarItem item)
    {
        delegate.sidebarButton(item)->click();
        QCoreApplication::processEvents();
        ContentScreenController *controller = delegate.controller(item);
        return controller ? qobject_cast<Screen *>(controller->view()) : nullptr;
    }

    // The editor in `popover` once it is on screen.
    template <typename Editor>
    Editor *editorIn(const std::function<PopoverController *()> &popover)
    {
        // The popover is asked for again on every poll rather than passed in once, because it may
        // not exist yet when the wait begins. A popover holding some other kind of content leaves
        // the cast null and the polling goes on.
        Editor *editor = nullptr;
        testsupport::waitUntil([&] {
            PopoverController *shown = popover();
            editor = shown ? qobject_cast<Editor *>(shown->contentView()) : nullptr;
            return editor && editor->isVisible();
        });
        if (editor)
            settle(popover());
        return editor;
    }

    // Compares the width of the text on one line with the room inside the label: text 90 pixels
    // wide in a label with 80 pixels of content width fails. Wrapping labels are skipped because
    // their text may rightly be wider than one line. The check does not stop at the first failure,
    // so one run names each label that is too narrow.
    static void expectNoTextCut(QWidget *form)
    {
        for (QLabel *label : form->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
                continue;
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << label->text().toStdString();
        }
    }

    // Sends key events instead of calling setText, so the field reacts as it does to a user,
    // textEdited included. Text already in the field is not cleared first.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    // Fails only if the file can't be written; what the picture shows is not compared with
    // anything.
    static void picture(QWidget *widget, const char *name)
    {
        EXPECT_TRUE(widget->grab().save(testsupport::outputPath(QString::fromUtf8(name))));
    }
};

TEST_F(CategoriesThroughTheWindow, TagTypeAndCategoryAddedThroughTheirScreensAreFoundAfterARestart)
{
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 1280, 820), false);
    window->activateWindow();
    // Activation is asynchronous, and typing into a field relies on the window holding the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // A tag "Home" in green.
    auto *tags = open<TagsViewController>(delegate, SidebarItem::CategoryTags);
    ASSERT_NE(tags, nullptr);
    ASSERT_TRUE(tags->addButtonA()->isVisible());
    QTest::mouseClick(tags->addButtonA(), Qt::LeftButton);
    auto *tagEditor = editorIn<TagEditControl>([&] { return tags->EditCategoryPopover(); });
    ASSERT_NE(tagEditor, nullptr);
    typeInto(tagEditor->tagNameCtl(), "Home");
    // The button's key is also the stored value: the restarted store is expected to return "GREEN"
    // as the tag's hexColorString.
    QTest::mouseClick(tagEditor->colorButton("GREEN"), Qt::LeftButton);
    expectNoTextCut(tagEditor);
    picture(window, "tags-screen-with-editor.png");
    QTest::mouseClick(tagEditor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("TagRecordSave") == 1; }));
    // The save notification and the closing of the popover are waited for separately, so the next
    // screen is not opened while this editor is still up.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !tags->EditCategoryPopover(); }));
    ASSERT_EQ(tags->masterModel()->rowCount(), 1);

    // A type "Property".
    auto *types = open<TypeViewController>(delegate, SidebarItem::CategoryTypes);
    ASSERT_NE(types, nullptr);
    QTest::mouseClick(types->addButtonA(), Qt::LeftButton);
    auto *typeEditor = editorIn<TypeEditControl>([&] { return types->EditCategoryPopover(); });
    ASSERT_NE(typeEditor, nullptr);
    typeInto(typeEditor->tagNameCtl(), "Property");
    QTest::mouseClick(typeEditor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("TypeRecordSave") == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !types->EditCategoryPopover(); }));

    // The asset category "House" with that tag and type.
    auto *assets = open<CategoryViewController>(delegate, SidebarItem::AssetCategories);
    ASSERT_NE(assets, nullptr);
    QTest::mouseClick(assets->addButtonA(), Qt::LeftButton);
    auto *editor = editorIn<EditCategoryViewController>([&] { return assets->EditCategoryPopover(); });
    ASSERT_NE(editor, nullptr);
    typeInto(editor->categoryNameCtl(), "House");
    // findText gives -1 for a name the popup lacks, which would clear the choice. The names are
    // there only because the tag and type were saved first.
    editor->tokenNamesPopup()->setCurrentIndex(editor->tokenNamesPopup()->findText("Home"));
    // A tag has to be added with the button after it is chosen; the type below is taken from the
    // popup's selection alone.
    QTest::mouseClick(editor->addTokenButton(), Qt::LeftButton);
    editor->typeNamesPopup()->setCurrentIndex(editor->typeNamesPopup()->findText("Property"));
    expectNoTextCut(editor);
    picture(window, "asset-list-with-editor.png");
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("AssetCategorySave") == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !assets->EditCategoryPopover(); }));

    // The list shows the category with its tag's token.
    ASSERT_EQ(assets->listModel()->rowCount(), 1);
    const QModelIndex row = assets->listModel()->index(0);
    EXPECT_EQ(row.data(CategoryRoles::Name).toString(), "House");
    // The list shows tag names, while the category itself stores tag IDs, as the check after the
    // restart shows.
    EXPECT_EQ(row.data(CategoryRoles::Tokens).toStringList(), QStringList{"Home"});
    assets->tableViewA()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
    QCoreApplication::processEvents();
    picture(window, "asset-list.png");
    // The row is drawn where the list says it is: it is not blank.
    const QImage listPicture = assets->tableViewA()->viewport()->grab().toImage();
    // visualRect is in viewport coordinates, which is why the viewport was grabbed and not the
    // whole view.
    const QRect rowRect = assets->tableViewA()->visualRect(row);
    ASSERT_TRUE(listPicture.rect().contains(rowRect));
    // With a single row, the strip two row heights further down is empty background: a row at 0 to
    // 39 is compared with 80 to 119. Converting to RGB32 leaves alpha out of the comparison.
    EXPECT_NE(listPicture.copy(rowRect).convertToFormat(QImage::Format_RGB32),
              listPicture.copy(rowRect.translated(0, rowRect.height() * 2)).convertToFormat(QImage::Format_RGB32));

    // The tags and types screens now list the category under them.
    open<TagsViewController>(delegate, SidebarItem::CategoryTags);
    // The pointer from the first visit is used again, so the screen must survive being swapped out
    // of the window.
    tags->tableViewTag()->selectionModel()->select(tags->masterModel()->index(0), QItemSelectionModel::ClearAndSelect);
    QCoreApplication::processEvents();
    EXPECT_EQ(tags->assetModel()->rowCount(), 1);
    picture(window, "tags-screen.png");
    open<TypeViewController>(delegate, SidebarItem::CategoryTypes);
    types->tableViewTag()->selectionModel()->select(types->masterModel()->index(0), QItemSelectionModel::ClearAndSelect);
    QCoreApplication::processEvents();
    EXPECT_EQ(types->assetModel()->rowCount(), 1);
    picture(window, "types-screen.png");

    // A new store over the same folder, as the next start makes.
    m_store->waitForPendingSaves();
    NWData restarted(homeFolder(), *m_preferences, center());
    restarted.getApplicationData();
    const QLX_ModelPtr &model = restarted.appData();
    ASSERT_EQ(model->tags().size(), 1);
    EXPECT_EQ(model->tags().at(0)->name(), "Home");
    EXPECT_EQ(model->tags().at(0)->hexColorString(), "GREEN");
    ASSERT_EQ(model->types().size(), 1);
    EXPECT_EQ(model->types().at(0)->name(), "Property");
    ASSERT_EQ(model->assetscat().size(), 1);
    const QLX_CategoryPtr house = model->assetscat().at(0);
    EXPECT_EQ(house->categoryName(), "House");
    // Both sides come from the restarted store, so this shows that the link between category and
    // tag survived, not just the two records.
    EXPECT_EQ(house->tags(), QStringList{*model->tags().at(0)->ID()});
    EXPECT_EQ(house->TypeID(), model->types().at(0)->ID());
}

// A category editor left open while the sidebar swaps to the Tags screen closes with its
// screen; and an editor whose tag or type the store no longer holds saves without them.
TEST_F(CategoriesThroughTheWindow, ADeletedTagOrTypeDoesNotComeBackThroughAnOpenEditor)
{
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 1280, 820), false);
    // The emoji takes two UTF-16 units in a QString and four bytes in UTF-8. The file is later
    // searched by ID, so the name's encoding doesn't affect those checks.
    QLX_TagsPtr home = m_store->insertNewTag("Home 🏠", "", "GREEN");
    QLX_TagsPtr cash = m_store->insertNewTag("Cash", "", "BLUE");
    QLX_TypePtr property = m_store->insertNewType("Property", "");
    QLX_CategoryPtr house = m_store->insertNewAssetCategory("House", "");
    house->setTags({*home->ID(), *cash->ID()});
    house->setTypeID(*property->ID());
    // An empty string from saveAndWait is what counts as success here.
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    center().post("dataReFetched");

    const auto openEditor = [&](CategoryViewController *assets) -> EditCategoryViewController * {
        // Selection and current index are separate in Qt, so both are set to the category's row
        // before Edit is clicked.
        const QModelIndex row = assets->listModel()->index(0);
        assets->tableViewA()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
        assets->tableViewA()->setCurrentIndex(row);
        QCoreApplication::processEvents();
        QTest::mouseClick(assets->editButtonA(), Qt::LeftButton);
        return editorIn<EditCategoryViewController>([&] { return assets->EditCategoryPopover(); });
    };

    // Swapping the screen away closes its editor.
    auto *assets = open<CategoryViewController>(delegate, SidebarItem::AssetCategories);
    ASSERT_NE(assets, nullptr);
    EditCategoryViewController *editor = openEditor(assets);
    ASSERT_NE(editor, nullptr);
    // A QPointer turns null if the popover is destroyed, so the check below accepts either a
    // deleted popover or one that is merely hidden.
    QPointer<PopoverController> popover = assets->EditCategoryPopover();
    auto *tags = open<TagsViewController>(delegate, SidebarItem::CategoryTags);
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(!popover || !popover->shown()) << "the editor stayed open over the Tags screen";

    // An editor open while the tag and the type go some other way: its Save leaves them out.
    assets = open<CategoryViewController>(delegate, SidebarItem::AssetCategories);
    editor = openEditor(assets);
    ASSERT_NE(editor, nullptr);
    // The editor was filled while both records still existed, so it may still hold their IDs when
    // Save is clicked.
    m_store->deleteTagRecord(home);
    m_store->deleteTypeRecord(property);
    ASSERT_EQ(testsupport::saveAndWait(*m_store), "");
    // Starting from an empty list means the count of 1 below can only come from this Save and not
    // from an earlier one.
    m_posted.clear();
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("AssetCategorySave") == 1; }));
    m_store->waitForPendingSaves();
    // Cash still exists and must stay: House goes from two tags to one, not to none.
    EXPECT_EQ(house->tags(), QStringList{*cash->ID()});
    // Accepts both a missing type ID and an empty one.
    EXPECT_FALSE(house->TypeID().value_or(QString()).size());
    QFile file(dataFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_FALSE(saved.contains(home->ID()->toUtf8()));
    EXPECT_FALSE(saved.contains(property->ID()->toUtf8()));
    // Finding Cash's ID shows that IDs appear as plain text in this file; without that, the two
    // absences above would prove nothing.
    EXPECT_TRUE(saved.contains(cash->ID()->toUtf8()));
}
