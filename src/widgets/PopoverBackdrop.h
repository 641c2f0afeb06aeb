#pragma once

#include <QWidget>

class PopoverWindowFrame;

// The inside of a popover's box, below its content view: a plain rectangle of the box's own
// fill, clear of the rounded corners and the border. While that fill is opaque the backdrop
// says so to the window's painting, so that a repaint of what lies beneath the popover (a
// table or chart reloading) leaves the popover's content alone, and the content's own
// repaints leave what lies beneath alone.
class PopoverBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit PopoverBackdrop(PopoverWindowFrame *frame);

    // Places the backdrop inside `box` (the frame's box, in the frame's coordinates) and
    // takes up the frame's fill again.
    void fit(const QRect &box);
    // The backdrop stands for the fill only while it is opaque.
    bool isOpaqueFill() const { return testAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followFill();

    PopoverWindowFrame *m_frame;
    QRect m_box;
};
