#include "exchange/XchLogCellView.h"

#include "widgets/NamedColors.h"

#include <QHBoxLayout>
#include <QLabel>

XchLogCellView::XchLogCellView(QWidget *parent)
    : QWidget(parent)
{
    m_currencyFlag = new QLabel(this);
    m_currencyFlag->setFixedSize(24, 24);
    m_currencyFlag->setAlignment(Qt::AlignCenter);
    m_currencyName = new QLabel(this);
    m_currencySymbol = new QLabel(this);
    m_currencySymbol->setFixedWidth(44);
    QPalette secondary = m_currencySymbol->palette();
    secondary.setColor(QPalette::WindowText, NamedColors::color(QStringLiteral("SecondaryText"), this));
    m_currencySymbol->setPalette(secondary);
    m_exchangeRate = new QLabel(this);
    m_exchangeRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_exchangeRate->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 10, 2);
    layout->setSpacing(8);
    layout->addWidget(m_currencyFlag);
    layout->addWidget(m_currencyName, 1);
    layout->addWidget(m_currencySymbol);
    layout->addWidget(m_exchangeRate);
}
