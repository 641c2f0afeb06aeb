/*
 * Extends the base value popover by one label, set up in the constructor and filled along with the
 * base class's own texts.
 */
#include "widgets/ExNSPLotPointAnnotationController.h"

#include <QLabel>

ExNSPLotPointAnnotationController::ExNSPLotPointAnnotationController(QWidget *parent)
    : NSPLotPointAnnotationController(parent)
{
    resize(width(), 76);
    m_change = new FigureLabel(this);
    addLine(m_change, 50, 11.0, QFont::Normal);
}

void ExNSPLotPointAnnotationController::setValuesWithAmount(const QString &amount, const QString &change,
                                                           const QString &year, const QString &month,
                                                           const QColor &color)
{
    // The colour goes to the base class alone; the change text is set without one.
    NSPLotPointAnnotationController::setValuesWithAmount(amount, year, month, color);
    m_change->setText(change);
}
