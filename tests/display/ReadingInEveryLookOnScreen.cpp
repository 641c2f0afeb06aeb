/*
 * Works out where a window draws its texts and checks, in a picture of that window, that each
 * stands out from its background. The functions that return areas read live widgets and laid-out
 * graph scenes and give rectangles in window coordinates; expectReadable then takes one picture
 * and reads each area from it. Areas hold only for the page and layout they were gathered from, so
 * they are gathered afresh after a change of page. An empty list would pass expectReadable
 * unchecked, which is why the dashboard and chart checks count their areas first.
 */
#include "ReadingInEveryLookOnScreen.h"

#include "TestSupport.h"
#include "charts/line/LineChartViewController.h"
#include "plot/GraphHostView.h"
#include "records/HoverTableView.h"
#include "records/NWCellView.h"
#include "records/TableBaseViewController.h"
#include "shell/AppDelegate.h"
#include "shell/ContentScreenController.h"
#include "shell/DashboardController.h"
#include "shell/TotalsTitleField.h"
#include "shell/TotalsViewController.h"
#include "shell/NW_SecureTextField.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/ModalOverlay.h"
#include "widgets/ZududerGraphHost.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <gtest/gtest.h>

namespace ReadingInEveryLook {

namespace {

// Null when the dashboard entry has no DashboardController; the functions that use this turn that
// into an empty list or a null chart.
QWidget *dashboardView(AppDelegate &delegate)
{
    auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
    return dashboard ? dashboard->view() : nullptr;
}

QRect inWindow(const QWidget *widget, const QRectF &rect, QWidget *window)
{
    return QRect(widget->mapTo(window, rect.toAlignedRect().topLeft()), rect.toAlignedRect().size());
}

// The texts of a laid-out graph whose owner `which` accepts, in the window.
QList<ContrastProbe::TextArea> sceneTexts(GraphHostView *host, QWidget *window,
                                          const std::function<bool(const QString &owner)> &which, const QString &what)
{
    // Scene positions are taken as the host's own coordinates. A text that has a shape is placed
    // by the shape's bounding box, any other by its plain rectangle.
    QList<ContrastProbe::TextArea> areas;
    const GraphScene scene = host->scene();
    for (const GraphScene::Text &text : scene.texts)
        if (which(text.owner))
            areas.append({inWindow(host, text.shape.isEmpty() ? text.rect : text.shape.boundingRect(), window),
                          what + QStringLiteral(" \"") + text.text + QLatin1Char('"')});
    return areas;
}

} // namespace

// Gathers two areas for each record row in full view and one for each caption of the totals line.
// Either part is left out when its view is not found, so a short list tells the caller that
// something was not there.
QList<ContrastProbe::TextArea> dashboardAreas(AppDelegate &delegate, QWidget *window)
{
    QList<ContrastProbe::TextArea> areas;
    QWidget *view = dashboardView(delegate);
    if (!view)
        return areas;
    // The month badges, laid out as the rows' cells are.
    if (auto *records = view->findChild<TableBaseViewController *>()) {
        HoverTableView *table = records->tableView();
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QRect rowRect = table->visualRect(table->model()->index(row, 0));
            // A row partly scrolled out is skipped, because its badge could lie outside the
            // viewport, where the picture shows something else.
            if (!table->viewport()->rect().contains(rowRect))
                continue;
            // A spare cell, never shown, is given the row's size only to learn where its labels
            // fall; the areas are right as long as the table lays out its rows by the same cell.
            NWCellView cell;
            cell.resize(rowRect.size());
            // The layouts are run by hand because the cell is not shown. The outer one goes first,
            // so that the badge's own layout works within its final size.
            for (QWidget *widget : {static_cast<QWidget *>(&cell), static_cast<QWidget *>(cell.calendarImageView())})
                widget->layout()->activate();
            for (QLabel *label : {cell.monthField(), cell.yearField()}) {
                // The label's band across the badge, within the badge's rounded edge.
                const QRect inCell(label->mapTo(&cell, QPoint(0, 0)), label->size());
                // Takes 4 pixels off each side and 1 off the top and bottom: a label of 40 x 14 at
                // (6, 3) gives a band of 32 x 12 at (10, 4).
                const QRect band = inCell.adjusted(4, 1, -4, -1);
                areas.append({QRect(table->viewport()->mapTo(window, rowRect.topLeft() + band.topLeft()), band.size()),
                              QStringLiteral("month badge of row %1 (%2)")
                                  .arg(row)
                                  .arg(label == cell.monthField() ? "month" : "year")});
            }
        }
    }
    // The totals line's captions ("Net worth:", "Assets:", ...) between their amounts.
    if (auto *totals = view->findChild<TotalsViewController *>()) {
        TotalsTitleField *field = totals->titleField();
        // The runs stand side by side and are centred as one line: 420 pixels of text in a field
        // of 600 start at x = 90. A line wider than the field starts at 0.
        const double width = TotalsTitleLine::measureWithFonts(field->runs(), field->pointSize());
        double x = std::max(0.0, (field->width() - width) / 2.0);
        for (const TotalsTitleLine::Run &run : field->runs()) {
            const double advance = QFontMetricsF(TotalsTitleLine::font(run.face, field->pointSize())).horizontalAdvance(run.text);
            if (run.face == TotalsTitleLine::Face::Thin)
                areas.append({inWindow(field, QRectF(x, 2, advance, field->height() - 4), window),
                              QStringLiteral("totals caption \"%1\"").arg(run.text.trimmed())});
            // Amounts move x on as well, though only the thin runs become areas; otherwise each
            // caption after an amount would be placed too far left.
            x += advance;
        }
    }
    return areas;
}

LineChartViewController *dashboardLineChart(AppDelegate &delegate)
{
    QWidget *view = dashboardView(delegate);
    return view ? view->findChild<LineChartViewController *>() : nullptr;
}

LineChartViewController *lineChartPage(AppDelegate &delegate)
{
    ContentScreenController *screen = delegate.controller(SidebarItem::LineChart);
    if (!screen || !screen->view())
        return nullptr;
    // The screen's view may be the chart itself or a page that holds it. findChild looks only at
    // descendants, so the view has to be tried first.
    if (auto *line = qobject_cast<LineChartViewController *>(screen->view()))
        return line;
    return screen->view()->findChild<LineChartViewController *>();
}

QList<ContrastProbe::TextArea> lineChartAreas(LineChartViewController *line, QWidget *window)
{
    QList<ContrastProbe::TextArea> areas;
    // A null chart gives an empty list, which the caller's count then reports as a failure.
    if (!line)
        return areas;
    GraphHostView *host = line->hostView();
    const GraphScene scene = host->scene();
    if (!scene.title.isEmpty())
        areas.append({inWindow(host, scene.titleRect, window), QStringLiteral("line chart title \"%1\"").arg(scene.title)});
    // Only texts owned by the two axes are kept; the title was added above from its own field.
    areas << sceneTexts(host, window, [](const QString &owner) { return owner == QLatin1String("x") || owner == QLatin1String("y"); },
                        QStringLiteral("line chart axis label"));
    return areas;
}

QList<ContrastProbe::TextArea> donutAreas(AppDelegate &delegate, QWidget *window)
{
    QWidget *view = dashboardView(delegate);
    auto *totals = view ? view->findChild<TotalsViewController *>() : nullptr;
    if (!totals)
        return {};
    // The donut's labels carry the pie's identifier as their owner, which keeps other texts of the
    // same graph out.
    const QString pie = totals->pieChart()->identifier();
    return sceneTexts(totals->hostView(), window, [&](const QString &owner) { return owner == pie; },
                      QStringLiteral("donut label"));
}

void expectReadable(QWidget *window, const QList<ContrastProbe::TextArea> &areas, const char *name)
{
    // One picture serves all the areas, so they are judged in the same state of the window. It is
    // saved before the checks and so is there to look at whether they pass or fail.
    const QImage picture = ContrastProbe::settledPicture(window);
    picture.save(testsupport::outputPath(QString::fromLatin1(name) + QStringLiteral(".png")));
    for (const ContrastProbe::TextArea &area : areas) {
        const ContrastProbe::Reading reading = ContrastProbe::read(picture, area);
        // The difference is between the lightness (L*) of text and background. EXPECT lets the
        // loop go on, so one run names each unreadable area.
        EXPECT_GE(reading.difference(), ContrastProbe::MinimumDifference)
            << name << ": " << area.what.toStdString() << " text L* " << reading.text << " on L* "
            << reading.background << " at " << area.rect.x() << "," << area.rect.y() << " " << area.rect.width()
            << "x" << area.rect.height();
    }
}

// Leaves the window on the line chart page. The dashboard's areas are gathered and read before the
// switch, since their rectangles mean nothing once another page shows.
void expectDashboardAndLineChartReadable(AppDelegate &delegate, QWidget *window, const QString &prefix)
{
    const QList<ContrastProbe::TextArea> dashboard = dashboardAreas(delegate, window);
    // Guards against a check of next to nothing: three rows in full view and two captions already
    // make eight.
    EXPECT_GE(dashboard.size(), 8);
    const QList<ContrastProbe::TextArea> line = lineChartAreas(dashboardLineChart(delegate), window);
    EXPECT_GE(line.size(), 4);
    const QList<ContrastProbe::TextArea> donut = donutAreas(delegate, window);
    EXPECT_FALSE(donut.isEmpty());
    // The name's bytes live until the end of this statement, so expectReadable may use the pointer
    // during the call but must not keep it.
    expectReadable(window, dashboard + line + donut, (prefix + QStringLiteral("-dashboard-reading")).toLatin1().constData());

    delegate.showChartView();
    LineChartViewController *page = lineChartPage(delegate);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible() && page->hostView()->height() > 100; }));
    // Lets layout and paint events still waiting run before positions are read from the page.
    QCoreApplication::processEvents();
    QList<ContrastProbe::TextArea> pageTexts = lineChartAreas(page, window);
    EXPECT_GE(pageTexts.size(), 4);
    // The page's print and copy buttons: their images on the page.
    int buttons = 0;
    // Only visible buttons with an icon and no text count, as it is the icon that has to stand out
    // here.
    for (QToolButton *button : page->findChildren<QToolButton *>())
        if (button->isVisible() && !button->icon().isNull() && button->text().isEmpty()) {
            pageTexts.append({QRect(button->mapTo(window, QPoint(0, 0)), button->size()),
                              QStringLiteral("line page button ") + button->toolTip()});
            // Counted apart from pageTexts, which already holds the title and axis labels and
            // would hide a lack of buttons.
            ++buttons;
        }
    EXPECT_GE(buttons, 2);
    expectReadable(window, pageTexts, (prefix + QStringLiteral("-line-chart-reading")).toLatin1().constData());
}

void expectLockFieldReadable(AppDelegate &delegate, QWidget *window, const QString &prefix)
{
    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    ASSERT_NE(lock, nullptr);
    // The lock must be showing and the reading of the password over before the field is looked at.
    ASSERT_TRUE(testsupport::waitUntil([&] { return lock->isVisible() && !delegate.readingThePassword(); }));
    // Brings the overlay to its final state, so that the picture does not catch the field part-way
    // through an animation.
    delegate.modalOverlay()->finishAnimations();
    auto *field = lock->findChild<NW_SecureTextField *>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return field->isVisible(); }));
    // A placeholder is drawn only while the field is empty; with text in it, the area below would
    // measure something else.
    ASSERT_TRUE(field->text().isEmpty());
    ASSERT_FALSE(field->placeholderText().isEmpty());
    QCoreApplication::processEvents();
    const QRect box(field->mapTo(window, QPoint(0, 0)), field->size());
    // The inset of 4 pixels at the sides and 3 at the top and bottom keeps the field's border out
    // of the reading: a box of 200 x 24 is read as 192 x 18.
    expectReadable(window, {{box.adjusted(4, 3, -4, -3), QStringLiteral("lock placeholder")}},
                   (prefix + QStringLiteral("-lock-field")).toLatin1().constData());
    ContrastProbe::expectMarksVisible(lock, (prefix + QStringLiteral("-lock-field-marks")).toLatin1().constData());
}

} // namespace ReadingInEveryLook
