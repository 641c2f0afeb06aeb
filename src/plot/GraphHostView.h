#pragma once

#include "plot/Graph.h"
#include "plot/LayerBands.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace platform {
class WindowLiveResize;
}
class QBackingStore;
class QTimer;
class QVariantAnimation;

// The widget that hosts one graph: paints it (straight into the window when the whole view
// is painted, from a cached layer when a part is painted again, from a kept picture while
// the window is dragged to another size), turns clicks into the
// plots' selection callbacks and horizontal drags into pan requests on the plot space, and
// converts plot points to any widget's coordinates for popover anchors. Plot-area coordinates are y-up; this is the one place
// that turns them into the widget's y-down coordinates.
class GraphHostView : public QWidget {
    Q_OBJECT
public:
    // Window pixels drawn ahead in one idle turn at most: the layer drawn ahead while hidden
    // takes a band of its rows a turn.
    static constexpr qint64 LayerBandPixels = LayerBands::TurnPixels;
    // Window pixels of the largest graph drawn whole in its turn on view; a larger one (a
    // page's graph at twice the pixels, or on a large screen) is drawn into its layer a band
    // a turn first. Below it the graph's drawing fits a turn's share (some 3.5 ms a million
    // pixels here), and laying a layer over what lies under it would cost about as much.
    static constexpr qint64 WholeDrawPixels = 2000000;
    // Whether a graph of `pixels` (window pixels) is drawn in bands on view.
    static bool drawnInBandsOnView(const QSize &pixels)
    {
        return qint64(pixels.width()) * pixels.height() > WholeDrawPixels;
    }

    explicit GraphHostView(QWidget *parent = nullptr);
    ~GraphHostView() override;

    // The hosted graph (made with the view; owned by it).
    Graph &graph() { return *m_graph; }
    const Graph &graph() const { return *m_graph; }

    // The rectangle the graph is laid out in when printed or copied; the view's own
    // rectangle when none is set.
    void setPrintRect(const std::optional<QRectF> &rect) { m_printRect = rect; }
    const std::optional<QRectF> &printRect() const { return m_printRect; }
    // Whether the graph is drawn ahead into its layer while the view is hidden (in an idle
    // turn, once it stops changing): a page the person comes back to often then shows its
    // graph by a copy rather than drawing it. Off by default (the layer costs the view's
    // size in memory while hidden).
    void setDrawsAheadWhileHidden(bool ahead) { m_drawsAheadWhileHidden = ahead; }
    // Whether a showing with nothing of the graph kept draws it in a turn of its own after
    // the pass that shows the page, what lies under it showing meanwhile (for a graph shown
    // with several others at once, as the dashboard's panes are). Off by default: such a
    // showing then draws the graph in that pass.
    void setFirstDrawnInATurnOfItsOwn(bool own) { m_firstDrawnInATurnOfItsOwn = own; }
    // Fades `plots` of the graph in, from `from` to full opacity over `durationMs` (at once
    // when plot animations are off). While the fade runs, a frame is the graph without
    // those plots, drawn as usual, with the plots composited over it at the fade's opacity
    // from one layer drawn once, in turns of its own after the view is painted whole, on
    // the memory of the picture the view keeps (which no longer shows the graph while it
    // fades): the whole graph is not drawn again at every frame. Until the fade ends the
    // fading plots lie over the rest of the graph and, where they overlap one another,
    // blend as one picture; the last frame is the graph drawn whole. A graph on view whose
    // redraw waits for a turn of its own begins the fade once that turn has drawn it (without
    // the fading plots) and the layer is drawn after it, a band of rows a turn, so that the
    // fade shows from its start.
    void fadeInPlots(const QList<Plot *> &plots, double from, int durationMs);
    // Paints the graph laid out for `rect` (the print rectangle's size when one is set).
    void renderTo(QPainter &painter, const QRectF &rect) const;
    // The graph drawn at the view's size, on a transparent background.
    QImage imageOfLayer() const;

    GraphScene scene() const { return m_graph->layout(rect()); }
    QRectF plotAreaRect() const { return m_graph->plotAreaRect(rect()); }
    // A plot point (data units) in this view's coordinates, and in any other widget's.
    QPointF viewPointOfPlotPoint(double x, double y) const;
    QPointF plotAreaPointToView(const QPointF &plotAreaPoint, const QWidget *target) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void invalidate();
    // Whether the window's edge is being dragged (see platform::WindowLiveResize).
    bool windowDragged() const;
    // Whether the window is being dragged and the steps show the graph's picture, drawn since
    // the view was shown, rather than the graph itself.
    bool dragShowsPicture() const;
    // The graph is drawn whole on the window in a turn of its own (see GraphDrawTurns).
    void queueRedraw();
    // The queued redraw's turn: asks for the paint, or draws a band of a large graph's layer
    // and goes on in a later turn. Whether it asked for the paint.
    bool takeRedrawTurn();
    // Draws the graph into the layer, at `pixels`, whole.
    void drawLayer(const QSize &pixels, qreal ratio);
    // Draws the next of `bands` bands of the layer, at `pixels`: true once the whole layer is
    // drawn (and valid). An idle turn draws a band, not the whole graph, which at a scale of
    // 2 takes several times a turn's share.
    bool drawLayerBand(const QSize &pixels, qreal ratio, int bands);
    // The layer no longer shows the graph; bands drawn of it are drawn again.
    void spoilLayer();
    // The layer spoilt and its memory given back.
    void dropLayer();
    // Whether the layer holds the whole graph as it is, drawn at `pixels`.
    bool layerShowsGraphAt(const QSize &pixels) const { return m_layerValid && m_layer.size() == pixels; }
    // While hidden: the layer drawn in an idle turn once the graph stops changing and the
    // window has drawn no frame for a while.
    void drawLayerWhenQuiet();
    static constexpr int QuietMs = 100;
    void stopWatchingWindowFrames();
    // Keeps what the window's image `shown` holds of this view at `at` (window pixels).
    // After a whole paint on the window (drawn through `offset` into `store`): keeps what the
    // window now shows of the view, unless a fade holds the picture's memory.
    void keepShownPicture(QBackingStore *store, const QPoint &offset);
    void keepPicture(const QImage &shown, const QPoint &at);
    // The window's size drag has ended: the graph is drawn exactly at the size it stopped at,
    // in a turn of its own (see GraphDrawTurns), once memory for the picture kept at that
    // size is ready (see m_nextPictureStore), or SettledMemoryWaitMs after the end at the
    // latest.
    void windowSettled();
    static constexpr int SettledMemoryWaitMs = 100;
    // The fade's opacity for its plots; the end of the fade at 1.
    void setFadeOpacity(quint64 fade, const QList<Plot *> &plots, double opacity);
    // Paints a frame of the running fade over `region` from its layer; false where it cannot
    // (the layer would not show the graph as it is).
    bool paintFadeFrame(const QSize &pixels, const QRegion &region);
    // The fade's plots, when each is still the graph's and at the fade's opacity.
    std::optional<QList<const Plot *>> fadingPlots() const;
    // The view's size in device pixels (at least one).
    QSize devicePixels() const;
    // Draws the next of `bands` bands of the fade's layer at the view's size; true once there
    // is no more to draw: the layer whole, or none to be had (the graph keeps changing, or no
    // picture's memory to draw it in).
    bool drawFadeLayerBand(int bands);
    // Has the fade's layer drawn in turns of its own, and then starts a fade that waits.
    void drawFadeLayerSoon();
    void endFade();
    // Starts the fade that waited for the graph's first drawing and its layer.
    void startPendingFade();
    // Ends the running fade (or one that waits for the graph's first drawing) at once, its
    // plots at full opacity.
    void finishFade();

    Graph *m_graph;
    std::optional<QRectF> m_printRect;
    // The graph as last drawn: a view of the top-left corner of m_layerStore.
    QImage m_layer;
    QImage m_layerStore;
    bool m_layerValid = false;
    // Bands of the layer drawn so far while it is drawn a band a turn; the layer counts once
    // all are.
    int m_layerBandsDrawn = 0;
    // The layer is drawn in bands in the graph's own turns, to be shown by a copy; its memory
    // then goes to the picture.
    bool m_layerDrawnInTurns = false;
    // The bands the layer was drawn in, once whole.
    int m_layerBands = 1;
    // The bands of the layer the window's last whole paint of the view laid over what lies
    // under it; none when it drew the graph straight there. A render does the same.
    int m_shownLayerBands = 0;
    // The graph as the window last showed it whole, over what lies under it: shown scaled
    // to the view while the window's size is dragged, drawn exactly again once the drag
    // ends. A view of the top-left corner of m_pictureStore; null when the graph has
    // changed since (outside a drag) or the view was hidden.
    QImage m_picture;
    QImage m_pictureStore;
    // Memory for a larger picture than the store holds (a window maximised, or a drag ended
    // larger than it began), touched a slice an idle turn after the drag ended: the exact
    // drawing at the new size then keeps its picture in memory touched before, rather than
    // in fresh memory whose first writes cost more than drawing the graph. It becomes the
    // picture's store when the next picture is kept.
    QImage m_nextPictureStore;
    bool m_pictureMemoryTouching = false;
    // The window shows the picture rather than the graph drawn exactly.
    bool m_showsPicture = false;
    // The picture shows the graph as it is now, at the view's size, taken where the view
    // lies in the window now (window pixels): a whole paint may show it as it is.
    bool m_pictureExact = false;
    // The graph changed, outside a drag, since the picture was taken: it stands in only for a
    // part painted before the queued redraw.
    bool m_pictureOutdated = false;
    QPoint m_pictureAt;
    bool m_drawsAheadWhileHidden = false;
    // The running fade: its plots, their opacity, and their layer at full opacity (a view of
    // the top-left corner of m_fadeStore, which holds the picture's memory meanwhile). The
    // layer holds while only the fade changes the graph; it is drawn again after another
    // change, up to twice: a fade the graph keeps changing under is drawn whole at every frame.
    QList<Plot *> m_fadePlots;
    double m_fadeOpacity = 1.0;
    quint64 m_fadeNumber = 0;
    // The animations of the fade and of those it replaced, with their plots.
    struct RunningFade {
        QPointer<QVariantAnimation> animation;
        QList<Plot *> plots;
    };
    QList<RunningFade> m_runningFades;
    bool m_fadeStepping = false;
    bool m_fadeLayerValid = false;
    bool m_fadeLayerQueued = false;
    // Bands of the fade's layer drawn so far while the fade waits for it to begin.
    int m_fadeBandsDrawn = 0;
    int m_fadeLayersSpoilt = 0;
    QImage m_fadeLayer;
    QImage m_fadeStore;
    std::function<void()> m_pendingFadeStart;
    bool m_firstDrawnInATurnOfItsOwn = false;
    // The graph has been drawn on the window since the view was last shown.
    bool m_drawnSinceShown = false;
    QTimer *m_quietTimer = nullptr;
    // While a layer waits to be drawn ahead: the time since the window's last frame.
    bool m_watchesWindowFrames = false;
    QElapsedTimer m_sinceWindowFrame;
    QPointer<platform::WindowLiveResize> m_liveResize;
    bool m_redrawQueued = false;
    // The queued redraw's turn has come: the next whole paint draws the graph.
    bool m_turnGiven = false;
    QPointF m_pressPoint;
    QPointF m_lastDragPoint;
    bool m_pressed = false;
    bool m_dragging = false;
};
