#include "widgets/TokenFieldArea.h"

#include "widgets/TokenField.h"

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
    // The field is sized here, to the viewport's width and its own height for it.
    setWidgetResizable(false);
    setWidget(m_field);
    setFocusProxy(m_field);
    // Its height is set, not hinted: a form works it out before it is laid out (a popover
    // takes its size from the form before it shows), which a height for a width is not.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->installEventFilter(this);
    connect(m_field, &TokenField::heightForWidthChanged, this, [this] {
        refreshHeight();
        fitField();
    });
    connect(m_field, &TokenField::tokensChanged, this, [this] {
        // Once the field has its new height: the end, where the next token is typed.
        QTimer::singleShot(0, this, [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); });
    });
    refreshHeight();
}

int TokenFieldArea::heightForWidth(int width) const
{
    const int frame = 2 * frameWidth();
    return std::min(m_field->heightForWidth(width - frame), m_field->heightForLines(m_maximumLines)) + frame;
}

void TokenFieldArea::refreshHeight()
{
    const int height = heightForWidth(width() > 0 && testAttribute(Qt::WA_Resized) ? width() : sizeHint().width());
    if (minimumHeight() == height && maximumHeight() == height)
        return;
    setFixedHeight(height);
    emit heightChanged();
}

void TokenFieldArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Another width may wrap the tokens into more or fewer lines.
    refreshHeight();
}

bool TokenFieldArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Resize)
        fitField();
    return QScrollArea::eventFilter(watched, event);
}

void TokenFieldArea::fitField()
{
    const int width = viewport()->width();
    if (width <= 0)
        return;
    // At least the viewport's height, so the field's frame fills what shows.
    const QSize size(width, std::max(m_field->heightForWidth(width), viewport()->height()));
    if (m_field->size() != size)
        m_field->resize(size);
}
