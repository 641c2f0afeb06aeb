#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QTimer;

// Stands over a fading widget (a popover laid over its window) for the length of the fade:
// a picture of what lies beneath the widget, with a picture of the widget drawn over it at
// the fade's opacity. The layer is opaque, so a step of the fade repaints this one widget
// from two pictures, and neither the window beneath nor the widget's own tree; the widget
// itself stays shown under it, keeping the keyboard and taking the clicks.
//
// What lies beneath is read from the window's backing store when the widget is not on the
// screen yet (nothing is painted for it), and drawn once from the widgets beneath when it
// is, a band of rows a turn after the one that covers and after the turns of the graphs
// waiting to be redrawn (see GraphDrawTurns), and shown in a turn after the last band; the
// layer shows the widget as it is meanwhile, the steps of the fade before then changing
// nothing. The widget's picture is read from the backing store when it is on the screen (a
// fade out); otherwise (a fade in from nothing) it is drawn in turns of its own a millisecond
// apart after the layer covers, a band of the widget in each (and its memory cleared in one
// of its own when that took a turn's share), so that neither the turn that shows the widget,
// nor a step of the fade, nor any one turn draws the widget's whole tree; the layer shows
// only what lies beneath until the whole picture is drawn (a step that comes before then
// shows it a frame longer); a step with no turn waiting draws the rest.
class FadeLayer : public QWidget {
    Q_OBJECT
public:
    // A layer in `faded`'s parent, hidden until cover().
    explicit FadeLayer(QWidget *faded);

    // Takes the pictures afresh and stands over the faded widget at its place, at opacity
    // `opacity`. `fadedOnScreen`: the faded widget is on the screen now, so what lies
    // beneath it must be drawn rather than read. `windowPainted`: everything the window
    // waited to paint was painted before the faded widget showed (see paintWindow), so what
    // lies beneath is read as the window's pixels are; otherwise the window paints first.
    void cover(bool fadedOnScreen, qreal opacity, bool windowPainted = false);
    // Makes ready, in idle turns, the memory that a fade of a widget of `pixels` (device
    // pixels) takes, unless spare memory of that size is kept from an earlier fade: a
    // widget's first fade then copies into memory touched before rather than fresh memory,
    // which costs milliseconds to touch in the turn that shows the widget.
    static void prepareStores(const QSize &pixels);
    // How many pictures of `pixels` the memory kept for fades would take now.
    static int readyStores(const QSize &pixels);
    // Paints whatever `widget`'s window waits to paint, so that its backing store holds what
    // it shows. Before a widget that will be covered shows: once it has shown, a paint of the
    // window would draw the widget's own tree, asked for as it shows, among what lies beneath.
    static void paintWindow(QWidget *widget);
    // Goes away; what it covered paints itself again.
    void uncover();
    bool isCovering() const { return !isHidden(); }
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }
    // What lies beneath the faded widget, as the layer shows it (null while not covering,
    // and while it waits to be drawn).
    const QImage &beneath() const { return m_beneath; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // `view` (in `store`) made an image of the layer's size, cleared.
    void clearImage(QImage &view, QImage &store) const;
    // `view` (in `store`) made a copy of the window's pixels where the layer stands, the
    // window painted first unless `windowPainted`; false when they cannot be read.
    bool readStore(QImage &view, QImage &store, bool windowPainted = false) const;
    // The faded widget's picture read from the window's pixels; left null when they may show
    // something else (another widget over it, a window not on the screen).
    void readFaded();
    // What lies beneath drawn at once.
    void drawBeneath();
    // `rows` (in the parent's coordinates, within this place) of what lies beneath drawn into
    // `beneath`.
    void drawBeneathRows(QImage &beneath, const QRect &rows) const;
    // What lies beneath a widget on the screen, drawn a band of rows a turn (see cover) and
    // shown in a turn after the last.
    bool drawBeneathTurn();
    int beneathBandHeight(int bands) const;
    // The faded widget drawn into its picture, once for the whole fade: the bands still to
    // draw at once, or the next one (true once the picture is whole).
    void drawPicture();
    bool drawPictureStep();
    bool pictureReady() const;

    QPointer<QWidget> m_faded;
    // Both pictures are views of stores kept from fade to fade.
    QImage m_beneath;
    QImage m_beneathStore;
    QImage m_picture;
    QImage m_pictureStore;
    // Bands of a drawn picture done; the picture shows only once all are.
    static constexpr int PictureBands = 2;
    static constexpr qint64 TurnBudgetNs = 1000000;
    int m_bandsDrawn = 0;
    // What lies beneath, once drawn, has been painted onto the window.
    bool m_beneathShown = false;
    // What lies beneath while its bands are drawn (a view of its store), shown once all are:
    // at least two bands, and more for a large widget at a high pixel ratio, each of a turn's
    // share of pixels (LayerBands::TurnPixels: drawing the graphs beneath takes time by the
    // pixel).
    static constexpr int BeneathBands = 2;
    int beneathBands() const;
    QImage m_beneathDrawing;
    int m_beneathBandsDrawn = 0;
    // The window's held-back move and resize events were sent for this picture.
    bool m_heldBackGeometrySent = false;
    qreal m_opacity = 0.0;
    // Draws the picture of a widget covered before any of it shows.
    QTimer *m_pictureTimer = nullptr;
};
