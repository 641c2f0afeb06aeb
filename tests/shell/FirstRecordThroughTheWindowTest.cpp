// A new user's first record, entered through the running main window: the records table's
// Add button opens the editor over the dashboard, two values are typed, Save closes it and
// the dashboard shows the record. The editor and the window are left as pictures in the
// test output folder for a reader.
#include "ShellFixture.h"

#include "records/HoverTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/RecordsTableModel.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"
#include "StoreWaits.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using FirstRecordThroughTheWindow = ShellFixture;

namespace {
// True when some pixel of `image` differs from `background` inside `area`.
bool drawsSomething(const QImage &image, const QRect &area, const QColor &background)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background)
                return true;
    return false;
}
} // namespace

TEST_F(FirstRecordThroughTheWindow, AddTypeSaveAndSeeItOnTheDashboard)
{
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 1280, 820), false);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    m_store->insertNewAssetCategory(QStringLiteral("Savings"), QString());
    m_store->insertNewLiabilityCategory(QStringLiteral("Credit card"), QString());
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    center().post(QStringLiteral("dataReFetched"));

    auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
    ASSERT_NE(dashboard, nullptr);
    auto *table = qobject_cast<TableBaseViewController *>(dashboard->tableBaseView());
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->addButton()->isVisible());
    QTest::mouseClick(table->addButton(), Qt::LeftButton);

    NWEntryViewController *editor = waitForEditor(table);
    ASSERT_NE(editor, nullptr);

    typeInto(editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel(), QStringLiteral("15000"));
    typeInto(editor->cellAt(RecordEditorModel::Side::Liabilities, 0)->valueLabel(), QStringLiteral("2500.5"));
    QCoreApplication::processEvents();

    // Every visible text of the editor fits its label: nothing is cut.
    for (QLabel *label : editor->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
            continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->objectName().toStdString() << ": " << label->text().toStdString();
    }
    const QImage editorPicture = editor->grab().toImage();
    EXPECT_TRUE(editorPicture.save(testsupport::outputPath("record-editor.png")));
    const QImage openPicture = window->grab().toImage();
    EXPECT_TRUE(openPicture.save(testsupport::outputPath("dashboard-with-editor.png")));

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("nwRecordSave") == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !table->EditNWRecordPopover(); }));
    QCoreApplication::processEvents();

    ASSERT_EQ(table->recordsModel()->rowCount(), 1);
    const QModelIndex row = table->recordsModel()->index(0);
    EXPECT_FALSE(row.data(RecordsTableModel::NetWorthRole).toString().isEmpty());
    EXPECT_EQ(m_store->appData()->nwLogArray().first()->nw(), 12499.5);

    const QImage after = window->grab().toImage();
    EXPECT_TRUE(after.save(testsupport::outputPath("dashboard-after-first-record.png")));
    // The new row is drawn in its place: the window shows the same row as the table alone.
    const QRect rowRect = table->tableView()->visualRect(row);
    const QImage tablePicture = table->tableView()->viewport()->grab().toImage();
    ASSERT_TRUE(tablePicture.rect().contains(rowRect));
    EXPECT_TRUE(drawsSomething(tablePicture, rowRect.adjusted(4, 4, -4, -4),
                               tablePicture.pixelColor(rowRect.center().x(), rowRect.bottom() + 20)));
    const QPoint inWindow = table->tableView()->viewport()->mapTo(window, rowRect.topLeft());
    ASSERT_TRUE(after.rect().contains(QRect(inWindow, rowRect.size())));
    EXPECT_EQ(after.copy(QRect(inWindow, rowRect.size())).convertToFormat(QImage::Format_RGB32),
              tablePicture.copy(rowRect).convertToFormat(QImage::Format_RGB32))
        << "the row's texts are drawn off their row";
}
