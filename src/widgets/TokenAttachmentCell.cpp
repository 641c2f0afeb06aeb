/*
 * Measures, colours and draws tag tokens as capsules, singly or as a row that ends in a count of
 * those left out. Sizes depend only on text and font, so layout works with plain cells, and
 * forToken() looks up colours only when a token is to be drawn. layoutRow() is the single source
 * of positions: painting and hit testing both call it and agree as long as they are given the same
 * area and tokens.
 */
#include "widgets/TokenAttachmentCell.h"

#include "model/TagColors.h"
#include "platform/FittedFigure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace {

const QMap<QString, QColor> &tagColors()
{
    // The same table the store keeps; built once, as it never changes.
    static const QMap<QString, QColor> colors = TagColors::makeTagColors();
    return colors;
}

} // namespace

TokenAttachmentCell::TokenAttachmentCell(QString text)
    : text(std::move(text)), textFont(tokenFont())
{
}

QFont TokenAttachmentCell::tokenFont()
{
    QFont font;
    // Regular rather than light: light letters on the paler tag colours are hard to read.
    font.setPixelSize(11);
    return font;
}

TokenAttachmentCell TokenAttachmentCell::forToken(const QString &text, const QList<QLX_TagsPtr> &tags)
{
    TokenAttachmentCell cell(text);
    // Stands only when no tag matches; a matching tag without a colour string doesn't fall back to
    // it.
    QString color = QStringLiteral("WHITE");
    for (const QLX_TagsPtr &tag : tags) {
        if (tag && tag->name() && *tag->name() == text) {
            color = tag->hexColorString().value_or(QString());
            break;
        }
    }
    // A colour name outside the table leaves that part undrawn rather than guessing.
    cell.fillColor = tagColors().value(color);
    // The three parts are looked up separately, WHITE for instance under WHITE, WHITE_LINE and
    // WHITE_TEXT. A missing key yields an invalid QColor, which draw() tests for.
    cell.strokeColor = tagColors().value(color + QStringLiteral("_LINE"));
    cell.textColor = tagColors().value(color + QStringLiteral("_TEXT"));
    return cell;
}

QRectF TokenAttachmentCell::cellSizeForTitleSize(const QSizeF &titleSize)
{
    // The extra height + 6 is room for the two end insets of height / 2 + 3. A title of 30.4 x
    // 13.2 gives 49.6 x 13.2, rounded out to 50 x 14.
    const QRectF rect(0, 0, titleSize.width() + titleSize.height() + 6, titleSize.height());
    return QRectF(QPointF(std::floor(rect.left()), std::floor(rect.top())),
                  QPointF(std::ceil(rect.right()), std::ceil(rect.bottom())));
}

QSizeF TokenAttachmentCell::cellSize() const
{
    const QFontMetricsF metrics(textFont);
    const QSizeF title(metrics.horizontalAdvance(text), metrics.height());
    return cellSizeForTitleSize(title).size();
}

QRectF TokenAttachmentCell::titleRectForBounds(const QRectF &bounds) const
{
    // At least the two insets together, so the title's width can reach 0 but not go below it.
    const qreal width = std::max(bounds.width(), bounds.height() + 6);
    const qreal inset = bounds.height() / 2 + 3;
    return QRectF(bounds.x() + inset, bounds.y(), width - 2 * inset, bounds.height());
}

// Runs along the top to the left, round the left end, back along the bottom and round the right
// end. A round end stops 3 points inside the bounds while a joined one reaches the edge: for
// bounds 50 x 14 at x = 0 the arcs touch 3 and 47, the square ends 0 and 50.
QPainterPath TokenAttachmentCell::tokenPathForBounds(const QRectF &bounds, quint64 joinStyle)
{
    const qreal x = bounds.x(), y = bounds.y(), h = bounds.height();
    const qreal width = std::max(bounds.width(), h + 6);
    const qreal radius = h / 2;
    const qreal inset = radius + 3;
    const qreal left = x + inset;
    const qreal right = x + width - inset;

    QPainterPath path;
    path.moveTo(right, y);
    path.lineTo(left, y);
    if (joinStyle & JoinLeft) {
        path.lineTo(x, y);
        path.lineTo(x, y + h);
        path.lineTo(left, y + h);
    } else {
        // Qt counts angles counter-clockwise from three o'clock, so this goes from the top over
        // the left side to the bottom; the right end goes from the bottom back up to the top.
        path.arcTo(QRectF(left - radius, y, h, h), 90, 180);
    }
    path.lineTo(right, y + h);
    if (joinStyle & JoinRight) {
        path.lineTo(x + width, y + h);
        path.lineTo(x + width, y);
        path.lineTo(right, y);
    } else {
        path.arcTo(QRectF(right - radius, y, h, h), 270, 180);
    }
    path.closeSubpath();
    return path;
}

void TokenAttachmentCell::draw(QPainter &painter, const QRectF &frame) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = tokenPathForBounds(frame, joinStyle);
    // Intersecting keeps any clip the caller has set; restore() brings it back alone.
    painter.setClipPath(path, Qt::IntersectClip);
    QColor fill = fillColor;
    // Only Selected changes the look; Highlighted is drawn like Normal.
    if (drawingMode == Selected && fill.isValid())
        fill = fill.darker(125);
    if (fill.isValid())
        painter.fillPath(path, fill);
    if (strokeColor.isValid()) {
        // Twice the width under the clip: the inner point of the outline is what shows.
        painter.strokePath(path, QPen(strokeColor, 2));
    }
    painter.setFont(textFont);
    painter.setPen(textColor.isValid() ? textColor : painter.pen().color());
    const QRectF title = titleRectForBounds(frame);
    painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText(frame));
    painter.restore();
}

QString TokenAttachmentCell::shownText(const QRectF &frame) const
{
    // The spare point makes up for rounding in the cell size. A 30.4 x 13.2 title gets a 50 x 14
    // cell, whose insets of 10 leave just 30; without the extra point a token at its full size
    // could be shortened.
    return FittedFigure::elidedByCharacters(text, textFont, titleRectForBounds(frame).width() + 1);
}

QString TokenAttachmentCell::moreText(int leftOut)
{
    return QStringLiteral("+%1").arg(leftOut);
}

// Example: three tokens 40 wide in an area of 100 need 126. If "+3" and its gap take 15, the limit
// is 85.5: the first ends at 40, the second at 83, the third would end at 126. Two are shown, and
// "+1" follows at x = 86.
TokenAttachmentCell::Row TokenAttachmentCell::layoutRow(const QRectF &area, const QStringList &tokens)
{
    Row row;
    const qsizetype count = tokens.size();
    QList<QSizeF> sizes;
    qreal all = 0;
    for (const QString &token : tokens) {
        sizes.append(TokenAttachmentCell(token).cellSize());
        all += sizes.last().width() + (sizes.size() > 1 ? Spacing : 0);
    }
    const QFontMetricsF metrics(tokenFont());
    const auto frameAt = [&](qreal x, const QSizeF &size) {
        return QRectF(x, area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    };
    qsizetype shown = count;
    qreal moreWidth = 0;
    // Half a point of tolerance, here and in the loop, keeps fractional widths from pushing out a
    // token that fits.
    if (all > area.width() + 0.5) {
        // Fewer fit once "+N" has its room; N is at most the count, so its widest text is kept free.
        moreWidth = metrics.horizontalAdvance(moreText(int(count))) + Spacing;
        qreal x = 0;
        shown = 0;
        while (shown < count && x + sizes[shown].width() <= area.width() - moreWidth + 0.5) {
            x += sizes[shown].width() + Spacing;
            ++shown;
        }
    }
    qreal x = area.left();
    for (qsizetype i = 0; i < shown; ++i) {
        row.frames.append(frameAt(x, sizes[i]));
        x += sizes[i].width() + Spacing;
    }
    if (shown == 0 && count > 0) {
        // Not even the first fits: it is shortened to the room there is, so the row
        // still names a tag.
        const qreal room = area.width() - (count > 1 ? moreWidth : 0);
        // The narrowest capsule, whose title has no width left. With less room than this no token
        // is drawn and "+N" counts them all.
        const qreal least = sizes.first().height() + 6;
        if (room >= least) {
            row.frames.append(frameAt(x, QSizeF(room, sizes.first().height())));
            x += room + Spacing;
            shown = 1;
        }
    }
    if (shown < count) {
        row.more = moreText(int(count - shown));
        row.moreFrame = QRectF(x, area.top(), metrics.horizontalAdvance(row.more) + 1, area.height());
    }
    return row;
}

int TokenAttachmentCell::paintTokens(QPainter &painter, const QRectF &area, const QStringList &tokens,
                                     const QList<QLX_TagsPtr> &tags, const QColor &moreColor)
{
    const Row row = layoutRow(area, tokens);
    // The frames belong to the leading tokens, so one index serves both lists.
    for (qsizetype i = 0; i < row.frames.size(); ++i)
        forToken(tokens.at(i), tags).draw(painter, row.frames.at(i));
    if (!row.more.isEmpty()) {
        painter.save();
        painter.setFont(tokenFont());
        painter.setPen(moreColor);
        painter.drawText(row.moreFrame, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, row.more);
        painter.restore();
    }
    return int(row.frames.size());
}

QString TokenAttachmentCell::shortenedTokenAt(const QRectF &area, const QStringList &tokens, const QPointF &point)
{
    const Row row = layoutRow(area, tokens);
    for (qsizetype i = 0; i < row.frames.size(); ++i) {
        if (!row.frames.at(i).contains(point))
            continue;
        const TokenAttachmentCell cell(tokens.at(i));
        // Compares the text as it would be drawn with the whole text, so a token shown in full
        // answers empty, just like a point between tokens.
        return cell.shownText(row.frames.at(i)) == cell.text ? QString() : cell.text;
    }
    return QString();
}
