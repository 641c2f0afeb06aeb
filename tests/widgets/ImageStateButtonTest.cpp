/*
 * Checks buttons that choose their picture from pointer, press, enabled and window state, and the
 * groups that let several buttons roll over together. The fixture puts two buttons of one group in
 * a shown window; its tests send Enter and Leave straight to a button, then compare either grabbed
 * pixels or the cacheKey of the image chosen. A group is looked up by its identifier and counts
 * captures, and that count is state the tests share. So the fixture resets it before and after
 * each test, and an enter() left open shows up as a capture.
 */
#include "platform/NotificationCenter.h"
#include "widgets/ImageStateButton.h"
#include "widgets/ImageStateButtonGroup.h"
#include "TestSupport.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QStringList kTitleBarBases = {"Lock", "Settings", "Info", "Share2", "Document", "Print", "Help"};
const QStringList kCommandBarBases = {"Add", "Edit", "Delete"};

TEST(ButtonImages, EverySetIsCompiledInAndItsStatesDrawDifferently)
{
    // Each letter of states is appended to base to make one image name: {"Edit", "NRHI"} asks for
    // EditN, EditR, EditH and EditI. A set with fewer letters has fewer images to check.
    const struct { QString base; QString states; } sets[] = {
        {"Lock", "NRH"}, {"Settings", "NRH"}, {"Info", "NRH"}, {"Share2", "NRH"},
        {"Document", "NH"}, {"Print", "NH"}, {"Help", "NH"},
        {"Add", "NRH"}, {"Edit", "NRHI"}, {"Delete", "NRHI"},
    };
    // One row per set and one column per letter, four at most: ten sets of 23 pixel images make a
    // sheet of 92 x 230.
    QImage sheet(23 * 4, 23 * int(std::size(sets)), QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size alone has undefined pixels, so the cells that shorter sets leave
    // empty need the fill.
    sheet.fill(Qt::white);
    QPainter sheetPainter(&sheet);
    int row = 0;
    for (const auto &set : sets) {
        QList<QImage> drawn;
        for (int i = 0; i < set.states.size(); ++i) {
            const QString name = set.base + set.states[i];
            ASSERT_TRUE(ImageStateButton::hasImage(name)) << name.toStdString();
            const QImage image = ImageStateButton::image(name).pixmap(QSize(23, 23)).toImage();
            ASSERT_FALSE(image.isNull()) << name.toStdString();
            // Each image is compared with those drawn before it in its set, so every pair is met
            // once: four states make six comparisons.
            for (const QImage &other : drawn)
                EXPECT_NE(image, other) << name.toStdString();
            drawn << image;
            sheetPainter.drawImage(23 * i, 23 * row, image);
        }
        ++row;
    }
    sheetPainter.end();
    sheet.save(testsupport::outputPath(QStringLiteral("button-images.png")));
}

class ButtonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The group is found by name and not made by this fixture, so its count is cleared before
        // any button joins.
        ImageStateButtonGroup::groupWithIdentifier(kGroup)->resetMouseCaptures();
        window = new QWidget;
        window->resize(200, 60);
        first = ImageStateButton::windowButtonWithSize(QSize(23, 23), kGroup, window);
        first->setCommandBarImages(QStringLiteral("Delete"));
        first->move(10, 10);
        second = ImageStateButton::windowButtonWithSize(QSize(23, 23), kGroup, window);
        second->setCommandBarImages(QStringLiteral("Edit"));
        second->move(40, 10);
        window->show();
        // Active, not merely exposed: a button in an inactive window shows another image, and the
        // tests start from the active one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Park the pointer on an empty spot, so that only the test's own events move it.
        QTest::mouseMove(window->windowHandle(), QPoint(195, 55));
        // Showing the window or parking the pointer may have sent a button an Enter of its own;
        // the count starts again from 0.
        ImageStateButtonGroup::groupWithIdentifier(kGroup)->resetMouseCaptures();
    }
    void TearDown() override
    {
        // The buttons are children of the window and go with it. The reset comes after the
        // deletes, so a capture that a button still held does not reach the next test.
        delete window;
        delete other;
        ImageStateButtonGroup::groupWithIdentifier(kGroup)->resetMouseCaptures();
    }

    static QImage look(ImageStateButton *button) { return button->grab().toImage(); }
    static void enter(QWidget *w)
    {
        // Sent synchronously to the widget, without moving the real pointer, so the result can be
        // checked on the next line.
        QEnterEvent event(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), w->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(w, &event);
    }
    static void leave(QWidget *w)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(w, &event);
    }

    const QString kGroup = QStringLiteral("test.rowOfButtons");
    QWidget *window = nullptr;
    QWidget *other = nullptr;
    ImageStateButton *first = nullptr;
    ImageStateButton *second = nullptr;
};

TEST_F(ButtonFixture, FourStatesRenderDifferently)
{
    const QImage normal = look(first);
    enter(first);
    const QImage rollover = look(first);
    leave(first);
    EXPECT_EQ(look(first), normal) << "back to normal after the pointer leaves";
    first->setDown(true);
    const QImage pressed = look(first);
    // The press is undone before disabling, so that the last image shows the disabled state alone.
    first->setDown(false);
    first->setEnabled(false);
    const QImage inactive = look(first);
    const QList<QImage> states = {normal, rollover, pressed, inactive};
    for (int i = 0; i < states.size(); ++i)
        for (int j = i + 1; j < states.size(); ++j)
            EXPECT_NE(states[i], states[j]) << "states " << i << " and " << j;
}

// The sidebar's buttons stay pressed in while on; a plain button only while held down.
TEST_F(ButtonFixture, CheckedButtonShowsItsPressedImage)
{
    // Both reference images are taken while the button is still plain; the checked state must then
    // match the held-down one pixel for pixel.
    const QImage normal = look(first);
    first->setDown(true);
    const QImage pressed = look(first);
    first->setDown(false);
    ASSERT_NE(pressed, normal);

    first->setCheckable(true);
    EXPECT_EQ(look(first), normal) << "unchecked: the normal image";
    first->setChecked(true);
    EXPECT_EQ(look(first), pressed);
    // Copies of a QIcon share its cacheKey, so equal keys tell which image was chosen without
    // drawing it. Checking changes only what is painted: shownImage() stays the active image.
    EXPECT_EQ(first->shownImage().cacheKey(), first->activeImage().cacheKey()) << "the shown image is kept";
    first->setChecked(false);
    EXPECT_EQ(look(first), normal);

    first->setChecked(true);
    // The button is still checked here, so painting wants the pressed image, finds a null icon and
    // falls back to shownImage().
    first->setPressedImage(QIcon());
    EXPECT_EQ(look(first), normal) << "no pressed image: the shown one";
}

TEST_F(ButtonFixture, GroupSharesRolloverAndCountsCaptures)
{
    auto *group = ImageStateButtonGroup::groupWithIdentifier(kGroup);
    int posts = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(ImageStateButtonGroup::kRolloverNotification),
        [&](const platform::Notification &) { ++posts; }, platform::notificationObject(group));

    // The count goes 0 to 1 here and back to 0 at the leave; each change posts once, hence two
    // posts in all.
    enter(first);
    EXPECT_EQ(group->numberOfCaptures(), 1);
    EXPECT_EQ(first->shownImage().cacheKey(), first->rolloverImage().cacheKey());
    EXPECT_EQ(second->shownImage().cacheKey(), second->rolloverImage().cacheKey())
        << "the other member shows its rollover too";
    leave(first);
    EXPECT_EQ(group->numberOfCaptures(), 0);
    EXPECT_EQ(second->shownImage().cacheKey(), second->activeImage().cacheKey());
    EXPECT_EQ(posts, 2);

    group->didReleaseMousePointer(); // at 0: nothing
    // A negative count ends as 0, and as it was 0 already nothing is posted.
    group->setNumberOfCaptures(-3);
    EXPECT_EQ(group->numberOfCaptures(), 0);
    EXPECT_EQ(posts, 2);
}

TEST_F(ButtonFixture, PlainButtonsChangeOnlyOnTheirOwnPointer)
{
    // Made with the constructor instead of windowButtonWithSize(): it has the same group
    // identifier, yet does not follow the group's rollover.
    auto *plain = new ImageStateButton(window);
    plain->setGroupIdentifier(kGroup);
    plain->setCommandBarImages(QStringLiteral("Add"), QStringLiteral("AddN"));
    plain->move(100, 10);
    plain->show();
    enter(first);
    EXPECT_EQ(plain->shownImage().cacheKey(), plain->activeImage().cacheKey());
    leave(first);
    enter(plain);
    EXPECT_EQ(plain->shownImage().cacheKey(), plain->rolloverImage().cacheKey());
    leave(plain);
}

TEST_F(ButtonFixture, DisabledButtonKeepsItsInactiveImageUnderThePointer)
{
    second->setEnabled(false);
    EXPECT_EQ(second->shownImage().cacheKey(), second->inactiveImage().cacheKey());
    enter(second);
    // The capture is counted although the picture stays the same, so the leave below is needed to
    // give it back.
    EXPECT_EQ(ImageStateButtonGroup::groupWithIdentifier(kGroup)->numberOfCaptures(), 1);
    EXPECT_EQ(second->shownImage().cacheKey(), second->inactiveImage().cacheKey());
    leave(second);
}

TEST_F(ButtonFixture, InactiveWindowShowsTheNotKeyImage)
{
    auto *titleButton = ImageStateButton::windowButtonWithSize(QSize(23, 23), kGroup, window);
    titleButton->setTitleBarImages(QStringLiteral("Print")); // a set without "R"
    // Compared by pixels, because two icons drawn from the same picture need not have the same
    // cacheKey.
    EXPECT_EQ(titleButton->rolloverImage().pixmap(23).toImage(), titleButton->pressedImage().pixmap(23).toImage());
    titleButton->move(130, 10);
    titleButton->show();
    // Disabled as well as in an inactive window: the check below shows that the window's state
    // decides before the button's.
    second->setEnabled(false);

    // Kept in a fixture member, so TearDown deletes it even when an assertion ends the test early.
    other = new QWidget;
    other->resize(50, 50);
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    EXPECT_FALSE(window->isActiveWindow());
    EXPECT_EQ(first->shownImage().cacheKey(), first->activeNotKeyWindowImage().cacheKey());
    EXPECT_EQ(second->shownImage().cacheKey(), second->activeNotKeyWindowImage().cacheKey());
    enter(first);
    EXPECT_EQ(first->shownImage().cacheKey(), first->rolloverImage().cacheKey())
        << "rollover shows in an inactive window too";
    leave(first);
    EXPECT_EQ(first->shownImage().cacheKey(), first->activeNotKeyWindowImage().cacheKey());
}

TEST_F(ButtonFixture, FullScreenKeepsTheButtonsAndResetsTheGroup)
{
    second->hide();
    // No leave follows, so the count can only return to 0 through the change to full screen.
    enter(first);
    ASSERT_EQ(ImageStateButtonGroup::groupWithIdentifier(kGroup)->numberOfCaptures(), 1);
    window->showFullScreen();
    QTest::qWait(0);
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(first->isVisible()) << "a command must stay reachable in full screen";
    EXPECT_EQ(ImageStateButtonGroup::groupWithIdentifier(kGroup)->numberOfCaptures(), 0);
    // Still a working button there.
    int clicks = 0;
    QObject::connect(first, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    // A fresh enter, so that the way back to a normal window has a capture to clear too.
    enter(first);
    window->showNormal();
    QTest::qWait(0);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(ImageStateButtonGroup::groupWithIdentifier(kGroup)->numberOfCaptures(), 0);
    // A button its owner hid stays hidden through both changes.
    EXPECT_TRUE(second->isHidden());
}

TEST(ImageStateButtonGroup, OneGroupPerIdentifier)
{
    // Buttons share a group through a string alone, which works only if equal identifiers give the
    // same object.
    EXPECT_EQ(ImageStateButtonGroup::groupWithIdentifier(), ImageStateButtonGroup::groupWithIdentifier());
    EXPECT_EQ(ImageStateButtonGroup::groupWithIdentifier()->identifier(),
              ImageStateButtonGroup::defaultIdentifier());
    EXPECT_NE(ImageStateButtonGroup::groupWithIdentifier("a"), ImageStateButtonGroup::groupWithIdentifier("b"));
}

} // namespace
