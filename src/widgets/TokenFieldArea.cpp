#include "widgets/TokenFieldArea.h"

#include "widgets/TokenField.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

TokenFieldArea::TokenFieldArea(QWidget *parent, int maximumLines)
    : QScrollArea(parent)
    , m_field(new TokenField)
    , m_maximumLines(std::max(1, maximumLines))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The field takes the keyboard; the area only holds it.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(m_field);
    setFocusProxy(m_field);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The field asks its parent, the viewport, for a new layout when its tokens change.
    viewport()->installEventFilter(this);
    connect(m_field, &TokenField::tokensChanged, this, [this] {
        // Once the field has its new height: the end, where the next token is typed.
        QTimer::singleShot(0, this, [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); });
    });
}

int TokenFieldArea::heightForWidth(int width) const
{
    const int frame = 2 * frameWidth();
    return std::min(m_field->heightForWidth(width - frame), m_field->heightForLines(m_maximumLines)) + frame;
}

int TokenFieldArea::cappedHeight() const
{
    return heightForWidth(width());
}

QSize TokenFieldArea::sizeHint() const
{
    const QSize field = m_field->sizeHint();
    return QSize(field.width(), heightForWidth(field.width()));
}

QSize TokenFieldArea::minimumSizeHint() const
{
    const QSize field = m_field->minimumSizeHint();
    return QSize(field.width(), m_field->heightForLines(1) + 2 * frameWidth());
}

void TokenFieldArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    tokensMayHaveMoved();
}

bool TokenFieldArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::LayoutRequest) {
        // The scroll area fits the field to its new height for the viewport's width.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
        tokensMayHaveMoved();
    }
    return QScrollArea::eventFilter(watched, event);
}

void TokenFieldArea::tokensMayHaveMoved()
{
    const int height = cappedHeight();
    if (height == m_lastHeight)
        return;
    m_lastHeight = height;
    updateGeometry();
    emit heightChanged();
}
