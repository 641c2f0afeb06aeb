/*
 * Lays a single centred label across the whole cell, inset two pixels at the left and right only.
 */
#include "records/NWDateCellView.h"

#include <QHBoxLayout>
#include <QLabel>

NWDateCellView::NWDateCellView(QWidget *parent)
    : QWidget(parent)
{
    m_valueLabel = new QLabel(this);
    m_valueLabel->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(m_valueLabel);
}
