/*
 * Exercises text fields that sit inside a table cell and announce the end of an edit through the
 * default notification center. The fixture builds a live, active window and collects the two
 * end-of-editing notifications in a list; its tests type into a field, end the edit by key, focus
 * change or explicit commit, then check who posted what. Focus and the default center are shared
 * state, so the fixture registers its observers last and removes them after each test. The
 * remaining tests need no table: a field without one stays silent, Control shortcuts act on the
 * clipboard, and the text has fixed side margins.
 */
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"
#include "records/NWTextField.h"
#include "records/NWTextFieldCell.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A table with one row whose cell holds a value field and a rate field, in a shown window,
// recording the end-of-editing notifications.
class TableTextFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 200);
        table = new QTableView(&window);
        table->resize(400, 200);
        // The model needs this row before the cell is installed, because Qt ignores setIndexWidget
        // for an invalid index.
        rows.appendRow(new QStandardItem);
        table->setModel(&rows);
        cell = new QWidget;
        value = new NWTableTextField(cell);
        rate = new NWNonTabTableTextField(cell);
        auto *layout = new QHBoxLayout(cell);
        layout->addWidget(value);
        layout->addWidget(rate);
        // Reparents the cell into the table, which then owns it and both fields; this ancestry is
        // what links a field to its table.
        table->setIndexWidget(rows.index(0, 0), cell);
        table->setColumnWidth(0, 300);
        window.show();
        window.activateWindow();
        // Focus events arrive only in an active window. A failure here skips the test body, though
        // TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Observing starts after the window is active, so anything posted during set-up is not
        // counted.
        for (const char *name : {"CategoryValueEditFinished", "TableTextFieldEditFinished"}) {
            center().addObserver(&owner, QString::fromLatin1(name),
                                 [this](const platform::Notification &n) { posted.append(n); });
        }
    }
    // The lambdas capture this fixture, so they must be gone before it is destroyed.
    void TearDown() override { center().removeObserver(&owner); }

    static platform::NotificationCenter &center() { return platform::NotificationCenter::defaultCenter(); }

    QWidget window;
    QStandardItemModel rows;
    QTableView *table = nullptr;
    QWidget *cell = nullptr;
    NWTableTextField *value = nullptr;
    NWNonTabTableTextField *rate = nullptr;
    QObject owner;
    QList<platform::Notification> posted;
};

TEST_F(TableTextFields, HowAnEditEndsIsToldToTheTable)
{
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QStringList keys; // user-info keys besides "OBJ"
    } const cases[] = {
        {"return", Qt::Key_Return, Qt::NoModifier, {QStringLiteral("TAB")}},
        {"enter", Qt::Key_Enter, Qt::KeypadModifier, {QStringLiteral("TAB")}},
        {"tab", Qt::Key_Tab, Qt::NoModifier, {QStringLiteral("TAB")}},
        {"shift-tab", Qt::Key_Backtab, Qt::ShiftModifier, {QStringLiteral("SHIFTTAB")}},
    };
    // Each round takes the focus back, since the previous key may have moved it, and starts from
    // an empty list so exactly one post is expected.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        value->setFocus();
        QTest::keyClicks(value, QStringLiteral("12"));
        QTest::keyClick(value, Qt::Key(c.key), c.modifiers);
        // A fatal check, because the lines below index the first entry.
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted[0].name, QStringLiteral("CategoryValueEditFinished"));
        EXPECT_EQ(posted[0].objectPointer(), table);
        EXPECT_EQ(posted[0].userInfo.value(QStringLiteral("OBJ")).value<QObject *>(), value);
        QStringList keys = posted[0].userInfo.keys();
        // With "OBJ" removed, a single movement key must remain, and its value repeats its name:
        // Return gives "TAB" mapped to "TAB", just as Tab does.
        keys.removeAll(QStringLiteral("OBJ"));
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(posted[0].userInfo.value(keys.value(0)).toString(), keys.value(0));
    }
}

TEST_F(TableTextFields, LeavingByFocusOrCommitPostsWithoutAMovement)
{
    value->setFocus();
    QTest::keyClicks(value, QStringLiteral("5"));
    // Qt gives no keyboard focus to a disabled widget.
    rate->setEnabled(true);
    rate->setFocus(); // the keyboard goes elsewhere, as a click would take it
    ASSERT_EQ(posted.size(), 1);
    EXPECT_FALSE(posted[0].userInfo.contains(QStringLiteral("TAB")));
    EXPECT_FALSE(posted[0].userInfo.contains(QStringLiteral("SHIFTTAB")));

    // The rate field, left by a commit while it still has the keyboard.
    posted.clear();
    // Gaining focus alone opened this edit; nothing has been typed into the rate field.
    EXPECT_TRUE(rate->isEditing());
    rate->commitEditing();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].name, QStringLiteral("TableTextFieldEditFinished"));
    EXPECT_EQ(posted[0].objectPointer(), table);
    EXPECT_EQ(posted[0].userInfo.value(QStringLiteral("OBJ")).value<QObject *>(), rate);
    // Ended once: a second commit and the later loss of focus post nothing.
    rate->commitEditing();
    // This also opens an edit in the value field, but one that has not ended, so the count stays
    // at 1.
    value->setFocus();
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(TableTextFields, TypingWithoutFocusStillOpensAnEdit)
{
    // An inactive window sends no focus events; the typed text must still count.
    QTest::keyClicks(rate, QStringLiteral("1.5"));
    // QTest sends keys straight to the widget, whether or not it has focus.
    EXPECT_TRUE(rate->isEditing());
    rate->commitEditing();
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(TableTextFields, RateFieldLeavesTabToTheWindow)
{
    rate->setEnabled(true);
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_Tab);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].name, QStringLiteral("TableTextFieldEditFinished"));
    // Tab does two things here: it ends the edit with one post and still moves the focus on.
    EXPECT_NE(QApplication::focusWidget(), rate);
}

TEST(TableTextFieldOutsideATable, PostsNothing)
{
    QObject owner;
    int count = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("CategoryValueEditFinished"),
                                                             [&](const auto &) { ++count; });
    QWidget window;
    NWTableTextField field(&window);
    QTest::keyClicks(&field, QStringLiteral("3"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(count, 0);
    // No table among the parents means a null result, and Return then ends the edit without a
    // post.
    EXPECT_EQ(field.enclosingTable(), nullptr);
}

TEST(NWTextFieldKeys, ControlAloneIsACommandAndControlShiftIsNot)
{
    NWTextField field;
    field.setText(QStringLiteral("hello"));
    field.selectAll();
    // A marker text: if Control+Shift+C copied, "before" would be replaced by "hello".
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));

    // Clears the earlier selection so that only Control+A can account for the selected text.
    field.deselect();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field.selectedText(), QStringLiteral("hello"));
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QString());
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QStringLiteral("hello"));
    EXPECT_EQ(field.nwBorderColor(), NWTextField::defaultBorderColor());
}

TEST(NWTextFieldCellInset, TextIsInsetFiveFromBothSides)
{
    // Five is taken from each side, so x becomes 5 and the width 100 - 5 - 5 = 90; top and height
    // stay.
    EXPECT_EQ(NWTextFieldCell::titleRectForBounds(QRect(0, 0, 100, 20)), QRect(5, 0, 90, 20));
    NWTextFieldCell cell;
    EXPECT_EQ(cell.textMargins().left(), 5);
    EXPECT_EQ(cell.textMargins().right(), 5);
}

} // namespace
