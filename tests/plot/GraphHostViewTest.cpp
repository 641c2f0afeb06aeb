#include "plot/Graph.h"
#include "plot/GraphHostView.h"
#include "plot/Plot.h"

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A plot that fills the plot area with one colour, counting its draws.
class SolidPlot : public Plot {
public:
    using Plot::Plot;
    QColor color = QColor(200, 30, 30);
    mutable int draws = 0;
    void draw(QPainter &painter, const PlotDrawContext &context) const override
    {
        ++draws;
        painter.fillRect(QRectF(QPointF(), context.area), color);
    }
};

// A window with one graph host over most of it, shown and painted once.
class GraphHostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        host = new GraphHostView(window.get());
        host->setGeometry(20, 20, 300, 200);
        plot = host->graph().addPlot(std::make_unique<SolidPlot>(QStringLiteral("solid")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(30);
    }

    // A part of the view, well inside its plot area.
    static QRect part() { return QRect(40, 40, 60, 60); }
    // What the window's pixels hold in the middle of that part.
    QColor shownInPlotArea() const
    {
        const QPoint middle = host->mapTo(window.get(), part().center());
        const auto *pixels = static_cast<const QImage *>(window->backingStore()->paintDevice());
        return pixels->pixelColor(middle * pixels->devicePixelRatio());
    }

    std::unique_ptr<QWidget> window;
    GraphHostView *host = nullptr;
    SolidPlot *plot = nullptr;
};

TEST_F(GraphHostFixture, APartPaintedWhileTheRedrawWaitsShowsTheGraphAsLastShownAndTheRedrawFollowsWhole)
{
    ASSERT_EQ(window->backingStore()->paintDevice()->devType(), QInternal::Image);
    ASSERT_EQ(shownInPlotArea(), QColor(200, 30, 30));
    const int drawsBefore = plot->draws;

    // New data, and in the same turn a part of the view painted again (as the panes beside a
    // graph repaint with the same data): that part shows the graph as last shown, and the
    // graph is not drawn for it.
    plot->color = QColor(30, 30, 200);
    plot->setNeedsDisplay();
    host->update(part());
    QCoreApplication::sendPostedEvents(window.get(), QEvent::UpdateRequest);
    EXPECT_EQ(plot->draws, drawsBefore);
    EXPECT_EQ(shownInPlotArea(), QColor(200, 30, 30));

    // The next turns draw it whole, with the new data.
    QTest::qWait(30);
    EXPECT_EQ(plot->draws, drawsBefore + 1);
    EXPECT_EQ(shownInPlotArea(), QColor(30, 30, 200));
    // And a part painted again afterwards shows it as it is now.
    host->update(part());
    QTest::qWait(30);
    EXPECT_EQ(shownInPlotArea(), QColor(30, 30, 200));
}

} // namespace
