#pragma once

#include "shell/CurrencyChooser.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class NWData;
class RateTable;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SegmentedControl;

namespace platform {
struct KeychainRead;
class NotificationCenter;
class Preferences;
class UserNotificationCenter;
} // namespace platform

// The preferences form, shown in a popover and made anew at each opening. Every control
// takes effect when it changes: a preference is written and synced, and a notification
// tells the parts that must react. Only the password group waits for Save.
class NWSettingsViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int SuccessClearMs = 2000;
    static const QString ReminderIdentifier;
    // The reminder's time of day until the person sets one.
    static inline const QTime DefaultReminderTime{9, 0};

    NWSettingsViewController(platform::Preferences &preferences, platform::NotificationCenter &center, NWData &store,
                             platform::UserNotificationCenter &reminders, QWidget *parent = nullptr);
    ~NWSettingsViewController() override;

    // The chooser the base currency is picked from; without one the change button stays
    // disabled.
    void setCurrencyChooser(CurrencyChooser *chooser);

    // The rows the chooser gets: the store's supported currencies, by name.
    QList<CurrencyChoice> currencyChoices() const;

    // ---- actions of the controls ----
    void appearanceChange();
    void showWelcomePageChanged();
    void enableNotificationChange();
    void notificationTimeChanged();
    void annualMaxYearsChanged();
    void numDecimalPlacesChanged();
    void currencySegmentChange();
    void changeBaseCurrencyClicked();
    void passCheckChanged();
    void saveAction();
    void closeBtnClick();
    // A currency was picked from the chooser.
    void baseCurrencyPicked(const QString &code);
    void displayBaseCurrency();
    void setValues() {}

    // ---- controls, for the popover's owner and tests ----
    SegmentedControl *appearanceSegment() const { return m_appearance; }
    QCheckBox *showWelcomePage() const { return m_showWelcome; }
    QCheckBox *enableNotifications() const { return m_enableNotifications; }
    // The reminder's day and its time of day.
    QDateTimeEdit *notificationTime() const { return m_notificationTime; }
    QDateTimeEdit *notificationTimeOfDay() const { return m_notificationTimeOfDay; }
    QComboBox *annualMaxYearsCtl() const { return m_annualYears; }
    QComboBox *numDecimalPlacesCtl() const { return m_decimals; }
    SegmentedControl *currencySegment() const { return m_currencySegment; }
    QPushButton *currencyChangeBtn() const { return m_currencyChange; }
    QLabel *baseCurrencyFlagCtl() const { return m_flag; }
    QLabel *baseCurrencyCtl() const { return m_currencyName; }
    QLabel *currencyLabel1() const { return m_currencyLabel1; }
    QLabel *currencyLabel2() const { return m_currencyLabel2; }
    QCheckBox *pwdCheck() const { return m_pwdCheck; }
    QLineEdit *passwordCtl() const { return m_password; }
    QLineEdit *password2Ctl() const { return m_password2; }
    QLineEdit *hintCtl() const { return m_hint; }
    QLabel *errorCtl() const { return m_error; }
    // Clears a success message SuccessClearMs after it was shown.
    QTimer *successClearTimer() const { return m_clearTimer; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeBtn() const { return m_close; }
    int appearanceSelected() const { return m_appearanceSelected; }

    // Message-line colours.
    static QColor errorColor() { return QColor(200, 30, 30); }
    static QColor successColor() { return QColor(64, 64, 64); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void applyFieldColours();
    void loadValues();
    void showMessage(const QString &text, const QColor &color);
    // The password group as the keychain holds it, read without waiting.
    void loadPasswordGroup();
    void passwordGroupRead(const platform::KeychainRead &password, const QString &hint);
    // While the keychain is read or written, the group's box, fields and Save wait.
    void setPasswordGroupBusy(bool busy);
    void updatePasswordGroup(bool on);
    void setCurrencyLabelsActive(bool active);
    void scheduleReminder(const QDateTime &date);
    // The reminder's date and time as the two fields hold them.
    QDateTime chosenReminderDate() const;
    // The person is done with the reminder's fields: a date other than the one last
    // settled moves the scheduled reminder (notificationTimeChanged).
    void reminderDateSettled();
    // Saves the archive's new base currency; a failed save puts `previous` and the rate
    // table `previousRates` back.
    void saveBaseCurrencyChange(const std::optional<QString> &previous, const RateTable &previousRates);

    platform::Preferences &m_preferences;
    platform::NotificationCenter &m_center;
    NWData &m_store;
    platform::UserNotificationCenter &m_reminders;
    CurrencyChooser *m_chooser = nullptr;
    int m_appearanceSelected = 0;

    SegmentedControl *m_appearance = nullptr;
    QCheckBox *m_showWelcome = nullptr;
    QCheckBox *m_enableNotifications = nullptr;
    QDateEdit *m_notificationTime = nullptr;
    QTimeEdit *m_notificationTimeOfDay = nullptr;
    QDateTime m_settledReminder;
    QComboBox *m_annualYears = nullptr;
    QComboBox *m_decimals = nullptr;
    // The entries the two lists showed: choosing the entry shown again changes nothing.
    int m_shownYearsIndex = -1;
    int m_shownDecimalsIndex = -1;
    SegmentedControl *m_currencySegment = nullptr;
    QPushButton *m_currencyChange = nullptr;
    QLabel *m_flag = nullptr;
    QLabel *m_currencyName = nullptr;
    QLabel *m_currencyLabel1 = nullptr;
    QLabel *m_currencyLabel2 = nullptr;
    QCheckBox *m_pwdCheck = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_password2 = nullptr;
    QLineEdit *m_hint = nullptr;
    QLabel *m_pwdLabel = nullptr;
    QLabel *m_pwd2Label = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    QTimer *m_clearTimer = nullptr;
    bool m_passwordBusy = false;
    // Whether the keychain gave back a password when the form read it (or since took one).
    bool m_passwordReadBack = false;
};
