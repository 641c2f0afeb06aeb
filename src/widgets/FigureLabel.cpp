/*
 * Fits a one-line figure to the label's width and paints the result. The whole text stays in
 * QLabel's text(), while m_forms holds it with its shorter forms; refit() picks from these and
 * keeps the text and font to draw. Painting, resizing and the two shown getters go through
 * refit(), which does nothing while the width it last fitted still holds, so a change of text or
 * font must reset that width to -1.
 */
#include "widgets/FigureLabel.h"

#include "platform/FittedFigure.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

FigureLabel::FigureLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void FigureLabel::setFigure(const QString &whole, const QStringList &shorter)
{
    QStringList forms{whole};
    forms << shorter;
    if (forms == m_forms && whole == text())
        return;
    m_forms = forms;
    m_fittedWidth = -1;
    // Must come before refit(), which compares the first form with text() and would drop the
    // shorter forms if the old text were still there.
    QLabel::setText(whole);
    refit();
    updateGeometry();
}

void FigureLabel::setText(const QString &text)
{
    setFigure(text);
}

QString FigureLabel::shownText() const
{
    const_cast<FigureLabel *>(this)->refit();
    return m_shown;
}

QFont FigureLabel::shownFont() const
{
    const_cast<FigureLabel *>(this)->refit();
    return m_shownFont;
}

QSize FigureLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Measured from text(), not m_shown, so a shrunken label still asks for its full width.
    return QSize(fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 1,
                 QLabel::sizeHint().height());
}

void FigureLabel::setKeepsWholeWidth(bool keeps)
{
    m_keepsWholeWidth = keeps;
    updateGeometry();
}

QSize FigureLabel::minimumSizeHint() const
{
    if (m_keepsWholeWidth)
        return sizeHint();
    const QMargins margins = contentsMargins();
    // The narrower of two widths counts: if the shortest form takes 30 pixels and "0…" takes 14,
    // the minimum is 14 plus margins.
    const QFontMetrics floor(FittedFigure::floorFont(font()));
    const QString shortest = m_forms.isEmpty() ? QString() : m_forms.last();
    // Room for the shortest form's start and the ellipsis; the rest is the layout's to give.
    return QSize(qMin(floor.horizontalAdvance(shortest), floor.horizontalAdvance(QStringLiteral("0…")))
                     + margins.left() + margins.right(),
                 QLabel::minimumSizeHint().height());
}

void FigureLabel::refit()
{
    // A figure set through QLabel's own setText has no shorter form.
    if (m_forms.value(0) != text() || m_forms.isEmpty()) {
        // On an empty list value(0) is a null string, which equals an empty text; the isEmpty()
        // test still ensures that fit() gets one form.
        m_forms = QStringList{text()};
        m_fittedWidth = -1;
    }
    const int width = contentsRect().width();
    if (width == m_fittedWidth)
        return;
    m_fittedWidth = width;
    const FittedFigure::Shown shown = FittedFigure::fit(m_forms, font(), width);
    m_shown = shown.text;
    m_shownFont = shown.font;
    // An empty string clears the tooltip, so one set by a caller does not survive a refit.
    setToolTip(shown.shortened ? text() : QString());
}

void FigureLabel::paintEvent(QPaintEvent *)
{
    refit();
    QPainter painter(this);
    painter.setFont(m_shownFont);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, option.palette,
                          isEnabled(), m_shown, foregroundRole());
}

void FigureLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    m_fittedWidth = -1;
    refit();
}

void FigureLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_fittedWidth = -1;
        refit();
    }
}
