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
class Preferences;
}

// The read-only rate list shown in a popover: for every supported currency but the base,
// its flag, name, symbol and how many base-currency units one unit of it is worth, under a
// line saying of which day the rates are, since a refresh can fail or a feed be refused
// for days. It reads the store once, when it is made; each opening makes a new one.
class ExchangerateVC : public QWidget {
    Q_OBJECT
public:
    static inline const QString MaxDecimalsKey = QStringLiteral("MaxExchangeRateDecimals");
    static constexpr int DefaultMaxDecimals = 5;
    // Shown for a rate that no source has set: a placeholder is not a price.
    static inline const QString NoRateText = QStringLiteral("\u2014");

    explicit ExchangerateVC(platform::Preferences &preferences, QWidget *parent = nullptr);
    // Over the application's preferences.
    explicit ExchangerateVC(QWidget *parent = nullptr);

    QListWidget *tableView() const { return m_tableView; }
    QLabel *hostCurrencyLbl() const { return m_hostCurrencyLbl; }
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
    void loadView(platform::Preferences &preferences);
    void fillRow(XchLogCellView *cell, const QString &code) const;
    static std::shared_ptr<QLX_Currency> baseCurrency();

    QListWidget *m_tableView = nullptr;
    QLabel *m_hostCurrencyLbl = nullptr;
    QLabel *m_ratesDayLbl = nullptr;
    QPushButton *m_closeButton = nullptr;
    QStringList m_sortedCurrency;
    int m_maxDecimalPlaces = DefaultMaxDecimals;
};
