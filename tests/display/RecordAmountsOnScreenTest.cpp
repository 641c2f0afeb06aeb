// Amounts typed the way a German desktop writes numbers, on the real screen, over a dollar
// data file: "1234,56" is stored as 1234.56, and "abc" is marked, named and never stored.
// Pictures of the editor with a field that is not a number go to the test output folder,
// light and dark.
#include "PopoverOnScreen.h"
#include "SystemLocalePin.h"

#include "categories/GenericSelectionVC.h"
#include "charts/line/LineChartViewController.h"
#include "charts/line/LnChartMenuViewController.h"
#include "exchange/NWCurrencyFormatter.h"
#include "records/NWCategoryLogCellView.h"
#include "shell/AppDelegate.h"
#include "shell/NWSettingsViewController.h"
#include "shell/TotalsTitleField.h"
#include "shell/TotalsViewController.h"
#include "widgets/PopoverController.h"
#include "widgets/SegmentedControl.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/TableBaseViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/NamedColors.h"
#include "widgets/NumberFieldMark.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

using Side = RecordEditorModel::Side;

class RecordAmountsOnScreen : public PopoverOnScreen {
protected:
    // The first asset value of the record of `year`-`month` in the data file.
    std::optional<double> firstAssetInFile(int year, int month) const
    {
        for (const QJsonValue &value : QJsonDocument::fromJson(dataFileBytes()).object().value("nw_logs").toArray()) {
            const QJsonObject record = value.toObject();
            if (record.value("year").toInt() == year && record.value("month").toInt() == month)
                return record.value("a_logs").toArray().first().toObject().value("value").toDouble();
        }
        return std::nullopt;
    }
    static void typeInto(QWidget *field, const QString &text)
    {
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClicks(field, text);
    }
    // The euro chosen as base currency in Settings, as a person picks it; Settings closed.
    void chooseEuroInSettings()
    {
    m_delegate->titleBarButton(AppDelegate::TitleBarButton::Settings)->click();
    auto *form = qobject_cast<NWSettingsViewController *>(m_delegate->settingsPopover()->contentView());
    ASSERT_NE(form, nullptr);
    form->currencySegment()->segmentButton(1)->click();
    form->currencyChangeBtn()->click();
    GenericSelectionVC *list = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const QList<GenericSelectionVC *> lists = window()->findChildren<GenericSelectionVC *>();
        list = lists.isEmpty() ? nullptr : lists.first();
        return list && list->isVisible();
    }));
    QTest::keyClicks(list->searchField(), QStringLiteral("Euro"));
    ASSERT_GE(list->mainTableView()->count(), 1);
    list->mainTableView()->setCurrentRow(0);
    list->selectBtn()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_store->appData()->baseCurrency() == QStringLiteral("EUR"); }));
    // Closed as its button closes it.
    m_delegate->titleBarButton(AppDelegate::TitleBarButton::Settings)->click();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !m_delegate->settingsPopover() || !m_delegate->settingsPopover()->shown(); }));
    }
    // The euro sign as a European keyboard sends it (AltGr+E): a key event carrying the text.
    static void typeEuroSign(QWidget *field)
    {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_E, QStringLiteral(u"€"), Qt::NoModifier);
    }
    std::optional<double> goalInFile() const
    {
        const QJsonValue goal = QJsonDocument::fromJson(dataFileBytes()).object().value("net_worth_goal");
        return goal.isDouble() ? std::optional<double>(goal.toDouble()) : std::nullopt;
    }
    // Types `before`, the euro sign and `after` into the first row of a new record, checks
    // that the field shows `shown`, saves with Ctrl+Return and answers what the data file
    // then holds for that row.
    std::optional<double> amountSavedInANewRecord(const QString &before, const QString &after, const QString &shown)
    {
        NWEntryViewController *editor = openWithCtrlN();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return std::nullopt;
        const int year = editor->model().selectedYear();
        const int month = editor->model().selectedMonth();
        NWTableTextField *first = editor->cellAt(Side::Assets, 0)->valueLabel();
        EXPECT_EQ(QApplication::focusWidget(), first);
        first->selectAll();
        QTest::keyClicks(first, before);
        typeEuroSign(first);
        QTest::keyClicks(first, after);
        EXPECT_EQ(first->text(), shown);
        QTest::keyClick(first, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(closed());
        EXPECT_TRUE(testsupport::waitUntil([&] { return firstAssetInFile(year, month).has_value(); }, 10000));
        return firstAssetInFile(year, month);
    }
    bool closed()
    {
        return testsupport::waitUntil([&] {
            return !recordsTable()->EditNWRecordPopover() || !recordsTable()->EditNWRecordPopover()->shown();
        }, 10000);
    }
};

TEST_F(RecordAmountsOnScreen, GermanDecimalCommaIsStoredAsTypedAndTextThatIsNoNumberIsRefused)
{
    const SystemLocalePin german("de_DE.UTF-8");
    ASSERT_TRUE(german.active()) << german.problem();
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-three-liabilities.json")), nullptr);

    // "abc" first: marked in the error colour, named beside the assets' total, and
    // Ctrl+Return writes nothing but names the row.
    const QByteArray untouched = dataFileBytes();
    NWEntryViewController *editor = openWithCtrlN();
    ASSERT_NE(editor, nullptr);
    NWCategoryLogCellView *first = editor->cellAt(Side::Assets, 0);
    const QString name = first->categoryLabel()->text();
    typeInto(first->valueLabel(), QStringLiteral("abc"));
    QTest::keyClick(first->valueLabel(), Qt::Key_Tab);
    EXPECT_TRUE(first->isValueUnread());
    EXPECT_EQ(first->valueLabel()->text(), QStringLiteral("abc"));
    EXPECT_EQ(first->valueColor(), NamedColors::color(QStringLiteral("ErrorText"), first));
    EXPECT_TRUE(editor->noticeLabel(Side::Assets)->isVisible());
    EXPECT_TRUE(editor->noticeLabel(Side::Assets)->text().contains(name));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::waitUntil([&] { return editor->errorLabel()->isVisible(); }, 10000));
    EXPECT_EQ(editor->errorLabel()->text(), RecordEditorModel::notANumberMessage(name));
    EXPECT_EQ(dataFileBytes(), untouched);
    for (const bool dark : {false, true}) {
        const QPalette light = QApplication::palette();
        if (dark)
            QApplication::setPalette(WindowAppearance::darkPalette());
        QApplication::processEvents();
        EXPECT_EQ(first->valueColor(), NamedColors::color(QStringLiteral("ErrorText"), first));
        expectOnScreenAsRendered(dark ? "editor-not-a-number-dark" : "editor-not-a-number");
        if (dark)
            QApplication::setPalette(light);
    }
    // Escape still cancels, writing nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_EQ(dataFileBytes(), untouched);

    // "1234,56", Tab, Ctrl+Return: the record of this month holds 1234.56.
    editor = openWithCtrlN();
    ASSERT_NE(editor, nullptr);
    const int year = editor->model().selectedYear();
    const int month = editor->model().selectedMonth();
    typeInto(editor->cellAt(Side::Assets, 0)->valueLabel(), QStringLiteral("1234,56"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(closed());
    ASSERT_TRUE(testsupport::waitUntil([&] { return firstAssetInFile(year, month).has_value(); }, 10000));
    EXPECT_EQ(firstAssetInFile(year, month), 1234.56);
}

// A German picks the euro as base currency in Settings: every amount on the dashboard is
// written in German marks ("2.500.000 €", never "€ 2,500,000"), and "1.234 €" typed in a
// row is stored as 1234.
TEST_F(RecordAmountsOnScreen, AGermanWithBaseEuroSeesAndTypesGermanAmounts)
{
    const SystemLocalePin german("de_DE.UTF-8");
    ASSERT_TRUE(german.active()) << german.problem();
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-three-liabilities.json")), nullptr);

    ASSERT_NO_FATAL_FAILURE(chooseEuroInSettings());

    // The dashboard's totals: German grouping and the euro sign after the number.
    TotalsViewController *totals = totalsPanel();
    ASSERT_NE(totals, nullptr);
    const QRegularExpression germanAmount(QStringLiteral(u"\\d{1,3}(\\.\\d{3})+\u00A0€"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return totals->titleField()->text().contains(germanAmount); }, 10000))
        << totals->titleField()->text().toStdString();
    EXPECT_FALSE(totals->titleField()->text().contains(QStringLiteral("€\u00A0"))) << "no English-placed sign";
    EXPECT_EQ(NWCurrencyFormatter::currencyFormattedString(2'500'000, false), QStringLiteral(u"2.500.000\u00A0€"));
    expectWidgetOnScreenAsRendered(totals, "dashboard-german-euro");

    EXPECT_EQ(amountSavedInANewRecord(QStringLiteral("1.234 "), QString(), QStringLiteral(u"1.234 €")), 1234.0);
}

// An Austrian writes money as the country's banks do, "€ 1.234,56", where the desktop groups
// other numbers with a space: "€ 800.000" typed as the goal and "€ 1.234" in a row are
// stored as 800000 and 1234, never as 800 and 1.234.
TEST_F(RecordAmountsOnScreen, AnAustrianTypesAmountsAsTheCountryWritesMoney)
{
    const SystemLocalePin austrian("de_AT.UTF-8");
    ASSERT_TRUE(austrian.active()) << austrian.problem();
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-three-liabilities.json")), nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseEuroInSettings());

    // The goal, in the line chart's settings: shown, a fixed amount, typed and Return.
    auto *page = qobject_cast<LineChartViewController *>(showScreen(SidebarItem::LineChart));
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(page->menuPopover());
    auto *menu = qobject_cast<LnChartMenuViewController *>(page->menuPopover()->contentView());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return menu->isVisible(); }));
    if (!menu->nwGoal()->isChecked())
        QTest::mouseClick(menu->nwGoal(), Qt::LeftButton, Qt::NoModifier, QPoint(6, menu->nwGoal()->height() / 2));
    ASSERT_TRUE(menu->nwGoal()->isChecked());
    menu->nwGoalTypeCtl()->segmentButton(1)->click();
    QLineEdit *goal = menu->nwGoalAmount();
    ASSERT_TRUE(testsupport::waitUntil([&] { return goal->isVisible() && goal->isEnabled(); }));
    QTest::mouseClick(goal, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return goal->hasFocus(); }));
    goal->selectAll();
    typeEuroSign(goal);
    QTest::keyClicks(goal, QStringLiteral(" 800.000"));
    ASSERT_EQ(goal->text(), QStringLiteral(u"€ 800.000"));
    QTest::keyClick(goal, Qt::Key_Return);
    EXPECT_FALSE(NumberFieldMark::isShown(goal)) << goal->toolTip().toStdString();
    EXPECT_EQ(m_preferences->doubleValue(QStringLiteral("nwGoalAmount")), 800000.0);
    QTest::mouseClick(page->menuButton(), Qt::LeftButton);
    ASSERT_FALSE(page->menuPopover());

    // "€ 1.234" in the first row of a new record, saved with Ctrl+Return.
    EXPECT_EQ(amountSavedInANewRecord(QString(), QStringLiteral(" 1.234"), QStringLiteral(u"€ 1.234")), 1234.0);
    EXPECT_EQ(goalInFile(), 800000.0);
}

} // namespace
