#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// The view that fills a free-standing popover: it holds the popover's look and geometry,
// converts between the frame and the content rectangle, knows where the arrow tip lies for
// each of the twelve placements, draws the box with its optional arrow, and lets the user
// move or resize the popover when that is enabled.
//
// Its geometry is written in the y-up plane (origin at the bottom left of the frame), as
// the placements are defined; painting and the mouse flip it once (YUpGeometry).
//
// Placements (arrow side, where the popover stands relative to the point):
//   0 right, left of the point      4 right, reaching up      5 right, reaching down
//   1 top, below the point          10 top, reaching left     11 top, reaching right
//   2 left, right of the point      6 left, reaching up       7 left, reaching down
//   3 bottom, above the point       8 bottom, reaching left   9 bottom, reaching right
class FreePopoverWindowFrame : public QWidget {
    Q_OBJECT
public:
    enum class ArrowSide { Right, Top, Left, Bottom, None };
    static ArrowSide sideOf(int position);

    explicit FreePopoverWindowFrame(QWidget *parent = nullptr);

    bool drawsArrow = true;
    bool drawRoundCornerBesideArrow = true;
    bool movable = false;
    bool resizable = false;
    int popoverPosition = 1;
    double distance = 0;
    QColor borderColor = Qt::white;
    double borderWidth = 2;
    double cornerRadius = 8;
    double arrowWidth = 20;
    double arrowHeight = 16;
    double viewMargin = 2;
    QColor backgroundColor = QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.75f);

    // y-up rectangles.
    QRectF frameRectForContentRect(const QRectF &content) const;
    QRectF contentRectForFrameRect(const QRectF &frame) const;
    QPointF attachmentPointForRect(const QRectF &frame) const;
    // The tip for the view's own bounds (y-up).
    QPointF attachmentPoint() const;
    QPainterPath popoverFramePathForContentRect(const QRectF &content) const;
    void appendArrowToPath(QPainterPath &path) const;

    // The content rectangle in the view's own (y-down) coordinates.
    QRect contentRectInView() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Move, Resize };
    Drag m_drag = Drag::None;
    QPointF m_pressGlobal;
    QRect m_startGeometry;
};
