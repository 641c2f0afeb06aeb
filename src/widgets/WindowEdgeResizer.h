#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

// Lets the user resize a frameless top-level widget from its edges and corners: near an
// edge the pointer takes the resize shape, and a press there hands the resize to the
// window system. It watches the widget's native window, which sees every mouse event
// before the child widgets under the pointer do.
class WindowEdgeResizer : public QObject {
    Q_OBJECT
public:
    // Width of the band along each edge in which a press resizes.
    static constexpr int BorderWidth = 5;

    explicit WindowEdgeResizer(QWidget *window);

    // The edges (Qt::Edges) that a press at `pos` (window coordinates) would move, for a
    // window of size `size`; none when the point lies inside the band-free area.
    static Qt::Edges edgesAt(const QPoint &pos, const QSize &size, int border = BorderWidth);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void install();
    bool resizable() const;
    void showCursorFor(Qt::Edges edges);

    QWidget *m_window;
    bool m_cursorSet = false;
};
