// The lock screen's kit: the spring animation, the subtle button and the modal overlay.
#include "TestSupport.h"
#include "platform/NotificationCenter.h"
#include "widgets/ModalOverlay.h"
#include "widgets/SpringAnimation.h"
#include "widgets/SubtleButton.h"

#include <QImage>
#include <QMatrix4x4>
#include <QTest>
#include <QVariantAnimation>
#include <QTransform>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks the spring by its list of precomputed samples, then the button and the overlay by what
// they report and paint. The spring cases call calculateInterpolatedValues() directly, or start(),
// after which the duration may follow the number of samples. Button and overlay are driven by
// synthetic mouse events and direct calls, while small delegates and a notification observer
// record the order of what comes out. The overlay tests share one fixture with a window and a list
// of posted names; each hands the overlay a content view and deletes it itself at the end.
constexpr double TwoPi = 6.283185307179586;

// One row of the sampling table: stiffness k, damping b and mass m, the two end values, and the
// number of samples expected. The ends are QVariants so that a row can also choose the type, such
// as an int or a bool start.
struct SpringCase {
    const char *name;
    double k, b, m;
    QVariant from, to;
    int expectedCount;
};

class SpringSampling : public ::testing::TestWithParam<SpringCase> {};

TEST_P(SpringSampling, SamplesUntilTheSpringSettles)
{
    const SpringCase &c = GetParam();
    SpringAnimation spring;
    spring.setStiffness(c.k);
    spring.setDamping(c.b);
    spring.setMass(c.m);
    spring.setFromValue(c.from);
    spring.setToValue(c.to);
    spring.calculateInterpolatedValues();
    // The row's name is printed on failure, since the parameterised test is otherwise known only
    // by its index.
    EXPECT_EQ(spring.interpolatedValues().size(), c.expectedCount) << c.name;
}

// The edge rows matter most: equal ends give a single sample at 5 but none at 0, and a boolean
// start gives none even though the target is a number. The first row starts from an int and ends
// at a double, and is still sampled.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpringSampling,
    ::testing::Values(SpringCase{"lock spin", 500, 90, 1, QVariant(0), QVariant(TwoPi), 206},
                      SpringCase{"defaults", 300, 30, 5, QVariant(0.0), QVariant(1.0), 1540},
                      SpringCase{"equal non-zero", 300, 30, 5, QVariant(5.0), QVariant(5.0), 1},
                      SpringCase{"zero to zero", 300, 30, 5, QVariant(0.0), QVariant(0.0), 0},
                      SpringCase{"boolean start", 300, 30, 5, QVariant(true), QVariant(1.0), 0}));

// A sample stands for one millisecond, so the 206 samples of this spring become a 206 ms duration.
// That replaces the 450 ms set beforehand, because 0.206 s is below the maximum of 0.5 s.
TEST(SpringAnimationTest, LockSpinEndsJustShortOfAFullTurnAndLasts206Ms)
{
    SpringAnimation spring;
    spring.setStiffness(500);
    spring.setDamping(90);
    spring.setMass(1);
    spring.setFromValue(0);
    spring.setToValue(TwoPi);
    spring.setMaxDuration(0.5f);
    spring.setDurationSeconds(0.45);
    EXPECT_EQ(spring.duration(), 450);
    QList<double> seen;
    QObject::connect(&spring, &QVariantAnimation::valueChanged, [&](const QVariant &v) { seen << v.toDouble(); });
    spring.start();
    EXPECT_EQ(spring.duration(), 206);
    const double last = spring.interpolatedValues().last().toDouble();
    // The bound is about a ten-thousandth of the 6.283 travelled. The second check makes sure that
    // the list stops before the target and does not have the exact end value appended.
    EXPECT_LT(TwoPi - last, 0.00063);
    EXPECT_GT(TwoPi - last, 0.0);
    // Jumping to the end avoids waiting for the event loop. The value then emitted has to be the
    // last sample, not the slightly larger target.
    spring.setCurrentTime(spring.duration());
    EXPECT_DOUBLE_EQ(seen.last(), last);
}

// With the defaults of 300, 30 and 5, critical damping would be 2·√(300·5), about 77.5. A damping
// of 30 is well below that, so the value swings past 1.0 before it settles.
TEST(SpringAnimationTest, DefaultSpringOvershootsBeforeSettling)
{
    SpringAnimation spring;
    spring.setFromValue(0.0);
    spring.setToValue(1.0);
    spring.calculateInterpolatedValues();
    double highest = 0;
    for (const QVariant &v : spring.interpolatedValues())
        highest = std::max(highest, v.toDouble());
    EXPECT_GT(highest, 1.0);
}

// The default spring needs 1540 samples, or 1.54 s, which is more than the 1.0 s maximum. start()
// therefore leaves the 300 ms set earlier in place.
TEST(SpringAnimationTest, MaxDurationAtOrBelowTheSampledLengthKeepsThePreviousDuration)
{
    SpringAnimation spring;
    spring.setFromValue(0.0);
    spring.setToValue(1.0);
    spring.setMaxDuration(1.0f);
    spring.setDurationSeconds(0.3);
    spring.start();
    spring.stop();
    EXPECT_EQ(spring.duration(), 300);
}

// The setter does the clamping, so the getter already returns 1.0 before anything is sampled.
TEST(SpringAnimationTest, DampingOfZeroOrBelowIsTakenAsOne)
{
    SpringAnimation spring;
    for (double b : {0.0, -3.0}) {
        spring.setDamping(b);
        EXPECT_EQ(spring.damping(), 1.0);
    }
}

TEST(SpringAnimationTest, EveryKindSamplesComponentWiseAndBoxesBackItsKind)
{
    // scale() changes the matrix in place, so the scaled end value has to be built before the
    // list.
    QMatrix4x4 scaled;
    scaled.scale(2);
    // In the two matrix pairs most components are equal at both ends, and these must stay put
    // while the scaled ones move, for example from 1 to 2 and from 1 to 3.
    const QList<QPair<QVariant, QVariant>> pairs = {
        {QPointF(0, 0), QPointF(10, -10)},
        {QSizeF(1, 1), QSizeF(3, 5)},
        {QRectF(0, 0, 1, 1), QRectF(5, 5, 10, 10)},
        {QVariant::fromValue(QTransform()), QVariant::fromValue(QTransform::fromScale(2, 3))},
        {QVariant::fromValue(QMatrix4x4()), QVariant::fromValue(scaled)},
    };
    for (const auto &[from, to] : pairs) {
        SpringAnimation spring;
        spring.setFromValue(from);
        spring.setToValue(to);
        spring.calculateInterpolatedValues();
        // Stops here when nothing was sampled, because last() must not be called on an empty list.
        ASSERT_FALSE(spring.interpolatedValues().isEmpty()) << from.typeName();
        const QVariant last = spring.interpolatedValues().last();
        EXPECT_EQ(last.typeId(), from.typeId());
        // The sample is split up by the target's kind, so both lists have the same length and
        // order and can be compared index by index.
        const QList<double> got = SpringAnimation::components(last, SpringAnimation::kindOf(to));
        const QList<double> want = SpringAnimation::components(to, SpringAnimation::kindOf(to));
        for (qsizetype i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got.at(i), want.at(i), 0.01) << from.typeName() << " component " << i;
    }
}

// ---- Subtle button ----

class SubtleButtonRecorder : public SubtleButtonDelegate {
public:
    void subtleButtonEvent(int type, SubtleButton *button) override
    {
        events << type;
        // Reads the state during the callback, which shows whether the button changed it before or
        // after telling its delegate.
        selectedDuring << button->isSelected();
    }
    QList<int> events;
    QList<bool> selectedDuring;
};

TEST(SubtleButtonTest, FaceIsLightAtTheTopAndDarkerBelow)
{
    SubtleButton button;
    button.resize(120, 40);
    // grab() paints the button without it being shown. The samples are taken in the middle column,
    // 3 pixels from the top and 3 from the bottom.
    const QImage image = button.grab().toImage();
    const int x = 60;
    EXPECT_NEAR(qRed(image.pixel(x, 3)), 246, 2);
    EXPECT_NEAR(qRed(image.pixel(x, 37)), 233, 2);
    // The border shows at the top edge.
    EXPECT_LT(qRed(image.pixel(x, 0)), 215);
}

TEST(SubtleButtonTest, PressAndReleaseReachTheDelegateInOrderWithThePressedFaceBetween)
{
    SubtleButton button;
    button.resize(120, 40);
    // Both ends of the gradient are the same grey, so a pressed face reads exactly 100 at whatever
    // height it is sampled.
    button.setHighlightGradientWithStartColor(QColor(100, 100, 100), QColor(100, 100, 100));
    SubtleButtonRecorder recorder;
    button.setDelegate(&recorder);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(qRed(button.grab().toImage().pixel(60, 20)), 100);
    // A release outside the button still ends the press.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(recorder.events, (QList<int>{SubtleButton::Pressed, SubtleButton::Released}));
    // The button is already selected when Pressed arrives and no longer selected when Released
    // arrives, so a delegate can rely on isSelected() inside the callback.
    EXPECT_EQ(recorder.selectedDuring, (QList<bool>{true, false}));
    EXPECT_GT(qRed(button.grab().toImage().pixel(60, 20)), 200);
}

TEST(SubtleButtonTest, TitlePlacementByAlignment)
{
    SubtleButton button;
    button.resize(200, 40);
    const QSizeF text(50, 20);
    // For a 50 wide text in a 200 wide button: 0 is left at the 15 margin, 1 is right at 200 - 50
    // - 15 = 135, 2 is centred at (200 - 50) / 2 = 75. An unknown value such as 7 falls back to
    // left. The height gives (40 - 20) / 2 = 10 in each case.
    const struct { int alignment; double x; } cases[] = {{0, 15}, {1, 135}, {2, 75}, {7, 15}};
    for (const auto &c : cases) {
        button.setTitleAlignment(c.alignment);
        EXPECT_EQ(button.titleOrigin(text), QPointF(c.x, 10)) << c.alignment;
    }
}

// ---- Modal overlay ----

class LockContent : public QWidget, public ModalOverlayContent {
public:
    // The lock view is a child of the content and is destroyed with it. The shake test relies on
    // this (100, 50) position as the place to come back to.
    LockContent() : m_lock(new QWidget(this)) { m_lock->setGeometry(100, 50, 400, 200); }
    QWidget *lockView() const override { return m_lock; }

private:
    QWidget *m_lock;
};

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        center().addObserver(&owner, QString(), [this](const platform::Notification &n) {
            // The centre is shared, so only the overlay's own names are kept; other posts would
            // upset the counts and lists compared below.
            if (n.name.startsWith(QStringLiteral("ModalOverlay")))
                posted << n.name;
        });
    }
    // The observer's lambda captures this fixture, while the default centre outlives it. Without
    // the removal, a later post would call into a destroyed object.
    void TearDown() override { center().removeObserver(&owner); }
    static platform::NotificationCenter &center() { return platform::NotificationCenter::defaultCenter(); }

    QWidget window;
    QObject owner;
    QStringList posted;
};

// Each half lacks one thing: first the content, then the window. The checks must come before the
// first notification, so that observers never hear of a show that does not happen.
TEST_F(OverlayTest, MissingWindowOrContentThrowsBeforeAnyPost)
{
    ModalOverlay overlay;
    EXPECT_THROW(overlay.showInWindow(&window), ModalOverlayError);
    overlay.setContentView(new LockContent);
    EXPECT_THROW(overlay.showInWindow(nullptr), ModalOverlayError);
    EXPECT_FALSE(overlay.isShown());
    EXPECT_TRUE(posted.isEmpty());
    delete overlay.contentView();
}

// With animation off, showInWindow() and close() finish before they return, so all four posts are
// there without waiting.
TEST_F(OverlayTest, ShowingFreezesTheWindowSizeUntilClosedAndPostsInPairs)
{
    window.setMinimumSize(300, 200);
    ModalOverlay overlay;
    overlay.setAnimates(false);
    auto *content = new LockContent;
    overlay.setContentView(content);
    overlay.showInWindow(&window);
    EXPECT_TRUE(overlay.isShown());
    // Equal minimum and maximum sizes are what stops the window from being resized. Closing must
    // bring back the earlier minimum of 300 by 200, not just lift the limit.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(overlay.overlayView()->geometry(), window.rect());
    overlay.close();
    EXPECT_EQ(window.minimumSize(), QSize(300, 200));
    EXPECT_NE(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(posted, (QStringList{"ModalOverlayWillShowNotification", "ModalOverlayDidShowNotification",
                                   "ModalOverlayWillCloseNotification", "ModalOverlayDidCloseNotification"}));
    delete content;
}

TEST_F(OverlayTest, AnimatedShowAndCloseEndThroughTheirTransitions)
{
    ModalOverlay overlay;
    overlay.setAnimationDirection(3);
    auto *content = new LockContent;
    overlay.setContentView(content);
    window.show();
    overlay.showInWindow(&window);
    // Only the "will show" post is out while the slide runs; "did show" waits for its end.
    EXPECT_EQ(posted.size(), 1);
    // Pushing in from the left.
    EXPECT_LT(content->x(), 0);
    overlay.finishAnimations();
    EXPECT_EQ(content->pos(), QPoint(0, 0));
    overlay.close();
    // The overlay counts as shown until the closing slide is over, so isShown() cannot be used to
    // tell whether close() was already called.
    EXPECT_TRUE(overlay.isShown());
    overlay.finishAnimations();
    EXPECT_FALSE(overlay.isShown());
    EXPECT_EQ(posted.size(), 4);
    delete content;
}

// The second close() cuts the slide short and completes the closing at once. The later
// finishAnimations() then has nothing to end, and the closing pair must not be posted again.
TEST_F(OverlayTest, ASecondCloseDuringTheClosingSlideEndsItOnce)
{
    ModalOverlay overlay;
    auto *content = new LockContent;
    overlay.setContentView(content);
    window.show();
    overlay.showInWindow(&window);
    overlay.finishAnimations();
    overlay.close();
    overlay.close();
    EXPECT_FALSE(overlay.isShown());
    overlay.finishAnimations();
    EXPECT_EQ(posted, (QStringList{"ModalOverlayWillShowNotification", "ModalOverlayDidShowNotification",
                                   "ModalOverlayWillCloseNotification", "ModalOverlayDidCloseNotification"}));
    delete content;
}

// Refuses until a test sets allow, so one delegate serves for both answers.
class Refusing : public ModalOverlayDelegate {
public:
    bool modalOverlayShouldClose(ModalOverlay *) override { return allow; }
    bool allow = false;
};

TEST_F(OverlayTest, BackgroundClickClosesOnlyWhenAllowed)
{
    ModalOverlay overlay;
    overlay.setAnimates(false);
    Refusing delegate;
    overlay.setDelegate(&delegate);
    auto *content = new LockContent;
    // Qt passes mouse events by this widget and its children as if they were not there, so the
    // content cannot take the click meant for the background.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay.setContentView(content);
    window.show();
    overlay.showInWindow(&window);
    QTest::mouseClick(overlay.overlayView(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(overlay.isShown());
    delegate.allow = true;
    // The delegate now agrees, so only this setting can be what keeps the overlay open on the
    // second click.
    overlay.setShouldCloseWhenClickOnBackground(false);
    QTest::mouseClick(overlay.overlayView(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(overlay.isShown());
    overlay.setShouldCloseWhenClickOnBackground(true);
    QTest::mouseClick(overlay.overlayView(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(overlay.isShown());
    delete content;
}

// The 22 points are the start, two extremes for each of the ten swings, and the return to the
// start. Around x = 100 the swing of 6 gives 94 and 106, and y stays at 50.
TEST(ModalOverlayShake, A400WideViewSwingsSixPointsEachWayTenTimesAndComesBack)
{
    const QList<QPointF> path = ModalOverlay::shakePath(QRectF(100, 50, 400, 200));
    ASSERT_EQ(path.size(), 22);
    EXPECT_EQ(path.first(), QPointF(100, 50));
    EXPECT_EQ(path.last(), QPointF(100, 50));
    double low = 1e9, high = -1e9;
    for (const QPointF &p : path) {
        low = std::min(low, p.x());
        high = std::max(high, p.x());
        EXPECT_EQ(p.y(), 50);
    }
    EXPECT_DOUBLE_EQ(low, 94);
    EXPECT_DOUBLE_EQ(high, 106);
}

TEST_F(OverlayTest, ShakeMovesTheLockViewAndLeavesItWhereItWas)
{
    ModalOverlay overlay;
    overlay.setAnimates(false);
    auto *content = new LockContent;
    overlay.setContentView(content);
    window.show();
    overlay.showInWindow(&window);
    overlay.shake();
    // The animation is looked up as a child of the lock view, so it has to be parented there for
    // this test to find it.
    auto *swing = content->lockView()->findChild<QVariantAnimation *>();
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->duration(), ModalOverlay::ShakeMs);
    // Moves to a quarter of the shake by hand, so the displaced position is seen without depending
    // on timing. The rest is left to run by itself until the view is back.
    swing->setCurrentTime(swing->duration() / 4);
    EXPECT_NE(content->lockView()->pos(), QPoint(100, 50));
    EXPECT_TRUE(testsupport::waitUntil([&] { return content->lockView()->pos() == QPoint(100, 50); }, 10000));
    delete content;
}

} // namespace
