/*
 * Focuses numeric fields across the record editor, the chart menu, the category editor, the
 * statistics page and the settings, leaves them without typing, and compares the saved bytes
 * before and after. The fixture builds a store and preferences whose numbers have more digits than
 * the fields show, so a field that writes back its displayed text would be caught. For each
 * combination openField() shows a form and hands back the field, a second widget and a way to
 * save; written() then takes the first bytes, leave() moves the keyboard and saves, and written()
 * takes the second. The first bytes have to be taken after opening, because openField() itself may
 * set a preference.
 */
#include "ShellFixture.h"
#include "StoreRecords.h"
#include "StoreWaits.h"

#include "categories/EditCategoryViewController.h"
#include "charts/line/LnChartMenuViewController.h"
#include "charts/pie/CompareViewController.h"
#include "exchange/UserLocale.h"
#include "model/DateUtilities.h"
#include "model/QLX_CategoryLog.h"
#include "platform/Clock.h"
#include "platform/UserNotificationCenter.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"
#include "records/NWTextField.h"
#include "records/RecordEditorText.h"
#include "shell/NWSettingsViewController.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>

namespace {

using Side = RecordEditorModel::Side;

// How the keyboard leaves a field the person only passed through.
enum class Leave { Tab, ShiftTab, ClickElsewhere, Return, Escape, Save };
// A new way of leaving has to be added here as well as to the enum, to leaveName() and to the
// switch in leave(), or the test will not run it.
const Leave kLeaves[] = {Leave::Tab, Leave::ShiftTab, Leave::ClickElsewhere, Leave::Return, Leave::Escape, Leave::Save};

const char *leaveName(Leave leave)
{
    switch (leave) {
    case Leave::Tab: return "Tab";
    case Leave::ShiftTab: return "Shift+Tab";
    case Leave::ClickElsewhere: return "click elsewhere";
    case Leave::Return: return "Return";
    case Leave::Escape: return "Escape";
    case Leave::Save: return "Save";
    }
    // Reached only with a value outside the enum, since each named one returns above.
    return "";
}

// A file that cannot be opened gives empty bytes, the same as an empty file. Two failed reads
// would compare equal, which is why the test first asserts that the data file's bytes are not
// empty.
QByteArray passedThroughBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record whose foreign rows hold more digits than their fields show: a rate stored with a
// value not rounded the editor's way (11,297.81 euros at 1.0533 stored as 11,899.88), and a
// pound rate worked out from the feed (1.1915 / 0.7827). Every numeric field of the
// application is focused and left without a keystroke, in every way a field is left, under
// every "Decimals of exchange rates": the data file and the preferences stay byte for byte.
class NumberFieldsPassedThrough : public ShellFixture {
protected:
    void SetUp() override
    {
        // Comes first because the lines below already use the store and the preferences.
        ShellFixture::SetUp();
        // A default-constructed QLocale is the current default, kept here so that TearDown() can
        // put it back for other tests.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        UserLocale::setOverride(QStringLiteral("en_US"));
        // The time stands still at noon on 15 March 2026, so the outcome does not depend on the
        // day of the run, and the record made below for February 2026 lies in the month before.
        platform::Clock::setCurrent(&m_clock);
        m_reminders = std::make_unique<platform::UserNotificationCenter>(*m_preferences, m_clock);
        m_store->getApplicationData();
        m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
        m_store->exchangeRateUpdateOnBaseCurrencyChange();
        // The pound's rate in dollars is the quotient of the two feed numbers, 1.1915 / 0.7827,
        // about 1.522295. Its digits run on well past ten decimals, so even the widest setting in
        // the test shows it shortened.
        ASSERT_TRUE(m_store->setExchangeRateFor(QStringLiteral("USD"), QStringLiteral("1.1915")));
        ASSERT_TRUE(m_store->setExchangeRateFor(QStringLiteral("GBP"), QStringLiteral("0.7827")));
        m_store->recalculateRates();
        m_store->setExchangeRateIsUpToDate(true);
        const double poundRate = m_store->getExchangeRateFor(QStringLiteral("GBP"));
        ASSERT_NEAR(poundRate, 1.1915 / 0.7827, 1e-12);

        cash = m_store->insertNewAssetCategory(QStringLiteral("Cash"), QString());
        euros = m_store->insertNewAssetCategory(QStringLiteral("Euro account"), QString());
        euros->setIsForeignCurrency(true);
        euros->setCurrency(QStringLiteral("EUR"));
        pounds = m_store->insertNewAssetCategory(QStringLiteral("Pound account"), QString());
        pounds->setIsForeignCurrency(true);
        pounds->setCurrency(QStringLiteral("GBP"));
        car = m_store->insertNewAssetCategory(QStringLiteral("Car"), QString());
        car->setIsDepreciable(true);
        // Ten decimals, so that a rate read back from a shortened text would differ from the
        // stored one.
        car->setDepreciationRate(0.0123456789);
        // As the category editor writes a category of no currency and no type.
        car->setCurrency(QString());
        car->setTypeID(QString());
        loan = m_store->insertNewLiabilityCategory(QStringLiteral("Loan"), QString());
        // A row without a foreign value and a rate keeps both unset, as the rows in the base
        // currency do.
        auto log = [](const QLX_CategoryPtr &category, double value, std::optional<double> foreign = std::nullopt,
                      std::optional<double> rate = std::nullopt) {
            auto made = std::make_shared<QLX_CategoryLog>();
            made->setCategoryID(category->ID());
            made->setValue(value);
            made->setForeignValue(foreign);
            made->setExchangeRate(rate);
            return made;
        };
        // The euro row disagrees with its own rate on purpose: 11,297.81 x 1.0533 is 11,899.98
        // when rounded, while 11,899.88 is stored. Working the value out again on leaving a field
        // would therefore change the file. The pound row's value does follow from its rate, so
        // there the long rate is what could be lost.
        record = testsupport::addMonthlyRecord(
            *m_store, 2026, 2,
            {log(cash, 1500.37), log(euros, 11899.88, 11297.81, 1.0533),
             log(pounds, RecordEditorText::roundUp(37476.13 * poundRate, 2), 37476.13, poundRate), log(car, 8125.5)},
            {log(loan, 2020.2)});
        record->setTS(double(DateUtilities::dayStampForMonth(2026, 2)));
        m_store->appData()->setNetWorthGoal(800000.4);
        // An empty string means the save succeeded. From here on the data file exists with the
        // full numbers in it.
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
        m_preferences->setValue(QStringLiteral("nwShowGoal"), true);
        m_preferences->setValue(QStringLiteral("nwGoalAmount"), 800000.4);
        m_preferences->setValue(QStringLiteral("nwAnnualIncome"), 65432.109);
        m_preferences->setValue(QStringLiteral("nwAge"), 41);
        m_preferences->setValue(QStringLiteral("ExchangeRate"), 0.92134567);
        m_preferences->flush();
    }

    void TearDown() override
    {
        // The forms go first, as they were built on the store, the preferences and the reminders;
        // then the reminders, which were given the clock. The base class is torn down last, after
        // the clock, the override and the locale are put back.
        m_forms.clear();
        m_reminders.reset();
        platform::Clock::setCurrent(nullptr);
        UserLocale::setOverride(std::nullopt);
        QLocale::setDefault(m_savedLocale);
        ShellFixture::TearDown();
    }

    // A form shown in its own window, kept until the case ends.
    template <typename Form>
    Form *show(std::unique_ptr<Form> form)
    {
        // The plain pointer is taken before the form moves into m_forms, which owns it from then
        // on. It is valid until m_forms is cleared.
        Form *shown = form.get();
        shown->resize(900, 700);
        shown->show();
        shown->activateWindow();
        // A widget gets the keyboard focus only in the active window, so without this wait the
        // later focus check could fail for no fault of the field.
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
        m_forms.push_back(std::move(form));
        return shown;
    }

    NWEntryViewController *openRecord()
    {
        auto editor = std::make_unique<NWEntryViewController>();
        editor->setValuesForNWLog(record, 0, 0);
        return show(std::move(editor));
    }

    // One numeric field in its form, what a click elsewhere lands on, and how its form saves
    // (or closes, where it has no Save).
    struct Opened {
        // Neither pointer owns its widget: both belong to a form in m_forms and must not be used
        // once that is cleared.
        QWidget *field = nullptr;
        QWidget *elsewhere = nullptr;
        std::function<void()> save;
    };

    Opened openField(const std::string &which, Leave how);

    // Gives the field the keyboard, takes it away in the chosen way and then runs the form's save.
    // No text is typed at any point, so whatever changes in the files comes from the field itself.
    void leave(const Opened &opened, Leave how)
    {
        opened.field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::waitUntil([&] { return opened.field->hasFocus(); })) << "the field takes the keyboard";
        // The widget that really holds the keyboard may be another one that the field passes its
        // focus to, so the keys are sent there.
        QWidget *keys = QApplication::focusWidget();
        switch (how) {
        case Leave::Tab: QTest::keyClick(keys, Qt::Key_Tab); break;
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, together with the Shift modifier.
        case Leave::ShiftTab: QTest::keyClick(keys, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Leave::ClickElsewhere:
            QTest::mouseClick(opened.elsewhere, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            // Moves the focus explicitly as well, so that the field is left even where the
            // simulated click does not do it.
            opened.elsewhere->setFocus(Qt::MouseFocusReason);
            break;
        case Leave::Return: QTest::keyClick(keys, Qt::Key_Return); break;
        case Leave::Escape: QTest::keyClick(keys, Qt::Key_Escape); break;
        // Nothing is pressed, so the field still has the keyboard when save() runs below.
        case Leave::Save: break;
        }
        opened.save();
    }

    // What the application has written: the data file after a save of the store, and the
    // preferences once written.
    std::pair<QByteArray, QByteArray> written()
    {
        // Saves the store first, so changes that a form left in memory reach the file before it is
        // read.
        EXPECT_EQ(testsupport::saveAndWait(*m_store), QString());
        m_preferences->flush();
        return {passedThroughBytes(dataFilePath()), passedThroughBytes(m_folder.filePath(QStringLiteral("prefs.ini")))};
    }

    platform::FixedClock m_clock{QDateTime(QDate(2026, 3, 15), QTime(12, 0))};
    std::unique_ptr<platform::UserNotificationCenter> m_reminders;
    // Held as plain widgets so that forms of different classes share one list; QWidget's virtual
    // destructor makes deleting them this way correct.
    std::vector<std::unique_ptr<QWidget>> m_forms;
    QLocale m_savedLocale;
    QLX_CategoryPtr cash, euros, pounds, car, loan;
    QLX_NWLogPtr record;
};

// An unknown name matches no branch and comes back with null pointers, which the test checks
// before going on. The way of leaving matters here to the record editor alone.
NumberFieldsPassedThrough::Opened NumberFieldsPassedThrough::openField(const std::string &which, Leave how)
{
    Opened opened;
    // Rows follow the order of the asset logs in SetUp(): 0 is cash, 1 the euro account, 2 the
    // pound account.
    auto recordField = [&](int row, bool rate) {
        NWEntryViewController *editor = openRecord();
        NWCategoryLogCellView *cell = editor->cellAt(Side::Assets, row);
        // The cast gives both branches of the conditional one pointer type, which two different
        // field classes would not have by themselves.
        opened.field = rate ? static_cast<QWidget *>(cell->exchangeRateField()) : cell->valueLabel();
        opened.elsewhere = editor->noteLabel();
        // Save through the button where the field still holds the keyboard; after the
        // field was left, the rows go into the record as Save puts them there (the store's
        // save follows in written()), without the progress overlay's wait.
        if (how == Leave::Save) {
            opened.save = [editor] {
                editor->saveButton()->click();
                // The click starts a save that can go on after it returns, so the editor is
                // watched until it is done; otherwise the file could be read too early.
                EXPECT_TRUE(testsupport::waitUntil([editor] { return !editor->isSaving(); }));
            };
        } else {
            opened.save = [editor] { EXPECT_EQ(editor->model().saveRecord(), QString()); };
        }
    };
    if (which == "record value, base row") {
        recordField(0, false);
    } else if (which == "record value, euro row") {
        recordField(1, false);
    } else if (which == "record rate, euro row") {
        recordField(1, true);
    } else if (which == "record rate, pound row") {
        recordField(2, true);
    } else if (which == "goal" || which == "income" || which == "age" || which == "trend past" ||
               which == "trend future") {
        // Set before the menu is built, so it opens with this goal type: 1 for the goal amount, 0
        // for the other four fields.
        m_preferences->setValue(QStringLiteral("NWGoalTypeKey"), which == "goal" ? 1 : 0);
        auto *menu = show(std::make_unique<LnChartMenuViewController>(*m_store));
        if (which == "goal")
            opened.field = menu->nwGoalAmount();
        else if (which == "income")
            opened.field = menu->nwAnnualIncome();
        else if (which == "age")
            opened.field = menu->nwAge();
        else
            opened.field = which == "trend past" ? static_cast<QWidget *>(menu->pastCtl()) : menu->futureCtl();
        // A disabled widget cannot take the focus, so the trend is switched on and both of its
        // fields are enabled, whatever state the menu opened in.
        menu->trendCtl()->setChecked(true);
        menu->pastCtl()->setEnabled(true);
        menu->futureCtl()->setEnabled(true);
        // The age field serves as the other place to click, except when it is the one under test;
        // then the income field does.
        opened.elsewhere = opened.field == menu->nwAge() ? static_cast<QWidget *>(menu->nwAnnualIncome()) : menu->nwAge();
        opened.save = [menu] { menu->close(); };
    } else if (which == "category yearly rate") {
        auto editor = std::make_unique<EditCategoryViewController>();
        editor->setIsAssetCategory(true);
        editor->setAssetRecord(car);
        editor->setValues();
        EditCategoryViewController *shown = show(std::move(editor));
        opened.field = shown->percentCtl();
        opened.elsewhere = shown->categoryNameCtl();
        opened.save = [shown] {
            shown->saveButton()->click();
            // The button being enabled again is taken as the end of the save.
            EXPECT_TRUE(testsupport::waitUntil([shown] { return shown->saveButton()->isEnabled(); }));
        };
    } else if (which == "statistics rate") {
        auto *page = show(std::make_unique<CompareViewController>(*m_store));
        opened.field = page->rateField(0);
        opened.elsewhere = page->rateField(1);
        opened.save = [page] { page->close(); };
    } else if (which == "decimals" || which == "annual years") {
        auto *form = show(std::make_unique<NWSettingsViewController>(*m_preferences, center(), *m_store, *m_reminders));
        opened.field = which == "decimals" ? form->numDecimalPlacesCtl() : form->annualMaxYearsCtl();
        // The two settings fields stand in for each other as the place to click.
        opened.elsewhere = which == "decimals" ? form->annualMaxYearsCtl() : form->numDecimalPlacesCtl();
        opened.save = [form] { form->close(); };
    }
    return opened;
}

TEST_F(NumberFieldsPassedThrough, LeaveTheDataFileAndThePreferencesByteForByte)
{
    // These names have to match the strings compared in openField() exactly. Thirteen fields, six
    // ways of leaving and ten decimal settings make 780 openings.
    const char *const fields[] = {"record value, base row", "record value, euro row", "record rate, euro row",
                                  "record rate, pound row", "goal", "income", "age", "trend past", "trend future",
                                  "category yearly rate", "statistics rate", "decimals", "annual years"};
    for (int decimals = 1; decimals <= 10; ++decimals) {
        // Set before any form is opened, so each one is built under this number of decimals.
        m_preferences->setValue(QStringLiteral("MaxExchangeRateDecimals"), decimals);
        for (const char *field : fields) {
            for (const Leave how : kLeaves) {
                const Opened opened = openField(field, how);
                ASSERT_TRUE(opened.field && opened.elsewhere) << field;
                // Also saves the store while the form is open and untouched, so a difference found
                // later can come only from leaving the field or from the form's own save.
                const auto before = written();
                ASSERT_FALSE(before.first.isEmpty());
                leave(opened, how);
                const auto after = written();
                EXPECT_EQ(after.first, before.first) << field << ", " << leaveName(how) << ", " << decimals
                                                     << " decimals: the data file changed";
                EXPECT_EQ(after.second, before.second) << field << ", " << leaveName(how) << ", " << decimals
                                                       << " decimals: the preferences changed";
                // Deletes the form before the next one opens, so that one window at a time
                // competes for the focus. The pointers in opened are dangling from here on.
                m_forms.clear();
                // Stops at the first failure, because later cases would start from data already
                // changed. It also catches a failed ASSERT inside leave(), which ends that helper
                // but not this loop.
                if (HasFailure())
                    return;
            }
        }
    }
}

} // namespace
