#include "platform/BackingStoreImage.h"
#include "platform/IdleTurns.h"
#include "plot/GraphDrawTurns.h"
#include "plot/LayerBands.h"
#include "widgets/ApplicationActivity.h"
#include "widgets/FadeLayer.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverGeometry.h"
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverWindowFrame.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <gtest/gtest.h>

namespace {

using G = PopoverGeometry;

// A 1440 x 900 window with an opening button, a field elsewhere and a plain label; the
// button toggles a popover made by `make`.
class PopoverFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationActivity::shared().setActive(true);
        window = new QWidget;
        window->resize(1440, 900);
        opener = new QPushButton(QStringLiteral("Open"), window);
        opener->setGeometry(700, 100, 40, 24);
        elsewhere = new QLineEdit(window);
        elsewhere->setGeometry(100, 600, 200, 24);
        plain = new QLabel(QStringLiteral("plain"), window);
        plain->setGeometry(900, 600, 100, 24);
        QObject::connect(opener, &QPushButton::clicked, opener, [this] { toggle(); });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        elsewhere->setFocus();
    }

    void TearDown() override
    {
        delete window;
        ApplicationActivity::shared().setActive(true);
    }

    static QWidget *makeContent()
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(new QLineEdit);
        content->resize(200, 100);
        return content;
    }

    void toggle()
    {
        if (PopoverController::closeIfShown(popover))
            return;
        popover = make ? make() : PopoverController::createItemEdit(makeContent(), window);
        popover->setAnimates(animates);
        popover->showRelativeToRect(QRectF(opener->rect()), opener, 3);
        ++opened;
    }

    // Lets a fade run to its end without waiting for it.
    void settle()
    {
        if (popover && popover->popoverWindow())
            popover->popoverWindow()->finishAnimations();
        QApplication::processEvents();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool isShown() const { return popover && popover->shown(); }
    // The part of a picture of the window at `place` (window coordinates).
    static QImage partOf(const QImage &picture, const QRect &place)
    {
        const qreal ratio = picture.devicePixelRatio();
        return picture.copy(QRect(place.topLeft() * ratio, place.size() * ratio));
    }

    QWidget *window = nullptr;
    QPushButton *opener = nullptr;
    QLineEdit *elsewhere = nullptr;
    QLabel *plain = nullptr;
    QPointer<PopoverController> popover;
    std::function<PopoverController *()> make;
    bool animates = false;
    int opened = 0;
};

TEST_F(PopoverFixture, ShowsBelowTheButtonInWindowCoordinates)
{
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    EXPECT_EQ(popover->arrowDirection(), G::Below);
    // Anchor y-down (700, 100, 40, 24): centred, arrow tip touching the button's bottom edge.
    EXPECT_EQ(popover->popoverWindow()->geometry(), QRect(700 + 20 - 112, 124, 224, 124));
    EXPECT_EQ(popover->contentView()->geometry(), QRect(12, 12, 200, 100));
    EXPECT_TRUE(popover->isKey());
}

// A chart-like anchor: the popover points at a small spot of a large view. A press on that
// spot is the anchor's own; a press elsewhere on the view is a click outside the popover.
TEST_F(PopoverFixture, OnlyTheAnchorRectangleOfALargeAnchorViewIsLeftToTheAnchor)
{
    auto *chart = new QWidget(window);
    chart->setGeometry(300, 200, 600, 300);
    chart->setFocusPolicy(Qt::ClickFocus);
    chart->show();
    const QRectF spot(100, 100, 10, 10);
    popover = PopoverController::createItemWarning(makeContent(), window);
    popover->setAnimates(false);
    popover->showRelativeToRect(spot, chart, 1);
    ASSERT_TRUE(isShown());
    ASSERT_TRUE(popover->isKey());

    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(105, 105));
    settle();
    EXPECT_TRUE(isShown()) << "a press on the spot is left to the anchor";

    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(500, 250));
    settle();
    EXPECT_FALSE(isShown()) << "elsewhere on the anchor view is a click outside";
}

// The placement seen in the window's own (y-down) coordinates: the one conversion from the
// y-up rules must put every side right.
TEST_F(PopoverFixture, PlacementInTheWindowNearEverySide)
{
    struct Case {
        const char *name;
        QRect button;      // y-down, in the 1440 x 900 window
        qint64 edge;
        quint64 direction;
        QRect frame;       // y-down; content 200 x 100 makes a 224 x 124 frame
    };
    const Case cases[] = {
        {"middle, edge 0: right of it", {700, 400, 40, 20}, 0, G::Right, {740, 410 - 62, 224, 124}},
        {"middle, edge 2: left of it", {700, 400, 40, 20}, 2, G::Left, {700 - 224, 348, 224, 124}},
        {"middle, edge 1: above it", {700, 400, 40, 20}, 1, G::Above, {608, 400 - 124, 224, 124}},
        {"middle, edge 3: below it", {700, 400, 40, 20}, 3, G::Below, {608, 420, 224, 124}},
        {"left edge, edge 2: flips right", {5, 400, 40, 20}, 2, G::Right, {45, 348, 224, 124}},
        {"right edge, edge 0: flips left", {1400, 400, 40, 20}, 0, G::Left, {1400 - 224, 348, 224, 124}},
        {"top edge, edge 1: flips below", {700, 2, 40, 20}, 1, G::Below, {608, 22, 224, 124}},
        {"bottom edge, edge 3: flips above", {700, 878, 40, 20}, 3, G::Above, {608, 878 - 124, 224, 124}},
        {"left edge, below: held at x 0", {2, 400, 40, 20}, 3, G::Below, {0, 420, 224, 124}},
        {"top-left corner, edge 2: neither side fits, more room below", {2, 2, 40, 20}, 2, G::Below,
         {0, 22, 224, 124}},
        {"bottom-left corner, edge 2: neither side fits, more room above", {2, 878, 40, 20}, 2, G::Above,
         {0, 878 - 124, 224, 124}},
        {"bottom-right corner, edge 0: neither side fits, above slides into the window", {1400, 878, 40, 20}, 0,
         G::Above, {1440 - 224, 878 - 124, 224, 124}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opener->setGeometry(c.button);
        PopoverController controller(makeContent());
        controller.setAnimates(false);
        controller.showRelativeToRect(QRectF(opener->rect()), opener, c.edge);
        ASSERT_TRUE(controller.shown());
        EXPECT_EQ(controller.arrowDirection(), c.direction);
        EXPECT_EQ(controller.popoverWindow()->geometry(), c.frame);
        controller.forceClosePopover();
    }
}

// Slid along its anchor to stay in the window, the popover keeps its arrow at the anchor,
// and the arrow follows the anchor when it moves.
TEST_F(PopoverFixture, ASlidPopoverStillPointsAtItsAnchor)
{
    opener->setGeometry(1400, 100, 40, 24); // middle x 1420, near the right edge
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    PopoverWindow *shown = popover->popoverWindow();
    EXPECT_EQ(popover->arrowDirection(), G::Below);
    EXPECT_EQ(shown->geometry(), QRect(1440 - 224, 124, 224, 124));
    EXPECT_EQ(shown->frameView()->arrowPosition(), 1420 - (1440 - 224));

    opener->move(1300, 100);
    EXPECT_EQ(shown->geometry(), QRect(1320 - 112, 124, 224, 124));
    EXPECT_EQ(shown->frameView()->arrowPosition(), 112) << "centred again";
}

TEST_F(PopoverFixture, APressInsideThePopoverNeverClosesIt)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *text = new QLabel(QStringLiteral("Delete this record?"));
    layout->addWidget(text);
    layout->addWidget(new QPushButton(QStringLiteral("Delete")));
    content->resize(200, 100);
    popover = PopoverController::createItemWarning(content, window);
    popover->setAnimates(false);
    popover->showRelativeToRect(QRectF(opener->rect()), opener, 3);
    ASSERT_TRUE(popover->isKey());
    // The label ignores the press, which travels on through the popover to the window.
    QTest::mouseClick(text, Qt::LeftButton);
    settle();
    EXPECT_TRUE(isShown());
    QTest::mouseClick(plain, Qt::LeftButton);
    settle();
    EXPECT_FALSE(isShown());
}

TEST_F(PopoverFixture, ButtonNearTheBottomGetsItsPopoverAbove)
{
    opener->move(700, 860);
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    EXPECT_EQ(popover->arrowDirection(), G::Above);
    EXPECT_EQ(popover->popoverWindow()->geometry(), QRect(608, 860 - 124, 224, 124));
}

struct PresetCase {
    const char *name;
    std::function<PopoverController *(QWidget *, QObject *)> create;
    bool closesOnClickElsewhere;
    bool closesOnApplicationSwitch;
};

class PopoverPresets : public PopoverFixture, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PopoverPresets, CloseRules)
{
    const PresetCase &c = GetParam();
    make = [&] { return c.create(makeContent(), window); };

    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    QTest::mouseClick(plain, Qt::LeftButton);
    settle();
    EXPECT_EQ(!isShown(), c.closesOnClickElsewhere) << "click on a plain label";

    if (!isShown())
        QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    settle();
    EXPECT_EQ(!isShown(), c.closesOnClickElsewhere) << "click into another field";

    if (!isShown())
        QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    ApplicationActivity::shared().setActive(false);
    settle();
    EXPECT_EQ(!isShown(), c.closesOnApplicationSwitch) << "switch to another application";
    ApplicationActivity::shared().setActive(true);
    settle();

    if (!isShown())
        QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    // Esc reaches the popover when the user works in it.
    QTest::mouseClick(popover->contentView()->findChild<QLineEdit *>(), Qt::LeftButton);
    ASSERT_TRUE(popover->isKey());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(isShown()) << "Esc";
}

TEST_P(PopoverPresets, OpeningButtonToggles)
{
    const PresetCase &c = GetParam();
    make = [&] { return c.create(makeContent(), window); };
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    QPointer<PopoverController> first = popover;
    QTest::mouseClick(opener, Qt::LeftButton);
    settle();
    EXPECT_FALSE(isShown());
    EXPECT_EQ(opened, 1) << "the second press opens nothing";
    EXPECT_TRUE(first.isNull()) << "a one-opening controller goes once closed";
    QTest::mouseClick(opener, Qt::LeftButton);
    EXPECT_TRUE(isShown());
    EXPECT_EQ(opened, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, PopoverPresets,
    ::testing::Values(
        PresetCase{"ItemEdit", [](QWidget *w, QObject *p) { return PopoverController::createItemEdit(w, p); },
                   false, false},
        PresetCase{"ItemWarning",
                   [](QWidget *w, QObject *p) { return PopoverController::createItemWarning(w, p); }, true,
                   true},
        PresetCase{"ResignButNotInactive",
                   [](QWidget *w, QObject *p) {
                       return PopoverController::createWithCloseRules(w, true, true, false, p);
                   },
                   true, false},
        PresetCase{"InactiveOnly",
                   [](QWidget *w, QObject *p) {
                       return PopoverController::createWithCloseRules(w, true, false, true, p);
                   },
                   false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PopoverFixture, PresetsSetTheirLookAndRules)
{
    PopoverController plainController;
    EXPECT_EQ(plainController.borderWidth(), 1.0);
    EXPECT_EQ(plainController.animationType(), 0);
    EXPECT_TRUE(plainController.closesWhenPopoverResignsKey());
    EXPECT_FALSE(plainController.closesWhenApplicationBecomesInactive());
    EXPECT_EQ(plainController.arrowDirection(), 1u);

    plainController.setAnimates(false);
    plainController.setDefaultProperties(false, true, true);
    EXPECT_EQ(plainController.borderWidth(), 2.0);
    EXPECT_EQ(plainController.animationType(), 3);
    EXPECT_FALSE(plainController.animates()) << "presets leave animates alone";
    EXPECT_FALSE(plainController.closesWhenEscapeKeyPressed());
    EXPECT_TRUE(plainController.closesWhenApplicationBecomesInactive());
}

TEST_F(PopoverFixture, CloseVetoBlocksAllButAForcedClose)
{
    make = [&] {
        auto *p = PopoverController::createItemWarning(makeContent(), window);
        p->setShouldCloseBlock([](PopoverController *) { return false; });
        return p;
    };
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::mouseClick(plain, Qt::LeftButton);
    ApplicationActivity::shared().setActive(false);
    ApplicationActivity::shared().setActive(true);
    popover->close();
    settle();
    EXPECT_TRUE(isShown());
    QTest::mouseClick(opener, Qt::LeftButton);
    settle();
    EXPECT_TRUE(isShown()) << "the veto holds for the opening button too";
    EXPECT_EQ(opened, 1);
    popover->forceClosePopover();
    settle();
    EXPECT_FALSE(isShown());
}

TEST_F(PopoverFixture, AnchorLeavingItsParentClosesWithoutAsking)
{
    make = [&] {
        auto *p = PopoverController::createItemEdit(makeContent(), window);
        p->setShouldCloseBlock([](PopoverController *) { return false; });
        return p;
    };
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    opener->move(720, 150);
    EXPECT_EQ(popover->arrowDirection(), G::Below);
    EXPECT_EQ(popover->popoverWindow()->geometry().topLeft(), QPoint(720 + 20 - 112, 174));
    opener->move(1430, 150); // partly outside the window
    settle();
    EXPECT_FALSE(isShown());
}

TEST_F(PopoverFixture, EscDoesNothingWhenTurnedOff)
{
    make = [&] {
        auto *p = PopoverController::createItemEdit(makeContent(), window);
        p->setClosesWhenEscapeKeyPressed(false);
        return p;
    };
    QTest::mouseClick(opener, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(isShown());
}

TEST_F(PopoverFixture, LeavingTheApplicationAndComingBackRestoresTheFocus)
{
    make = [&] { return PopoverController::createWithCloseRules(makeContent(), true, true, false, window); };
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(popover->isKey());
    // The platform takes the focus away as the application goes to the background.
    ApplicationActivity::shared().setActive(false);
    QApplication::focusWidget()->clearFocus();
    settle();
    ASSERT_TRUE(isShown());
    EXPECT_FALSE(popover->isKey());
    ApplicationActivity::shared().setActive(true);
    EXPECT_TRUE(testsupport::waitUntil([&] { return popover->isKey(); }, 10000));
}

TEST_F(PopoverFixture, FadeReportsTheShowAfterItEndsAndTheDidShowBlockOnlyWithoutAnimation)
{
    int didShow = 0;
    animates = true;
    make = [&] {
        auto *p = PopoverController::createItemEdit(makeContent(), window);
        p->setDidShowBlock([&](PopoverController *) { ++didShow; });
        return p;
    };
    QTest::mouseClick(opener, Qt::LeftButton);
    QSignalSpy shownSpy(popover.data(), &PopoverController::popoverDidShow);
    EXPECT_TRUE(isShown());
    EXPECT_EQ(shownSpy.count(), 0);
    EXPECT_LT(popover->popoverWindow()->alphaValue(), 1.0);
    popover->popoverWindow()->finishAnimations();
    EXPECT_EQ(shownSpy.count(), 1);
    EXPECT_EQ(didShow, 0);
    EXPECT_EQ(popover->popoverWindow()->alphaValue(), 1.0);

    // Closing fades out; the popover counts as shown until the fade ends.
    popover->close();
    EXPECT_TRUE(isShown());
    popover->close(); // a second request during the fade starts nothing new
    settle();
    EXPECT_FALSE(isShown());

    animates = false;
    QTest::mouseClick(opener, Qt::LeftButton);
    QSignalSpy secondSpy(popover.data(), &PopoverController::popoverDidShow);
    EXPECT_EQ(didShow, 1);
    settle();
    EXPECT_EQ(secondSpy.count(), 0);
}

TEST_F(PopoverFixture, AFadeShowsPicturesOverTheWindowWhileThePopoverUnderneathStaysLive)
{
    animates = true;
    // What the window shows where the popover will stand, with a colour of its own there.
    plain->setGeometry(0, 0, 1440, 900);
    plain->setStyleSheet(QStringLiteral("background: rgb(30, 120, 200);"));
    plain->lower();
    ASSERT_TRUE(testsupport::repaintedThrough(plain));
    const QImage windowBefore = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QTest::mouseClick(opener, Qt::LeftButton);
    PopoverWindow *popoverWindow = popover->popoverWindow();
    const QRect place = popoverWindow->geometry();
    const QImage before = partOf(windowBefore, place);

    // Mid-fade a layer of pictures stands over the popover, which has no effect of its own.
    EXPECT_EQ(popoverWindow->graphicsEffect(), nullptr);
    QPointer<FadeLayer> layer = window->findChild<FadeLayer *>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isCovering());
    EXPECT_EQ(layer->geometry(), place);
    EXPECT_GT(window->children().indexOf(layer), window->children().indexOf(popoverWindow));
    // At nothing shown yet, it shows just what the window showed there.
    popoverWindow->setAlphaValue(0.0);
    EXPECT_EQ(layer->grab().toImage().convertToFormat(QImage::Format_ARGB32), before);
    // The popover under it has the keyboard and takes the clicks.
    auto *field = popover->contentView()->findChild<QLineEdit *>();
    EXPECT_TRUE(field->hasFocus());
    const QPoint onField = field->mapTo(window, field->rect().center());
    EXPECT_EQ(window->childAt(onField), field);
    // Half-way, once its picture has been drawn in a turn of its own (on a busy machine
    // that turn may come some milliseconds later), the popover's own colours show through.
    popoverWindow->setAlphaValue(0.5);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return layer && layer->grab().toImage().convertToFormat(QImage::Format_ARGB32) != before; }, 10000));
    ASSERT_NE(layer, nullptr);

    // At full strength the layer is gone; closing fades over the window again, and the
    // layer goes with the popover.
    popoverWindow->finishAnimations();
    EXPECT_FALSE(layer->isCovering());
    popover->close();
    popoverWindow->setAlphaValue(0.5);
    EXPECT_TRUE(layer->isCovering());
    settle();
    EXPECT_FALSE(isShown());
    EXPECT_TRUE(!layer || !layer->isCovering());
}

// A window-wide backdrop of one colour under the popover, its paints and the popover
// field's counted.
class PopoverPaints : public PopoverFixture {
protected:
    void SetUp() override
    {
        PopoverFixture::SetUp();
        plain->setGeometry(0, 0, 1440, 900);
        plain->setStyleSheet(QStringLiteral("background: rgb(30, 120, 200);"));
        plain->lower();
        plain->installEventFilter(&beneath);
        // Opaque, in a corner away from the popover: a paint of it draws nothing beneath.
        marker = new QWidget(window);
        marker->setGeometry(1428, 888, 12, 12);
        marker->setAutoFillBackground(true);
        marker->setAttribute(Qt::WA_OpaquePaintEvent);
        marker->show();
        ASSERT_TRUE(testsupport::repaintedThrough(plain));
        beneath.paints = 0;
    }
    QLineEdit *field() const { return popover->contentView()->findChild<QLineEdit *>(); }
    // What the window shows at `point` now.
    QColor shownAt(QPoint point) const { return window->grab(QRect(point, QSize(1, 1))).toImage().pixelColor(0, 0); }
    void countFieldPaints() { field()->installEventFilter(&content); }
    // Draws what is due: the backdrop asked for a paint and drawn, with every paint due in the
    // same pass.
    void paintDue() { ASSERT_TRUE(testsupport::repaintedThrough(plain)); }
    // Where nothing may be drawn: two passes of the window, each asked for by a paint of the
    // marker (every paint due by then is drawn in the same pass), and what was posted in
    // between. What must be drawn is waited for.
    void lookForStrayPaints()
    {
        for (int pass = 0; pass < 2; ++pass)
            ASSERT_TRUE(testsupport::repaintedThrough(marker));
    }
    static bool drawnSoon(const testsupport::PaintCounter &counter)
    {
        return testsupport::waitUntil([&] { return counter.paints > 0; }, 10000);
    }
    // Lets what is due paint, then counts from nothing.
    void startCounting()
    {
        paintDue();
        beneath.paints = 0;
        content.paints = 0;
    }
    void repaintBeneath()
    {
        plain->update();
        ASSERT_TRUE(drawnSoon(beneath));
        QCoreApplication::processEvents();
    }
    // A light widget laid over the window, `height` tall, hidden as a popover before it shows.
    QWidget *overlaidWidget(int height) const
    {
        auto *faded = new QWidget(window);
        faded->setAutoFillBackground(true);
        faded->setPalette(QPalette(QColor(250, 250, 250)));
        faded->setGeometry(300, 200, 240, height);
        faded->hide();
        return faded;
    }

    testsupport::PaintCounter beneath, content;
    QWidget *marker = nullptr;
};

TEST_F(PopoverPaints, AFadeInEndsWithoutRepaintingWhatLiesBeneathThePopover)
{
    animates = true;
    QTest::mouseClick(opener, Qt::LeftButton);
    PopoverWindow *popoverWindow = popover->popoverWindow();
    countFieldPaints();
    popoverWindow->setAlphaValue(0.5);
    startCounting();

    // The layer goes; the popover paints itself, live, over the picture the layer had of the
    // window beneath, and the window beneath is left as it is.
    popoverWindow->finishAnimations();
    // A picture taken of it before that paint shows it over nothing, as any other.
    EXPECT_EQ(popoverWindow->grab().toImage().pixelColor(2, 2).alpha(), 0);
    EXPECT_TRUE(drawnSoon(content));
    lookForStrayPaints();
    EXPECT_EQ(beneath.paints, 0);
    // Beside the box, inside the popover, the window beneath shows as before.
    const QPoint margin = popoverWindow->geometry().topLeft() + QPoint(2, 2);
    EXPECT_EQ(shownAt(margin), QColor(30, 120, 200));
    // From then on what lies beneath repaints itself under the popover as usual.
    plain->setStyleSheet(QStringLiteral("background: rgb(200, 60, 30);"));
    EXPECT_TRUE(drawnSoon(beneath));
    EXPECT_EQ(shownAt(margin), QColor(200, 60, 30));
}

// A content that fills itself as it shows, as the record editor lays its rows out: a label of
// it changes while the popover is already on show, which asks for a paint of it there.
class FillsAsItShows : public QWidget {
public:
    FillsAsItShows()
    {
        auto *layout = new QVBoxLayout(this);
        label = new QLabel(QStringLiteral("empty"));
        label->setAutoFillBackground(true);
        label->setPalette(QPalette(QColor(250, 250, 250)));
        layout->addWidget(label);
        layout->addWidget(new QLineEdit);
        resize(220, 120);
    }
    QLabel *label;

protected:
    void showEvent(QShowEvent *) override { label->setText(QStringLiteral("filled as it shows")); }
};

TEST_F(PopoverPaints, AFadeInBeginsOverTheWindowAsItWasBeforeThePopoverShowed)
{
    animates = true;
    make = [this] {
        auto *content = new FillsAsItShows;
        content->label->installEventFilter(&this->content);
        return PopoverController::createItemEdit(content, window);
    };
    const QImage windowBefore = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QTest::mouseClick(opener, Qt::LeftButton);
    PopoverWindow *popoverWindow = popover->popoverWindow();
    const QPointer<FadeLayer> layer = window->findChild<FadeLayer *>();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->isCovering());
    // The turn that shows the popover draws nothing of it: its picture comes in turns of its
    // own, and the window's next paint leaves it under the layer.
    EXPECT_EQ(content.paints, 0);
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    EXPECT_EQ(content.paints, 0);
    // At nothing shown yet the layer shows the window as it was before the popover showed,
    // nothing of the popover's content among it.
    popoverWindow->setAlphaValue(0.0);
    const QRect place = popoverWindow->geometry();
    EXPECT_EQ(layer->grab().toImage().convertToFormat(QImage::Format_ARGB32), partOf(windowBefore, place));
    // The fade ends with the content drawn, filled.
    popoverWindow->finishAnimations();
    EXPECT_TRUE(drawnSoon(content));
    EXPECT_EQ(static_cast<FillsAsItShows *>(popover->contentView())->label->text(), QStringLiteral("filled as it shows"));
}

TEST_F(PopoverPaints, ARepaintBeneathAnOpaqueBoxLeavesTheContentAlone)
{
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(isShown());
    countFieldPaints();
    startCounting();
    repaintBeneath();
    EXPECT_GT(beneath.paints, 0);
    EXPECT_EQ(content.paints, 0);

    // A see-through fill lets what lies beneath show through the box: the content is then
    // drawn again over every repaint beneath it.
    popover->setColor(QColor(240, 240, 240, 200));
    startCounting();
    repaintBeneath();
    EXPECT_GT(content.paints, 0);
    // And an opaque fill once more leaves it alone again.
    popover->setColor(QColor(240, 240, 240));
    startCounting();
    repaintBeneath();
    EXPECT_EQ(content.paints, 0);
}

// Whether two pictures of one place differ by no more than rounding in any channel.
bool nearlyEqual(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return false;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 || std::abs(qBlue(p) - qBlue(q)) > 2)
                return false;
        }
    return true;
}

TEST_F(PopoverPaints, AFadeOutShowsThePopoverAsTheWindowShowsItWithoutDrawingItsTreeAgain)
{
    animates = true;
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        QTest::mouseClick(opener, Qt::LeftButton);
        PopoverWindow *popoverWindow = popover->popoverWindow();
        popoverWindow->finishAnimations();
        countFieldPaints();
        const QRect place = popoverWindow->geometry();
        startCounting();
        const QImage shown = window->grab(place).toImage();

        // The first step of the fade out: the window's own pixels of the popover stand in
        // for it, and none of its widgets is drawn again (beyond what the close itself
        // changed, the field's focus, painted first).
        popover->close();
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        content.paints = 0;
        beneath.paints = 0;
        popoverWindow->setAlphaValue(0.999);
        const QPointer<FadeLayer> layer = window->findChild<FadeLayer *>();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->isCovering());
        EXPECT_EQ(content.paints, 0);
        EXPECT_TRUE(nearlyEqual(layer->grab().toImage(), shown));
        // Nearly gone, what lies beneath shows (drawn in turns of its own).
        ASSERT_TRUE(testsupport::waitUntil([&] { return layer && !layer->beneath().isNull(); }, 10000));
        popoverWindow->setAlphaValue(0.0);
        const QPoint onField = field()->mapTo(window, field()->rect().center()) - place.topLeft();
        EXPECT_EQ(layer->grab().toImage().pixelColor(onField), QColor(30, 120, 200));
        settle();
        ASSERT_FALSE(isShown());
        // The next opening fades in over the window as it is, on the memory the layer kept.
        paintDue();
    }
}

// A fade out's first step shows the popover as the window showed it and draws nothing of
// what lies beneath it: that is drawn once, in a turn of its own that comes after the turns
// of the graphs waiting for theirs (a save's new data reaching the window beneath), the steps
// before it showing the popover as it is, and every step after it showing the window
// beneath through the popover.
TEST_F(PopoverPaints, AFadeOutDrawsWhatLiesBeneathOnceInATurnOfItsOwn)
{
    animates = true;
    // A widget that takes a turn among the graphs, as a changed graph does.
    auto *graph = new QWidget(window);
    graph->setGeometry(0, 0, 40, 40);
    graph->show();
    for (const bool graphWaiting : {false, true}) {
        SCOPED_TRACE(graphWaiting ? "a graph waits for its turn" : "nothing waits");
        QTest::mouseClick(opener, Qt::LeftButton);
        PopoverWindow *popoverWindow = popover->popoverWindow();
        popoverWindow->finishAnimations();
        const QRect place = popoverWindow->geometry();
        startCounting();
        const QImage shown = window->grab(place).toImage();
        const QPoint onField = field()->mapTo(window, field()->rect().center()) - place.topLeft();

        popover->close();
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        beneath.paints = 0;
        // What was drawn beneath when the graph's turn came.
        int beneathAtGraphTurn = -1;
        if (graphWaiting)
            GraphDrawTurns::queue(graph, [&] {
                beneathAtGraphTurn = beneath.paints;
                return false;
            });
        popoverWindow->setAlphaValue(0.9);
        const QPointer<FadeLayer> layer = window->findChild<FadeLayer *>();
        ASSERT_TRUE(layer && layer->isCovering());
        EXPECT_EQ(beneath.paints, 0) << "drawn in the covering turn";
        EXPECT_TRUE(nearlyEqual(layer->grab().toImage(), shown));
        // A step before its turn changes nothing.
        layer->setOpacity(0.5);
        EXPECT_EQ(beneath.paints, 0);
        EXPECT_TRUE(nearlyEqual(layer->grab().toImage(), shown));
        ASSERT_TRUE(testsupport::waitUntil([&] { return layer && !layer->beneath().isNull(); }, 10000));
        if (graphWaiting)
            EXPECT_EQ(beneathAtGraphTurn, 0) << "drawn before the graph's turn";
        const int drawn = beneath.paints;
        layer->setOpacity(0.5);
        EXPECT_NE(layer->grab().toImage().pixelColor(onField), shown.pixelColor(onField));
        layer->setOpacity(0.0);
        EXPECT_EQ(layer->grab().toImage().pixelColor(onField), QColor(30, 120, 200));
        EXPECT_EQ(beneath.paints, drawn) << "drawn again";
        settle();
        ASSERT_FALSE(isShown());
        paintDue();
    }
}

// What lies beneath a widget fading out is drawn a band of rows a turn, and shown in a turn
// after the last band: neither a turn that draws nor the window's paint that follows it in
// the same pass shows it half drawn, nor paints the layer's two pictures as well. No step of
// the fade is needed to show it.
TEST_F(PopoverPaints, AFadeOutDrawsWhatLiesBeneathABandATurnAndShowsItInATurnAfter)
{
    QWidget *faded = overlaidWidget(200);
    // Two panes of their own colours beneath the widget's upper and lower half.
    const auto pane = [&](int top, QColor colour) {
        auto *made = new QWidget(window);
        made->setAutoFillBackground(true);
        made->setPalette(QPalette(colour));
        made->setGeometry(faded->x(), top, faded->width(), faded->height() / 2);
        made->stackUnder(faded);
        made->show();
        return made;
    };
    const QColor upperColour(200, 40, 40), lowerColour(40, 160, 40);
    QWidget *upper = pane(faded->y(), upperColour);
    QWidget *lower = pane(faded->y() + faded->height() / 2, lowerColour);
    faded->show();
    startCounting();
    testsupport::PaintCounter upperPaints, lowerPaints, layerPaints;
    upper->installEventFilter(&upperPaints);
    lower->installEventFilter(&lowerPaints);
    auto *layer = new FadeLayer(faded);
    layer->installEventFilter(&layerPaints);
    // What the window's own pixels show at a point.
    const auto onScreen = [&](QPoint point) {
        const QImage *pixels = platform::backingStoreImage(window->backingStore());
        return pixels ? pixels->pixelColor((QPointF(point) * pixels->devicePixelRatio()).toPoint()) : QColor();
    };
    const QPoint inUpper = upper->geometry().center();
    const QPoint inLower = lower->geometry().center();
    const QColor widget(250, 250, 250);
    layer->cover(true, 0.6);
    // The layer shown, polished and painted (no timer runs here: no turn of its own).
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    ASSERT_EQ(onScreen(inUpper), widget) << "the widget as the window showed it";
    // One pass of the loop at a time; after each, what it asked the window to paint.
    const auto onePass = [&] {
        QTest::qSleep(2);
        QCoreApplication::processEvents();
        layerPaints.paints = 0;
        QCoreApplication::sendPostedEvents();
    };
    for (int pass = 0; pass < 5000 && upperPaints.paints == 0 && lowerPaints.paints == 0; ++pass)
        onePass();
    EXPECT_EQ(upperPaints.paints, 1);
    EXPECT_EQ(lowerPaints.paints, 0) << "both bands in one turn";
    EXPECT_TRUE(layer->beneath().isNull()) << "shown half drawn";
    EXPECT_EQ(layerPaints.paints, 0);
    for (int pass = 0; pass < 5000 && lowerPaints.paints == 0; ++pass)
        onePass();
    EXPECT_FALSE(layer->beneath().isNull());
    EXPECT_EQ(layerPaints.paints, 0) << "shown in the turn that drew it";
    EXPECT_EQ(onScreen(inLower), widget);
    // A later turn shows it through the widget, no step of the fade asking.
    ASSERT_TRUE(testsupport::waitUntil([&] { return onScreen(inLower) != widget; }, 10000));
    EXPECT_NEAR(onScreen(inLower).red(), 0.6 * 250 + 0.4 * 40, 2);
    EXPECT_NEAR(onScreen(inUpper).red(), 0.6 * 250 + 0.4 * 200, 2);
    // Whole, each row where it lies: the rows either side of where the bands meet included.
    layer->setOpacity(0.0);
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    const int x = inUpper.x();
    EXPECT_EQ(onScreen({x, upper->geometry().top()}), upperColour);
    EXPECT_EQ(onScreen({x, upper->geometry().bottom()}), upperColour);
    EXPECT_EQ(onScreen({x, lower->geometry().top()}), lowerColour);
    EXPECT_EQ(onScreen({x, lower->geometry().bottom()}), lowerColour);
    EXPECT_EQ(upperPaints.paints + lowerPaints.paints, 2) << "drawn again";
    layer->uncover();

    // Uncovered and covered afresh while the turn that would show what lies beneath still
    // waits (a popover closed again at once): the new fade draws what lies beneath its own
    // widget, and shows it.
    layer->cover(true, 0.6);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    for (int pass = 0; pass < 5000 && layer->beneath().isNull(); ++pass)
        onePass();
    ASSERT_FALSE(layer->beneath().isNull());
    layer->uncover();
    upperPaints.paints = lowerPaints.paints = 0;
    layer->cover(true, 0.6);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    ASSERT_TRUE(testsupport::waitUntil([&] { return onScreen(inLower) != widget; }, 10000)) << "never shown";
    EXPECT_EQ(upperPaints.paints + lowerPaints.paints, 2);
    EXPECT_NEAR(onScreen(inUpper).red(), 0.6 * 250 + 0.4 * 200, 2);
    layer->uncover();
}

// What lies beneath a large widget (an editor at twice the pixels) is drawn in as many bands
// as keep each under its share of pixels, a band a turn, and shows whole, each row where it
// lies.
TEST_F(PopoverPaints, WhatLiesBeneathALargeWidgetTakesABandATurnOfBoundedPixels)
{
    auto *faded = new QWidget(window);
    faded->setAutoFillBackground(true);
    faded->setPalette(QPalette(QColor(250, 250, 250)));
    faded->setGeometry(100, 50, 1100, 800);
    // Stripes of their own colours beneath it, 100 rows each.
    constexpr int Stripes = 8;
    std::vector<QWidget *> stripes;
    std::vector<std::unique_ptr<testsupport::PaintCounter>> paints;
    for (int i = 0; i < Stripes; ++i) {
        auto *stripe = new QWidget(window);
        stripe->setAutoFillBackground(true);
        stripe->setPalette(QPalette(QColor(20 + 25 * i, 200 - 20 * i, 90)));
        stripe->setGeometry(faded->x(), faded->y() + 100 * i, faded->width(), 100);
        stripe->stackUnder(faded);
        stripe->show();
        paints.push_back(std::make_unique<testsupport::PaintCounter>());
        stripe->installEventFilter(paints.back().get());
        stripes.push_back(stripe);
    }
    faded->show();
    startCounting();
    auto *layer = new FadeLayer(faded);
    layer->cover(true, 0.6);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    const auto stripePaints = [&] {
        int sum = 0;
        for (const auto &counter : paints)
            sum += std::exchange(counter->paints, 0);
        return sum;
    };
    stripePaints();
    int turnsThatDrew = 0;
    for (int pass = 0; pass < 5000 && layer->beneath().isNull(); ++pass) {
        QTest::qSleep(2);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (stripePaints() > 0)
            ++turnsThatDrew;
    }
    ASSERT_FALSE(layer->beneath().isNull());
    const QSize pixels = (QSizeF(faded->size()) * faded->devicePixelRatioF()).toSize();
    EXPECT_EQ(turnsThatDrew, std::max(2, LayerBands::count(pixels, LayerBands::TurnPixels)));
    EXPECT_GE(turnsThatDrew, 3) << "a large widget's beneath in two halves";

    // Whole, each row where it lies: the first and last row of every stripe.
    layer->setOpacity(0.0);
    const QImage beneath = layer->beneath().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = beneath.devicePixelRatio();
    for (int i = 0; i < Stripes; ++i) {
        const QColor colour = stripes[i]->palette().color(QPalette::Window);
        for (const int row : {100 * i, 100 * i + 99})
            EXPECT_EQ(beneath.pixelColor(QPoint(500, row) * ratio), colour) << "stripe " << i << " row " << row;
    }
    layer->uncover();
}

TEST_F(PopoverPaints, AFadeOutUnderAnotherWidgetDrawsThePopoverRatherThanReadingTheWindow)
{
    animates = true;
    QTest::mouseClick(opener, Qt::LeftButton);
    PopoverWindow *popoverWindow = popover->popoverWindow();
    popoverWindow->finishAnimations();
    // A red mark laid over the popover's field, above it.
    auto *mark = new QLabel(window);
    mark->setStyleSheet(QStringLiteral("background: rgb(220, 0, 0);"));
    const QRect onField(field()->mapTo(window, field()->rect().center()), QSize(12, 12));
    mark->setGeometry(onField);
    mark->show();
    mark->raise();
    countFieldPaints();
    startCounting();

    popover->close();
    popoverWindow->setAlphaValue(0.999);
    const QPointer<FadeLayer> layer = window->findChild<FadeLayer *>();
    ASSERT_TRUE(layer && layer->isCovering());
    // The popover is drawn for its picture, which holds nothing of the mark.
    EXPECT_GT(content.paints, 0);
    const QColor atMark = layer->grab().toImage().pixelColor(onField.topLeft() + QPoint(4, 4) - popoverWindow->pos());
    EXPECT_NE(atMark, QColor(220, 0, 0));
    settle();
}

TEST_F(PopoverPaints, AFadeInFromNothingDrawsTheWidgetOnceInATurnOfItsOwn)
{
    // A widget laid over the window with a field in it, covered by a layer at nothing shown
    // in the turn that shows it, as a popover's fade in begins.
    QWidget *faded = overlaidWidget(120);
    auto *inside = new QLineEdit(faded);
    inside->setGeometry(20, 40, 200, 24);
    inside->installEventFilter(&content);
    auto *layer = new FadeLayer(faded);
    const QPoint onField = inside->geometry().center();
    // What of the widget has been drawn, its picture being drawn a band at a time.
    struct PaintedArea : QObject {
        QRegion area;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                area += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } painted;
    faded->installEventFilter(&painted);
    for (const bool closedFirst : {true, false}) {
        SCOPED_TRACE(closedFirst);
        startCounting();
        painted.area = QRegion();
        faded->show();
        layer->cover(false, 0.0);
        // Neither the covering turn, nor the window's next paint, nor a step of the fade
        // that comes before the picture's turn draws the widget: that step shows what lies
        // beneath a frame longer.
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        layer->setOpacity(0.3);
        EXPECT_EQ(content.paints, 0);
        EXPECT_EQ(layer->grab().toImage().pixelColor(onField), QColor(30, 120, 200));
        layer->setOpacity(0.0);
        if (closedFirst) {
            // Gone before its turn came: nothing is drawn for it.
            layer->uncover();
            faded->hide();
            // Nothing may be drawn: past the picture's own turn (its timer), and the window's
            // passes after it.
            ASSERT_TRUE(testsupport::waitPastTimersOf(1));
            lookForStrayPaints();
            EXPECT_EQ(content.paints, 0);
            continue;
        }
        // Turns of its own draw it, before any step of the fade.
        ASSERT_TRUE(testsupport::waitUntil([&] { return QRegion(faded->rect()).subtracted(painted.area).isEmpty(); }, 10000));
        EXPECT_GT(content.paints, 0);
        EXPECT_EQ(layer->opacity(), 0.0);
        // The steps show that picture and draw the widget no more.
        const int drawn = content.paints;
        layer->setOpacity(0.5);
        layer->setOpacity(1.0);
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        EXPECT_EQ(content.paints, drawn);
        EXPECT_EQ(layer->grab().toImage().pixelColor(onField), QColor(Qt::white));
    }
}

TEST_F(PopoverPaints, AFadeInShowsOnlyWhatLiesBeneathUntilTheWholePictureIsDrawn)
{
    // A widget with a field near its top and one near its bottom: its picture is drawn a
    // part at a time, in turns of their own, and none of it shows before all of it is drawn.
    QWidget *faded = overlaidWidget(400);
    auto *top = new QLineEdit(faded);
    top->setGeometry(20, 20, 200, 24);
    auto *bottom = new QLineEdit(faded);
    bottom->setGeometry(20, 350, 200, 24);
    testsupport::PaintCounter topPaints, bottomPaints;
    top->installEventFilter(&topPaints);
    bottom->installEventFilter(&bottomPaints);
    auto *layer = new FadeLayer(faded);
    startCounting();
    faded->show();
    layer->cover(false, 0.0);
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    // One turn at a time, until the first part is drawn.
    const auto oneTurn = [] {
        QTest::qSleep(2);
        QCoreApplication::processEvents();
    };
    for (int turn = 0; turn < 5000 && topPaints.paints == 0; ++turn)
        oneTurn();
    ASSERT_GT(topPaints.paints, 0);
    EXPECT_EQ(bottomPaints.paints, 0);
    // Even at full strength the half-drawn picture does not show, nor is the rest drawn in
    // the step.
    layer->setOpacity(1.0);
    const QImage half = layer->grab().toImage();
    for (QLineEdit *field : {top, bottom})
        EXPECT_EQ(half.pixelColor(field->geometry().center()), QColor(30, 120, 200));
    EXPECT_EQ(bottomPaints.paints, 0);
    for (int turn = 0; turn < 5000 && bottomPaints.paints == 0; ++turn)
        oneTurn();
    ASSERT_GT(bottomPaints.paints, 0);
    const QImage whole = layer->grab().toImage();
    for (QLineEdit *field : {top, bottom})
        EXPECT_EQ(whole.pixelColor(field->geometry().center()), QColor(Qt::white));
    layer->uncover();
}

TEST_F(PopoverPaints, AFadeInSendsTheWindowsHeldBackGeometryInTurnsOfTheirOwnBeforeDrawing)
{
    // Three pages out of sight resized with the window, each 3 ms to hear of it: the first
    // drawing of any part of the window would send them all at once, in its own turn.
    struct SlowPage : QWidget {
        using QWidget::QWidget;
        int resizes = 0;
        void resizeEvent(QResizeEvent *) override
        {
            ++resizes;
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 3) {
            }
        }
    };
    std::array<SlowPage *, 3> pages{};
    for (SlowPage *&page : pages) {
        page = new SlowPage(window);
        page->hide();
    }
    QWidget *faded = overlaidWidget(120);
    auto *inside = new QLineEdit(faded);
    inside->setGeometry(20, 40, 200, 24);
    inside->installEventFilter(&content);
    auto *layer = new FadeLayer(faded);
    startCounting();
    for (SlowPage *page : pages) {
        page->resizes = 0;
        page->resize(500, 400);
    }
    const auto resized = [&pages] {
        int sum = 0;
        for (const SlowPage *page : pages)
            sum += page->resizes;
        return sum;
    };
    faded->show();
    layer->cover(false, 0.0);
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    EXPECT_EQ(resized(), 0);
    // One turn at a time: a page at most in each, none in a turn that draws the popover.
    for (int turn = 0; turn < 5000 && content.paints < 2; ++turn) {
        SCOPED_TRACE(turn);
        const int pagesBefore = resized();
        const int paintsBefore = content.paints;
        QTest::qSleep(2);
        QCoreApplication::processEvents();
        EXPECT_LE(resized() - pagesBefore, 1);
        if (content.paints > paintsBefore)
            EXPECT_EQ(resized(), pagesBefore);
        if (content.paints > 0)
            EXPECT_EQ(resized(), 3);
    }
    EXPECT_EQ(resized(), 3);
    ASSERT_GT(content.paints, 0);
    layer->setOpacity(1.0);
    EXPECT_EQ(layer->grab().toImage().pixelColor(inside->geometry().center()), QColor(Qt::white));
    layer->uncover();
}

TEST_F(PopoverPaints, FadeLayersPassTheirPicturesMemoryOnButNeverShareItWhileCovering)
{
    // Two widgets, each with its layer, as two popovers of a window; the second the smaller.
    std::array<QWidget *, 2> faded{};
    std::array<FadeLayer *, 2> layers{};
    for (int i = 0; i < 2; ++i) {
        faded[i] = new QWidget(window);
        faded[i]->setGeometry(200 + 300 * i, 200, 240 - 40 * i, 160 - 40 * i);
        faded[i]->hide();
        layers[i] = new FadeLayer(faded[i]);
    }
    paintDue();
    layers[0]->cover(false, 0.0);
    ASSERT_FALSE(layers[0]->beneath().isNull());
    const uchar *firstMemory = layers[0]->beneath().constBits();
    // Covering at once: each in memory of its own.
    layers[1]->cover(false, 0.0);
    ASSERT_FALSE(layers[1]->beneath().isNull());
    EXPECT_NE(layers[1]->beneath().constBits(), firstMemory);
    layers[1]->uncover();
    layers[0]->uncover();
    paintDue();
    // One after the other: the second draws where the first did, into memory touched before.
    layers[1]->cover(false, 0.0);
    EXPECT_EQ(layers[1]->beneath().constBits(), firstMemory);
    layers[1]->uncover();
}

// Memory made ready for a fade is touched in idle turns and kept with the spare memory of
// earlier fades: the fade of a widget of that size then takes it, both of its pictures, and
// gives it back at its end, nothing made anew.
TEST_F(PopoverPaints, MemoryMadeReadyForAFadeIsWhatTheFadeTakes)
{
    auto *faded = new QWidget(window);
    faded->setGeometry(120, 60, 1180, 820);
    faded->hide();
    auto *layer = new FadeLayer(faded);
    const QSize pixels = (QSizeF(faded->size()) * faded->devicePixelRatioF()).toSize();
    ASSERT_EQ(FadeLayer::readyStores(pixels), 0) << "no earlier fade was this large";

    FadeLayer::prepareStores(QSize());
    FadeLayer::prepareStores(pixels);
    // Asked again while the first is under way: nothing more.
    FadeLayer::prepareStores(pixels);
    EXPECT_EQ(FadeLayer::readyStores(pixels), 0) << "touched in idle turns, not at once";
    ASSERT_TRUE(testsupport::waitUntil([&] { return FadeLayer::readyStores(pixels) == 2; }, 20000));
    FadeLayer::prepareStores(pixels);
    platform::IdleTurns::finishAll();
    EXPECT_EQ(FadeLayer::readyStores(pixels), 2);

    paintDue();
    layer->cover(false, 0.0);
    ASSERT_FALSE(layer->beneath().isNull());
    EXPECT_EQ(FadeLayer::readyStores(pixels), 0);
    // The memory, whatever was in it, holds what lies beneath.
    EXPECT_EQ(layer->beneath().pixelColor(layer->beneath().rect().center()), QColor(30, 120, 200));
    layer->uncover();
    EXPECT_EQ(FadeLayer::readyStores(pixels), 2);
}

TEST(PopoverLayers, AWindowsLayersAreThoseWithinItThroughItsOwnWindowsAndNoOthers)
{
    QWidget window;
    auto *layer = new PopoverWindow(&window);
    auto *panel = new QWidget(&window);
    auto *deeper = new PopoverWindow(panel);
    // A window of the window's own (a sheet, a dialog) and its layer.
    auto *dialog = new QWidget(&window, Qt::Window);
    auto *inDialog = new PopoverWindow(dialog);
    QWidget other;
    auto *elsewhere = new PopoverWindow(&other);
    PopoverWindow loose;

    EXPECT_EQ(PopoverWindow::within(&window), (QList<PopoverWindow *>{layer, deeper, inDialog}));
    EXPECT_EQ(PopoverWindow::within(dialog), QList<PopoverWindow *>{inDialog});
    EXPECT_EQ(PopoverWindow::within(&other), QList<PopoverWindow *>{elsewhere});
    delete deeper;
    delete dialog;
    EXPECT_EQ(PopoverWindow::within(&window), QList<PopoverWindow *>{layer});
    // Moved to another window, it is that window's.
    layer->setParent(&other);
    EXPECT_EQ(PopoverWindow::within(&window), QList<PopoverWindow *>{});
    EXPECT_EQ(PopoverWindow::within(&other), (QList<PopoverWindow *>{layer, elsewhere}));
}

TEST_F(PopoverFixture, PopAnimationShowsASnapshotThatCountsAsShown)
{
    PopoverController controller(makeContent());
    QSignalSpy shownSpy(&controller, &PopoverController::popoverDidShow);
    controller.showRelativeToRect(QRectF(opener->rect()), opener, 3);
    PopoverWindow *popoverWindow = controller.popoverWindow();
    ASSERT_NE(popoverWindow->zoomWindow(), nullptr);
    EXPECT_TRUE(popoverWindow->isHidden());
    EXPECT_TRUE(controller.shown());
    // A show request while it runs changes nothing.
    controller.showRelativeToRect(QRectF(opener->rect()), opener, 0);
    EXPECT_EQ(controller.arrowDirection(), G::Below);
    popoverWindow->finishAnimations();
    EXPECT_FALSE(popoverWindow->isHidden());
    EXPECT_EQ(shownSpy.count(), 1);
    EXPECT_EQ(popoverWindow->alphaValue(), 1.0);
}

TEST_F(PopoverFixture, DidCloseRunsAfterTheWindowIsHidden)
{
    bool hiddenAtDidClose = false;
    int willClose = 0;
    PopoverController controller(makeContent());
    controller.setDefaultPropertiesItemEdit();
    controller.setAnimates(false);
    controller.setWillCloseBlock([&](PopoverController *) { ++willClose; });
    controller.setDidCloseBlock([&](PopoverController *p) { hiddenAtDidClose = p->popoverWindow()->isHidden(); });
    controller.showRelativeToRect(QRectF(opener->rect()), opener, 2);
    EXPECT_EQ(controller.arrowDirection(), G::Left);
    controller.close();
    EXPECT_EQ(willClose, 1);
    EXPECT_TRUE(hiddenAtDidClose);
    EXPECT_EQ(controller.arrowDirection(), 0u);
    EXPECT_EQ(controller.positionView(), nullptr);
    EXPECT_EQ(controller.anchorRectInScreen(), QRectF());
    // The same controller shows again.
    controller.showRelativeToRect(QRectF(opener->rect()), opener, 3);
    EXPECT_TRUE(controller.shown());
    EXPECT_EQ(elsewhere->hasFocus(), false);
    controller.close();
    EXPECT_TRUE(elsewhere->hasFocus()) << "the focus goes back where it was";
}

} // namespace
