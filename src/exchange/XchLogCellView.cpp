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
    // Symbols written right to left (the Gulf dinars and riyals) stay in the column too.
    m_currencySymbol->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
    QPalette secondary = m_currencySymbol->palette();
    secondary.setColor(QPalette::WindowText, NamedColors::color(QStringLiteral("SecondaryText"), this));
    m_currencySymbol->setPalette(secondary);
    m_exchangeRate = new QLabel(this);
    m_exchangeRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed column, so a short rate (or the dash of an unpriced one) keeps the symbols aligned.
    m_exchangeRate->setFixedWidth(96);
    m_exchangeRate->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 10, 2);
    layout->setSpacing(8);
    layout->addWidget(m_currencyFlag);
    layout->addWidget(m_currencyName, 1);
    layout->addWidget(m_currencySymbol);
    layout->addWidget(m_exchangeRate);
}
