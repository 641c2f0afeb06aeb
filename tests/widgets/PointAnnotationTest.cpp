#include "platform/NotificationCenter.h"
#include "widgets/ExNSPLotPointAnnotationController.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/NWDetailRecordInfo.h"

#include <QLabel>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PointAnnotationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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
    popover.setValuesWithIntAmount("$1,234 ", 2021, 3, Qt::red);
    popover.setShowInfoButton(true); // after the values, before showing
    popover.show();
    EXPECT_EQ(popover.amountCtl()->text(), "$1,234 ");
    EXPECT_EQ(popover.amountCtl()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(popover.monthCtl()->text(), "Mar 2021");
    ASSERT_TRUE(popover.infoABoutButton());
    EXPECT_TRUE(popover.rect().contains(popover.infoABoutButton()->geometry()));
    QTest::mouseClick(popover.infoABoutButton(), Qt::LeftButton);
    EXPECT_EQ(sent, (QList<NWDetailRecordInfo>{{2021, 3}}));
}

TEST_F(PointAnnotationTest, TextValuesLeaveTheMonthAloneAndNoFlagMeansNoButton)
{
    NSPLotPointAnnotationController plain;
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
    EXPECT_EQ(sent, (QList<NWDetailRecordInfo>{{0, 0}}));
    flagged.addInfoButton();
    EXPECT_EQ(flagged.findChildren<ImageStateButton *>().size(), 1); // made once
}

TEST_F(PointAnnotationTest, TheChangeLineKeepsItsOwnColour)
{
    ExNSPLotPointAnnotationController popover;
    const QColor before = popover.changeCtl()->palette().color(QPalette::WindowText);
    popover.setValuesWithAmount("$10,000", "+$1,000", "2025", "", Qt::green);
    EXPECT_EQ(popover.changeCtl()->text(), "+$1,000");
    EXPECT_EQ(popover.amountCtl()->palette().color(QPalette::WindowText), QColor(Qt::green));
    EXPECT_EQ(popover.changeCtl()->palette().color(QPalette::WindowText), before);
    EXPECT_GT(popover.height(), NSPLotPointAnnotationController().height());
}
