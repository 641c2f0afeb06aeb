#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Lets the user resize a frameless top-level widget from its edges and corners: near an
// edge the pointer takes the resize shape, and a press there hands the resize to the
// window system. Where the window system refuses (offscreen, compositors without the
// protocol) the resizer follows the pointer itself until the button is released, as
// WindowDragTracker does for moves. It watches the widget's native window, which sees
// every mouse event before the child widgets under the pointer do.
class WindowEdgeResizer : public QObject {
    Q_OBJECT
public:
    // Width of the band along each edge in which a press resizes.
    static constexpr int BorderWidth = 5;

    explicit WindowEdgeResizer(QWidget *window);

    // The edges (Qt::Edges) that a press at `pos` (window coordinates) would move, for a
    // window of size `size`; none when the point lies inside the band-free area.
    static Qt::Edges edgesAt(const QPoint &pos, const QSize &size, int border = BorderWidth);

    // The window's geometry after the pointer has moved by `delta` (global pixels) from a
    // press on `edges` of a window at `start`: the pressed edges follow the pointer, the
    // opposite ones stay, and the size keeps within `minimum` and `maximum`.
    static QRect resizedGeometry(const QRect &start, Qt::Edges edges, const QPoint &delta, const QSize &minimum,
                                 const QSize &maximum);

    // A resize the resizer follows itself is under way.
    bool isTracking() const { return m_trackedEdges != Qt::Edges(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void install();
    bool resizable() const;
    void showCursorFor(Qt::Edges edges);

    QWidget *m_window;
    bool m_cursorSet = false;
    // The fallback resize: the edges pressed, the pointer's global position and the
    // window's geometry at the press.
    Qt::Edges m_trackedEdges;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};
