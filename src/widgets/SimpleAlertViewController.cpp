/*
 * Lays out one message text inside fixed margins and sizes the whole widget to it.
 */
#include "widgets/SimpleAlertViewController.h"

#include "widgets/MessageText.h"

#include <QVBoxLayout>

namespace {
constexpr int HorizontalMargin = 16;
constexpr int VerticalMargin = 12;
} // namespace

SimpleAlertViewController::SimpleAlertViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SimpleAlertViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(HorizontalMargin, VerticalMargin, HorizontalMargin, VerticalMargin);
    m_alertCtl = new MessageText(this);
    m_alertCtl->setObjectName(QStringLiteral("alertCtl"));
    layout->addWidget(m_alertCtl);
    // A provisional 440 by 96, in force until fitText is called.
    setFixedSize(MaximumWidth, MinimumHeight + 32);
}

QSize SimpleAlertViewController::fitText(const QSize &room)
{
    const int width = qBound(120, room.width(), MaximumWidth);
    // The text is measured without the side margins: a room 1000 wide gives a width of 440 and a
    // text width of 408; a text 100 high then needs 124.
    int height = m_alertCtl->heightForWidth(width - 2 * HorizontalMargin) + 2 * VerticalMargin;
    // Taller than the window: the text scrolls inside.
    height = qMin(height, room.height());
    const QSize size(width, qMax(MinimumHeight, height));
    setFixedSize(size);
    return size;
}
