/*
 * Sets the two labels side by side and leaves their texts to the owner.
 */
#include "records/CatLogCellView.h"

#include <QHBoxLayout>
#include <QLabel>

CatLogCellView::CatLogCellView(QWidget *parent)
    : QWidget(parent)
    , m_date(new QLabel(this))
    , m_amount(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 2, 10, 2);
    // The stretch gives the date the spare width, keeping the amount at the right.
    layout->addWidget(m_date, 1);
    layout->addWidget(m_amount);
    m_date->setTextFormat(Qt::PlainText);
    m_amount->setTextFormat(Qt::PlainText);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
