// The records table's popovers on the real screen, over a fourteen-record file in the
// default window: the editor's month and year lists and both category tables are item
// views, which must show at once, without the pointer passing over them.
#include "PopoverOnScreen.h"

#include "records/NWEntryViewController.h"
#include "records/TableBaseViewController.h"
#include "widgets/ImageStateButton.h"
#include "widgets/ProgressHUD.h"
#include "widgets/SaveProgress.h"

#include <QTest>
#include <QVariantAnimation>
#include <functional>

using RecordPopoversOnScreen = PopoverOnScreen;

TEST_F(RecordPopoversOnScreen, AddShowsTheWholeEditorAtOnce)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    QTest::mouseClick(recordsTable()->addButton(), Qt::LeftButton);
    expectOnScreenAsRendered("add");
}

TEST_F(RecordPopoversOnScreen, EditOfAMiddleRowShowsTheWholeEditorInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    for (const int row : {5, 6, 8}) {
        SCOPED_TRACE(row);
        selectRecordRow(row);
        QTest::mouseClick(recordsTable()->editButton(), Qt::LeftButton);
        expectOnScreenAsRendered(row == 6 ? "edit-7th-row" : "edit-middle-row");
        // A second press closes the editor again.
        QTest::mouseClick(recordsTable()->editButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !recordsTable()->EditNWRecordPopover(); }, 10000));
    }
}

TEST_F(RecordPopoversOnScreen, DeleteAsksInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    selectRecordRow(6);
    QTest::mouseClick(recordsTable()->deleteButton(), Qt::LeftButton);
    expectOnScreenAsRendered("delete-confirmation");
}

TEST_F(RecordPopoversOnScreen, EditInTheSmallestWindowShowsTheWholeEditorInsideIt)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json"), QSize(980, 620)), nullptr);
    selectRecordRow(5);
    QTest::mouseClick(recordsTable()->editButton(), Qt::LeftButton);
    expectOnScreenAsRendered("edit-smallest-window");
}

// The save's overlay over the editor on the real screen: its box shows over the fields, the
// fields around it stay as they were, and once it has gone nothing of it is left behind.
TEST_F(RecordPopoversOnScreen, TheSavingOverlayShowsItsBoxAndLeavesNothingBehind)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    selectRecordRow(5);
    QTest::mouseClick(recordsTable()->editButton(), Qt::LeftButton);
    NWEntryViewController *editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    expectOnScreenAsRendered("editor-before-save");

    // A save that ends when the test says: the overlay stays in full view meanwhile.
    std::function<void(const QString &)> endSave;
    bool done = false;
    ProgressHUD *hud = SaveProgress::saveQuietly(
        editor, [&](std::function<void(const QString &)> completion) { endSave = std::move(completion); },
        [&](const QString &) { done = true; });
    ASSERT_NE(hud, nullptr);
    hud->fadeAnimation()->setCurrentTime(ProgressHUD::kFadeMs);
    EXPECT_EQ(hud->alphaValue(), 1.0);
    EXPECT_LT(hud->width(), editor->width() / 2);
    expectOnScreenAsRendered("editor-saving");

    ASSERT_TRUE(endSave);
    endSave(QString());
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 10000));
    expectOnScreenAsRendered("editor-after-save");
}
