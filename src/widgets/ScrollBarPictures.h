#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionSlider>
#include <vector>

class QStyle;
class QWidget;

// Scroll bars as the style drew them, kept as pictures and laid again while nothing about the
// bar has changed. A window repaints whole many times (a page shown again, a popover fading
// over it, a save's redraw) while its scroll bars stay as they were; at twice the pixels the
// style's drawing of one bar is long runs of blended rows, which the raster engine hands to
// its thread pool and waits for, close to half a millisecond each time on a busy core. The
// kept picture is laid by a plain copy on the painting thread.
//
// A bar seen for the first time is drawn as the style draws it, and its picture is made in an
// idle turn after (a picture costs more than a drawing: fresh memory and a painter of its
// own). Only a bar's latest state is made: one scrolled through a file gets a picture of where
// it came to rest, and one whose widget has meanwhile changed size, as in a drag, gets none.
//
// A bar is kept only where the picture lands on whole device pixels, within a painting
// confined to the bar (as its widget's is), by a painter that neither fades nor composes
// otherwise, on the application's own thread, and where the style does not animate its bars
// (transient bars fade). Elsewhere it is drawn as the style draws it. A picture made at the
// origin and laid elsewhere can come out a shade apart where the style fills a gradient,
// which is worked out from device pixels; the same bar in the same state always shows the
// same picture.
class ScrollBarPictures {
public:
    // Draws the bar `option` describes with `style`, from a kept picture where one was made of
    // the same bar in the same state.
    void draw(const QStyle &style, const QStyleOptionSlider &option, QPainter &painter, const QWidget *widget);

    // Memory held by the kept pictures, at most `KeptBytes`.
    qsizetype keptBytes() const;

    // A few windows' bars at twice the pixels.
    static constexpr qsizetype KeptBytes = 4 * 1024 * 1024;
    // Bars waiting for their pictures, the latest seen; older ones are given up.
    static constexpr std::size_t WantedAtMost = 8;

private:
    // What the style's drawing of a bar reads of the painter it is handed.
    struct PainterState {
        QPainter::RenderHints hints;
        QPen pen;
        QBrush brush;
        QFont font;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    struct Kept {
        QByteArray key;
        QImage picture;
    };
    struct Wanted {
        QByteArray key;
        QStyleOptionSlider option; // at the origin
        PainterState state;
        qreal ratio = 1;
        QPointer<const QStyle> style;
        QPointer<const QWidget> widget;
        bool hadWidget = false;
    };

    static QByteArray keyOf(const QStyleOptionSlider &option, const PainterState &state, qreal ratio);
    const QImage *find(const QByteArray &key);
    void want(Wanted wanted);
    // Makes the next wanted picture, and queues the one after behind the idle work waiting.
    bool makeNext();

    // The most recently laid first.
    std::vector<Kept> m_kept;
    // The most recently seen first.
    std::vector<Wanted> m_wanted;
    // Owns the idle job that makes the wanted pictures: it ends with this.
    QObject m_maker;
    bool m_making = false;
};
