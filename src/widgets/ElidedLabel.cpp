/*
 * Paints a shortened copy of the text and leaves text() whole, so the cut is worked out afresh
 * from the present width at each paint. Setting a text, resizing and painting all bring the
 * tooltip in line.
 */
#include "widgets/ElidedLabel.h"

#include "platform/FittedFigure.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Ignored makes the layout pass over the width hint, so a long text cannot widen the row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &text)
{
    QLabel::setText(text);
    updateToolTip();
}

QString ElidedLabel::shownText() const
{
    const QRect room = contentsRect();
    return FittedFigure::elidedByCharacters(text(), font(), room.width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for a letter and the ellipsis; the rest is the layout's to give.
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(QStringLiteral("W…")), QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    // A text given through QLabel's own setText gets its tooltip here.
    updateToolTip();
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, option.palette,
                          isEnabled(), shownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    // Equal texts mean nothing was cut; a tooltip set from outside is cleared or replaced here.
    setToolTip(shownText() == text() ? QString() : text());
}
