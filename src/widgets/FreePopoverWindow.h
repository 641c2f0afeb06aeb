#pragma once

#include "widgets/FreePopoverWindowFrame.h"

#include <QPointer>
#include <QWidget>

// The layer of a free-standing popover: a transparent child widget of the top-level
// window, filled by its frame view, which holds the content view. Geometry setters keep
// the arrow tip where it is.
class FreePopoverWindow : public QWidget {
    Q_OBJECT
public:
    explicit FreePopoverWindow(QWidget *parent = nullptr);

    FreePopoverWindowFrame *popoverWindowFrame() const { return m_frame; }
    QWidget *popoverContentView() const { return m_content; }
    void setPopoverContentView(QWidget *view);
    // The window becomes the size that holds a content of `size`.
    void setContentSize(const QSizeF &size);

    // The arrow tip in this widget's (y-down) coordinates.
    QPointF attachmentPointInWidget() const;
    // Places the widget so that the arrow tip lies on `point` (parent coordinates, y-down).
    void moveTipTo(const QPointF &point);

    int popoverPosition() const { return m_frame->popoverPosition; }
    void setPopoverPosition(int position);
    void setDistance(double value);
    void setArrowHeight(double value);
    void setBorderWidth(double value);
    void setViewMargin(double value);

signals:
    // Escape was pressed inside the popover and nothing inside took it.
    void cancelRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Changes one value of the frame view and resizes the widget so that the arrow tip
    // stays on the same point of the parent.
    void changeKeepingTip(const std::function<void()> &change);
    void layoutContent();

    FreePopoverWindowFrame *m_frame;
    QPointer<QWidget> m_content;
};
