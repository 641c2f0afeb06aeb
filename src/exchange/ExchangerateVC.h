#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

class QLX_Currency;
class QLabel;
class QListWidget;
class QPushButton;
class XchLogCellView;

namespace platform {
class NotificationCenter;
class Preferences;
} // namespace platform

// The read-only rate list shown in a popover: for every supported currency but the base,
// its flag, name, symbol and how many base-currency units one unit of it is worth ("—"
// where no source has delivered a rate), under a
// line saying of which day the rates are, since a refresh can fail or a feed be refused
// for days. It reads the store once, when it is made; each opening makes a new one. The
// decimals follow the settings while it is open.
class ExchangerateVC : public QWidget {
    Q_OBJECT
public:
    static inline const QString MaxDecimalsKey = QStringLiteral("MaxExchangeRateDecimals");
    static constexpr int DefaultMaxDecimals = 5;
    // Posted when the user chooses other decimals for rates.
    static inline const QString DecimalsChangedNotification = QStringLiteral("ExchangeRateDecimalsChanged");
    // Shown for a rate that no source has set: a placeholder is not a price.
    static inline const QString NoRateText = QStringLiteral("\u2014");

    ExchangerateVC(platform::Preferences &preferences, platform::NotificationCenter &center,
                   QWidget *parent = nullptr);

    QListWidget *tableView() const { return m_tableView; }
    QLabel *hostCurrencyLbl() const { return m_hostCurrencyLbl; }
    // "Exchange rates in" before the currency's name; without a supported currency it says
    // that there are none, and of which code, rather than ending in nothing.
    QLabel *titleLbl() const { return m_titleLbl; }
    // Of which day the rates listed are: the reference feed's day that set them.
    QLabel *ratesDayLbl() const { return m_ratesDayLbl; }
    QPushButton *closeButton() const { return m_closeButton; }
    // Every supported code, by full name (plain comparison, so capitals sort first).
    const QStringList &sortedCurrency() const { return m_sortedCurrency; }
    int maxDecimalPlaces() const { return m_maxDecimalPlaces; }

    int numberOfRows() const;
    XchLogCellView *cellForRow(int row) const;

    // Asks whoever shows the list to close it (the close button).
    void closeAction();

    static QString toDecimalExchRateString(double rate, int decimals);

signals:
    void closeRequested();

private:
    void loadView();
    void readMaxDecimalPlaces();
    void fillRow(XchLogCellView *cell, const QString &code) const;
    // Writes every row's rate again with the decimals now chosen.
    void decimalsChanged();
    static std::shared_ptr<QLX_Currency> baseCurrency();

    platform::Preferences &m_preferences;
    QListWidget *m_tableView = nullptr;
    QLabel *m_titleLbl = nullptr;
    QLabel *m_hostCurrencyLbl = nullptr;
    QLabel *m_ratesDayLbl = nullptr;
    QPushButton *m_closeButton = nullptr;
    QStringList m_sortedCurrency;
    // The code listed in each row, in row order.
    QStringList m_rowCodes;
    int m_maxDecimalPlaces = DefaultMaxDecimals;
};
