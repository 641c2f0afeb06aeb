/*
 * Shows tag tokens in wrapped lines and turns clicks and keys into calls on the token model, which
 * holds the tokens, the selection and the text being typed. layoutTokens() gives the positions for
 * painting, hit testing and the height for a width, so the three stay in step. Edits by key and on
 * loss of focus pass the model's answer, whether the tokens changed, to changed(), which announces
 * and repaints. setObjectValue() bypasses that path and so doesn't report a user change.
 */
#include "widgets/TokenField.h"

#include "widgets/TokenAttachmentCell.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace {
constexpr qreal kMargin = 4.0;
constexpr qreal kLineGap = 3.0;
} // namespace

TokenField::TokenField(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth(), as the number of lines depends on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TokenField::setObjectValue(const QStringList &tokens)
{
    m_model.setTokens(tokens);
    updateGeometry();
    emit heightForWidthChanged();
    update();
}

void TokenField::setCategoryTags(const QList<QLX_TagsPtr> &tags)
{
    m_categoryTags = tags;
    // Colours don't affect the size of a token, so a repaint is enough.
    update();
}

void TokenField::setEditable(bool editable)
{
    m_editable = editable;
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
}

// Example: two tokens 50 x 14 at width 100. The first starts at x = 4; the second would run from
// 57 to 107, past the limit of 96, so it wraps to y = 4 + 14 + 3 = 21. The bottom is then 21 + 14
// + 4 = 39, provided the text is no higher than 14.
QList<QRectF> TokenField::layoutTokens(qreal width, qreal *bottom) const
{
    QList<QRectF> rects;
    qreal x = kMargin, y = kMargin, lineHeight = 0;
    for (const QString &token : m_model.tokens()) {
        const QSizeF size = TokenAttachmentCell(token).cellSize();
        // The first test keeps a token wider than the field on the line it starts, rather than
        // wrapping it again and leaving an empty line.
        if (x > kMargin && x + size.width() > width - kMargin) {
            x = kMargin;
            y += lineHeight + kLineGap;
            lineHeight = 0;
        }
        rects.append(QRectF(QPointF(x, y), size));
        x += size.width() + TokenAttachmentCell::Spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    if (bottom) {
        // Gives an empty field the height of one line of text.
        const qreal textHeight = QFontMetricsF(TokenAttachmentCell::tokenFont()).height();
        *bottom = y + std::max(lineHeight, textHeight) + kMargin;
    }
    return rects;
}

QList<QRectF> TokenField::tokenRects() const
{
    return layoutTokens(width(), nullptr);
}

int TokenField::tokenAt(const QPointF &point) const
{
    const QList<QRectF> rects = tokenRects();
    for (int i = 0; i < rects.size(); ++i) {
        if (rects.at(i).contains(point))
            return i;
    }
    return -1;
}

int TokenField::heightForWidth(int width) const
{
    qreal bottom = 0;
    layoutTokens(width, &bottom);
    return int(std::ceil(bottom));
}

// Uses the same sums as layoutTokens(), so two lines of 14 again give 4 + 28 + 3 + 4 = 39. The two
// must be changed together.
int TokenField::heightForLines(int lines) const
{
    const qreal line = TokenAttachmentCell(QString()).cellSize().height();
    const qreal textHeight = QFontMetricsF(TokenAttachmentCell::tokenFont()).height();
    return int(std::ceil(kMargin + std::max(line, textHeight) * lines + kLineGap * (lines - 1) + kMargin));
}

QSize TokenField::sizeHint() const
{
    return QSize(200, heightForWidth(200));
}

QSize TokenField::minimumSizeHint() const
{
    return QSize(60, heightForWidth(60));
}

void TokenField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_editable) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
    }
    qreal bottom = 0;
    const QList<QRectF> rects = layoutTokens(width(), &bottom);
    for (int i = 0; i < rects.size(); ++i) {
        TokenAttachmentCell cell = TokenAttachmentCell::forToken(m_model.tokens().at(i), m_categoryTags);
        if (m_model.isSelected(i)) {
            // Without focus a selected token loses its darker fill but keeps its joined ends.
            cell.drawingMode = hasFocus() ? TokenAttachmentCell::Selected : TokenAttachmentCell::Normal;
            cell.joinStyle = m_model.joinStyle(i);
        }
        cell.draw(painter, rects.at(i));
    }
    if (!m_editable)
        return;
    // The text being typed, after the last token, with the caret while the field has focus.
    const QFontMetricsF metrics(TokenAttachmentCell::tokenFont());
    // Where typing starts in a field without tokens; otherwise it starts just behind the last one,
    // on the same line.
    QPointF at(kMargin + 2, kMargin);
    if (!rects.isEmpty()) {
        const QRectF last = rects.last();
        at = QPointF(last.right() + TokenAttachmentCell::Spacing + 2, last.top());
    }
    painter.setFont(TokenAttachmentCell::tokenFont());
    painter.setPen(palette().color(QPalette::Text));
    const QString typed = m_model.pendingText();
    painter.drawText(QRectF(at, QSizeF(width() - at.x(), metrics.height())), Qt::AlignLeft | Qt::AlignVCenter, typed);
    // The caret is left out while tokens are selected.
    if (hasFocus() && m_model.selectedIndexes().isEmpty()) {
        const qreal caret = at.x() + metrics.horizontalAdvance(typed);
        painter.drawLine(QPointF(caret, at.y() + 1), QPointF(caret, at.y() + metrics.height() - 1));
    }
}

void TokenField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A click beside the tokens passes -1 to the model. There is no test of m_editable here, so a
    // read-only field takes clicks too.
    m_model.click(tokenAt(event->position()), event->modifiers() & Qt::ShiftModifier);
    update();
}

// The height signal goes out before tokensChanged(), so that a container has adapted its size by
// the time listeners react to the new tokens. The repaint happens in either case, as the typed
// text or the selection may have changed while the tokens did not.
void TokenField::changed(bool tokensDidChange)
{
    if (tokensDidChange) {
        updateGeometry();
        emit heightForWidthChanged();
        emit tokensChanged(m_model.tokens());
    }
    update();
}

void TokenField::keyPressEvent(QKeyEvent *event)
{
    if (!m_editable) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        changed(m_model.backspace());
        return;
    case Qt::Key_Delete:
        changed(m_model.deleteForward());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        changed(m_model.commitPending());
        return;
    // These keys carry control characters as text and would be typed into the token by the test
    // below; the base class leaves them to the parent instead.
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Combinations with Control or Meta may carry text as well, but are passed on as possible
    // shortcuts.
    if (!event->text().isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        changed(m_model.type(event->text()));
        return;
    }
    QWidget::keyPressEvent(event);
}

// The field no longer counts as focused here, so the repaint from changed() also removes the caret
// and the darker fill, even if there was nothing to commit.
void TokenField::focusOutEvent(QFocusEvent *event)
{
    // Leaving the field ends the typed token, as Return would.
    changed(m_model.commitPending());
    QWidget::focusOutEvent(event);
}
