/*
 * Sets up an empty, word-wrapping label in a fixed-width widget, so longer text adds lines, not
 * width.
 */
#include "records/RateWarningMessageView.h"

#include <QLabel>
#include <QVBoxLayout>

RateWarningMessageView::RateWarningMessageView(QWidget *parent)
    : QWidget(parent)
{
    m_alertCtl = new QLabel(this);
    m_alertCtl->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_alertCtl);
    setFixedWidth(320);
}
