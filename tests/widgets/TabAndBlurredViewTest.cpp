// The kit's tab view switched by a segmented control, and the blurred view.
#include "TestSupport.h"
#include "widgets/BlurredView.h"
#include "widgets/CustomizableTabView.h"
#include "widgets/SegmentedControl.h"

#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Checks how the tab view and its segmented control follow each other, and what the blurred view
// paints over a known backdrop. This helper builds a 400 by 300 view with numbered tabs, owned by
// the holder, and the tests then compare geometry, indexes and delegate calls. The blur tests
// place a view over a two-coloured window, let the pending events run, and read single pixels of
// the grabbed image.
CustomizableTabView *tabViewWith(int items, QWidget *holder)
{
    auto *view = new CustomizableTabView(holder);
    view->resize(400, 300);
    for (int i = 0; i < items; ++i)
        view->addTab(new QWidget, QStringLiteral("Item %1").arg(i));
    return view;
}

TEST(CustomizableTabViewTest, ReworkSizesTheControlByItemCountCentredAtTheTop)
{
    QWidget holder;
    // The widths fit 70 per item plus 12: 3 items give 222 and 1 gives 82. Ten items would need
    // 712, more than the view has, and are held to 368, which is 32 less than its width of 400.
    const struct { int items; int width; } cases[] = {{3, 222}, {10, 368}, {1, 82}};
    for (const auto &c : cases) {
        CustomizableTabView *view = tabViewWith(c.items, &holder);
        view->rework();
        const QRect control = view->segmentedControl()->geometry();
        EXPECT_EQ(control.width(), c.width) << c.items;
        EXPECT_EQ(control.top(), 0);
        // QRect::center() works in whole pixels and rounds down for an even width, hence the added
        // half and the tolerance of 1.
        EXPECT_NEAR(control.center().x() + 0.5, 200, 1) << c.items;
        EXPECT_EQ(view->segmentedControl()->segmentCount(), c.items);
        EXPECT_EQ(view->segmentedControl()->label(c.items - 1), QStringLiteral("Item %1").arg(c.items - 1));
    }
}

class TabDelegate : public CustomizableTabViewDelegate {
public:
    void selectedTabChanged(int index) override { indexes << index; }
    QList<int> indexes;
};

TEST(CustomizableTabViewTest, SelectingAnItemMovesTheSegmentAndASegmentClickTheItem)
{
    QWidget holder;
    CustomizableTabView *view = tabViewWith(3, &holder);
    TabDelegate delegate;
    view->setDelegate(&delegate);
    view->setCurrentIndex(2);
    EXPECT_EQ(view->segmentedControl()->selectedSegment(), 2);
    // Selecting from code moves the segment but does not tell the delegate; only the click below
    // is reported, and just once.
    EXPECT_TRUE(delegate.indexes.isEmpty());
    QTest::mouseClick(view->segmentedControl()->segmentButton(1), Qt::LeftButton);
    EXPECT_EQ(view->currentIndex(), 1);
    EXPECT_EQ(delegate.indexes, QList<int>{1});
}

// The view once its backdrop has been rendered and filtered.
QImage settled(BlurredView *view)
{
    // Two passes, so that events queued while the first one runs are also handled before the grab.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return view->grab().toImage();
}

// A window half black (left) and half white (right), with a given colour in between.
class SplitWindow : public QWidget {
public:
    QColor left = Qt::black, right = Qt::white;
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), left);
        // The right part takes the remainder, so an odd width leaves no unpainted column: 201
        // splits into 100 and 101.
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), right);
    }
};

TEST(BlurredViewTest, DefaultsAreRadius20Saturation2AndAWhiteTint)
{
    BlurredView view;
    EXPECT_EQ(view.blurRadius(), 20.0f);
    EXPECT_EQ(view.saturationFactor(), 2.0f);
    // This tint is mostly opaque white, which is why tests that measure brightness replace it with
    // a transparent one.
    EXPECT_EQ(view.tintColor(), QColor::fromRgbF(1, 1, 1, 0.7f));
}

TEST(BlurredViewTest, OverABlackAndWhiteEdgeItShowsGreyAcrossTheEdge)
{
    SplitWindow window;
    window.resize(200, 100);
    auto *view = new BlurredView(&window);
    view->setTintColor(Qt::transparent);
    view->setBlurRadius(6);
    // The colour edge is at x = 100 in the window and so at x = 50 in the view, the column sampled
    // as the middle.
    view->setGeometry(50, 20, 100, 60);
    window.show();
    const QImage image = settled(view);
    const int mid = qGray(image.pixel(50, 30));
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, 195);
    // The blur must reach 10 pixels to either side: x = 40 is already lighter than the far dark
    // end, and x = 60 still darker than the far light end.
    EXPECT_LT(qGray(image.pixel(2, 30)), qGray(image.pixel(40, 30)));
    EXPECT_LT(qGray(image.pixel(60, 30)), qGray(image.pixel(97, 30)));
}

TEST(BlurredViewTest, SaturationZeroLeavesNoColour)
{
    SplitWindow window;
    window.left = QColor(220, 30, 30);
    window.right = QColor(30, 60, 220);
    window.resize(200, 100);
    auto *view = new BlurredView(&window);
    view->setSaturationFactor(0);
    view->setGeometry(50, 20, 100, 60);
    window.show();
    const QImage image = settled(view);
    // One column on the red side, one on the edge and one on the blue side. The default white tint
    // may stay, since white adds equally to all three channels.
    for (int x : {5, 50, 95}) {
        const QRgb p = image.pixel(x, 30);
        EXPECT_NEAR(qRed(p), qGreen(p), 2) << x;
        EXPECT_NEAR(qGreen(p), qBlue(p), 2) << x;
    }
}

TEST(BlurredViewTest, RedrawsWhenWhatLiesBehindRepaints)
{
    SplitWindow window;
    window.resize(200, 100);
    auto *view = new BlurredView(&window);
    view->setTintColor(Qt::transparent);
    // The view lies wholly over the left half, so changing that colour alone should take it from
    // nearly black to nearly white.
    view->setGeometry(0, 0, 60, 60);
    window.show();
    EXPECT_LT(qGray(settled(view).pixel(30, 30)), 30);
    window.left = Qt::white;
    window.update();
    // update() only schedules the repaint, so the view is grabbed again and again until the new
    // backdrop has come through.
    EXPECT_TRUE(testsupport::waitUntil([&] { return qGray(view->grab().toImage().pixel(30, 30)) > 225; }));
}

} // namespace
