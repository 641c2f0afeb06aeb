#pragma once

#include "widgets/NSPLotPointAnnotationController.h"

// The value popover with a third line, the change against the previous bar (the annual
// chart). Only the amount takes the series' colour.
class ExNSPLotPointAnnotationController : public NSPLotPointAnnotationController {
    Q_OBJECT
public:
    explicit ExNSPLotPointAnnotationController(QWidget *parent = nullptr);

    void setValuesWithAmount(const QString &amount, const QString &change, const QString &year,
                             const QString &month, const QColor &color);
    using NSPLotPointAnnotationController::setValuesWithAmount;

    QLabel *changeCtl() const { return m_change; }

private:
    FigureLabel *m_change;
};
