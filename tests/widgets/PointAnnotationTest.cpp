/*
 * Checks the texts, colours and info button of the chart point popovers, and the record that a
 * press on that button sends. The fixture pins the locale and gathers every record posted as
 * "NW_SHOW_DETAILS" in `sent`. Each test gives a popover its values, then any button flag, then
 * shows it, and reads the labels back. One test covers the variant with a change line, and the
 * last checks that long texts fit.
 */
#include "platform/NotificationCenter.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ExNSPLotPointAnnotationController.h"
#include "widgets/FigureLabel.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/NWDetailRecordInfo.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PointAnnotationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is a copy of the current default, so TearDown can put back
        // whatever was set before the test.
        saved = QLocale();
        // The expected "Mar 2021" depends on English month names, whatever the machine's own
        // locale is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // `owner` serves only as the key under which the observer is added and removed. The lambda
        // captures the fixture, so TearDown must remove it before the fixture is destroyed.
        platform::NotificationCenter::defaultCenter().addObserver(&owner, "NW_SHOW_DETAILS",
                                                                  [this](const platform::Notification &n) {
                                                                      sent << n.object.value<NWDetailRecordInfo>();
                                                                  });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(&owner);
        QLocale::setDefault(saved);
    }

    QLocale saved;
    QObject owner;
    QList<NWDetailRecordInfo> sent;
};

} // namespace

TEST_F(PointAnnotationTest, IntValuesShowTheMonthAndTheInfoButtonSendsIt)
{
    NSPLotPointAnnotationController popover;
    // Months count from 1 here: 3 gives "Mar". The trailing space of the amount must survive into
    // the label.
    popover.setValuesWithIntAmount("$1,234 ", 2021, 3, Qt::red);
    popover.setShowInfoButton(true); // after the values, before showing
    popover.show();
    EXPECT_EQ(popover.amountCtl()->text(), "$1,234 ");
    EXPECT_EQ(popover.amountCtl()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(popover.monthCtl()->text(), "Mar 2021");
    ASSERT_TRUE(popover.infoABoutButton());
    EXPECT_TRUE(popover.rect().contains(popover.infoABoutButton()->geometry()));
    QTest::mouseClick(popover.infoABoutButton(), Qt::LeftButton);
    // Read straight after the click with no wait, so the record has to arrive while the click is
    // being handled.
    EXPECT_EQ(sent, (QList<NWDetailRecordInfo>{{2021, 3}}));
}

TEST_F(PointAnnotationTest, TextValuesLeaveTheMonthAloneAndNoFlagMeansNoButton)
{
    NSPLotPointAnnotationController plain;
    // The name is put before the year text: "2024" and "Cash" give "Cash 2024".
    plain.setValuesWithAmount("$5", "2024", "Cash", Qt::blue);
    plain.show();
    EXPECT_EQ(plain.monthCtl()->text(), "Cash 2024");
    EXPECT_FALSE(plain.infoABoutButton());

    NSPLotPointAnnotationController flagged;
    flagged.setValuesWithAmount("$5", "", "Total", Qt::blue);
    flagged.setInfoFlag(true);
    flagged.show();
    ASSERT_TRUE(flagged.infoABoutButton());
    flagged.infoABoutButtonHandler();
    // Text values bring no numeric year or month, so the record sent is {0, 0}.
    EXPECT_EQ(sent, (QList<NWDetailRecordInfo>{{0, 0}}));
    flagged.addInfoButton();
    EXPECT_EQ(flagged.findChildren<ImageStateButton *>().size(), 1); // made once
}

TEST_F(PointAnnotationTest, TheChangeLineKeepsItsOwnColour)
{
    ExNSPLotPointAnnotationController popover;
    // Taken before any value is set, as the baseline that the green of the amount must not alter.
    const QColor before = popover.changeCtl()->palette().color(QPalette::WindowText);
    popover.setValuesWithAmount("$10,000", "+$1,000", "2025", "", Qt::green);
    EXPECT_EQ(popover.changeCtl()->text(), "+$1,000");
    EXPECT_EQ(popover.amountCtl()->palette().color(QPalette::WindowText), QColor(Qt::green));
    EXPECT_EQ(popover.changeCtl()->palette().color(QPalette::WindowText), before);
    // A plain popover without the change line is the measure for the extra height.
    EXPECT_GT(popover.height(), NSPLotPointAnnotationController().height());
}

// The value shown over a point, a bar or a slice: a trillion either way is drawn whole, at a
// smaller size where its line needs it, and a long slice name ends in "…" between whole
// characters with the whole name in the tooltip.
TEST_F(PointAnnotationTest, ATrillionIsDrawnWholeAndALongNameEndsInAnEllipsis)
{
    // The family emoji is four code points held together by three zero-width joiners, 11 UTF-16
    // units that show as one character, placed early in a name too long for its line.
    const QString longName = QStringLiteral("Family ") +
                             QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466") +
                             QStringLiteral(" savings account at the regional cooperative bank");
    for (const QString &amount : {QStringLiteral("$1,000,000,000,000.00 "), QStringLiteral("-$1,000,000,000,000 "),
                                  QStringLiteral("$0.01 ")}) {
        SCOPED_TRACE(amount.toStdString());
        NSPLotPointAnnotationController popover;
        popover.setValuesWithAmount(amount, QString(), longName, Qt::red);
        popover.show();
        auto *figure = qobject_cast<FigureLabel *>(popover.amountCtl());
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->shownText(), amount);
        // The half pixel allows for rounding in the fractional text width.
        EXPECT_LE(QFontMetricsF(figure->shownFont()).horizontalAdvance(amount), figure->contentsRect().width() + 0.5);
        auto *name = qobject_cast<ElidedLabel *>(popover.monthCtl());
        ASSERT_NE(name, nullptr);
        const QString shown = name->shownText();
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // Without the ellipsis and any space left before it, the shown text must be an unaltered
        // beginning of the name.
        EXPECT_TRUE(longName.startsWith(shown.chopped(1).trimmed()));
        EXPECT_EQ(name->toolTip().trimmed(), longName);
    }
}
