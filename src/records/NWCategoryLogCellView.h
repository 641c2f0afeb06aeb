#pragma once

#include <QWidget>

class QLabel;
class NWTableTextField;
class NWNonTabTableTextField;
class QMouseEvent;

// One category row of the record editor: the category's name, its value (base or foreign
// currency), the exchange rate of a foreign row and the currency's flag. The value is grey
// while it is pre-filled, then green for an asset and red for a liability.
class NWCategoryLogCellView : public QWidget {
    Q_OBJECT
public:
    // The flag's height in points.
    static constexpr int FlagSize = 18;

    explicit NWCategoryLogCellView(QWidget *parent = nullptr);

    QLabel *categoryLabel() const { return m_categoryLabel; }
    NWTableTextField *valueLabel() const { return m_valueLabel; }
    NWNonTabTableTextField *exchangeRateField() const { return m_exchangeRateField; }
    QLabel *currencyFlag() const { return m_currencyFlag; }

    // The category the row stands for, by ID: edits find their row through it.
    QString categoryID() const { return m_categoryID; }
    void setCategoryID(const QString &id) { m_categoryID = id; }

    bool isAsset() const { return m_isAsset; }
    void setAsAsset(bool asset);
    bool isPrePopulated() const { return m_isPrePopulated; }
    void setPrepulated(bool prePopulated);
    // The value field holds text that is not a number: shown in the error colour.
    bool isValueUnread() const { return m_valueUnread; }
    void setValueUnread(bool unread, const QString &why = QString());
    // The rate field holds text that is not a number.
    bool isRateUnread() const { return m_rateUnread; }
    void setRateUnread(bool unread, const QString &why = QString());
    // A foreign amount with no rate: shown apart from counted amounts, its empty rate
    // field asking for the rate.
    bool isUncounted() const { return m_uncounted; }
    void setUncounted(bool uncounted);

    // The colour the value is shown in now.
    QColor valueColor() const;
    // The colour of a value: grey while pre-filled, else green for an asset and red for a
    // liability.
    static QColor valueColorFor(bool asset, bool prePopulated);

    // A click at `position` (in the cell) gives the keyboard to the text field under it,
    // unless Shift or Ctrl is held.
    void mouseDownForTextFields(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The value field's colour, and the rate field's (its error colour and placeholder):
    // each given only when what it shows changes, a palette change restyling the field.
    void updateValueColor();
    void updateRateColor();

    QLabel *m_categoryLabel = nullptr;
    NWTableTextField *m_valueLabel = nullptr;
    NWNonTabTableTextField *m_exchangeRateField = nullptr;
    QLabel *m_currencyFlag = nullptr;
    QString m_categoryID;
    bool m_isAsset = true;
    bool m_isPrePopulated = true;
    bool m_valueUnread = false;
    bool m_rateUnread = false;
    bool m_uncounted = false;
};
