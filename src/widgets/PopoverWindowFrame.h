#pragma once

#include <QColor>
#include <QPalette>
#include <QPainterPath>
#include <QSizeF>
#include <QWidget>
#include <optional>

// Draws a popover's rounded box with its arrow, its fill, border and optional top
// highlight. The box lies the arrow height inside the widget on every side, so the arrow's
// tip touches the widget's edge on its own side, where the popover meets its anchor.
class PopoverWindowFrame : public QWidget {
    Q_OBJECT
public:
    explicit PopoverWindowFrame(QWidget *parent = nullptr);

    // The fill and border as drawn now: a palette role's colour where one is set.
    QColor color() const;
    void setColor(const QColor &color);
    QColor borderColor() const;
    void setBorderColor(const QColor &color);
    // Fill and border taken from the palette at each paint, so an open popover follows a
    // change between the light and dark looks at once. A plain colour set later wins.
    void setColorRoles(QPalette::ColorRole fill, QPalette::ColorRole border);
    // Kept without a redraw: it shows with the next one.
    QColor topHighlightColor() const { return m_topHighlightColor; }
    void setTopHighlightColor(const QColor &color) { m_topHighlightColor = color; }
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    quint64 arrowDirection() const { return m_arrowDirection; }
    void setArrowDirection(quint64 direction);
    QSizeF arrowSize() const { return m_arrowSize; }
    void setArrowSize(const QSizeF &size);
    // Where the arrow's tip stands along its side: an x (arrow on the top or bottom side)
    // or y (left or right side) in this view's y-up plane, kept clear of the rounded
    // corners when drawn. NaN, the default, is the middle of the side.
    qreal arrowPosition() const { return m_arrowPosition; }
    void setArrowPosition(qreal position);

    // The outline of the box in the y-up plane of `rect` (the rectangle the box and arrow
    // fill), for a corner radius, arrow size (width along the side, height away from it),
    // arrow direction and arrow position (see arrowPosition(); NaN for the middle).
    static QPainterPath boxPath(const QRectF &rect, qreal cornerRadius, const QSizeF &arrowSize,
                                quint64 arrowDirection, qreal arrowPosition = qQNaN());
    // The one or two pieces (y-up) of the top highlight line for a frame of `bounds`; the
    // gap for an arrow on top lies under the arrow.
    static QList<QRectF> topHighlightRects(const QRectF &bounds, qreal cornerRadius,
                                           const QSizeF &arrowSize, qreal borderWidth,
                                           quint64 arrowDirection, qreal arrowPosition = qQNaN());
    // The arrow's tip along its side for a side running from `from` to `to` (the straight
    // part between the corners): `position`, kept so that the arrow's base stays on that
    // straight part; the middle when `position` is NaN or the part is shorter than the base.
    static qreal arrowTip(qreal from, qreal to, qreal arrowWidth, qreal position);
    // The rectangle (y-up, in this widget) that the path is built on: the bounds, shrunk by
    // half a point when the border's whole width is odd so that it falls on whole pixels.
    QRectF pathRect() const;

signals:
    // The fill, the corners or the border changed: the box's inside may have changed too.
    void fillChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = QColor::fromRgbF(0, 0, 0, 0.8f);
    QColor m_borderColor;
    std::optional<QPalette::ColorRole> m_colorRole;
    std::optional<QPalette::ColorRole> m_borderRole;
    QColor m_topHighlightColor;
    qreal m_borderWidth = 0;
    qreal m_cornerRadius = 4.0;
    quint64 m_arrowDirection = 1;
    QSizeF m_arrowSize = QSizeF(23, 12);
    qreal m_arrowPosition = qQNaN();
};
