#include "records/HoverEditTableView.h"
#include "records/NSCategoryLogRowView.h"
#include "records/NWCellDelegate.h"
#include "records/NWCellView.h"
#include "records/RecordRowText.h"
#include "widgets/FigureLabel.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWTableRowView.h"
#include "records/NWTableTextField.h"
#include "records/RowSeparator.h"
#include "widgets/NamedColors.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(RowSeparatorDrawing, FadesOutAtBothEnds)
{
    const QGradientStops stops = rowSeparatorGradient(Qt::red);
    ASSERT_EQ(stops.size(), 4);
    EXPECT_EQ(stops[0].second.alpha(), 0);
    EXPECT_EQ(stops[1].first, 0.35);
    EXPECT_EQ(stops[2].first, 0.65);
    EXPECT_EQ(stops[3].second.alpha(), 0);

    QImage image(200, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawRowSeparator(painter, QRectF(0, 1, 200, 1));
    }
    EXPECT_LT(qAlpha(image.pixel(0, 1)), 20);
    EXPECT_EQ(qAlpha(image.pixel(100, 1)), 255);
    EXPECT_EQ(qRed(image.pixel(100, 1)), 204);
    EXPECT_LT(qAlpha(image.pixel(199, 1)), 20);
    EXPECT_EQ(qAlpha(image.pixel(100, 0)), 0);
}

TEST(TableRowViews, MouseInsideRedrawsOnlyOnChange)
{
    NWTableRowView row;
    int requests = 0;
    row.setUpdateRequest([&] { ++requests; });
    row.setMouseInside(false);
    EXPECT_EQ(requests, 0);
    row.setMouseInside(true);
    row.setMouseInside(true);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(TableRowView::separatorRect(QRectF(0, 10, 50, 20)), QRectF(0, 29, 50, 1));
}

TEST(TableRowViews, EditorRowsWithoutColoursShowOnlyTheirBackground)
{
    NSCategoryLogRowView row;
    row.setBackgroundColor(Qt::white);
    row.setMouseInside(true);
    QImage image(50, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter painter(&image);
    row.drawBackgroundInRect(painter, QRectF(0, 0, 50, 20));
    row.drawSelectionInRect(painter, QRectF(0, 0, 50, 20), true);
    row.drawSeparatorInRect(painter, QRectF(0, 0, 50, 20));
    painter.end();
    EXPECT_EQ(image.pixel(25, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(25, 19), qRgb(255, 255, 255));
}

class HoverTables : public ::testing::Test {
protected:
    void fill(int count)
    {
        rows.clear();
        rows.setColumnCount(1);
        for (int i = 0; i < count; ++i) {
            rows.appendRow(new QStandardItem);
            auto *cell = new NWCategoryLogCellView;
            table.setIndexWidget(rows.index(i, 0), cell);
        }
    }
    QStandardItemModel rows;
    HoverEditTableView table;
};

TEST_F(HoverTables, EmptyAreaContinuesTheSeparatorsOfImaginaryRows)
{
    table.setModel(&rows);
    table.verticalHeader()->setDefaultSectionSize(20);
    EXPECT_EQ(table.yPositionPastLastRow(), 0);
    EXPECT_EQ(table.emptyRowSeparatorPositions(75), (QList<int>{20, 40, 60}));
    fill(2);
    EXPECT_EQ(table.yPositionPastLastRow(), 40);
    EXPECT_EQ(table.emptyRowSeparatorPositions(100), (QList<int>{60, 80}));
}

TEST_F(HoverTables, StartEditModeFocusesTheValueAndSelectsTheRow)
{
    QWidget window;
    table.setParent(&window);
    table.setModel(&rows);
    fill(3);
    window.resize(300, 200);
    table.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    table.startEditModeForRow(3); // one past the end: nothing
    EXPECT_EQ(table.selectedRow(), -1);
    table.startEditModeForRow(1);
    EXPECT_EQ(table.selectedRow(), 1);
    EXPECT_TRUE(table.cellAt(1)->valueLabel()->hasFocus());

    // A value field that cannot be edited keeps the focus where it was.
    table.cellAt(2)->valueLabel()->setReadOnly(true);
    table.startEditModeForRow(2);
    EXPECT_EQ(table.selectedRow(), 1);
    EXPECT_TRUE(table.cellAt(1)->valueLabel()->hasFocus());

    // A click on a row's name selects it and starts the value's edit.
    const QRect second = table.visualRect(rows.index(0, 0));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, second.center().y()));
    EXPECT_EQ(table.selectedRow(), 0);
    EXPECT_TRUE(table.cellAt(0)->valueLabel()->hasFocus());
    table.setParent(nullptr);
}

// An opening of the record editor that finds its table's cells not made yet (the person
// quick, the machine busy) places a cell in each of some two hundred rows, one at a time.
// Placing a cell must not lay the whole table out, every cell placed again, at each one: that
// made the cells cost the square of their number, tens of milliseconds at an opening. The
// table is laid out once, after, with the cells of the rows in sight shown where their rows
// lie and the others hidden.
TEST(HoverEditTables, CellsPlacedOneByOneLayTheTableOutOnce)
{
    class CountingTable : public HoverEditTableView {
    public:
        int layouts = 0;

    protected:
        void updateGeometries() override
        {
            ++layouts;
            HoverEditTableView::updateGeometries();
        }
    };
    QWidget window;
    QStandardItemModel rows(0, 1);
    auto *table = new CountingTable;
    table->setParent(&window);
    table->setModel(&rows);
    table->verticalHeader()->setDefaultSectionSize(28);
    table->setGeometry(0, 0, 300, 200);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    constexpr int Rows = 200;
    // Every cell of a row in sight shown where its row lies, and every shown cell where its row
    // lies. Cells out of sight are hidden when placed (and stay shown once scrolled past,
    // until the table is parked).
    const auto cellsFollowTheirRows = [&](bool justPlaced) {
        const QRect sight = table->viewport()->rect();
        int inSight = 0;
        for (int row = 0; row < Rows; ++row) {
            const QRect place = table->visualRect(rows.index(row, 0));
            NWCategoryLogCellView *cell = table->cellAt(row);
            ASSERT_TRUE(cell);
            if (place.intersects(sight) || justPlaced)
                EXPECT_EQ(cell->isVisible(), place.intersects(sight)) << "row " << row;
            if (cell->isVisible())
                EXPECT_EQ(cell->geometry(), place) << "row " << row;
            inSight += place.intersects(sight) ? 1 : 0;
        }
        EXPECT_GE(inSight, 7);
    };
    for (const auto &[scrolled, grid] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(scrolled ? "scrolled to the middle" : "at the top");
        SCOPED_TRACE(grid ? "grid shown" : "no grid");
        table->setShowGrid(grid);
        rows.setRowCount(0);
        rows.setRowCount(Rows);
        table->scrollTo(rows.index(scrolled ? Rows / 2 : 0, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        table->layouts = 0;
        for (int row = 0; row < Rows; ++row)
            table->setCell(row, new NWCategoryLogCellView(table->viewport()));
        EXPECT_LE(table->layouts, 2) << "the table laid out at each cell";
        QCoreApplication::processEvents();
        cellsFollowTheirRows(true);
        // Scrolled on, the cells follow.
        table->scrollTo(rows.index(150, 0), QAbstractItemView::PositionAtCenter);
        QCoreApplication::processEvents();
        cellsFollowTheirRows(false);
    }
}

TEST(CategoryCells, ValueColourFollowsPrefillAndSide)
{
    NWCategoryLogCellView cell;
    EXPECT_TRUE(cell.isAsset());
    EXPECT_TRUE(cell.isPrePopulated());
    const QColor grey = QColor::fromRgbF(0.7f, 0.7f, 0.7f, 1.0f);
    EXPECT_EQ(cell.valueColor(), grey);
    cell.setAsAsset(false);
    EXPECT_EQ(cell.valueColor(), grey);
    cell.setPrepulated(false);
    EXPECT_EQ(cell.valueColor(), QColor::fromRgbF(0.99f, 0.31f, 0.49f, 1.0f));
    cell.setAsAsset(true);
    EXPECT_EQ(cell.valueColor(), QColor::fromRgbF(0.37f, 0.77f, 0.39f, 1.0f));
    EXPECT_EQ(cell.valueLabel()->palette().color(QPalette::Text), cell.valueColor());
}

TEST(CategoryCells, ValueAndRateColoursFollowTheirOwnStatesAndTheLook)
{
    const QPalette before = QApplication::palette();
    QApplication::setPalette(WindowAppearance::lightPalette());
    // In a window on show, as the editor's cells are (a window never shown hears of no new
    // look).
    QWidget table;
    table.setAttribute(Qt::WA_DontShowOnScreen);
    table.show();
    NWCategoryLogCellView &cell = *new NWCategoryLogCellView(&table);
    NWTableTextField *value = cell.valueLabel();
    QLineEdit *rate = cell.exchangeRateField();
    const QColor plainRate = rate->palette().color(QPalette::Active, QPalette::Text);
    const auto valueText = [&] { return value->palette().color(QPalette::Text); };
    const auto rateText = [&] { return rate->palette().color(QPalette::Active, QPalette::Text); };

    // Each field's colour follows its own state only.
    cell.setPrepulated(false);
    cell.setValueUnread(true);
    EXPECT_EQ(valueText(), NamedColors::color(QStringLiteral("ErrorText"), false));
    EXPECT_EQ(rateText(), plainRate);
    cell.setValueUnread(false);
    cell.setRateUnread(true);
    EXPECT_EQ(rateText(), NamedColors::color(QStringLiteral("ErrorText"), false));
    EXPECT_EQ(valueText(), NWCategoryLogCellView::valueColorFor(true, false));
    cell.setUncounted(true);
    EXPECT_EQ(valueText(), NamedColors::color(QStringLiteral("UncountedText"), false));
    EXPECT_EQ(rateText(), NamedColors::color(QStringLiteral("ErrorText"), false));

    // The dark look: the error and selection colours of the fields follow it, for a cell
    // already coloured and for one coloured afterwards alike.
    QApplication::setPalette(WindowAppearance::darkPalette());
    QApplication::processEvents();
    NWCategoryLogCellView &later = *new NWCategoryLogCellView(&table);
    later.setPrepulated(false);
    later.setUncounted(true);
    const QPalette dark = QApplication::palette();
    for (NWCategoryLogCellView *shown : {&cell, &later}) {
        EXPECT_EQ(shown->valueLabel()->palette().color(QPalette::Text),
                  NamedColors::color(QStringLiteral("UncountedText"), true));
        EXPECT_EQ(shown->valueLabel()->palette().color(QPalette::Active, QPalette::Highlight),
                  dark.color(QPalette::Active, QPalette::Highlight));
        EXPECT_EQ(shown->exchangeRateField()->palette().color(QPalette::PlaceholderText),
                  NamedColors::color(QStringLiteral("UncountedText"), true));
    }
    EXPECT_EQ(rateText(), NamedColors::color(QStringLiteral("ErrorText"), true));
    // A colour both looks share (an asset's, given in the light look above) comes with the
    // dark look's selection colours.
    NWCategoryLogCellView &asset = *new NWCategoryLogCellView(&table);
    asset.setPrepulated(false);
    EXPECT_EQ(asset.valueLabel()->palette().color(QPalette::Text), NWCategoryLogCellView::valueColorFor(true, false));
    EXPECT_EQ(asset.valueLabel()->palette().color(QPalette::Active, QPalette::Highlight),
              dark.color(QPalette::Active, QPalette::Highlight));
    QApplication::setPalette(before);
}

} // namespace

TEST(RecordCells, LongTextsGiveWayToTheAmounts)
{
    NWCellView cell;
    cell.setAttribute(Qt::WA_DontShowOnScreen);
    cell.resize(340, NWCellDelegate::RowHeight);
    cell.nwField()->setText(QStringLiteral("$10,000,000,000,000,000"));
    cell.nwDeltaField()->setText(QStringLiteral("($9,999,999,999,849,666)  (-100.0%)"));
    cell.commentField()->setText(QString(200, QLatin1Char('x')));
    cell.asField()->setText(QStringLiteral("$250,333"));
    cell.lbField()->setText(QStringLiteral("$100,000"));
    cell.monthField()->setText(QStringLiteral("JAN"));
    cell.yearField()->setText(QStringLiteral("2024"));
    cell.layout()->activate();
    for (QLabel *amount : {cell.asField(), cell.lbField()}) {
        SCOPED_TRACE(amount->text().toStdString());
        EXPECT_LE(amount->geometry().right(), cell.width() - 1);
        EXPECT_GE(amount->width(), amount->fontMetrics().horizontalAdvance(amount->text()));
    }
    EXPECT_EQ(cell.width(), 340);
    // The net worth and its change are never cut: drawn smaller, in a shorter form or ending
    // in "…" inside their own boxes, the whole figure in the tooltip.
    for (FigureLabel *figure : {cell.nwField(), cell.nwDeltaField()}) {
        SCOPED_TRACE(figure->text().toStdString());
        const QString shown = figure->shownText();
        EXPECT_TRUE(shown == figure->text() || shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_LE(QFontMetricsF(figure->shownFont()).horizontalAdvance(shown), figure->contentsRect().width() + 0.5);
        EXPECT_LE(figure->geometry().right(), cell.asField()->geometry().left());
        if (shown != figure->text())
            EXPECT_EQ(figure->toolTip(), figure->text());
    }
}

// A row of a trillion: the figures take their units ("$1.0 T") or a smaller size rather than
// losing digits, in a row as narrow as the smallest window gives.
TEST(RecordCells, ATrillionIsShownWholeOrWithItsUnit)
{
    for (const double amount : {1e12, -1e12, 1e9}) {
        NWCellView cell;
        cell.setAttribute(Qt::WA_DontShowOnScreen);
        cell.resize(260, NWCellDelegate::RowHeight);
        cell.nwField()->setFigure(RecordRowText::moneyText(amount), RecordRowText::shorterMoneyTexts(amount));
        cell.nwDeltaField()->setFigure(RecordRowText::changeText(amount, amount / 2),
                                       RecordRowText::shorterChangeTexts(amount, amount / 2));
        cell.asField()->setFigure(RecordRowText::moneyText(std::fabs(amount)),
                                  RecordRowText::shorterMoneyTexts(std::fabs(amount)));
        cell.lbField()->setFigure(RecordRowText::moneyText(0), RecordRowText::shorterMoneyTexts(0));
        cell.layout()->activate();
        for (FigureLabel *figure : {cell.nwField(), cell.nwDeltaField(), cell.asField(), cell.lbField()}) {
            const QString shown = figure->shownText();
            SCOPED_TRACE(figure->text().toStdString() + " drawn as " + shown.toStdString());
            EXPECT_LE(QFontMetricsF(figure->shownFont()).horizontalAdvance(shown), figure->contentsRect().width() + 0.5);
            EXPECT_FALSE(shown.endsWith(QChar(0x2026))) << "a unit or a smaller size holds it";
            if (shown != figure->text())
                EXPECT_EQ(figure->toolTip(), figure->text());
        }
    }
}

// A rise of a trillion from a debt of 86,000 is a change of over a billion percent: the row
// keeps the amount of the change (whole or with its unit) rather than the percentage alone,
// and the percentage is grouped as the amounts are, in a row as wide as the default window
// gives and as narrow as the smallest does.
TEST(RecordCells, AHugeChangeKeepsItsAmount)
{
    const QLocale saved;
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        const double older = -86000;
        const double newer = 1e12 - 86000;
        const QString change = RecordRowText::changeText(newer, older);
        EXPECT_TRUE(change.endsWith(QStringLiteral("(+%1%2)").arg(locale.toString(1162790697.7, 'f', 1), locale.percent())))
            << change.toStdString();
        for (const int width : {340, 260}) {
            NWCellView cell;
            cell.setAttribute(Qt::WA_DontShowOnScreen);
            cell.resize(width, NWCellDelegate::RowHeight);
            cell.nwField()->setFigure(RecordRowText::moneyText(newer), RecordRowText::shorterMoneyTexts(newer));
            cell.nwDeltaField()->setFigure(change, RecordRowText::shorterChangeTexts(newer, older));
            cell.layout()->activate();
            FigureLabel *delta = cell.nwDeltaField();
            const QString shown = delta->shownText();
            SCOPED_TRACE(std::to_string(width) + " " + shown.toStdString());
            EXPECT_FALSE(shown.endsWith(QChar(0x2026)));
            EXPECT_FALSE(shown.endsWith(locale.percent())) << "the amount of the change is gone";
            EXPECT_TRUE(shown.startsWith(QLatin1Char('+')));
            EXPECT_LE(QFontMetricsF(delta->shownFont()).horizontalAdvance(shown), delta->contentsRect().width() + 0.5);
        }
    }
    QLocale::setDefault(saved);
}
