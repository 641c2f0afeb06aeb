#pragma once

#include <QWidget>

class QLabel;

// A row of the rate list: the currency's flag, full name and symbol, and what one unit of
// it is worth in the base currency.
class XchLogCellView : public QWidget {
    Q_OBJECT
public:
    explicit XchLogCellView(QWidget *parent = nullptr);

    QLabel *currencyName() const { return m_currencyName; }
    QLabel *exchangeRate() const { return m_exchangeRate; }
    QLabel *currencyFlag() const { return m_currencyFlag; }
    QLabel *currencySymbol() const { return m_currencySymbol; }

private:
    QLabel *m_currencyName = nullptr;
    QLabel *m_exchangeRate = nullptr;
    QLabel *m_currencyFlag = nullptr;
    QLabel *m_currencySymbol = nullptr;
};
