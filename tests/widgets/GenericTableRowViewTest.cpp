#include "widgets/GenericTableRowDecorator.h"
#include "widgets/GenericTableRowView.h"
#include "TestSupport.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QColor kHover(255, 255, 0);
const QColor kFill(0, 200, 0);
const QColor kStroke(200, 0, 0);

class RowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = new QTableWidget(4, 2);
        table->resize(300, 200);
        table->verticalHeader()->hide();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        for (int r = 0; r < 4; ++r)
            table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Row %1").arg(r)));
        decorator = GenericTableRowDecorator::install(table, [](GenericTableRowView *row) {
            row->setRowTrackingBgColor(kHover);
            row->setSelectionFillColor(kFill);
            row->setSelectionStrokeColor(kStroke);
            row->setSelectionBorderWidth(4);
        });
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
        // The pointer may be wherever an earlier test left it, over a row of the new table:
        // every test starts with it on the header.
        QTest::mouseMove(table->windowHandle(), QPoint(5, 5));
    }
    void TearDown() override { delete table; }

    QPoint inRow(int row, int x = 250) const
    {
        const QRect r = decorator->rowRect(row);
        return table->viewport()->mapTo(table, QPoint(x, r.center().y()));
    }
    void moveTo(int row)
    {
        // A move to where the pointer already is reports nothing; come from the header.
        QTest::mouseMove(table->windowHandle(), QPoint(5, 5));
        QTest::mouseMove(table->windowHandle(), inRow(row));
    }
    // A spot of the row with no text: the right end of the second column.
    QColor colourIn(const QImage &image, int row, int dy = 0) const
    {
        return image.pixelColor(250, decorator->rowRect(row).center().y() + dy);
    }
    QImage look() const { return table->viewport()->grab().toImage(); }

    QTableWidget *table = nullptr;
    GenericTableRowDecorator *decorator = nullptr;
};

TEST_F(RowFixture, HighlightFollowsThePointer)
{
    EXPECT_EQ(GenericTableRowDecorator::install(table), decorator) << "one decorator per view";
    const QImage before = look();
    for (int row = 0; row < 4; ++row)
        EXPECT_NE(colourIn(before, row), kHover);

    moveTo(1); // past the last column: the row is still under the pointer
    EXPECT_EQ(decorator->hoveredRow(), 1);
    const QImage hovered = look();
    EXPECT_EQ(colourIn(hovered, 1), kHover);
    EXPECT_NE(colourIn(hovered, 0), kHover);
    EXPECT_NE(colourIn(hovered, 2), kHover);

    moveTo(3);
    const QImage moved = look();
    EXPECT_NE(colourIn(moved, 1), kHover);
    EXPECT_EQ(colourIn(moved, 3), kHover);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(table->viewport(), &leave);
    EXPECT_EQ(decorator->hoveredRow(), -1);
    EXPECT_NE(colourIn(look(), 3), kHover);
}

TEST_F(RowFixture, EnteringARowTwiceRedrawsOnce)
{
    GenericTableRowView *row = decorator->rowViewForRow(2);
    QSignalSpy redraws(row, &GenericTableRowView::needsDisplay);
    moveTo(2);
    QTest::mouseMove(table->windowHandle(), inRow(2, 40));
    EXPECT_EQ(redraws.count(), 1);
    moveTo(0);
    EXPECT_EQ(redraws.count(), 2);
    EXPECT_FALSE(row->mouseInside());
}

TEST_F(RowFixture, SelectedRowDrawsItsBoxUnderTheHover)
{
    table->selectRow(2);
    const QImage selected = look();
    const QRect box = decorator->rowRect(2);
    EXPECT_EQ(colourIn(selected, 2), kFill);
    EXPECT_EQ(selected.pixelColor(250, box.top()), kStroke) << "outline along the top edge";
    EXPECT_NE(colourIn(selected, 1), kFill);
    // The cell text keeps its normal colour: no system highlight over the box.
    EXPECT_EQ(table->palette().color(QPalette::HighlightedText), table->palette().color(QPalette::Text));

    moveTo(2);
    const QImage both = look();
    EXPECT_EQ(colourIn(both, 2, -3), kFill) << "the box lies over the hover";
}

TEST_F(RowFixture, NoHighlightStyleShowsHoverButNeverTheBox)
{
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->selectionModel()->select(table->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    moveTo(2);
    const QImage image = look();
    EXPECT_EQ(colourIn(image, 2), kHover);
    EXPECT_NE(image.pixelColor(250, decorator->rowRect(2).top()), kStroke);
}

TEST_F(RowFixture, NoSeparatorLinesBetweenRows)
{
    const QImage image = look();
    const QRect first = decorator->rowRect(0);
    const QRectF strip = GenericTableRowView::separatorRect(QRectF(first));
    EXPECT_EQ(strip, QRectF(first.x(), first.y() + first.height() - 1, first.width(), 1));
    EXPECT_EQ(image.pixelColor(250, first.bottom()), image.pixelColor(250, first.center().y()));
}

// A row is the colour the table gives it, whatever the viewport under it fills with: the
// view's base, its alternate base on every other row, over a viewport of another colour of
// its own or one that does not fill at all.
TEST(GenericTableRowDecorator, RowsShowTheTablesColoursOverWhateverTheViewportFills)
{
    const QColor base(250, 250, 240), alternate(200, 220, 255), viewportOwn(30, 60, 200);
    struct Case {
        const char *name;
        bool alternating;
        bool viewportOfItsOwn;
        bool viewportFills;
    };
    for (const Case &c : {Case{"plain", false, false, true}, Case{"alternating", true, false, true},
                          Case{"viewport of another colour", false, true, true},
                          Case{"alternating over another colour", true, true, true},
                          Case{"viewport that does not fill", true, false, false}}) {
        SCOPED_TRACE(c.name);
        // The rows' alternate colour is the one the table's parent gives it.
        QWidget parent;
        QPalette outer = parent.palette();
        outer.setColor(QPalette::AlternateBase, alternate);
        parent.setPalette(outer);
        auto *table = new QTableWidget(4, 2, &parent);
        table->resize(300, 200);
        table->verticalHeader()->hide();
        QPalette palette = table->palette();
        palette.setColor(QPalette::Base, base);
        table->setPalette(palette);
        table->setAlternatingRowColors(c.alternating);
        // Unlit under the pointer, which an earlier test may have left over a row.
        GenericTableRowDecorator *decorator = GenericTableRowDecorator::install(
            table, [](GenericTableRowView *row) { row->setRowTrackingBgColor(Qt::transparent); });
        QPalette viewport = table->viewport()->palette();
        viewport.setColor(QPalette::Base, c.viewportOfItsOwn ? viewportOwn : base);
        table->viewport()->setPalette(viewport);
        table->viewport()->setAutoFillBackground(c.viewportFills);
        parent.resize(320, 220);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        const QImage image = table->viewport()->grab().toImage();
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(image.pixelColor(250, decorator->rowRect(row).center().y()),
                      c.alternating && row % 2 == 1 ? alternate : base) << "row " << row;
    }
}

TEST(GenericTableRowView, DefaultsAndNamedColours)
{
    GenericTableRowView row;
    EXPECT_FALSE(row.mouseInside());
    EXPECT_EQ(row.selectionBorderWidth(), 2.0f);
    EXPECT_EQ(row.selectionBorderRadius(), 1.0f);
    EXPECT_EQ(row.selectionBorderAlpha(), 1.0f);
    EXPECT_EQ(row.rowTrackingBgColor(), GenericTableRowView::namedColor("RowTracking"));
    EXPECT_EQ(row.selectionFillColor(), GenericTableRowView::namedColor("RowSelectedBg"));
    row.setSelectionBorderAlpha(0.5f);
    EXPECT_NEAR(row.selectionStrokeColor().alphaF(), 0.5, 0.01);
    row.setSelectionFillColor(Qt::red);
    row.setColors();
    EXPECT_EQ(row.selectionFillColor(), GenericTableRowView::namedColor("RowSelectedBg"));
}

} // namespace
