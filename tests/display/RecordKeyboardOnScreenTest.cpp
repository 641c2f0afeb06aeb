// The month's figures entered from the keyboard alone on the real screen, over a
// fourteen-record file with three assets and three liabilities in the default window:
// Ctrl+N, the values with Tab or Return, the note, Ctrl+Return; Escape that writes nothing;
// Return on a row of the records table, with the editor's arrow on that row; and an editor
// with sixteen categories that shows every row unscrolled. Pictures of the editor opened
// with the keyboard, light and dark, go to the test output folder.
#include "PopoverOnScreen.h"

#include "ContrastProbe.h"

#include "records/HoverEditTableView.h"
#include "records/HoverTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/NWTextField.h"
#include "records/TableBaseViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/PopoverGeometry.h"
#include "widgets/PopoverWindowFrame.h"
#include "widgets/ProgressHUD.h"
#include "widgets/WindowAppearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainterPath>
#include <QScrollBar>
#include <QTest>

namespace {

using Side = RecordEditorModel::Side;

class RecordKeyboardOnScreen : public PopoverOnScreen {
protected:
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the keyboard";
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    static void type(const QString &text)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the keyboard";
        QTest::keyClicks(target, text);
    }
    // The editor opened with Ctrl+N, once its popover has finished showing.
    // The records of the data file by period ("2024-8"): what each holds of the user's input.
    QMap<QString, QJsonObject> recordsInFile() const
    {
        QMap<QString, QJsonObject> records;
        for (const QJsonValue &value : QJsonDocument::fromJson(dataFileBytes()).object().value("nw_logs").toArray()) {
            const QJsonObject stored = value.toObject();
            // What the user entered; the file may carry more, worked out from it.
            QJsonObject record;
            for (const char *key : {"year", "month", "note", "assets", "liabilities"})
                record.insert(QLatin1String(key), stored.value(QLatin1String(key)));
            for (const char *side : {"a_logs", "l_logs"}) {
                QJsonArray logs;
                for (const QJsonValue &log : stored.value(QLatin1String(side)).toArray())
                    logs.append(QJsonObject{{"cat", log.toObject().value("cat")}, {"value", log.toObject().value("value")}});
                record.insert(QLatin1String(side), logs);
            }
            records.insert(QStringLiteral("%1-%2").arg(record.value("year").toInt()).arg(record.value("month").toInt()),
                           record);
        }
        return records;
    }
    static QList<double> values(const QJsonObject &record, const char *side)
    {
        QList<double> list;
        for (const QJsonValue &log : record.value(QLatin1String(side)).toArray())
            list << log.toObject().value("value").toDouble();
        return list;
    }
    // Enters 1000, 2000, 3000, 400, 500, 600 and the note, leaving each value with `key`.
    void enterTheMonth(NWEntryViewController *editor, int key)
    {
        const QStringList typed{"1000", "2000", "3000", "400", "500", "600"};
        for (int i = 0; i < typed.size(); ++i) {
            const Side side = i < 3 ? Side::Assets : Side::Liabilities;
            ASSERT_EQ(QApplication::focusWidget(), editor->cellAt(side, i % 3)->valueLabel()) << "value " << i;
            type(typed[i]);
            press(key);
        }
        ASSERT_EQ(QApplication::focusWidget(), editor->noteLabel());
        type(QStringLiteral("keyboard"));
    }
    void expectTheMonthSaved(const QMap<QString, QJsonObject> &before, const QString &period)
    {
        const QMap<QString, QJsonObject> after = recordsInFile();
        ASSERT_EQ(after.size(), before.size() + 1);
        ASSERT_TRUE(after.contains(period)) << period.toStdString();
        EXPECT_EQ(values(after[period], "a_logs"), (QList<double>{1000, 2000, 3000}));
        EXPECT_EQ(values(after[period], "l_logs"), (QList<double>{400, 500, 600}));
        EXPECT_EQ(after[period].value("note").toString(), QStringLiteral("keyboard"));
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    // The month entered and saved with Ctrl+Return: one new record in the file, for the
    // editor's period, with those values and note; every other record as it was.
    void enterAndSaveTheMonth(NWEntryViewController *editor, int key, const QMap<QString, QJsonObject> &before)
    {
        const QString period =
            QStringLiteral("%1-%2").arg(editor->model().selectedYear()).arg(editor->model().selectedMonth());
        enterTheMonth(editor, key);
        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(savedAndClosed());
        expectTheMonthSaved(before, period);
    }
    bool savedAndClosed()
    {
        return testsupport::waitUntil([&] {
            return !recordsTable()->EditNWRecordPopover() || !recordsTable()->EditNWRecordPopover()->shown();
        }, 10000);
    }
};

// Tab into the records table from the sidebar: the table's edge shows the accent on the
// screen while no row is selected; Down selects the first row; a new record saved with
// Ctrl+Return is then the row selected, and the keyboard is in the table.
TEST_F(RecordKeyboardOnScreen, TabShowsTheTablesMarkDownSelectsTheFirstRowAndANewRecordKeepsTheKeyboard)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-three-liabilities.json"), QSize(980, 620)), nullptr);
    TableBaseViewController *table = recordsTable();
    HoverTableView *rows = table->tableView();
    ASSERT_EQ(rows->selectedRow(), -1);
    m_delegate->sidebarButton(SidebarItem::Dashboard)->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40 && QApplication::focusWidget() != rows; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), rows);
    ASSERT_TRUE(rows->showsFocusMark());
    const QColor accent = table->palette().color(QPalette::Active, QPalette::Highlight);
    QImage screen;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        screen = ContrastProbe::grabScreen(rows->viewport());
        const QColor edge = screen.pixelColor(1, screen.height() / 2);
        return std::abs(edge.red() - accent.red()) + std::abs(edge.green() - accent.green())
                   + std::abs(edge.blue() - accent.blue())
             < 60;
    })) << "the table's edge shows " << screen.pixelColor(1, screen.height() / 2).name().toStdString()
        << ", not the accent " << accent.name().toStdString();
    screen.save(testsupport::outputPath(QStringLiteral("records-table-focus-mark.png")));
    press(Qt::Key_Down);
    EXPECT_EQ(rows->selectedRow(), 0);

    NWEntryViewController *editor = openWithCtrlN();
    ASSERT_NE(editor, nullptr);
    const int year = editor->model().selectedYear(), month = editor->model().selectedMonth();
    type(QStringLiteral("4200"));
    press(Qt::Key_Tab);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(savedAndClosed());
    const QLX_NWLogPtr saved = m_store->nwLogWithYear(year, month);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(recordsTable()->getSelectedNWLogItem(), saved);
    EXPECT_EQ(QApplication::focusWidget(), rows);
    EXPECT_TRUE(rows->viewport()->rect().intersects(rows->visualRect(rows->model()->index(rows->selectedRow(), 0))));
}

// The tip of a shown popover's arrow, in global coordinates.
QPoint arrowTip(PopoverWindow *popover)
{
    PopoverWindowFrame *frame = popover->frameView();
    const QPainterPath path = PopoverWindowFrame::boxPath(frame->pathRect(), frame->cornerRadius(), frame->arrowSize(),
                                                          frame->arrowDirection(), frame->arrowPosition());
    // y-up in the frame: the tip is the outline's farthest point on the arrow's side.
    QPointF tip = path.elementAt(0);
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPointF p = path.elementAt(i);
        switch (frame->arrowDirection()) {
        case PopoverGeometry::Above: if (p.y() < tip.y()) tip = p; break;
        case PopoverGeometry::Below: if (p.y() > tip.y()) tip = p; break;
        case PopoverGeometry::Right: if (p.x() < tip.x()) tip = p; break;
        case PopoverGeometry::Left: if (p.x() > tip.x()) tip = p; break;
        default: break;
        }
    }
    return frame->mapToGlobal(QPointF(tip.x(), frame->height() - tip.y())).toPoint();
}

TEST_F(RecordKeyboardOnScreen, CtrlNTabsThroughTheValuesAndCtrlReturnSavesOneNewRecord)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-three-liabilities.json")), nullptr);
    const QMap<QString, QJsonObject> before = recordsInFile();
    ASSERT_EQ(before.size(), 14);
    const QByteArray untouched = dataFileBytes();
    // The whole month typed, then Escape: nothing written.
    NWEntryViewController *editor = openWithCtrlN();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cellAt(Side::Assets, 0)->valueLabel()->selectedText(),
              editor->cellAt(Side::Assets, 0)->valueLabel()->text());
    enterTheMonth(editor, Qt::Key_Tab);
    press(Qt::Key_Escape);
    ASSERT_TRUE(savedAndClosed());
    EXPECT_EQ(dataFileBytes(), untouched);

    // The second opening takes the rows the first one left and works as the first did.
    editor = openWithCtrlN();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cellAt(Side::Assets, 0)->valueLabel()->selectedText(),
              editor->cellAt(Side::Assets, 0)->valueLabel()->text());
    enterAndSaveTheMonth(editor, Qt::Key_Tab, before);
}

TEST_F(RecordKeyboardOnScreen, ReturnBetweenValuesShiftTabBackAndEscapeWritesNothing)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-three-liabilities.json")), nullptr);
    const QByteArray untouched = dataFileBytes();
    const QMap<QString, QJsonObject> before = recordsInFile();

    // Typed, then Escape: the file stays as it was.
    NWEntryViewController *editor = openWithCtrlN();
    ASSERT_NE(editor, nullptr);
    type(QStringLiteral("777"));
    press(Qt::Key_Tab);
    type(QStringLiteral("888"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(savedAndClosed());
    // The file must stay as it was. What the close posted is delivered; then no save may be
    // under way (its overlay would stand in the window), and whatever reached the writer has
    // run to its end before the file is read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window()->findChild<ProgressHUD *>(), nullptr);
    m_store->waitForPendingSaves();
    EXPECT_EQ(dataFileBytes(), untouched);

    // Shift-Tab from the first liability goes back to the last asset.
    editor = openWithCtrlN();
    ASSERT_NE(editor, nullptr);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), editor->cellAt(Side::Liabilities, 0)->valueLabel());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), editor->cellAt(Side::Assets, 2)->valueLabel());
    for (int i = 0; i < 2; ++i)
        press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), editor->cellAt(Side::Assets, 0)->valueLabel());

    // The same month with Return between the values.
    enterAndSaveTheMonth(editor, Qt::Key_Return, before);
}

TEST_F(RecordKeyboardOnScreen, ReturnOnARowEditsItWithTheArrowOnThatRow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-three-liabilities.json")), nullptr);
    HoverTableView *rows = recordsTable()->tableView();
    selectRecordRow(0);
    int at = 0;
    for (const int row : {0, 6, 13}) {
        SCOPED_TRACE(row);
        rows->setFocus(Qt::TabFocusReason);
        for (; at < row; ++at)
            QTest::keyClick(rows, Qt::Key_Down);
        ASSERT_EQ(rows->selectedRow(), row);
        QTest::keyClick(rows, Qt::Key_Return);
        NWEntryViewController *editor = shownEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->nwLogRecord(), recordsTable()->getSelectedNWLogItem());
        PopoverWindow *popover = shownPopover();
        const QRect rowOnScreen(rows->viewport()->mapToGlobal(rows->visualRect(rows->model()->index(row, 0)).topLeft()),
                                rows->visualRect(rows->model()->index(row, 0)).size());
        const QPoint tip = arrowTip(popover);
        EXPECT_TRUE(rowOnScreen.contains(tip))
            << "the arrow's tip (" << tip.x() << ", " << tip.y() << ") lies outside the row (" << rowOnScreen.x()
            << ", " << rowOnScreen.y() << ", " << rowOnScreen.width() << " x " << rowOnScreen.height() << ")";
        // The editor covers not the row it edits.
        EXPECT_FALSE(QRect(popover->mapToGlobal(QPoint(0, 0)), popover->size())
                         .intersects(rowOnScreen.adjusted(0, 4, -12, -4)));
        expectOnScreenAsRendered(row == 6 ? "keyboard-edit-7th-row" : "keyboard-edit-row");
        press(Qt::Key_Escape);
        ASSERT_TRUE(savedAndClosed());
    }
}

TEST_F(RecordKeyboardOnScreen, SixteenCategoriesShowEveryRowUnscrolledLightAndDark)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-sixteen-categories.json")), nullptr);
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark)
            QApplication::setPalette(WindowAppearance::darkPalette());
        NWEntryViewController *editor = openWithCtrlN();
        ASSERT_NE(editor, nullptr);
        for (HoverEditTableView *table : {editor->assetsTableView(), editor->liabilitiesTableView()}) {
            const int count = table->model()->rowCount();
            EXPECT_EQ(table->verticalScrollBar()->maximum(), 0) << count << " rows";
            EXPECT_GE(table->viewport()->height(), count * table->rowHeight()) << count << " rows";
        }
        EXPECT_EQ(editor->assetsTableView()->model()->rowCount(), 11);
        EXPECT_EQ(editor->liabilitiesTableView()->model()->rowCount(), 5);
        // The year list shows whole rows only.
        EXPECT_EQ(editor->yearTableView()->viewport()->height() % editor->yearTableView()->rowHeight(), 0);
        expectOnScreenAsRendered(dark ? "keyboard-editor-dark" : "keyboard-editor-light");
        EXPECT_TRUE(window()->grab().save(
            testsupport::outputPath(dark ? QStringLiteral("keyboard-editor-dark-window.png")
                                         : QStringLiteral("keyboard-editor-light-window.png"))));
        press(Qt::Key_Escape);
        ASSERT_TRUE(savedAndClosed());
    }
    QApplication::setPalette(light);
}

} // namespace
