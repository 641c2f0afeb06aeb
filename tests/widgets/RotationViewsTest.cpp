/*
 * Tests views that turn input into notifications, and views that paint a background. Rotation,
 * touch and mouse events are sent straight to a view, and a Recorder listening to the default
 * notification centre collects what was posted while it lives. Delivery is synchronous, so the
 * tests read the Recorder right after sending, with no waiting. The painting tests render a whole
 * window into an image and compare pixels at several device pixel ratios. Two settings outlive a
 * single view: natural scrolling, which its test puts back, and plot animation, which the graph
 * fixture switches off.
 */
#include "TestImages.h"
#include "platform/NotificationCenter.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "widgets/NWColoredRotationView.h"
#include "widgets/NWColoredRotationView_A.h"
#include "widgets/NWColoredRotationView_L.h"
#include "widgets/NWColoredRotationView_NW.h"
#include "widgets/NWColoredView.h"
#include "widgets/ZududerGraphHost.h"

#include <QApplication>
#include <QLinearGradient>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QTouchEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Records every notification of the default centre while it lives.
class Recorder {
public:
    Recorder()
    {
        // The empty name subscribes to all names at once. The lambda holds `this`, so the
        // registration must not outlive the recorder: the destructor removes it through m_owner,
        // the same object it was added under.
        platform::NotificationCenter::defaultCenter().addObserver(
            &m_owner, QString(), [this](const platform::Notification &n) { posted.append(n); });
    }
    ~Recorder() { platform::NotificationCenter::defaultCenter().removeObserver(&m_owner); }
    QList<platform::Notification> named(const QString &name) const
    {
        QList<platform::Notification> result;
        // The order of posting is kept, so tests can match index 0, 1, 2 with the events they
        // sent.
        for (const auto &n : posted)
            if (n.name == name)
                result.append(n);
        return result;
    }
    QList<platform::Notification> posted;

private:
    QObject m_owner;
};

void sendRotation(QWidget &view, double degrees)
{
    // The angle of the event is a change since the previous one, not a total. Two fingers are
    // reported, and the fixed point (5, 5) plays no part in the result.
    QNativeGestureEvent event(Qt::RotateNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(5, 5),
                              QPointF(5, 5), QPointF(5, 5), degrees, QPointF());
    QApplication::sendEvent(&view, &event);
}

const QPointingDevice *touchpad()
{
    // Touch events keep a pointer to their device, so it is static and outlives them. It reports a
    // finger on a touch pad, with normalised positions, up to five points and no buttons.
    static QPointingDevice device(QStringLiteral("test touchpad"), 4711, QInputDevice::DeviceType::TouchPad,
                                  QPointingDevice::PointerType::Finger,
                                  QInputDevice::Capability::Position | QInputDevice::Capability::NormalizedPosition,
                                  5, 0);
    return &device;
}

// Two fingers on the pad at normalised x `fromX`, each lifted `dx` further right.
void sendTwoFingerSwipe(QWidget &view, double fromX, double dx)
{
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    // A fraction of the pad becomes a global position across the virtual desktop: on a desktop
    // 1000 wide that starts at 0, 0.2 gives x 200. The y stays the same, so the movement is purely
    // sideways.
    auto at = [&](double nx) { return QPointF(screen.left() + nx * screen.width(), screen.top() + 10); };
    QTouchEvent begin(QEvent::TouchBegin, touchpad(), Qt::NoModifier,
                      {QEventPoint(1, QEventPoint::Pressed, at(fromX), at(fromX)),
                       QEventPoint(2, QEventPoint::Pressed, at(fromX + 0.05), at(fromX + 0.05))});
    QApplication::sendEvent(&view, &begin);
    // The ids 1 and 2 match those of the begin event, which ties each finger's end to its start.
    // No update event comes in between, so the distance has to be found from these two events
    // alone.
    QTouchEvent end(QEvent::TouchEnd, touchpad(), Qt::NoModifier,
                    {QEventPoint(1, QEventPoint::Released, at(fromX + dx), at(fromX + dx)),
                     QEventPoint(2, QEventPoint::Released, at(fromX + 0.05 + dx), at(fromX + 0.05 + dx))});
    QApplication::sendEvent(&view, &end);
}

class SwipeCounting : public NWColoredRotationView {
public:
    // Replaces the two navigation hooks with counters, so a test can tell a swipe forward, a swipe
    // back and no swipe apart.
    void goForward() override { ++forward; }
    void goBack() override { ++back; }
    int forward = 0;
    int back = 0;
};

TEST(RotationViews, ThreeStepsOfFiveDegreesPostFiveThriceAndSumToFifteen)
{
    Recorder recorder;
    NWColoredRotationView view;
    for (int i = 0; i < 3; ++i)
        sendRotation(view, 5.0);
    const auto posted = recorder.named(QStringLiteral("PieRotation"));
    ASSERT_EQ(posted.size(), 3);
    for (const auto &n : posted) {
        // Each post carries its own step of 5, not the running sum 5, 10, 15; only the view adds
        // the steps up.
        EXPECT_DOUBLE_EQ(n.object.toDouble(), 5.0);
        // The poster rides along, so that a screen turns only for its own views.
        EXPECT_EQ(n.userInfo.value(QStringLiteral("view")).value<QObject *>(), &view);
    }
    EXPECT_DOUBLE_EQ(view.rotationAngle(), 15.0);
}

TEST(RotationViews, EachCopyPostsOnlyItsOwnNameAndPaintsItsColour)
{
    struct Case {
        std::unique_ptr<NWColoredGestureView> view;
        QString name;
    };
    Case cases[] = {{std::make_unique<NWColoredRotationView_NW>(), QStringLiteral("PieRotation_NW")},
                    {std::make_unique<NWColoredRotationView_A>(), QStringLiteral("PieRotation_A")},
                    {std::make_unique<NWColoredRotationView_L>(), QStringLiteral("PieRotation_L")}};
    for (Case &c : cases) {
        // A fresh recorder for each case keeps the posts of the previous view out of the count.
        Recorder recorder;
        EXPECT_FALSE(c.view->backgroundColor().has_value()) << "laid out by a screen: no colour of its own";
        c.view->setBackgroundColor(QColor(10, 200, 30));
        c.view->resize(20, 20);
        const QImage image = c.view->grab().toImage();
        EXPECT_EQ(image.pixelColor(10, 10), QColor(10, 200, 30));
        sendRotation(*c.view, -2.5);
        // The size is taken over all names, so a second post under another view's name would fail
        // here too.
        ASSERT_EQ(recorder.posted.size(), 1) << c.name.toStdString();
        EXPECT_EQ(recorder.posted[0].name, c.name);
        EXPECT_DOUBLE_EQ(recorder.posted[0].object.toDouble(), -2.5);
    }
}

TEST(RotationViews, TwoFingerSwipeNeedsAThirdOfThePadInSumAndFollowsNaturalScrolling)
{
    struct Case {
        double dx;
        bool natural;
        int forward;
        int back;
    };
    // The movements of both fingers are added: 0.2 each makes 0.4, more than a third, while 0.1
    // each makes 0.2 and does nothing. Natural scrolling swaps the direction, and so does a
    // negative dx, which takes the fingers from 0.2 and 0.25 to 0 and 0.05, still on the pad.
    const Case cases[] = {{0.2, false, 1, 0}, {0.2, true, 0, 1}, {0.1, false, 0, 0}, {-0.2, false, 0, 1}};
    for (const Case &c : cases) {
        RotationGestureRecognizer::setNaturalScrolling(c.natural);
        SwipeCounting view;
        sendTwoFingerSwipe(view, 0.2, c.dx);
        EXPECT_EQ(view.forward, c.forward) << c.dx << " natural " << c.natural;
        EXPECT_EQ(view.back, c.back) << c.dx << " natural " << c.natural;
        EXPECT_FALSE(view.gestures().gestureInProgress());
    }
    // The setting is static and shared by later tests. The checks in the loop are EXPECTs, which
    // do not return, so a failed case still reaches this line.
    RotationGestureRecognizer::setNaturalScrolling(false);
}

TEST(RotationViews, AnEndWithoutABeginDoesNothing)
{
    SwipeCounting view;
    QTouchEvent end(QEvent::TouchEnd, touchpad(), Qt::NoModifier,
                    {QEventPoint(1, QEventPoint::Released, QPointF(900, 0), QPointF(900, 0)),
                     QEventPoint(2, QEventPoint::Released, QPointF(950, 0), QPointF(950, 0))});
    QApplication::sendEvent(&view, &end);
    // Neither counter can go down, so a sum of 0 means that neither hook was called.
    EXPECT_EQ(view.forward + view.back, 0);
}

TEST(ColoredView, PatternTilesAreFixedToTheWindowAndPaintedOverTheColour)
{
    QImage tile(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tile.setPixelColor(x, y, QColor(x * 60, y * 60, 90));
    tile.setPixelColor(3, 3, QColor(0, 0, 0, 0)); // a hole shows the colour beneath
    QWidget window;
    window.resize(100, 60);
    auto *left = new NWColoredView(&window);
    auto *right = new NWColoredView(&window);
    // The seam at 37 is not a multiple of the tile's 4 pixels: the right view has to begin with
    // tile column 37 % 4 = 1. A pattern started at the view's own corner would show column 0
    // there.
    left->setGeometry(0, 0, 37, 60);
    right->setGeometry(37, 0, 63, 60);
    EXPECT_EQ(left->backgroundColor(), QColor(Qt::white)) << "a view made in code starts white";
    for (NWColoredView *view : {left, right}) {
        view->setBackgroundColor(QColor(Qt::red));
        view->setBackgroundTile(tile);
    }
    // At twice and three times the pixels, each pixel of the tile covers a square of device
    // pixels, from the window's origin, painted again as well as the first time.
    for (const int ratio : {1, 2, 3, 2}) {
        QImage whole(window.size() * ratio, QImage::Format_ARGB32);
        whole.setDevicePixelRatio(ratio);
        // Black is in neither the tile nor the views' colour, so a pixel left unpainted shows up
        // as a mismatch.
        whole.fill(Qt::black);
        window.render(&whole);
        // Across the seam at x 37 the pattern goes on as if one view painted it.
        for (int x = 30 * ratio; x < 45 * ratio; ++x)
            for (int y = 0; y < 8 * ratio; ++y) {
                // Device pixels go back to logical ones before the tile repeats: at a ratio of 2,
                // x 75 is logical 37 and so column 1.
                const int tx = x / ratio % 4, ty = y / ratio % 4;
                const QColor expected = (tx == 3 && ty == 3) ? QColor(Qt::red) : tile.pixelColor(tx, ty);
                EXPECT_EQ(whole.pixelColor(x, y), expected) << "ratio " << ratio << " at " << x << "," << y;
            }
    }
}

TEST(ColoredView, TheWindowsGroundLaidByTheViewShowsAsTheWindowPaintsIt)
{
    // A translucent pattern with holes, on a view without a colour, inside a container that
    // paints nothing: what shows under the pattern is the window's own ground.
    QImage tile(5, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            tile.setPixel(x, y, qPremultiply(qRgba(x * 50, y * 90, 120, (x + y) % 3 ? 70 : 0)));
    QWidget window;
    window.resize(120, 80);
    auto *container = new QWidget(&window);
    container->setGeometry(7, 5, 100, 70);
    auto *view = new NWColoredView(NWColoredView::Plain{}, container);
    view->setGeometry(3, 4, 90, 60);
    view->setBackgroundTile(tile);
    auto rendered = [&](double ratio) {
        // The canvas grows with the ratio, 120 by 80 becoming 180 by 120 at 1.5, so the window
        // fills it at each ratio.
        QImage whole((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::black);
        window.render(&whole);
        return whole;
    };
    QLinearGradient shaded(0, 0, 0, 80);
    shaded.setColorAt(0, QColor(200, 210, 220));
    shaded.setColorAt(1, QColor(90, 100, 110));
    struct Ground {
        const char *name;
        QBrush brush;
        bool laidByTheView;
    };
    const Ground grounds[] = {{"a light ground", QColor(0xec, 0xec, 0xec), true},
                              {"a dark ground", QColor(0x32, 0x32, 0x32), true},
                              // Only a solid, opaque ground is the view's to lay.
                              {"a shaded ground", shaded, false},
                              {"a translucent ground", QColor(40, 40, 40, 120), false}};
    view->setWindowGround(true);
    for (const Ground &ground : grounds) {
        // The window's palette changes under the view, as when the look changes.
        QPalette palette = window.palette();
        palette.setBrush(QPalette::Window, ground.brush);
        window.setPalette(palette);
        SCOPED_TRACE(ground.name);
        // The attribute tells Qt that the view covers its whole area, so Qt need not paint what
        // lies beneath. It is read before anything is rendered, so it has to follow the palette
        // change itself.
        EXPECT_EQ(view->testAttribute(Qt::WA_OpaquePaintEvent), ground.laidByTheView);
        for (const double ratio : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << "at ratio " << ratio);
            const QImage laidByTheView = rendered(ratio);
            // The same scene is rendered with the window painting its own ground, as the
            // reference. The option is switched on again afterwards, since the next ratio and the
            // next ground start from it.
            view->setWindowGround(false);
            EXPECT_EQ(imageDifference(laidByTheView, rendered(ratio)), "");
            view->setWindowGround(true);
        }
    }
    // A translucent window clears its ground rather than filling it with its brush: the view
    // leaves it so, whatever its brush.
    QPalette solid = window.palette();
    solid.setBrush(QPalette::Window, QColor(0xec, 0xec, 0xec));
    window.setPalette(solid);
    // The brush is solid and opaque again by now, so only the window's translucency can account
    // for the attribute being off.
    window.setAttribute(Qt::WA_TranslucentBackground);
    view->setWindowGround(true);
    EXPECT_FALSE(view->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage laidByTheView = rendered(1.0);
    view->setWindowGround(false);
    EXPECT_EQ(imageDifference(laidByTheView, rendered(1.0)), "") << "a translucent window";
}

class GraphHostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without animation the pie is at its final shape as soon as it is loaded, so a press can
        // hit a slice at once.
        PlotAnimation::setEnabled(false);
        host.resize(200, 100);
        host.graph().paddings = QMarginsF(10, 20, 30, 40); // plot area: x 10–170, y 20–60
        auto *pie = host.graph().addPlot(std::make_unique<PieChart>(QStringLiteral("pie")));
        // Values 1 and 3 make slice 0 a quarter of the pie and slice 1 the other three quarters.
        // The radius of 18 fits into the plot area, which is 40 high and centred on (90, 40).
        pie->setDataSource([] { return 2; }, [](int, int i) { return std::optional<double>(i == 0 ? 1.0 : 3.0); });
        pie->setPieRadius(18);
        pie->setSliceTouchDown([this](int i) { touched.append(i); });
        host.graph().reloadData();
        host.show();
    }
    ZududerGraphHost host;
    QList<int> touched;
};

TEST_F(GraphHostFixture, APressPostsMouseDownInYUpPlotAreaCoordinatesWithItsHost)
{
    Recorder recorder;
    // The point lies in the plot area but 41 pixels from the pie's centre, so no slice is touched.
    // Its posted x is 50 - 10 = 40 and its y, counted up from the bottom edge at 60, is 60 - 30 =
    // 30.
    QTest::mousePress(&host, Qt::RightButton, {}, QPoint(50, 30));
    QTest::mouseRelease(&host, Qt::RightButton, {}, QPoint(50, 30));
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(80, 40)); // left of the centre: slice 1
    const auto hits = recorder.named(QStringLiteral("ZududerMouseHit"));
    ASSERT_EQ(hits.size(), 3);
    const QVariantMap down = hits[0].userInfo;
    EXPECT_EQ(down.value(QStringLiteral("type")).toString(), QStringLiteral("mouseDown"));
    EXPECT_DOUBLE_EQ(down.value(QStringLiteral("x")).toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(down.value(QStringLiteral("y")).toDouble(), 30.0);
    EXPECT_EQ(down.value(QStringLiteral("button")).toInt(), 1);
    EXPECT_EQ(hits[1].userInfo.value(QStringLiteral("type")).toString(), QStringLiteral("mouseUp"));
    EXPECT_EQ(hits[2].userInfo.value(QStringLiteral("button")).toInt(), 0);
    for (const auto &hit : hits)
        EXPECT_EQ(hit.objectPointer(), &host);
    EXPECT_EQ(touched, QList<int>{1}) << "the graph saw the press on the slice before the notification";
    // Lets go of the button, so that the press does not carry over into a later test.
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(80, 40));
}

TEST_F(GraphHostFixture, MovesOverThePlotAreaAndDragsAnywhereArePosted)
{
    Recorder recorder;
    QTest::mouseMove(&host, QPoint(5, 5)); // outside the plot area
    QTest::mouseMove(&host, QPoint(60, 50));
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(60, 50));
    // The event is built by hand with the left button held, which makes the move a drag. (190, 95)
    // is past the plot area's right edge at 170 and its bottom edge at 60, yet the drag and the
    // release there are still posted.
    QMouseEvent drag(QEvent::MouseMove, QPointF(190, 95), host.mapToGlobal(QPointF(190, 95)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &drag);
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(190, 95));
    QStringList types;
    for (const auto &hit : recorder.named(QStringLiteral("ZududerMouseHit")))
        types.append(hit.userInfo.value(QStringLiteral("type")).toString());
    EXPECT_EQ(types, (QStringList{QStringLiteral("mouseMoved"), QStringLiteral("mouseDown"),
                                  QStringLiteral("mouseDragged"), QStringLiteral("mouseUp")}));
}

} // namespace
