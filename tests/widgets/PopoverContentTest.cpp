/*
 * Checks the message field of the simple alert, and how closeEnclosingPopover picks what to close
 * from a widget it is given. Inside a popover's content it closes the popover and leaves the
 * window beneath open; given a window of its own it closes that window. For a plain child of a
 * window, or null, it returns false and closes nothing.
 */
#include "widgets/ApplicationActivity.h"
#include "widgets/PopoverClosing.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"
#include "widgets/MessageText.h"
#include "widgets/SimpleAlertViewController.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Brings a running fade to its end and handles pending events, so that shown() can be read at
// once. A null popover, or one without a window yet, only gets the event passes.
void settle(PopoverController *popover)
{
    if (popover && popover->popoverWindow())
        popover->popoverWindow()->finishAnimations();
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

TEST(SimpleAlert, HasOneMessageField)
{
    SimpleAlertViewController alert;
    ASSERT_NE(alert.alertCtl(), nullptr);
    alert.alertCtl()->setText("Saved.");
    // The field must also be found by its object name, and be the same object that the accessor
    // returns.
    EXPECT_EQ(alert.findChild<MessageText *>("alertCtl"), alert.alertCtl());
    EXPECT_EQ(alert.alertCtl()->text(), "Saved.");
}

// A button deep inside a popover's content closes the popover, not just its own widget.
TEST(ClosingEnclosingPopover, ClosesThePopoverHoldingTheContent)
{
    ApplicationActivity::shared().setActive(true);
    QWidget window;
    window.resize(600, 400);
    auto *anchor = new QPushButton(QStringLiteral("Open"), &window);
    anchor->setGeometry(280, 40, 40, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto *content = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Done"), content);
    (new QVBoxLayout(content))->addWidget(button);
    PopoverController popover(content);
    popover.setDefaultPropertiesItemEdit();
    popover.setAnimates(false);
    // Edge 3 asks for a place below the anchor, which has ample room there in a window 400 high.
    popover.showRelativeToRect(QRectF(anchor->rect()), anchor, 3);
    settle(&popover);
    ASSERT_TRUE(popover.shown());

    // Only the button is passed; the popover has to be found by way of the widgets around it.
    EXPECT_TRUE(closeEnclosingPopover(button));
    settle(&popover);
    EXPECT_FALSE(popover.shown());
    EXPECT_TRUE(window.isVisible()) << "the window under the popover stays";
}

TEST(ClosingEnclosingPopover, ClosesAWindowOfItsOwnAndRefusesAnythingElse)
{
    QWidget alone;
    alone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
    EXPECT_TRUE(closeEnclosingPopover(&alone));
    EXPECT_FALSE(alone.isVisible());

    QWidget window;
    auto *child = new QWidget(&window);
    window.show();
    EXPECT_FALSE(closeEnclosingPopover(child)) << "a child of a window is in no popover";
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(closeEnclosingPopover(nullptr));
}
