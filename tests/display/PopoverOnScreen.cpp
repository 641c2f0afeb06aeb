#include "PopoverOnScreen.h"

#include "ContrastProbe.h"
#include "WindowsAtRest.h"

#include "plot/GraphDrawTurns.h"
#include "plot/PlotAnimation.h"
#include "records/HoverTableView.h"
#include "records/TableBaseViewController.h"
#include "records/NWEntryViewController.h"
#include "shell/ContentScreenController.h"
#include "shell/DashboardController.h"
#include "shell/TotalsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ApplicationActivity.h"
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QFile>
#include <cmath>
#include <cstdlib>

namespace {

// Long enough for a loaded machine; a pass never waits for it.
constexpr int WaitMs = 10000;

// What the screen shows against what a widget renders: pixels compared (those the render
// covers fully) and, of those, pixels that differ by more than anti-aliasing may.
struct Comparison {
    qint64 compared = 0;
    qint64 differing = 0;
    QImage screen;
    QImage render;
    QImage behind; // the screen without the popover, for a comparison part-way through a fade
};

// Anti-aliased text and edges are drawn by the same raster engine either way; a channel
// a few steps off is rounding, more is a different picture.
constexpr int ChannelTolerance = 8;

bool samePixel(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= ChannelTolerance
        && std::abs(qGreen(a) - qGreen(b)) <= ChannelTolerance
        && std::abs(qBlue(a) - qBlue(b)) <= ChannelTolerance;
}

using ContrastProbe::grabScreen;

// The screen under `widget` once the windows are at rest.
QImage settledScreen(QWidget *widget)
{
    EXPECT_TRUE(WindowsAtRest::wait(WaitMs)) << "the windows were still changing";
    return grabScreen(widget);
}

QImage render(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Compares the screen under `widget` with its render `rendered` (taken fully opaque)
// drawn at `alpha` over `behind` (the screen without the widget; unused at alpha 1).
Comparison compareWithScreen(QWidget *widget, const QImage &rendered, qreal alpha = 1.0,
                             const QImage &behind = QImage())
{
    Comparison result;
    result.render = rendered;
    result.behind = behind;
    result.screen = grabScreen(widget);
    if (result.screen.size() != result.render.size() || (alpha < 1.0 && behind.size() != result.render.size()))
        return result;
    const auto blend = [alpha](int over, int under) { return int(std::lround(over * alpha + under * (1 - alpha))); };
    for (int y = 0; y < result.render.height(); ++y) {
        const auto *drawn = reinterpret_cast<const QRgb *>(result.render.constScanLine(y));
        const auto *shown = reinterpret_cast<const QRgb *>(result.screen.constScanLine(y));
        const auto *under = alpha < 1.0 ? reinterpret_cast<const QRgb *>(behind.constScanLine(y)) : nullptr;
        for (int x = 0; x < result.render.width(); ++x) {
            // Where the render is see-through (outside the box, its soft edge) the window
            // behind shows, which the render cannot know.
            if (qAlpha(drawn[x]) != 255)
                continue;
            ++result.compared;
            QRgb expected = drawn[x];
            if (under)
                expected = qRgb(blend(qRed(expected), qRed(under[x])), blend(qGreen(expected), qGreen(under[x])),
                                blend(qBlue(expected), qBlue(under[x])));
            if (!samePixel(expected, shown[x]))
                ++result.differing;
        }
    }
    return result;
}

// A blinking text cursor could make the two pictures differ; so could a row lit by a
// hover that the render and the screen catch at different moments. Neither is what is
// tested: one pixel in a thousand may differ.
bool matches(const Comparison &c)
{
    return c.compared > 0 && c.differing * 1000 <= c.compared;
}

void reportDifference(const Comparison &c, bool same, const QByteArray &name, const char *when,
                      const char *what = "popover")
{
    if (!same) {
        c.screen.save(testsupport::outputPath(QStringLiteral("%1-screen.png").arg(QLatin1String(name))));
        c.render.save(testsupport::outputPath(QStringLiteral("%1-render.png").arg(QLatin1String(name))));
        if (!c.behind.isNull())
            c.behind.save(testsupport::outputPath(QStringLiteral("%1-behind.png").arg(QLatin1String(name))));
    }
    EXPECT_TRUE(same) << when << ": " << c.differing << " of " << c.compared
                      << " pixels on the screen differ from the " << what << "'s render; pictures in "
                      << testsupport::outputPath(QString()).toStdString();
}

} // namespace

void PopoverOnScreen::SetUp()
{
    ShellFixture::SetUp();
    QApplication::setCursorFlashTime(0);
    ApplicationActivity::shared().setActive(true);
}

AdaptiveTitleBarWindow *PopoverOnScreen::startWith(const QString &fixture, QSize size)
{
    if (!fixture.isEmpty()) {
        QFile source(testsupport::dataPath(fixture));
        if (!source.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no fixture " << fixture.toStdString();
            return nullptr;
        }
        writeDataFile(source.readAll());
    }
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *shown = delegate.window();
    shown->setFrame(QRect(QPoint(100, 60), size), false);
    shown->show();
    shown->raise();
    shown->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shown, WaitMs));
    EXPECT_TRUE(testsupport::waitUntil([&] { return shown->size() == size; }, WaitMs))
        << "the window is " << shown->width() << " x " << shown->height();
    EXPECT_TRUE(QTest::qWaitForWindowActive(shown, WaitMs));
    return shown;
}

AdaptiveTitleBarWindow *PopoverOnScreen::window() const
{
    return m_delegate ? m_delegate->window() : nullptr;
}

TotalsViewController *PopoverOnScreen::totalsPanel()
{
    auto *dashboard = dynamic_cast<DashboardController *>(m_delegate->controller(SidebarItem::Dashboard));
    return dashboard ? dashboard->view()->findChild<TotalsViewController *>() : nullptr;
}

TableBaseViewController *PopoverOnScreen::recordsTable()
{
    auto *dashboard = dynamic_cast<DashboardController *>(m_delegate->controller(SidebarItem::Dashboard));
    if (!dashboard)
        return nullptr;
    return qobject_cast<TableBaseViewController *>(dashboard->tableBaseView());
}

void PopoverOnScreen::selectRecordRow(int row)
{
    HoverTableView *view = recordsTable()->tableView();
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QCoreApplication::processEvents();
}

QWidget *PopoverOnScreen::showScreen(SidebarItem item)
{
    m_delegate->show(item);
    QWidget *view = m_delegate->controller(item)->view();
    EXPECT_TRUE(testsupport::waitUntil([&] { return view->isVisible(); }));
    QCoreApplication::processEvents();
    return view;
}

NWEntryViewController *PopoverOnScreen::shownEditor()
{
    PopoverWindow *popover = shownPopover();
    return popover && popover->popoverController()
        ? qobject_cast<NWEntryViewController *>(popover->popoverController()->contentView())
        : nullptr;
}

NWEntryViewController *PopoverOnScreen::openWithCtrlN()
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : static_cast<QWidget *>(window()), Qt::Key_N, Qt::ControlModifier);
    return shownEditor();
}

QByteArray PopoverOnScreen::dataFileBytes() const
{
    QFile file(dataFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PopoverOnScreen::restoreACutOffBackup()
{
    const QString cut = m_folder.filePath(QStringLiteral("cut.json"));
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"version": "2.12", "tags": [{"ID": "t1", "name": "Sav)");
    }
    m_delegate->setOpenFileChooser([cut](QWidget *, const QString &) { return cut; });
    center().post(QStringLiteral("RestoreAllQUILLData"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !m_delegate->restoring(); }));
}

PopoverWindow *PopoverOnScreen::shownPopover()
{
    PopoverWindow *found = nullptr;
    testsupport::waitUntil(
        [&] {
            found = nullptr;
            for (PopoverWindow *candidate : window()->findChildren<PopoverWindow *>()) {
                if (candidate->isVisible() && !candidate->isAnimating() && candidate->alphaValue() == 1.0)
                    found = candidate;
            }
            return found != nullptr;
        },
        WaitMs);
    return found;
}

void PopoverOnScreen::expectOnScreenAsRendered(const char *name, PopoverWindow *which)
{
    SCOPED_TRACE(name);
    PopoverWindow *popover = which;
    if (popover)
        testsupport::waitUntil([&] { return !popover->isAnimating() && popover->alphaValue() == 1.0; }, WaitMs);
    else
        popover = shownPopover();
    ASSERT_NE(popover, nullptr) << "no popover finished its fade";
    const QRect frame = popover->geometry();
    EXPECT_TRUE(window()->rect().contains(frame))
        << "the popover (" << frame.x() << ", " << frame.y() << ", " << frame.width() << " x "
        << frame.height() << ") leaves the " << window()->width() << " x " << window()->height() << " window";

    // The screen is updated a moment after the widgets paint; keep looking for a while.
    Comparison last;
    const bool same = testsupport::waitUntil(
        [&] { return matches(last = compareWithScreen(popover, render(popover))); }, 10000);
    EXPECT_GT(last.compared, qint64(frame.width()) * frame.height() / 2)
        << "the render covers too little of the popover to compare";
    reportDifference(last, same, name, "fully shown");

    // Half-way through a fade, as its animation sets it: the whole content shows through
    // at half strength over the window behind. (A render now would be faded itself.)
    const QImage opaque = last.render;
    popover->setAlphaValue(0.0);
    const QImage behind = settledScreen(popover);
    popover->setAlphaValue(0.5);
    const bool halfSame = testsupport::waitUntil(
        [&] { return matches(last = compareWithScreen(popover, opaque, 0.5, behind)); }, 10000);
    reportDifference(last, halfSame, QByteArray(name) + "-half-faded", "half-way through the fade");
    popover->setAlphaValue(1.0);
}

void PopoverOnScreen::expectWidgetOnScreenAsRendered(QWidget *widget, const char *name)
{
    SCOPED_TRACE(name);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return widget->isVisible(); }, WaitMs));
    // Inside its own window: the main window, or a window of the test's own.
    QWidget *top = widget->window();
    const QRect frame(widget->mapTo(top, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(top->rect().contains(frame)) << "the widget leaves the window";
    Comparison last;
    const bool same = testsupport::waitUntil(
        [&] { return matches(last = compareWithScreen(widget, render(widget))); }, 10000);
    EXPECT_GT(last.compared, qint64(widget->width()) * widget->height() / 2)
        << "the render covers too little of the widget to compare";
    reportDifference(last, same, name, "shown", "widget");
}

void ChartOnScreen::SetUp()
{
    PopoverOnScreen::SetUp();
    PlotAnimation::setEnabled(false);
}

void ChartOnScreen::TearDown()
{
    PlotAnimation::setEnabled(true);
    PopoverOnScreen::TearDown();
}

bool PopoverOnScreen::graphsDrawn()
{
    QObject context;
    bool drawn = false;
    GraphDrawTurns::afterGraphs(&context, [&] { drawn = true; });
    return testsupport::waitUntil([&] { return drawn; }, 30000);
}
