#pragma once

#include "shell/CurrencyChooser.h"

#include <QObject>
#include <QPointer>

class GenericSelectionVC;
class PopoverController;

// The settings form's base-currency chooser: the generic pick list in a popover that
// closes on Escape, when its window loses the keyboard and when the application goes
// inactive. A single pick answers with the row's currency code; the pick list's close
// button, or a second press of the form's button, closes it.
class PickListCurrencyChooser : public QObject, public CurrencyChooser {
    Q_OBJECT
public:
    explicit PickListCurrencyChooser(QObject *parent = nullptr);
    ~PickListCurrencyChooser() override;

    void open(QWidget *anchor, const QList<CurrencyChoice> &rows, Picked picked) override;
    bool isShown() const override;
    void close() override;

    GenericSelectionVC *pickList() const;

private:
    QPointer<PopoverController> m_popover;
    Picked m_picked;
};
