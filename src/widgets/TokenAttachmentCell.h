#pragma once

#include "model/QLX_Tags.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// One token of a tag token field, drawn as a capsule filled, outlined and lettered in the
// colours of the tag whose name it carries. The token field and the list cells that show a
// category's tags draw their tokens through this one renderer.
class TokenAttachmentCell {
public:
    enum DrawingMode : quint64 { Normal = 0, Highlighted = 1, Selected = 2 };
    // Bits of the join style: a joined end is square, so that adjacent selected tokens meet.
    enum JoinBits : quint64 { JoinLeft = 1, JoinRight = 2 };

    explicit TokenAttachmentCell(QString text = QString());

    // The token of `text`, coloured by the first tag of `tags` whose name equals the text
    // exactly (case-sensitive; tags are found by name, never by ID); white when none does.
    static TokenAttachmentCell forToken(const QString &text, const QList<QLX_TagsPtr> &tags);
    // The font tokens are lettered in.
    static QFont tokenFont();

    QString text;
    qreal baselineOffset = 2.0;
    QColor fillColor;
    QColor strokeColor;
    QColor textColor;
    QFont textFont;
    quint64 drawingMode = Normal;
    quint64 joinStyle = 0;

    // Text width w and height h give a capsule (w + h + 6) x h, rounded out to whole points.
    QSizeF cellSize() const;
    static QRectF cellSizeForTitleSize(const QSizeF &titleSize);
    QRectF titleRectForBounds(const QRectF &bounds) const;
    static QPainterPath tokenPathForBounds(const QRectF &bounds, quint64 joinStyle);

    void draw(QPainter &painter, const QRectF &frame) const;
    // The text as drawn in `frame`: whole, or shortened by whole characters to end in "…".
    QString shownText(const QRectF &frame) const;

    // Where a row of tokens goes in `area`: left to right, vertically centred, 3 points
    // apart, as many as fit whole; when some do not, "+N" after them says how many are
    // left out (a first token too long for the row is shortened rather than left out).
    struct Row {
        QList<QRectF> frames; // of the first frames.size() tokens
        QString more;         // "+N", or empty when every token is shown
        QRectF moreFrame;
    };
    static Row layoutRow(const QRectF &area, const QStringList &tokens);
    // "+N" for N tokens left out.
    static QString moreText(int leftOut);
    // Draws the row of layoutRow(), "+N" in `moreColor`; answers how many tokens were drawn.
    static int paintTokens(QPainter &painter, const QRectF &area, const QStringList &tokens,
                           const QList<QLX_TagsPtr> &tags, const QColor &moreColor);
    // The whole name of the token at `point` of a row laid out in `area` when it is drawn
    // shortened; empty elsewhere.
    static QString shortenedTokenAt(const QRectF &area, const QStringList &tokens, const QPointF &point);
    static constexpr qreal Spacing = 3.0;
};
