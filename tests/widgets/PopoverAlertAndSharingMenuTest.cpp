// Alerts in a popover (queued last in, first out) and as a blocking dialog, and the
// sharing menu.
#include "TestSupport.h"
#include "widgets/MailURL.h"
#include "widgets/PopoverAlert.h"
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"
#include "widgets/SharingMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Gives each test a shown window with an anchor inside it for popovers to point at. The window is
// the anchor's parent and deletes it.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 400);
        anchor = new QWidget(&window);
        anchor->setGeometry(250, 300, 60, 30);
        window.show();
    }
    QWidget window;
    QWidget *anchor = nullptr;
};

// The code is 1000 plus the button's position in the order added, so the third button answers
// 1002. One alert is run three times, which also shows that it can be run again after an answer.
TEST_F(AlertTest, ButtonsAnswerOneThousandUpwards)
{
    PopoverAlert alert;
    alert.messageText = QStringLiteral("Three ways");
    for (const char *title : {"One", "Two", "Three"})
        alert.addButtonWithTitle(QString::fromLatin1(title));
    QList<int> codes;
    for (int i = 0; i < 3; ++i) {
        alert.runAsPopoverForView(anchor, [&](int code) { codes << code; });
        ASSERT_TRUE(alert.parentPopover()->shown());
        alert.popoverButtons().at(i)->click();
        EXPECT_FALSE(alert.parentPopover()->shown());
    }
    EXPECT_EQ(codes, (QList<int>{1000, 1001, 1002}));
}

// A new alert takes the place of the one on show, which waits hidden with its handler unanswered.
// Each answer brings back the most recently displaced alert: third, second, first, then none.
TEST_F(AlertTest, QueuedAlertsComeBackLastFirst)
{
    PopoverAlert first, second, third;
    QStringList answered;
    // No buttons are added to these alerts, yet each test step below relies on popoverButtons()
    // holding at least one.
    first.runAsPopoverForView(anchor, [&](int) { answered << "first"; });
    second.runAsPopoverForView(anchor, [&](int) { answered << "second"; });
    third.runAsPopoverForView(anchor, [&](int) { answered << "third"; });
    EXPECT_EQ(PopoverAlert::shownAlert(), &third);
    EXPECT_FALSE(first.parentPopover()->shown());
    third.popoverButtons().first()->click();
    EXPECT_EQ(PopoverAlert::shownAlert(), &second);
    second.popoverButtons().first()->click();
    EXPECT_EQ(PopoverAlert::shownAlert(), &first);
    first.popoverButtons().first()->click();
    EXPECT_EQ(PopoverAlert::shownAlert(), nullptr);
    EXPECT_EQ(answered, (QStringList{"third", "second", "first"}));
}

TEST_F(AlertTest, BlockingDialogReturnsThePressedButtonsCode)
{
    PopoverAlert alert;
    alert.addButtonWithTitle(QStringLiteral("Keep"));
    alert.addButtonWithTitle(QStringLiteral("Discard"));
    // runModalSheetForWindow blocks until a button is pressed, so the press is queued beforehand
    // and runs once the dialog's own event loop turns.
    QTimer::singleShot(0, [&] {
        auto *dialog = window.findChild<QDialog *>(QStringLiteral("alertSheet"));
        // A failed ASSERT leaves only this lambda, not the test around it.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Discard"))
                button->click();
    });
    // "Discard" was added second, hence 1000 + 1.
    EXPECT_EQ(alert.runModalSheetForWindow(&window), 1001);
}

// Callers get a null pointer rather than an empty menu, both for an empty list and for a lone
// number, so they must check before using the result.
TEST(SharingMenuTest, ItemsNoServiceCanShareGiveNoMenu)
{
    EXPECT_EQ(SharingMenu::menuForSharingItems({}), nullptr);
    EXPECT_EQ(SharingMenu::menuForSharingItems({QVariant(42)}), nullptr);
}

TEST(SharingMenuTest, TextGetsCopyAndMailAndCopyReachesTheClipboard)
{
    // The caller owns the returned menu; the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(SharingMenu::menuForSharingItems({QStringLiteral("Hello")}));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    // Copy is expected to be the first of the two actions.
    menu->actions().first()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Hello"));
}

TEST(MailURLTest, FieldsAreEscapedSoTheyCannotEndEarly)
{
    // The subject holds the characters that would otherwise split or end a query: & starts a new
    // parameter, # starts the fragment and % starts an escape.
    const QUrl url = MailURL::build({QStringLiteral("a@example.org"), QStringLiteral("b@example.org")},
                                    QStringLiteral("Q&A = 1+1 #2 100%"), QStringLiteral("line one\nline two"));
    const QByteArray encoded = url.toEncoded();
    EXPECT_TRUE(encoded.startsWith("mailto:a@example.org,b@example.org?subject=")) << encoded.constData();
    EXPECT_TRUE(encoded.contains("line%20one%0Aline%20two")) << encoded.constData();
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Q&A = 1+1 #2 100%"));
    // An unescaped & in the subject would show up here as a third item.
    EXPECT_EQ(query.queryItems().size(), 2);
}

TEST(MailURLTest, NoSubjectLeavesOutTheParameter)
{
    // A missing subject drops its parameter, while an empty body still leaves "body=" in place.
    const QByteArray encoded = MailURL::build({QStringLiteral("a@example.org")}, std::nullopt, QString()).toEncoded();
    EXPECT_EQ(encoded, QByteArray("mailto:a@example.org?body="));
}

} // namespace
