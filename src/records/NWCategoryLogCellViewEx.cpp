/*
 * Appends two right-aligned labels, empty at first, to the base category row.
 */
#include "records/NWCategoryLogCellViewEx.h"

#include <QLabel>
#include <QLayout>

NWCategoryLogCellViewEx::NWCategoryLogCellViewEx(QWidget *parent)
    : NWCategoryLogCellView(parent)
{
    m_valueLabel2 = new QLabel(this);
    m_valueLabel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_valueLabelDiff = new QLabel(this);
    m_valueLabelDiff->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The base constructor has already set the horizontal layout, so both labels follow the rate
    // field.
    layout()->addWidget(m_valueLabel2);
    layout()->addWidget(m_valueLabelDiff);
}
