// The settings form: each control writes its preference at once, the password group's
// Save with its four messages, the base currency through a chooser, and the reminder.
#include "ScopedFileSizeLimit.h"
#include "ShellFixture.h"

#include "model/QLX_Model.h"
#include "platform/Clock.h"
#include "platform/UserNotificationCenter.h"
#include "shell/NWSettingsViewController.h"
#include "widgets/CurrencyFlag.h"
#include "widgets/SegmentedControl.h"
#include "widgets/WindowAppearance.h"
#include "StoreWaits.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include "shell/NW_SecureTextField.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/SpringAnimation.h"
#include <QFile>
#include <QCheckBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QTableView>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include "categories/GenericSelectionVC.h"
#include "shell/PickListCurrencyChooser.h"
#include <QToolButton>

namespace {

// Stands in for the pick list: remembers the rows and lets the test pick.
class FakeChooser : public CurrencyChooser {
public:
    void open(QWidget *, const QList<CurrencyChoice> &offered, Picked chosen) override
    {
        rows = offered;
        picked = std::move(chosen);
        shown = true;
        ++opened;
    }
    bool isShown() const override { return shown; }
    void close() override { shown = false; }

    QList<CurrencyChoice> rows;
    Picked picked;
    bool shown = false;
    int opened = 0;
};

class SettingsForm : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_store->getApplicationData();
        m_reminders = std::make_unique<platform::UserNotificationCenter>(*m_preferences, m_clock);
        m_reminders->setPresenter([this](const platform::UserNotification &n) {
            m_shown << n.title + QStringLiteral(" / ") + n.informativeText;
            return true;
        });
    }
    void TearDown() override
    {
        m_form.reset();
        m_reminders.reset();
        ShellFixture::TearDown();
    }

    // The form once the keychain has answered its read.
    NWSettingsViewController &open()
    {
        openWithoutWaiting();
        EXPECT_TRUE(testsupport::waitUntil([&] { return m_form->pwdCheck()->isEnabled(); }));
        return *m_form;
    }
    NWSettingsViewController &openWithoutWaiting()
    {
        m_form = std::make_unique<NWSettingsViewController>(*m_preferences, center(), *m_store, *m_reminders);
        m_form->setCurrencyChooser(&m_chooser);
        m_form->show();
        return *m_form;
    }

    // Presses Save and waits for the keychain's answer.
    void save()
    {
        m_form->saveButton()->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return m_form->saveButton()->isEnabled(); }));
    }

    void fillPassword(bool on, const QString &password, const QString &repeat, const QString &hint)
    {
        m_form->pwdCheck()->setChecked(on);
        m_form->passwordCtl()->setText(password);
        m_form->password2Ctl()->setText(repeat);
        m_form->hintCtl()->setText(hint);
    }

    QString messageText() const { return m_form->errorCtl()->text(); }
    QColor messageColor() const { return m_form->errorCtl()->palette().color(QPalette::WindowText); }

    platform::FixedClock m_clock{QDateTime(QDate(2024, 1, 15), QTime(9, 0))};
    std::unique_ptr<platform::UserNotificationCenter> m_reminders;
    std::unique_ptr<NWSettingsViewController> m_form;
    FakeChooser m_chooser;
    QStringList m_shown;
};

struct PasswordCase {
    const char *name;
    bool on;
    const char *password, *repeat, *hint;
    const char *message;
    bool red;
    int itemsStored;
};

class SettingsPasswordSave : public SettingsForm, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(SettingsPasswordSave, ShowsItsMessageInItsColourAndStoresOnlyOnSuccess)
{
    const PasswordCase &c = GetParam();
    open();
    fillPassword(c.on, QString::fromUtf8(c.password), QString::fromUtf8(c.repeat), QString::fromUtf8(c.hint));
    save();
    EXPECT_EQ(messageText(), QString::fromUtf8(c.message)) << c.name;
    EXPECT_EQ(messageColor(), c.red ? NWSettingsViewController::errorColor() : NWSettingsViewController::successColor())
        << c.name;
    EXPECT_EQ(m_keychain.itemCount(), c.itemsStored) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPasswordSave,
    ::testing::Values(
        PasswordCase{"empty password", true, "", "", "pet", "Please enter a password.", true, 0},
        PasswordCase{"repetition differs", true, "s3cret", "s3creT", "pet", "Passwords don't match!", true, 0},
        PasswordCase{"no hint", true, "s3cret", "s3cret", "", "Please enter a password hint.", true, 0},
        PasswordCase{"stored", true, "s3cret", "s3cret", "pet", "Password information saved successfully.", false, 2},
        PasswordCase{"off, none set", false, "", "", "", "Password information saved successfully.", false, 0}));

// Passwords and hints pasted with what a paste brings along (a line end from a terminal or a
// password manager, a tab, spaces at the ends): the form either refuses the password naming
// why and stores nothing, or stores what the lock then opens for when the visible
// characters are typed; "saved" is never said of a password the lock would refuse typed.
TEST_F(SettingsForm, APastedPasswordIsStoredOnlyAsTheLockTakesItTyped)
{
    const struct {
        const char *name;
        QString pasted;
        const char *refusalNames; // empty: stored
    } cases[] = {
        {"trailing line feed", QStringLiteral("s3cret\n"), "line break"},
        {"carriage return and line feed", QStringLiteral("s3cret\r\n"), "line break"},
        {"leading and trailing spaces", QStringLiteral("  s3cret "), "space"},
        {"a tab", QStringLiteral("s3c\tret"), "tab"},
        {"a control character", QStringLiteral("s3cret\x1b"), "control character"},
        {"a line separator", QStringLiteral("s3cret\u2028"), "line break"},
        {"spaces inside", QStringLiteral("s3 c ret"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_keychain.clear();
        m_preferences->remove(AppDelegate::PasswordStoredKey);
        open();
        m_form->pwdCheck()->setChecked(true);
        // Pasted, as the person does, into both fields; the hint too.
        QApplication::clipboard()->setText(c.pasted);
        for (QLineEdit *field : {m_form->passwordCtl(), m_form->password2Ctl()}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(field->text(), c.pasted);
        }
        QApplication::clipboard()->setText(QStringLiteral("first pet\r\n"));
        QTest::keyClick(m_form->hintCtl(), Qt::Key_V, Qt::ControlModifier);
        save();
        const QString visible = QString(c.pasted).remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x{2028}]"))).trimmed();
        if (*c.refusalNames) {
            EXPECT_TRUE(messageText().contains(QLatin1String(c.refusalNames))) << messageText().toStdString();
            EXPECT_EQ(messageColor(), NWSettingsViewController::errorColor());
            EXPECT_EQ(m_keychain.itemCount(), 0);
            EXPECT_FALSE(m_preferences->contains(AppDelegate::PasswordStoredKey));
            m_form.reset();
            continue;
        }
        EXPECT_EQ(messageText(), QStringLiteral("Password information saved successfully."));
        EXPECT_EQ(storedItem("PasswordHint"), QStringLiteral("first pet"));
        EXPECT_EQ(m_form->hintCtl()->text(), QStringLiteral("first pet"));
        m_form.reset();
        // The lock opens for the visible characters typed.
        AppDelegate &delegate = launch();
        waitForKeychain(delegate);
        ASSERT_TRUE(delegate.pwdWinDisplayed());
        delegate.modalOverlay()->finishAnimations();
        PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
        QTest::keyClicks(lock->pwdEditCtl(), visible);
        QTest::keyClick(lock->pwdEditCtl(), Qt::Key_Return);
        EXPECT_EQ(lock->passwordErrorCount(), 0);
        m_delegate.reset();
    }
}

// A password stored before with what a paste brought along opens when its visible
// characters are typed; other texts still do not.
TEST_F(SettingsForm, APasswordStoredEarlierWithALineEndOpensTyped)
{
    for (const QString &stored : {QStringLiteral("s3cret\n"), QStringLiteral("s3cret\r\n"),
                                  QStringLiteral("s3cret\t"), QStringLiteral(" s3cret\n")}) {
        SCOPED_TRACE(stored.toStdString());
        m_keychain.clear();
        storePassword(stored);
        AppDelegate &delegate = launch();
        waitForKeychain(delegate);
        ASSERT_TRUE(delegate.pwdWinDisplayed());
        delegate.modalOverlay()->finishAnimations();
        PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
        for (const char *wrong : {"s3cre", "s3cretn", "S3cret"}) {
            QTest::keyClicks(lock->pwdEditCtl(), QLatin1String(wrong));
            QTest::keyClick(lock->pwdEditCtl(), Qt::Key_Return);
        }
        EXPECT_EQ(lock->passwordErrorCount(), 3);
        lock->pwdEditCtl()->clear();
        QTest::keyClicks(lock->pwdEditCtl(), QStringLiteral("s3cret"));
        QTest::keyClick(lock->pwdEditCtl(), Qt::Key_Return);
        EXPECT_EQ(lock->passwordErrorCount(), 0);
        SpringAnimation *spin = lock->animation();
        if (spin->state() == QAbstractAnimation::Running)
            spin->setCurrentTime(spin->duration());
        delegate.modalOverlay()->finishAnimations();
        EXPECT_TRUE(testsupport::waitUntil([&] { return delegate.window()->contentView()->isVisible(); }));
        m_delegate.reset();
    }
}

TEST_F(SettingsForm, TurningThePasswordOffStoresEmptyTextsAndTheSuccessGoesAfterTwoSeconds)
{
    storePassword(QStringLiteral("old"));
    open();
    EXPECT_TRUE(m_form->pwdCheck()->isChecked());
    EXPECT_TRUE(m_form->passwordCtl()->isEnabled());
    m_form->pwdCheck()->setChecked(false);
    EXPECT_FALSE(m_form->passwordCtl()->isEnabled());
    QSignalSpy cleared(m_form->successClearTimer(), &QTimer::timeout);
    save();
    EXPECT_EQ(storedItem("UserAccount"), QString());
    EXPECT_EQ(storedItem("PasswordHint"), QString());
    EXPECT_FALSE(messageText().isEmpty());
    EXPECT_TRUE(m_form->successClearTimer()->isActive());
    EXPECT_EQ(m_form->successClearTimer()->interval(), NWSettingsViewController::SuccessClearMs);
    // Shown at every turn until its timer fires, and gone with it.
    bool shownUntilDue = true;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            if (cleared.isEmpty())
                shownUntilDue = shownUntilDue && !messageText().isEmpty();
            return messageText().isEmpty();
        },
        10000));
    EXPECT_TRUE(shownUntilDue) << "the message went before its time";
    EXPECT_EQ(cleared.size(), 1);
}

TEST_F(SettingsForm, AKeychainThatRefusesTheWriteShowsARedError)
{
    open();
    m_keychain.setFailingWrites(true);
    fillPassword(true, QStringLiteral("s3cret"), QStringLiteral("s3cret"), QStringLiteral("pet"));
    save();
    EXPECT_EQ(messageColor(), NWSettingsViewController::errorColor());
    EXPECT_EQ(messageText(), QStringLiteral("The keychain refused to store the password."));
    EXPECT_FALSE(m_preferences->contains(AppDelegate::PasswordStoredKey));
}

// The keychain is read without waiting: until it answers, nothing in the password group can
// be changed, so that its answer never overwrites what the user types.
TEST_F(SettingsForm, ThePasswordGroupWaitsForTheKeychainAndThenShowsWhatItHolds)
{
    storePassword(QStringLiteral("s3cret"));
    storeHint(QStringLiteral("<b>Oma's</b> cat 🐈"));
    m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
    m_keychain.setHoldingAnswers(true);
    openWithoutWaiting();
    EXPECT_TRUE(m_form->pwdCheck()->isChecked()) << "what the preferences say until the keychain answers";
    for (QWidget *control : std::initializer_list<QWidget *>{m_form->pwdCheck(), m_form->passwordCtl(),
                                                             m_form->hintCtl(), m_form->saveButton()})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_EQ(messageText(), QStringLiteral("Reading your password from the keychain…"));
    // The rest of the form does not wait.
    EXPECT_TRUE(m_form->annualMaxYearsCtl()->isEnabled());

    m_keychain.releaseAnswers();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_form->pwdCheck()->isEnabled(); }));
    EXPECT_TRUE(m_form->pwdCheck()->isChecked());
    EXPECT_TRUE(m_form->passwordCtl()->isEnabled());
    EXPECT_EQ(m_form->hintCtl()->text(), QStringLiteral("<b>Oma's</b> cat 🐈"));
    EXPECT_EQ(messageText(), QString());
}

// A password stored that the keychain cannot give back is still on, and the form says so
// rather than showing no password.
TEST_F(SettingsForm, AStoredPasswordTheKeychainCannotGiveBackShowsAsSet)
{
    using Status = platform::KeychainRead::Status;
    storePassword(QStringLiteral("s3cret"));
    m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
    for (const Status answer : {Status::Locked, Status::Failed, Status::NoAnswer}) {
        SCOPED_TRACE(int(answer));
        m_keychain.setReadAnswer(answer == Status::NoAnswer ? std::nullopt : std::optional(answer));
        m_keychain.setNeverAnswers(answer == Status::NoAnswer);
        m_keychain.setReadTimeoutMs(answer == Status::NoAnswer ? 100 : platform::Keychain::DefaultReadTimeoutMs);
        open();
        EXPECT_TRUE(m_form->pwdCheck()->isChecked());
        EXPECT_EQ(messageColor(), NWSettingsViewController::errorColor());
        EXPECT_TRUE(messageText().endsWith(QStringLiteral("Your password is still set.")))
            << messageText().toStdString();
        EXPECT_EQ(messageText().startsWith(QStringLiteral("The keychain did not answer.")), answer == Status::NoAnswer);
    }
}

// What the preferences say follows what the keychain took, also when the form is closed
// before the keychain answers; a removal that fails leaves the lock on.
TEST_F(SettingsForm, ThePasswordStoredMarkFollowsTheKeychainEvenAfterTheFormCloses)
{
    const struct {
        const char *name;
        bool storedBefore;
        bool protect;
        bool writesFail;
        bool storedAfter;
    } cases[] = {
        {"set", false, true, false, true},
        {"set, refused", false, true, true, false},
        {"removed", true, false, false, false},
        {"removal refused", true, false, true, true},
        {"never set, off saved, refused", false, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_keychain.setFailingWrites(false);
        if (c.storedBefore) {
            storePassword(QStringLiteral("old"));
            m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
        } else {
            m_keychain.clear();
            m_preferences->remove(AppDelegate::PasswordStoredKey);
        }
        open();
        m_keychain.setFailingWrites(c.writesFail);
        m_keychain.setHoldingAnswers(true);
        fillPassword(c.protect, QStringLiteral("n3w ✓"), QStringLiteral("n3w ✓"), QStringLiteral("pet"));
        m_form->saveButton()->click();
        m_form.reset();
        m_keychain.setHoldingAnswers(false);
        // The hint's write follows the password's answer.
        for (int i = 0; i < 4; ++i) {
            m_keychain.releaseAnswers();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false), c.storedAfter);
    }
}

// An open keychain that no longer holds the password set (a keyring reset): the form shows
// the lock off and says why, as the lock does, instead of a password that is still set.
TEST_F(SettingsForm, APasswordGoneFromAnOpenKeychainShowsTheLockOff)
{
    m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
    open();
    EXPECT_FALSE(m_form->pwdCheck()->isChecked());
    EXPECT_EQ(messageText(), AppDelegate::passwordGoneText());
    EXPECT_FALSE(m_preferences->contains(AppDelegate::PasswordStoredKey));
}

// Save with the box unticked and no password set touches no keychain: on a desktop without
// one, it is no failure.
TEST_F(SettingsForm, SavingNoPasswordWhereNoneIsSetAsksNoKeychain)
{
    using Status = platform::KeychainRead::Status;
    for (const Status answer : {Status::NotFound, Status::Unavailable, Status::Failed}) {
        SCOPED_TRACE(int(answer));
        m_keychain.clear();
        m_keychain.setReadAnswer(answer);
        m_keychain.setFailingWrites(true);
        open();
        EXPECT_FALSE(m_form->pwdCheck()->isChecked());
        fillPassword(false, QString(), QString(), QString());
        m_keychain.setHoldingAnswers(true);
        m_form->saveButton()->click();
        EXPECT_EQ(m_keychain.heldAnswers(), 0) << "nothing was asked of the keychain";
        m_keychain.setHoldingAnswers(false);
        EXPECT_EQ(messageText(), QStringLiteral("Password information saved successfully."));
        EXPECT_EQ(messageColor(), NWSettingsViewController::successColor());
        EXPECT_FALSE(m_preferences->contains(AppDelegate::PasswordStoredKey));
    }
}

// The form shows what the keychain and the lock hold after a removal: a removed password
// takes its hint out of the form; one that could not be removed leaves the box ticked, as
// the lock stays.
TEST_F(SettingsForm, AfterARemovalTheFormShowsWhatTheLockDoes)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        m_keychain.setFailingWrites(false);
        storePassword(QStringLiteral("old"));
        storeHint(QStringLiteral("the cat's name"));
        m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
        open();
        EXPECT_EQ(m_form->hintCtl()->text(), QStringLiteral("the cat's name"));
        m_keychain.setFailingWrites(refused);
        m_form->pwdCheck()->setChecked(false);
        save();
        EXPECT_EQ(m_form->pwdCheck()->isChecked(), refused);
        EXPECT_EQ(m_form->hintCtl()->isEnabled(), refused);
        EXPECT_EQ(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false), refused);
        if (refused) {
            EXPECT_EQ(messageColor(), NWSettingsViewController::errorColor());
            EXPECT_TRUE(messageText().endsWith(QStringLiteral("Your password is still set."))) << messageText().toStdString();
            EXPECT_EQ(m_form->hintCtl()->text(), QStringLiteral("the cat's name"));
        } else {
            EXPECT_EQ(m_form->hintCtl()->text(), QString());
            EXPECT_EQ(storedItem("PasswordHint"), QString());
        }
    }
}

TEST_F(SettingsForm, AnnualYearsAndDecimalsDefaultClampAndStore)
{
    open();
    EXPECT_EQ(m_form->annualMaxYearsCtl()->currentText(), QStringLiteral("10"));
    EXPECT_EQ(m_form->annualMaxYearsCtl()->count(), 45);
    EXPECT_EQ(m_form->numDecimalPlacesCtl()->currentText(), QStringLiteral("5"));
    EXPECT_EQ(m_form->numDecimalPlacesCtl()->itemText(9), QStringLiteral("10"));
    m_form->annualMaxYearsCtl()->setCurrentIndex(44);
    emit m_form->annualMaxYearsCtl()->activated(44);
    EXPECT_EQ(m_preferences->integerValue("MaxAnnualYears"), 49);
    EXPECT_EQ(postedCount("AnnualNotificationChanged"), 1);
    m_form->numDecimalPlacesCtl()->setCurrentIndex(1);
    emit m_form->numDecimalPlacesCtl()->activated(1);
    EXPECT_EQ(m_preferences->integerValue("MaxExchangeRateDecimals"), 2);

    m_preferences->setValue("MaxAnnualYears", 77);
    m_preferences->setValue("MaxExchangeRateDecimals", 0);
    open();
    EXPECT_EQ(m_form->annualMaxYearsCtl()->currentText(), QStringLiteral("49"));
    EXPECT_EQ(m_form->numDecimalPlacesCtl()->currentText(), QStringLiteral("1"));
}

TEST_F(SettingsForm, ChoosingTheStoredAppearancePostsNothingAndAnotherAppliesIt)
{
    const QPalette before = QApplication::palette();
    m_preferences->setValue("SelectedAppearance", 1);
    QApplication::setPalette(WindowAppearance::lightPalette());
    open();
    EXPECT_EQ(m_form->appearanceSegment()->selectedSegment(), 1);
    m_form->appearanceSegment()->segmentButton(1)->click();
    EXPECT_EQ(postedCount("CustmAppearanceChanged"), 0);
    m_form->appearanceSegment()->segmentButton(2)->click();
    EXPECT_EQ(postedCount("CustmAppearanceChanged"), 1);
    EXPECT_EQ(m_preferences->integerValue("SelectedAppearance"), 2);
    EXPECT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    QApplication::setPalette(before);
}

// The captions greyed or coloured by the form's state take the colours of the look in force
// whenever it changes, as the rest of the form does: none keeps the look it was set in.
TEST_F(SettingsForm, CaptionsFollowAChangeOfLookWhileTheFormIsOpen)
{
    const QPalette before = QApplication::palette();
    QApplication::setPalette(WindowAppearance::lightPalette());
    open();
    QList<QLabel *> captions;
    for (QLabel *label : m_form->findChildren<QLabel *>())
        if (QStringList{"Password:", "Repeat password:", "Password hint:"}.contains(label->text()))
            captions << label;
    ASSERT_EQ(captions.size(), 3);
    const auto drawnIn = [](const QLabel *label) {
        return label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                      label->foregroundRole());
    };
    m_form->pwdCheck()->click();
    ASSERT_TRUE(m_form->pwdCheck()->isChecked());
    for (const QPalette &look : {WindowAppearance::darkPalette(), WindowAppearance::lightPalette()}) {
        QApplication::setPalette(look);
        QCoreApplication::processEvents();
        for (QLabel *caption : captions)
            EXPECT_EQ(drawnIn(caption), look.color(QPalette::WindowText)) << caption->text().toStdString();
        // No base currency: its two lines stand back in the look's placeholder grey.
        for (QLabel *line : {m_form->currencyLabel1(), m_form->currencyLabel2()})
            EXPECT_EQ(drawnIn(line), look.color(QPalette::PlaceholderText)) << line->text().toStdString();
    }
    m_form->pwdCheck()->click();
    QApplication::setPalette(WindowAppearance::darkPalette());
    QCoreApplication::processEvents();
    for (QLabel *caption : captions)
        EXPECT_EQ(drawnIn(caption), WindowAppearance::darkPalette().color(QPalette::Disabled, QPalette::WindowText))
            << caption->text().toStdString();
    QApplication::setPalette(before);
}

TEST_F(SettingsForm, SegmentZeroClearsTheBaseSavesAndAsksForRatesAgain)
{
    m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
    m_store->exchangeRateUpdateOnBaseCurrencyChange();
    open();
    const int refetched = postedCount("dataReFetched");
    EXPECT_EQ(m_form->currencySegment()->selectedSegment(), 1);
    EXPECT_TRUE(m_form->currencyChangeBtn()->isEnabled());
    m_form->currencySegment()->segmentButton(0)->click();
    EXPECT_FALSE(m_store->appData()->baseCurrency().has_value());
    EXPECT_FALSE(m_form->currencyChangeBtn()->isEnabled());
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("ExchangeRateFetchAgain") == 1; }));
    EXPECT_EQ(postedCount("dataReFetched"), refetched + 1);
    // Saved: a fresh store over the same folder has no base currency either.
    NWData reread(homeFolder(), *m_preferences, center());
    reread.getApplicationData();
    EXPECT_FALSE(reread.appData()->baseCurrency().has_value());
}

TEST_F(SettingsForm, SegmentOneAloneSavesNothing)
{
    open();
    const int refetched = postedCount("dataReFetched");
    m_form->currencySegment()->segmentButton(1)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(postedCount("dataReFetched"), refetched);
    EXPECT_FALSE(m_store->appData()->baseCurrency().has_value());
    open();
    EXPECT_EQ(m_form->currencySegment()->selectedSegment(), 0);
}

TEST_F(SettingsForm, PickingACurrencySavesOnceAndClosesTheChooser)
{
    open();
    const int refetched = postedCount("dataReFetched");
    m_form->currencySegment()->segmentButton(1)->click();
    m_form->currencyChangeBtn()->click();
    ASSERT_TRUE(m_chooser.shown);
    ASSERT_FALSE(m_chooser.rows.isEmpty());
    for (qsizetype i = 1; i < m_chooser.rows.size(); ++i)
        EXPECT_LE(QString::compare(m_chooser.rows.at(i - 1).name, m_chooser.rows.at(i).name), 0);
    // A second press closes the chooser; a third opens it again.
    m_form->currencyChangeBtn()->click();
    EXPECT_FALSE(m_chooser.shown);
    m_form->currencyChangeBtn()->click();
    EXPECT_EQ(m_chooser.opened, 2);
    m_chooser.picked(QStringLiteral("EUR"));
    EXPECT_FALSE(m_chooser.shown);
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("dataReFetched") == refetched + 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(postedCount("dataReFetched"), refetched + 1);
    EXPECT_EQ(m_store->appData()->baseCurrency(), QStringLiteral("EUR"));
    EXPECT_FALSE(m_form->baseCurrencyCtl()->text().isEmpty());
    EXPECT_EQ(postedCount("ExchangeRateFetchAgain"), 0);
}

TEST_F(SettingsForm, TheRealPickListOffersTheCurrenciesAndAPickSetsTheBase)
{
    QWidget window;
    window.resize(1000, 760);
    open();
    m_form->setParent(&window);
    m_form->setGeometry(20, 20, m_form->sizeHint().width(), m_form->sizeHint().height());
    PickListCurrencyChooser chooser;
    m_form->setCurrencyChooser(&chooser);
    window.show();
    m_form->currencySegment()->segmentButton(1)->click();
    m_form->currencyChangeBtn()->click();
    GenericSelectionVC *list = chooser.pickList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(chooser.isShown());
    EXPECT_EQ(list->ViewTitle(), QStringLiteral("Select currency"));
    EXPECT_FALSE(list->multiSelect());
    ASSERT_FALSE(list->selectionRecords().isEmpty());

    // Another pick list's pick is not ours.
    center().post(QStringLiteral("GenericSelectClosed"), platform::notificationObject(&window));
    EXPECT_TRUE(chooser.isShown());

    list->searchAction(QStringLiteral("Euro"));
    qsizetype euro = -1;
    for (qsizetype i = 0; i < list->displayedRecords().size(); ++i)
        if (list->displayedRecords().at(i)->ID == QStringLiteral("EUR"))
            euro = i;
    ASSERT_GE(euro, 0);
    list->mainTableView()->setCurrentRow(int(euro));
    list->handleNewContactSelection();
    EXPECT_FALSE(chooser.isShown());
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_store->appData()->baseCurrency() == QStringLiteral("EUR"); }));
    m_form->setParent(nullptr);
    // The form outlives this test's chooser.
    m_form->setCurrencyChooser(&m_chooser);
}

// A failed save leaves the file with the old base currency: the memory goes back to it, rates
// included, no view hears of a change, and the form says what failed. Both ways: a base
// currency picked, and one cleared.
TEST_F(SettingsForm, ABaseCurrencySaveThatFailsPutsTheOldOneBack)
{
    struct Case {
        const char *name;
        std::optional<QString> before;
        bool clear;
    };
    for (const Case &c : {Case{"picked over none", std::nullopt, false}, Case{"picked over yen", QStringLiteral("JPY"), false},
                          Case{"cleared", QStringLiteral("CHF"), true}}) {
        SCOPED_TRACE(c.name);
        m_store->appData()->setBaseCurrency(c.before);
        m_store->setExchangeRates();
        m_store->insertNewAssetCategory(QStringLiteral("House %1").arg(c.name), QString());
        ASSERT_TRUE(testsupport::saveAndWait(*m_store).isEmpty());
        QFile file(dataFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray fileBefore = file.readAll();
        file.close();
        const QString localBefore = m_store->localCurrencyCode();
        const double yenBefore = m_store->getExchangeRateFor(QStringLiteral("JPY"));
        const double dollarBefore = m_store->getExchangeRateFor(QStringLiteral("USD"));
        open();
        m_store->waitForPendingSaves();
        QCoreApplication::processEvents();
        m_posted.clear();
        {
            ScopedFileSizeLimit full{rlim_t(10)};
            ASSERT_TRUE(full.isActive());
            if (c.clear) {
                m_form->currencySegment()->segmentButton(0)->click();
            } else {
                m_form->currencySegment()->segmentButton(1)->click();
                m_form->currencyChangeBtn()->click();
                m_chooser.picked(QStringLiteral("EUR"));
            }
            ASSERT_TRUE(testsupport::waitUntil([&] { return !messageText().isEmpty(); }));
        }
        EXPECT_TRUE(messageText().startsWith(QStringLiteral("The base currency could not be saved: File too large")))
            << messageText().toStdString();
        EXPECT_EQ(messageColor(), NWSettingsViewController::errorColor());
        EXPECT_EQ(m_store->appData()->baseCurrency(), c.before);
        EXPECT_EQ(m_store->localCurrencyCode(), localBefore);
        EXPECT_EQ(m_store->getExchangeRateFor(QStringLiteral("JPY")), yenBefore);
        EXPECT_EQ(m_store->getExchangeRateFor(QStringLiteral("USD")), dollarBefore);
        EXPECT_EQ(m_form->currencySegment()->selectedSegment(), c.before ? 1 : 0);
        EXPECT_EQ(postedCount("dataReFetched"), 0) << m_posted.join(", ").toStdString();
        EXPECT_EQ(postedCount("ExchangeRateFetchAgain"), 0);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), fileBefore);
        file.close();
    }
}

// Sets the reminder's day and time as a person leaves them: the values in the fields, then
// Return in the time field, which says they are done.
void settleReminder(NWSettingsViewController &form, const QDateTime &when)
{
    form.notificationTime()->setDate(when.date());
    form.notificationTimeOfDay()->setTime(when.time());
    form.notificationTimeOfDay()->setFocus();
    QTest::keyClick(form.notificationTimeOfDay(), Qt::Key_Return);
}

TEST_F(SettingsForm, ReminderOnThenANewDateLeavesOneAtTheNewDateAndOffLeavesNone)
{
    open();
    EXPECT_FALSE(m_form->enableNotifications()->isChecked());
    EXPECT_EQ(m_form->notificationTime()->date(), m_clock.now().date().addMonths(1));
    // A date change while off schedules nothing.
    settleReminder(*m_form, QDateTime(QDate(2024, 3, 3), QTime(8, 0)));
    EXPECT_TRUE(m_reminders->scheduledNotifications().isEmpty());
    QTest::mouseClick(m_form->enableNotifications(), Qt::LeftButton);
    ASSERT_EQ(m_reminders->scheduledNotifications().size(), 1);
    EXPECT_EQ(m_reminders->scheduledNotifications().first().deliveryDate, QDateTime(QDate(2024, 3, 3), QTime(8, 0)));
    const QDateTime later(QDate(2024, 2, 10), QTime(18, 30));
    settleReminder(*m_form, later);
    const QList<platform::UserNotification> scheduled = m_reminders->scheduledNotifications();
    ASSERT_EQ(scheduled.size(), 1);
    EXPECT_EQ(scheduled.first().deliveryDate, later);
    EXPECT_EQ(scheduled.first().nextDate, later);
    EXPECT_EQ(scheduled.first().repeatMonths, 1);
    EXPECT_EQ(scheduled.first().title, QStringLiteral("Quillmere"));
    EXPECT_EQ(scheduled.first().informativeText, QStringLiteral("It is time to log your monthly net worth records."));
    // The next opening shows it, time of day included.
    open();
    EXPECT_TRUE(m_form->enableNotifications()->isChecked());
    EXPECT_EQ(m_form->notificationTime()->date(), later.date());
    EXPECT_EQ(m_form->notificationTimeOfDay()->time(), later.time());
    QTest::mouseClick(m_form->enableNotifications(), Qt::LeftButton);
    EXPECT_TRUE(m_reminders->scheduledNotifications().isEmpty());
    EXPECT_TRUE(m_shown.isEmpty());
}

// Three presses of Down on the year pass three past dates: none is shown as a notification
// and the reminder stays where it was until the person is done; the past day they settle
// on starts the monthly reminder at its next showing, not with a notification now.
TEST_F(SettingsForm, SteppingTheDateIntoThePastPostsNothingAndSettlesOnTheNextShowing)
{
    open();
    QTest::mouseClick(m_form->enableNotifications(), Qt::LeftButton);
    const QDateTime first(QDate(2024, 2, 15), NWSettingsViewController::DefaultReminderTime);
    ASSERT_EQ(m_reminders->scheduledNotifications().size(), 1);
    ASSERT_EQ(m_reminders->scheduledNotifications().first().deliveryDate, first);

    QDateTimeEdit *date = m_form->notificationTime();
    date->setFocus();
    date->setCurrentSection(QDateTimeEdit::YearSection);
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(date, Qt::Key_Down);
    EXPECT_EQ(date->date(), QDate(2021, 2, 15));
    // Nothing may be scheduled: what the steps posted is handled, and what is due delivered.
    QCoreApplication::processEvents();
    m_reminders->checkSchedule();
    EXPECT_TRUE(m_shown.isEmpty()) << m_shown.join(", ").toStdString();
    EXPECT_EQ(m_reminders->scheduledNotifications().first().deliveryDate, first) << "not moved while stepping";

    QTest::keyClick(date, Qt::Key_Return);
    ASSERT_EQ(m_reminders->scheduledNotifications().size(), 1);
    const platform::UserNotification settled = m_reminders->scheduledNotifications().first();
    EXPECT_EQ(settled.deliveryDate, QDateTime(QDate(2021, 2, 15), NWSettingsViewController::DefaultReminderTime));
    EXPECT_EQ(settled.nextDate, first) << "the 15th still ahead";
    QCoreApplication::processEvents();
    m_reminders->checkSchedule();
    EXPECT_TRUE(m_shown.isEmpty());

    // Steps that come back to the settled date, then leaving the field: nothing to move.
    date->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(date, Qt::Key_Up);
    QTest::keyClick(date, Qt::Key_Down);
    m_form->notificationTimeOfDay()->setFocus();
    EXPECT_EQ(m_reminders->scheduledNotifications().first().deliveryDate, settled.deliveryDate);
    EXPECT_TRUE(m_shown.isEmpty());
}

// A day picked in the calendar is a settled choice: the reminder moves at once.
TEST_F(SettingsForm, ADayPickedInTheCalendarMovesTheReminder)
{
    QWidget window;
    window.resize(600, 900);
    open();
    m_form->setParent(&window);
    window.show();
    m_form->show();
    QTest::mouseClick(m_form->enableNotifications(), Qt::LeftButton);
    QDateTimeEdit *date = m_form->notificationTime();
    date->setFocus();
    // The arrow at the field's right end opens the calendar.
    const QPoint arrow(date->width() - 6, date->height() / 2);
    QTest::mouseMove(date, arrow);
    QTest::mouseClick(date, Qt::LeftButton, {}, arrow);
    QCalendarWidget *calendar = date->calendarWidget();
    ASSERT_TRUE(testsupport::waitUntil([&] { return calendar->isVisible(); }));
    auto *days = calendar->findChild<QTableView *>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    const QDateTime picked(QDate(2024, 2, 16), NWSettingsViewController::DefaultReminderTime);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return m_reminders->scheduledNotifications().first().deliveryDate == picked;
    })) << m_reminders->scheduledNotifications().first().deliveryDate.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(m_shown.isEmpty());
    m_form->setParent(nullptr);
}

// The time of day is shown beside the day, in hours and minutes, and can be set; until it
// is, it is a fixed hour, whatever minute the form was opened at.
TEST_F(SettingsForm, TheReminderTimeOfDayIsShownAndSettable)
{
    m_clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(14, 37, 12)));
    open();
    QDateTimeEdit *time = m_form->notificationTimeOfDay();
    EXPECT_TRUE(time->isVisible());
    EXPECT_EQ(time->time(), NWSettingsViewController::DefaultReminderTime);
    EXPECT_TRUE(time->text().contains(QStringLiteral("9"))) << time->text().toStdString();
    EXPECT_FALSE(time->text().contains(QStringLiteral("37"))) << time->text().toStdString();
    QTest::mouseClick(m_form->enableNotifications(), Qt::LeftButton);
    ASSERT_EQ(m_reminders->scheduledNotifications().size(), 1);
    EXPECT_EQ(m_reminders->scheduledNotifications().first().deliveryDate.time(), QTime(9, 0));

    // The hour stepped up with the keys, then Return.
    time->setFocus();
    time->setCurrentSection(QDateTimeEdit::HourSection);
    for (int press = 0; press < 9; ++press)
        QTest::keyClick(time, Qt::Key_Up);
    EXPECT_EQ(m_reminders->scheduledNotifications().first().deliveryDate.time(), QTime(9, 0));
    QTest::keyClick(time, Qt::Key_Return);
    EXPECT_EQ(m_reminders->scheduledNotifications().first().deliveryDate,
              QDateTime(QDate(2024, 2, 15), QTime(18, 0)));
    EXPECT_EQ(time->text().count(QLatin1Char(':')), 1) << "no seconds: " << time->text().toStdString();
}

} // namespace

TEST_F(SettingsForm, TheReminderShowsItsDayAloneAndTheBaseCurrencyOneFlag)
{
    m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
    open();
    m_form->notificationTime()->setDateTime(QDateTime(QDate(2027, 1, 12), QTime(18, 38, 32)));
    const QString shown = m_form->notificationTime()->text();
    EXPECT_FALSE(shown.contains(QStringLiteral("18"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("38"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("12"))) << shown.toStdString();

    // One flag picture, no letters beside it (the third letter of "USD" is no flag).
    QLabel *flag = m_form->baseCurrencyFlagCtl();
    EXPECT_TRUE(flag->text().isEmpty()) << flag->text().toStdString();
    ASSERT_FALSE(flag->pixmap().isNull());
    EXPECT_EQ(CurrencyFlag::regionFlag(QStringLiteral("USD")).toUcs4().size(), 2);
}
