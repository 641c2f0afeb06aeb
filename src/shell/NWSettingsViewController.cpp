/*
 * Builds the settings form in code, fills it from the preferences, the scheduled reminder, the
 * data store and the keychain, and writes each change back. Most controls take effect at once: a
 * handler stores the value and, where other views depend on it, posts a notification. The base
 * currency and the password are slower, since their saves report back through callbacks, so the
 * form shows a waiting or restored state until the result is known. The constructor runs build,
 * applyFieldColours and loadValues in that order, because the later two work on the widgets and
 * signal connections the first one makes. The preferences, notification center, store and
 * reminders are held by reference and must outlive the form.
 */
#include "shell/NWSettingsViewController.h"

#include "widgets/NamedColors.h"
#include "widgets/CurrencyFlag.h"
#include "widgets/ImageStateButton.h"
#include "exchange/ExchangerateVC.h"
#include "model/NWData.h"
#include "model/QLX_Model.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "platform/UserNotificationCenter.h"
#include "platform/Keychain.h"
#include "shell/AppDelegate.h"
#include "shell/PasswordKeeper.h"
#include "shell/TypedPassword.h"
#include "widgets/SaveProgress.h"
#include "widgets/SegmentedControl.h"
#include "widgets/ApplicationAppearance.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

// New reminders are scheduled under this identifier. Removal takes the identifier from the
// scheduled entry itself, so a reminder stored under a different one is replaced as well.
const QString NWSettingsViewController::ReminderIdentifier = QStringLiteral("MonthlyNetWorthReminder");

namespace {
const QString AppearanceKey = QStringLiteral("SelectedAppearance");
const QString StartFormKey = QStringLiteral("ShowStartForm");
const QString AnnualYearsKey = QStringLiteral("MaxAnnualYears");
const QString DecimalsKey = QStringLiteral("MaxExchangeRateDecimals");
// The years list runs from 5 to 49, so a row's index is its years minus FirstYears: 10 years sit
// at index 5. The preference holds the years, not the index, which means that changing FirstYears
// does not alter what stored values mean.
constexpr int FirstYears = 5;
constexpr int LastYears = 49;
// The decimals list starts at 1, so index 0 stands for one decimal and index 9 for ten.
constexpr int MaxDecimals = 10;

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Changes the WindowText role alone, on a copy of the label's palette. It shows only on a label
// whose foreground role is WindowText, which is why setCurrencyLabelsActive puts that role back
// before calling it.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
}
} // namespace

NWSettingsViewController::NWSettingsViewController(platform::Preferences &preferences,
                                                   platform::NotificationCenter &center, NWData &store,
                                                   platform::UserNotificationCenter &reminders, QWidget *parent)
    : QWidget(parent), m_preferences(preferences), m_center(center), m_store(store), m_reminders(reminders),
      m_clearTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("settingsForm"));
    // The success message goes away by itself; a timer the form owns, so a closed form
    // leaves nothing behind.
    m_clearTimer->setSingleShot(true);
    m_clearTimer->setInterval(SuccessClearMs);
    connect(m_clearTimer, &QTimer::timeout, this, [this] { m_error->clear(); });
    // The widgets must exist before the other two calls: loadValues writes into them, and build
    // measures the form's fixed size while the message label is still empty.
    build();
    applyFieldColours();
    loadValues();
}

// Setting the palette sends another palette change to this same form, which comes back here
// through changeEvent. The early return ends that loop, as the base already equals the window
// colour on the second pass. The mask test lets a form with no palette entries set go on even if
// the two colours happen to match, so that the base is set explicitly.
void NWSettingsViewController::applyFieldColours()
{
    // The popover is filled with the base colour; fields filled with it too would not show
    // where they are. They take the window colour instead, in light and dark alike.
    const QColor window = parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                         : QApplication::palette(this).color(QPalette::Window);
    if (palette().resolveMask() != 0 && palette().color(QPalette::Base) == window)
        return;
    QPalette fields = palette();
    fields.setColor(QPalette::Base, window);
    setPalette(fields);
}

void NWSettingsViewController::changeEvent(QEvent *event)
{
    // A palette change reaches the form when the look changes while it is open: the
    // fields take the new window colour at once.
    if (NamedColors::isPaletteChange(event))
        applyFieldColours();
    // The base class gets every event, palette changes included, so its own handling is not lost.
    QWidget::changeEvent(event);
}

// The date and time fields can still be read here, because QWidget deletes its children after this
// body has run. The reminders object must still be alive too, as a changed date is scheduled from
// here.
NWSettingsViewController::~NWSettingsViewController()
{
    // A date changed and the form closed at once: the person was done with it.
    reminderDateSettled();
    if (m_chooser && m_chooser->isShown())
        m_chooser->close();
}

// Creates and lays out the widgets without giving them their stored values. The connections for
// the reminder, years and decimals controls are left to loadValues, which makes them after filling
// those controls, so that filling them is not taken for a change by the user.
void NWSettingsViewController::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->addWidget(sectionTitle(platform::localized("Settings"), this));
    top->addStretch();
    m_close = new QPushButton(platform::localized("Close"), this);
    m_close->setObjectName(QStringLiteral("closeBtn"));
    connect(m_close, &QPushButton::clicked, this, &NWSettingsViewController::closeBtnClick);
    top->addWidget(m_close);
    column->addLayout(top);

    column->addWidget(sectionTitle(platform::localized("Appearance"), this));
    m_appearance = new SegmentedControl(this);
    m_appearance->setSegmentCount(3);
    m_appearance->setLabel(platform::localized("System"), 0);
    m_appearance->setLabel(platform::localized("Light"), 1);
    m_appearance->setLabel(platform::localized("Dark"), 2);
    connect(m_appearance, &SegmentedControl::segmentClicked, this, [this] { appearanceChange(); });
    column->addWidget(m_appearance);

    m_showWelcome = new QCheckBox(platform::localized("Show the welcome form at start"), this);
    connect(m_showWelcome, &QCheckBox::toggled, this, [this] { showWelcomePageChanged(); });
    column->addWidget(m_showWelcome);

    column->addWidget(sectionTitle(platform::localized("Monthly reminder"), this));
    auto *reminder = new QHBoxLayout;
    m_enableNotifications = new QCheckBox(platform::localized("Remind me on"), this);
    m_notificationTime = new QDateEdit(this);
    m_notificationTime->setObjectName(QStringLiteral("notificationTime"));
    m_notificationTime->setCalendarPopup(true);
    m_notificationTime->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_notificationTimeOfDay = new QTimeEdit(this);
    m_notificationTimeOfDay->setObjectName(QStringLiteral("notificationTimeOfDay"));
    // Hours and minutes: a reminder is not set to the second.
    m_notificationTimeOfDay->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss")));
    reminder->addWidget(m_enableNotifications);
    reminder->addWidget(m_notificationTime, 1);
    reminder->addWidget(new QLabel(platform::localized("at"), this));
    reminder->addWidget(m_notificationTimeOfDay);
    column->addLayout(reminder);

    auto *numbers = new QFormLayout;
    m_annualYears = new QComboBox(this);
    // Rows are added in ascending order without gaps, which the index arithmetic in loadValues and
    // annualMaxYearsChanged relies on.
    for (int years = FirstYears; years <= LastYears; ++years)
        m_annualYears->addItem(QString::number(years));
    numbers->addRow(platform::localized("Years in the annual chart:"), m_annualYears);
    m_decimals = new QComboBox(this);
    // Row index plus one is the number of decimals, and numDecimalPlacesChanged stores it that
    // way.
    for (int decimals = 1; decimals <= MaxDecimals; ++decimals)
        m_decimals->addItem(QString::number(decimals));
    numbers->addRow(platform::localized("Decimals of exchange rates:"), m_decimals);
    column->addLayout(numbers);

    column->addWidget(sectionTitle(platform::localized("Base currency"), this));
    m_currencySegment = new SegmentedControl(this);
    m_currencySegment->setSegmentCount(2);
    m_currencySegment->setLabel(platform::localized("System currency"), 0);
    m_currencySegment->setLabel(platform::localized("Base currency"), 1);
    connect(m_currencySegment, &SegmentedControl::segmentClicked, this, [this] { currencySegmentChange(); });
    column->addWidget(m_currencySegment);
    auto *currency = new QHBoxLayout;
    m_flag = new QLabel(this);
    m_flag->setObjectName(QStringLiteral("baseCurrencyFlagCtl"));
    m_currencyName = new QLabel(this);
    m_currencyName->setObjectName(QStringLiteral("baseCurrencyCtl"));
    m_currencyChange = new QPushButton(platform::localized("Change..."), this);
    connect(m_currencyChange, &QPushButton::clicked, this, &NWSettingsViewController::changeBaseCurrencyClicked);
    currency->addWidget(m_flag);
    currency->addWidget(m_currencyName, 1);
    currency->addWidget(m_currencyChange);
    column->addLayout(currency);
    m_currencyLabel1 = new QLabel(platform::localized("Amounts are kept in the base currency."), this);
    m_currencyLabel2 = new QLabel(platform::localized("Changing it does not convert stored amounts."), this);
    for (QLabel *label : {m_currencyLabel1, m_currencyLabel2}) {
        label->setWordWrap(true);
        column->addWidget(label);
    }

    column->addWidget(sectionTitle(platform::localized("Password"), this));
    m_pwdCheck = new QCheckBox(platform::localized("Protect Quillmere with a password"), this);
    connect(m_pwdCheck, &QCheckBox::toggled, this, [this] { passCheckChanged(); });
    column->addWidget(m_pwdCheck);
    auto *password = new QFormLayout;
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password2 = new QLineEdit(this);
    m_password2->setEchoMode(QLineEdit::Password);
    m_hint = new QLineEdit(this);
    m_pwdLabel = new QLabel(platform::localized("Password:"), this);
    m_pwd2Label = new QLabel(platform::localized("Repeat password:"), this);
    m_hintLabel = new QLabel(platform::localized("Password hint:"), this);
    password->addRow(m_pwdLabel, m_password);
    password->addRow(m_pwd2Label, m_password2);
    password->addRow(m_hintLabel, m_hint);
    column->addLayout(password);
    auto *save = new QHBoxLayout;
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorCtl"));
    m_error->setWordWrap(true);
    m_save = new QPushButton(platform::localized("Save"), this);
    connect(m_save, &QPushButton::clicked, this, &NWSettingsViewController::saveAction);
    save->addWidget(m_error, 1);
    save->addWidget(m_save);
    column->addLayout(save);

    // The width is fixed at 430 and the height is taken from the finished layout, then both are
    // locked. A message that appears later has to fit into that size, as the form does not grow
    // for it.
    setFixedWidth(430);
    adjustSize();
    setFixedSize(430, sizeHint().height());
}

// Meant to run once per form: it also makes connections, and a second run would connect the same
// handlers again, so that one change would be handled twice.
void NWSettingsViewController::loadValues()
{
    loadPasswordGroup();

    // Appearance: the stored choice, shown as the look the window actually has.
    const std::optional<qint64> stored = m_preferences.integerValue(AppearanceKey);
    // Without a stored choice the first segment, System, is shown. A stored number is first
    // bounded to 0..2 and then matched to the actual look: a stored 7 becomes 2, and if the window
    // is light it is shown as 1. Only the shown segment is adjusted; m_appearanceSelected keeps
    // the stored number.
    int shown = 0;
    if (stored) {
        m_appearanceSelected = int(*stored);
        shown = qBound(0, m_appearanceSelected, 2);
        const bool dark = WindowAppearance::isDark(QApplication::palette());
        if (shown == 2 && !dark)
            shown = 1;
        else if (shown == 1 && dark)
            shown = 2;
    }
    m_appearance->setSelectedSegment(shown);

    {
        // The toggled signal is already connected, so without the blocker filling the box would
        // write the preference back. A missing preference counts as on.
        const QSignalBlocker blocker(m_showWelcome);
        m_showWelcome->setChecked(m_preferences.boolValue(StartFormKey).value_or(true));
    }

    // Reminder: the scheduled one decides; without one, a month from today at a fixed
    // hour, not at whatever minute the form happened to be opened.
    const QList<platform::UserNotification> scheduled = m_reminders.scheduledNotifications();
    // Opened on 15 March with nothing scheduled, the fields offer 15 April at the default time.
    // addMonths stays within the target month, so 31 January leads to the last day of February.
    const QDateTime shownReminder = scheduled.isEmpty()
                                        ? QDateTime(m_reminders.clock().now().date().addMonths(1), DefaultReminderTime)
                                        : scheduled.first().nextDate;
    // Set before the toggled connection below is made; otherwise opening the form with a reminder
    // scheduled would schedule it again.
    m_enableNotifications->setChecked(!scheduled.isEmpty());
    m_notificationTime->setDate(shownReminder.date());
    m_notificationTimeOfDay->setTime(shownReminder.time());
    // The loaded date is the baseline that reminderDateSettled compares with. Without it, merely
    // leaving a field or closing the form would count as a change and reschedule the reminder.
    m_settledReminder = chosenReminderDate();
    connect(m_enableNotifications, &QCheckBox::toggled, this, [this] { enableNotificationChange(); });
    // Stepping through days and years with the keys passes dates the person never meant:
    // the reminder moves only once they are done (Return, leaving the field, a day picked
    // in the calendar, the form closing).
    for (QDateTimeEdit *field : std::initializer_list<QDateTimeEdit *>{m_notificationTime, m_notificationTimeOfDay})
        connect(field, &QDateTimeEdit::editingFinished, this, [this] { reminderDateSettled(); });
    // Queued, so the handler runs from the event loop after the slots connected directly to the
    // same signal, when the date field has taken the picked day. If one pick raises both clicked
    // and activated, the second call finds the date already settled and does nothing.
    connect(m_notificationTime->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { reminderDateSettled(); }, Qt::QueuedConnection);
    connect(m_notificationTime->calendarWidget(), &QCalendarWidget::activated, this,
            [this] { reminderDateSettled(); }, Qt::QueuedConnection);

    // Stored values outside the lists (written by hand or by another version) are
    // clamped into them rather than shown as nothing.
    const int years = int(std::clamp<qint64>(m_preferences.integerValue(AnnualYearsKey).value_or(10), FirstYears, LastYears));
    // A stored 60 is clamped to 49 and selects index 44; with nothing stored, 10 years select
    // index 5. The clamp works on 64 bits before the cast to int, so a huge stored number cannot
    // wrap into the range.
    m_annualYears->setCurrentIndex(years - FirstYears);
    m_shownYearsIndex = m_annualYears->currentIndex();
    const int decimals = int(std::clamp<qint64>(m_preferences.integerValue(DecimalsKey).value_or(5), 1, MaxDecimals));
    m_decimals->setCurrentIndex(decimals - 1);
    m_shownDecimalsIndex = m_decimals->currentIndex();
    // QComboBox emits activated for a choice made by the user, not for setCurrentIndex, so showing
    // the stored values does not save them again. It is also emitted when the current row is
    // chosen once more, which is why both handlers compare with the remembered index.
    connect(m_annualYears, &QComboBox::activated, this, [this] { annualMaxYearsChanged(); });
    connect(m_decimals, &QComboBox::activated, this, [this] { numDecimalPlacesChanged(); });

    displayBaseCurrency();
}

// The Change button is enabled only while there is a chooser and a base currency is in use, so the
// currency group is shown again once the chooser is known. A null chooser leaves the button
// disabled.
void NWSettingsViewController::setCurrencyChooser(CurrencyChooser *chooser)
{
    m_chooser = chooser;
    displayBaseCurrency();
}

// ---- simple settings ------------------------------------------------------------------

void NWSettingsViewController::appearanceChange()
{
    const int segment = m_appearance->selectedSegment();
    // Clicking the segment that is already the stored choice changes nothing and posts nothing.
    if (segment == m_appearanceSelected)
        return;
    // The look is applied and the preference written before the notification goes out, so an
    // observer that reads either of them finds the new choice.
    ApplicationAppearance::shared().setChoice(segment);
    m_appearanceSelected = segment;
    m_preferences.setValue(AppearanceKey, segment);
    m_center.post(QStringLiteral("CustmAppearanceChanged"));
}

void NWSettingsViewController::showWelcomePageChanged()
{
    m_preferences.setValue(StartFormKey, m_showWelcome->isChecked());
}

// std::exchange stores the new index and hands back the old one, so a single test both updates the
// memory and detects a repeated choice. Going from 10 to 20 years, it returns 5 while the current
// index is 15; the values differ, and 15 + 5 = 20 is stored.
void NWSettingsViewController::annualMaxYearsChanged()
{
    if (std::exchange(m_shownYearsIndex, m_annualYears->currentIndex()) == m_annualYears->currentIndex())
        return;
    m_preferences.setValue(AnnualYearsKey, m_annualYears->currentIndex() + FirstYears);
    m_center.post(QStringLiteral("AnnualNotificationChanged"));
}

// Works like annualMaxYearsChanged, with an offset of one: choosing index 3 stores 4 decimals. The
// preference is written before the post, so listeners can read the new value.
void NWSettingsViewController::numDecimalPlacesChanged()
{
    if (std::exchange(m_shownDecimalsIndex, m_decimals->currentIndex()) == m_decimals->currentIndex())
        return;
    m_preferences.setValue(DecimalsKey, m_decimals->currentIndex() + 1);
    // An open rate list shows the new decimals at once.
    m_center.post(ExchangerateVC::DecimalsChangedNotification);
}

// ---- reminder -------------------------------------------------------------------------

QDateTime NWSettingsViewController::chosenReminderDate() const
{
    return QDateTime(m_notificationTime->date(), m_notificationTimeOfDay->time());
}

// The common end of the ways a date can be finished: leaving a field, a calendar pick, and the
// form's destruction. Several of them may fire for one edit, so the date last handled is
// remembered and a repeat is dropped. The memory moves even when no reminder is scheduled.
void NWSettingsViewController::reminderDateSettled()
{
    const QDateTime chosen = chosenReminderDate();
    if (chosen == m_settledReminder)
        return;
    m_settledReminder = chosen;
    notificationTimeChanged();
}

// deliveryDate keeps the date as chosen, while nextDate is worked out from it, the monthly repeat
// and the current time of the reminders' own clock. The form reads nextDate when it opens, so it
// may show a later month than the one picked here.
void NWSettingsViewController::scheduleReminder(const QDateTime &date)
{
    platform::UserNotification reminder;
    reminder.identifier = ReminderIdentifier;
    reminder.title = platform::localized("Quillmere");
    reminder.informativeText = platform::localized("It is time to log your monthly net worth records.");
    reminder.deliveryDate = date;
    reminder.repeatMonths = 1;
    // A day already past names the day of the month the person wants reminding on, not a
    // reminder to show now: the first showing is the next one ahead.
    reminder.nextDate = platform::UserNotificationCenter::nextOccurrence(date, reminder.repeatMonths,
                                                                         m_reminders.clock().now());
    m_reminders.scheduleNotification(reminder);
}

// Switching on schedules whatever the fields show and marks that date as settled, so that leaving
// a field afterwards does not schedule it a second time. Switching off removes the first scheduled
// entry, if there is one.
void NWSettingsViewController::enableNotificationChange()
{
    if (m_enableNotifications->isChecked()) {
        m_settledReminder = chosenReminderDate();
        scheduleReminder(m_settledReminder);
    } else {
        const QList<platform::UserNotification> scheduled = m_reminders.scheduledNotifications();
        if (!scheduled.isEmpty())
            m_reminders.removeScheduledNotification(scheduled.first().identifier);
    }
}

// Moves an existing reminder and never creates one: with the box off nothing is scheduled, and a
// date edited then takes effect when the box is ticked. The old entry is removed before the new
// one is added.
void NWSettingsViewController::notificationTimeChanged()
{
    const QList<platform::UserNotification> scheduled = m_reminders.scheduledNotifications();
    if (scheduled.isEmpty())
        return;
    m_reminders.removeScheduledNotification(scheduled.first().identifier);
    scheduleReminder(chosenReminderDate());
}

// ---- base currency --------------------------------------------------------------------

void NWSettingsViewController::setCurrencyLabelsActive(bool active)
{
    // When active, the role goes back to WindowText before the red is set, because the inactive
    // state left the label drawing with PlaceholderText. When inactive, an empty palette first
    // drops the red that an earlier call set.
    for (QLabel *label : {m_currencyLabel1, m_currencyLabel2}) {
        if (active) {
            label->setForegroundRole(QPalette::WindowText);
            setTextColor(label, Qt::red);
        } else {
            // The look's placeholder grey by its role, so that it follows a change of look.
            label->setPalette(QPalette());
            label->setForegroundRole(QPalette::PlaceholderText);
        }
    }
}

// Redraws the currency group from the model alone, so it serves after loading, after a change and
// after a failed save has been undone. Missing app data is treated like having no base currency.
void NWSettingsViewController::displayBaseCurrency()
{
    const std::optional<QString> base = m_store.appData() ? m_store.appData()->baseCurrency() : std::nullopt;
    if (base) {
        m_currencySegment->setSelectedSegment(1);
        m_currencyChange->setEnabled(m_chooser != nullptr);
        setCurrencyLabelsActive(true);
        CurrencyFlag::show(m_flag, *base);
        // A code the store does not know leaves the name empty, though the flag is still asked for
        // by the code.
        const std::shared_ptr<QLX_Currency> currency = m_store.currencyFromCode(*base);
        m_currencyName->setText(currency ? currency->FullName() : QString());
    } else {
        m_currencySegment->setSelectedSegment(0);
        m_currencyChange->setEnabled(false);
        setCurrencyLabelsActive(false);
        // With no base currency the locale's currency is shown, its name in brackets to set it
        // apart from a chosen one. A locale without a currency name gives an empty label rather
        // than a bare pair of brackets.
        const QLocale locale = m_store.getLocale();
        const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
        CurrencyFlag::show(m_flag, code);
        const QString name = locale.currencySymbol(QLocale::CurrencyDisplayName);
        m_currencyName->setText(name.isEmpty() ? QString() : QStringLiteral("(%1)").arg(name));
    }
}

// Builds the chooser's rows afresh at each opening, leaving out null entries. A row gets either an
// image name or a flag, and the image wins when both could be had.
QList<CurrencyChoice> NWSettingsViewController::currencyChoices() const
{
    QList<CurrencyChoice> rows;
    for (const std::shared_ptr<QLX_Currency> &currency : m_store.supportedCurrencies()) {
        if (!currency)
            continue;
        CurrencyChoice row;
        row.code = currency->ShortName();
        row.name = currency->FullName();
        row.symbol = currency->Symbol();
        // One flag glyph, or the currency's own image (gold) where there is no region.
        if (ImageStateButton::hasImage(currency->ImageName()))
            row.imageName = currency->ImageName();
        else
            row.flagEmoji = CurrencyFlag::regionFlag(row.code);
        rows << row;
    }
    // Plain, case-sensitive order of the names.
    std::stable_sort(rows.begin(), rows.end(), [](const CurrencyChoice &a, const CurrencyChoice &b) {
        // Compares by character code, so capitals come before small letters: "Zloty" sorts ahead
        // of "euro". Rows with equal names keep the store's order, as the sort is stable.
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return rows;
}

// The button works as a toggle: a click while the chooser is shown closes it without picking
// anything.
void NWSettingsViewController::changeBaseCurrencyClicked()
{
    if (!m_chooser)
        return;
    if (m_chooser->isShown()) {
        m_chooser->close();
        return;
    }
    // The callback is handed to the chooser, which the form does not own and which may still hold
    // it after the form is gone. The guarded pointer turns a late pick into nothing.
    QPointer<NWSettingsViewController> self(this);
    m_chooser->open(m_currencyChange, currencyChoices(), [self](const QString &code) {
        if (self)
            self->baseCurrencyPicked(code);
    });
}

void NWSettingsViewController::baseCurrencyPicked(const QString &code)
{
    if (m_chooser && m_chooser->isShown())
        m_chooser->close();
    if (code.isEmpty() || !m_store.appData())
        return;
    // The currency and a copy of the whole rate table are taken before either is changed;
    // saveBaseCurrencyChange needs both to undo the change if the save fails.
    const std::optional<QString> previous = m_store.appData()->baseCurrency();
    const RateTable previousRates = m_store.rateTable();
    m_store.appData()->setBaseCurrency(code);
    m_store.exchangeRateUpdateOnBaseCurrencyChange();
    saveBaseCurrencyChange(previous, previousRates);
}

void NWSettingsViewController::currencySegmentChange()
{
    // Choosing the base currency segment saves nothing yet. It enables the button and the warning
    // labels, and the model changes once a currency is picked in the chooser.
    if (m_currencySegment->selectedSegment() == 1) {
        m_currencyChange->setEnabled(m_chooser != nullptr);
        setCurrencyLabelsActive(true);
        return;
    }
    m_currencyChange->setEnabled(false);
    setCurrencyLabelsActive(false);
    // Going back to the system currency without having picked a base leaves the model as it was,
    // so there is nothing to save.
    if (!m_store.appData() || !m_store.appData()->baseCurrency())
        return;
    const std::optional<QString> previous = m_store.appData()->baseCurrency();
    const RateTable previousRates = m_store.rateTable();
    m_store.appData()->setBaseCurrency(std::nullopt);
    // The old base currency's rates must not stay: the table is rebuilt for the locale's
    // currency, and the rates are fetched again once saved.
    m_store.setExchangeRates();
    saveBaseCurrencyChange(previous, previousRates);
}

// Expects the model to be changed already and the app data to be present; both callers check for
// it. The form shows the new currency straight away, and the callback either confirms it or puts
// the previous state back.
void NWSettingsViewController::saveBaseCurrencyChange(const std::optional<QString> &previous,
                                                      const RateTable &previousRates)
{
    displayBaseCurrency();
    const bool cleared = !m_store.appData()->baseCurrency();
    // The form may be closed before the save ends, so it is held by a guarded pointer, while the
    // notification center and store are held by plain pointers and must outlive the save. Undoing
    // the change and posting the notification therefore do not depend on the form.
    QPointer<NWSettingsViewController> self(this);
    platform::NotificationCenter *center = &m_center;
    NWData *store = &m_store;
    const QLX_ModelPtr archive = m_store.appData();
    SaveProgress::saveWithProgress(this, QString(), [self, center, cleared, store, archive, previous,
                                                     previousRates](const QString &error) {
        if (!error.isEmpty()) {
            // The file keeps the old base currency: so does the memory, with its rates, and
            // no view hears of a change.
            if (store->appData() == archive) {
                // Reached only while the store still holds the model that was being saved. If
                // another has taken its place, the old currency and rates do not belong to it and
                // are not written into it.
                archive->setBaseCurrency(previous);
                store->rateTable() = previousRates;
            }
            if (self) {
                self->displayBaseCurrency();
                self->showMessage(platform::localized("The base currency could not be saved: %1").arg(error),
                                  errorColor());
            }
            return;
        }
        // Only a cleared base currency asks for the rates again, and only after the save
        // succeeded; a failed save has already returned above.
        if (cleared)
            center->post(QStringLiteral("ExchangeRateFetchAgain"));
    });
}

// ---- password -------------------------------------------------------------------------

void NWSettingsViewController::loadPasswordGroup()
{
    m_password->clear();
    m_password2->clear();
    {
        // Shows the stored marker as a provisional state until the keychain answers. The blocker
        // keeps passCheckChanged from running, as setPasswordGroupBusy sets the fields just below.
        const QSignalBlocker blocker(m_pwdCheck);
        m_pwdCheck->setChecked(m_preferences.boolValue(AppDelegate::PasswordStoredKey).value_or(false));
    }
    // Nothing in the group can be changed until the keychain has answered, so that its
    // answer never overwrites what the user types.
    setPasswordGroupBusy(true);
    showMessage(platform::localized("Reading your password from the keychain…"), successColor());
    AppDelegate::readPasswordAndHint(this, [this](const platform::KeychainRead &password, const QString &hint) {
        passwordGroupRead(password, hint);
    });
}

// Settles the group from two sources, the marker in the preferences and the keychain's answer. A
// password read back ticks the box without a message. A marker without a password means either
// that the password is gone, if the keychain did answer, or that it is still set but could not be
// read.
void NWSettingsViewController::passwordGroupRead(const platform::KeychainRead &password, const QString &hint)
{
    m_error->clear();
    bool stored = m_preferences.boolValue(AppDelegate::PasswordStoredKey).value_or(false);
    const bool readBack = AppDelegate::holdsPassword(password);
    // Kept for saveAction: a password found in the keychain without its marker must still be
    // removed when the user saves with the box off.
    m_passwordReadBack = readBack;
    // An open keychain that holds no password: one that was set is gone (a keyring reset),
    // and the lock is off, as the lock itself finds.
    const bool gone = stored && !readBack
                      && (password.status == platform::KeychainRead::Status::NotFound
                          || password.status == platform::KeychainRead::Status::Found);
    if (gone) {
        // Both the preference and the local copy are cleared, so the box below comes out unticked
        // and the message about a password still being set is skipped.
        m_preferences.remove(AppDelegate::PasswordStoredKey);
        stored = false;
    }
    m_hint->setText(hint);
    {
        const QSignalBlocker blocker(m_pwdCheck);
        m_pwdCheck->setChecked(readBack || stored);
    }
    // Comes after the box is set, because the fields are enabled according to its state.
    setPasswordGroupBusy(false);
    if (gone)
        showMessage(AppDelegate::passwordGoneText(), errorColor());
    if (readBack || !stored)
        return;
    // The lock is still on: say why the form cannot show the password's hint.
    showMessage(password.status == platform::KeychainRead::Status::NoAnswer
                    ? platform::localized("The keychain did not answer. Your password is still set.")
                    : platform::localized("The keychain could not give back your password (it may be locked). "
                                          "Your password is still set."),
                errorColor());
}

// While busy, the box, the Save button and the fields are all disabled. Once free again, the
// fields come back only if the box is ticked.
void NWSettingsViewController::setPasswordGroupBusy(bool busy)
{
    m_passwordBusy = busy;
    m_pwdCheck->setEnabled(!busy);
    m_save->setEnabled(!busy);
    updatePasswordGroup(!busy && m_pwdCheck->isChecked());
}

void NWSettingsViewController::updatePasswordGroup(bool on)
{
    for (QLineEdit *field : {m_password, m_password2, m_hint})
        field->setEnabled(on);
    // Greyed as their fields are: in the look's own disabled colour, which a change of look
    // repaints, where a colour set here would stay that of the look it was set in.
    for (QLabel *label : {m_pwdLabel, m_pwd2Label, m_hintLabel})
        label->setEnabled(on);
}

void NWSettingsViewController::passCheckChanged()
{
    updatePasswordGroup(!m_passwordBusy && m_pwdCheck->isChecked());
}

// Stops the clearing timer first, or the countdown of an earlier success message would wipe this
// one too soon. A caller that wants its message to vanish starts the timer after this call.
void NWSettingsViewController::showMessage(const QString &text, const QColor &color)
{
    m_clearTimer->stop();
    setTextColor(m_error, color);
    m_error->setText(text);
}

// Checks the input only when protection is wanted, in the order of the fields, and stops at the
// first problem with its message. Then it takes one of three ways: nothing to remove, store, or
// remove. The last two end in the saved callback.
void NWSettingsViewController::saveAction()
{
    if (m_passwordBusy)
        return;
    m_clearTimer->stop();
    m_error->clear();
    const bool protect = m_pwdCheck->isChecked();
    if (protect) {
        const QString password = m_password->text();
        if (password.isEmpty()) {
            showMessage(platform::localized("Please enter a password."), errorColor());
            return;
        }
        if (password != m_password2->text()) {
            showMessage(platform::localized("Passwords don't match!"), errorColor());
            return;
        }
        // Stored only as the lock will take it typed.
        if (const QString problem = TypedPassword::problem(password); !problem.isEmpty()) {
            showMessage(problem, errorColor());
            return;
        }
        // The hint is shown on one line: what a paste brought along goes, and the field
        // shows what is stored.
        if (const QString line = TypedPassword::hintLine(m_hint->text()); line != m_hint->text())
            m_hint->setText(line);
        if (m_hint->text().isEmpty()) {
            showMessage(platform::localized("Please enter a password hint."), errorColor());
            return;
        }
    }
    // Either sign of a password, the marker or one read back earlier, is enough to go to the
    // keychain for its removal.
    const bool marked = m_preferences.boolValue(AppDelegate::PasswordStoredKey).value_or(false);
    if (!protect && !marked && !m_passwordReadBack) {
        // No password is set: there is nothing to remove, and no keychain to ask (there may
        // be none on this desktop).
        m_hint->clear();
        showMessage(platform::localized("Password information saved successfully."), successColor());
        m_clearTimer->start();
        return;
    }
    // The keychain answers later; the group waits for it, the rest of the form does not.
    setPasswordGroupBusy(true);
    showMessage(platform::localized("Saving your password in the keychain…"), successColor());
    // protect is copied as it was at the click, so the callback judges the request that was made
    // and not the state of the box when the answer arrives.
    const auto saved = [this, protect](bool stored) {
        setPasswordGroupBusy(false);
        if (!stored) {
            // The box shows what the lock does: a password that could not be removed still locks.
            const QSignalBlocker blocker(m_pwdCheck);
            // If a removal fails while the marker is set, protect is false but the box is ticked
            // again; if storing fails, protect alone keeps it ticked. Signals are blocked here, so
            // the fields are updated by hand on the next step.
            m_pwdCheck->setChecked(protect || m_passwordReadBack
                                   || m_preferences.boolValue(AppDelegate::PasswordStoredKey).value_or(false));
            updatePasswordGroup(m_pwdCheck->isChecked());
            showMessage(protect ? platform::localized("The keychain refused to store the password.")
                                : platform::localized("The keychain refused to remove the password. Your password "
                                                      "is still set."),
                        errorColor());
            return;
        }
        // Remembers the new state for the next save: after a removal, saving again with the box
        // off finds nothing to remove and does not ask the keychain.
        m_passwordReadBack = protect;
        if (!protect) {
            // The hint went with the password.
            m_hint->clear();
            m_password->clear();
            m_password2->clear();
        }
        showMessage(platform::localized("Password information saved successfully."), successColor());
        m_clearTimer->start();
    };
    if (protect)
        PasswordKeeper::store(m_preferences, m_password->text(), m_hint->text(), this, saved);
    else
        PasswordKeeper::remove(m_preferences, this, saved);
}

// The form does not close itself. It posts a notification that names it as the object, so a
// listener can tell which form asked to be closed.
void NWSettingsViewController::closeBtnClick()
{
    m_center.post(QStringLiteral("SettingsClosed"), platform::notificationObject(this));
}
