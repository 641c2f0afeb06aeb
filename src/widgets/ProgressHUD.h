#pragma once

#include "widgets/ProgressHUDLayout.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QThreadPool;
class QVariantAnimation;

// An overlay laid over the whole of another widget while a piece of work runs: a rounded,
// translucent dark box in the middle holding an indicator and up to two lines of text. It
// fades in and out, swallows the mouse meant for the covered widget until it has finished,
// and can run the work itself, hiding when the work ends and then calling its completion
// once, on the main thread.
//
// The widget itself is only as large as its box (the whole covered widget when it dims the
// background): showing, fading and hiding it repaint the box, not everything beneath it.
// The rest of the covered widget is kept from the mouse by a filter of the application's
// events while the overlay is unfinished.
//
// An overlay is made for one show and one hide: make a new one for every piece of work.
class ProgressHUD : public QWidget {
    Q_OBJECT
public:
    enum Mode { Indeterminate = 0, Determinate = 1, DeterminateHorizontalBar = 2,
                AnnularDeterminate = 3, CustomView = 4, Text = 5 };
    enum AnimationType { Fade = 0, ZoomOut = 1, ZoomIn = 2 };
    static constexpr int kFadeMs = 300;

    using Completion = std::function<void()>;
    using Work = std::function<void()>;
    // Work started on the main thread that calls `finished` (once, from any thread) when done.
    using AsyncWork = std::function<void(std::function<void()> finished)>;

    // An overlay covering `view`, added on top of its children; invisible until shown.
    explicit ProgressHUD(QWidget *view);
    ~ProgressHUD() override;

    // ---- class operations ----
    static ProgressHUD *showHUDAddedTo(QWidget *view, bool animated);
    // The overlay added last among `view`'s direct children, or nullptr.
    static ProgressHUD *HUDForView(QWidget *view);
    static QList<ProgressHUD *> allHUDsForView(QWidget *view);
    // Hides (and removes) the last overlay; false when there is none.
    static bool hideHUDForView(QWidget *view, bool animated);
    static int hideAllHUDsForView(QWidget *view, bool animated);

    // ---- showing and hiding ----
    void showHUD(bool animated);
    void hideHUD(bool animated);
    void hideHUD(bool animated, double delaySeconds);

    // Runs `work` on `pool` (the application's WorkerPool when nullptr) while shown; when it returns the
    // overlay hides and then runs `completion` on the main thread.
    void showWhileExecuting(bool animated, Work work, Completion completion = {},
                            QThreadPool *pool = nullptr);
    // Starts `work` on the main thread while shown; the overlay hides once it calls its
    // `finished` argument, and then runs `completion` on the main thread. Calls of
    // `finished` after the first are ignored.
    void showWhileExecutingAsync(bool animated, AsyncWork work, Completion completion = {});
    // Runs `work` on a thread of its own while shown; hides when it returns.
    void showWhileExecutingOnThread(Work work, bool animated);

    // ---- properties ----
    int mode() const { return m_mode; }
    void setMode(int mode);
    int animationType() const { return m_animationType; }
    void setAnimationType(int type) { m_animationType = type; }
    QString labelText() const { return m_labelText; }
    void setLabelText(const QString &text);
    QString detailsLabelText() const { return m_detailsText; }
    void setDetailsLabelText(const QString &text);
    QFont labelFont() const { return m_labelFont; }
    void setLabelFont(const QFont &font);
    QColor labelColor() const { return m_labelColor; }
    void setLabelColor(const QColor &color);
    QFont detailsLabelFont() const { return m_detailsFont; }
    void setDetailsLabelFont(const QFont &font);
    QColor detailsLabelColor() const { return m_detailsColor; }
    void setDetailsLabelColor(const QColor &color);
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; update(); }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; update(); }
    float xOffset() const { return m_xOffset; }
    void setXOffset(float offset) { m_xOffset = offset; relayout(); }
    float yOffset() const { return m_yOffset; }
    void setYOffset(float offset) { m_yOffset = offset; relayout(); }
    float spinsize() const { return m_spinsize; }
    void setSpinsize(float side) { m_spinsize = side; }
    float margin() const { return m_margin; }
    void setMargin(float margin) { m_margin = margin; relayout(); }
    float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(float radius) { m_cornerRadius = radius; update(); }
    bool dimBackground() const { return m_dimBackground; }
    void setDimBackground(bool on) { m_dimBackground = on; relayout(); }
    bool dismissible() const { return m_dismissible; }
    void setDismissible(bool on) { m_dismissible = on; }
    float graceTime() const { return m_graceTime; }
    void setGraceTime(float seconds) { m_graceTime = seconds; }
    float minShowTime() const { return m_minShowTime; }
    void setMinShowTime(float seconds) { m_minShowTime = seconds; }
    bool taskInProgress() const { return m_taskInProgress; }
    void setTaskInProgress(bool on) { m_taskInProgress = on; }
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool on) { m_removeOnHide = on; }
    QWidget *customView() const { return m_customView; }
    void setCustomView(QWidget *view);
    QWidget *indicator() const { return m_indicator; }
    float progress() const { return m_progress; }
    // May be called from the working thread; the indicator follows on the main thread.
    void setProgress(float progress);
    QSizeF minSize() const { return m_minSize; }
    void setMinSize(const QSizeF &size) { m_minSize = size; relayout(); }
    bool isSquare() const { return m_square; }
    void setSquare(bool on) { m_square = on; relayout(); }
    QSizeF boxSize() const { return m_layout.boxSize; }
    void setCompletionBlock(Completion block) { m_completion = std::move(block); }
    QDateTime showStarted() const { return m_showStarted; }
    bool isFinished() const { return m_finished; }

    // ---- for the layout and for tests ----
    const ProgressHUDLayout::Result &currentLayout() const { return m_layout; }
    // The box and text rectangles in this widget's own (y-down) coordinates; the box lies
    // within this widget, which lies within the covered widget.
    QRectF boxRect() const;
    QRectF labelRect() const;
    qreal alphaValue() const { return m_alpha; }
    // The alpha of the overlay that holds `widget` (1 outside any): the indicators draw at
    // it, so that they fade with the box they stand in.
    static qreal fadeOpacityFor(const QWidget *widget);
    // The 0.3-second fade; a test or a caller that must not wait can jump it to its end.
    QVariantAnimation *fadeAnimation() const { return m_fade; }
    const QTimer &graceTimer() const { return m_graceTimer; }
    const QTimer &minShowTimer() const { return m_minShowTimer; }

signals:
    void hudWasHidden(ProgressHUD *hud);
    void hudWasHiddenAfterDelay(ProgressHUD *hud);
    void hudWasTapped(ProgressHUD *hud);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateIndicators();
    void relayout();
    // A rectangle of the layout (y-up, over the whole covered widget) in the covered widget's
    // y-down coordinates, zoomed about its centre; toWidget in this widget's own.
    QRectF toCover(const QRectF &yUp) const;
    QRectF toWidget(const QRectF &yUp) const;
    QSize coverSize() const;
    // Whether `event` for `receiver` is the mouse of the covered widget, held from it.
    bool heldFromCover(QObject *receiver, QEvent *event) const;
    void stopHoldingTheMouse();
    void showUsingAnimation(bool animated);
    void hideUsingAnimation(bool animated);
    void animateTo(qreal alpha, qreal scale, bool completesHide);
    void setAlphaAndScale(qreal alpha, qreal scale);
    void cleanUp();
    void done();
    // A call that arrives on the main thread later, and only while the overlay exists.
    std::function<void()> mainThreadCleanUp();

    int m_mode = Indeterminate;
    int m_animationType = Fade;
    QString m_labelText;
    QString m_detailsText;
    QFont m_labelFont;
    QColor m_labelColor = Qt::white;
    QFont m_detailsFont;
    QColor m_detailsColor = Qt::white;
    float m_opacity = 0.8f;
    QColor m_color;
    float m_xOffset = 0;
    float m_yOffset = 0;
    float m_spinsize = 60;
    float m_margin = 20;
    float m_cornerRadius = 10;
    bool m_dimBackground = false;
    bool m_dismissible = false;
    float m_graceTime = 0;
    float m_minShowTime = 0;
    bool m_taskInProgress = false;
    bool m_removeOnHide = false;
    QPointer<QWidget> m_customView;
    QPointer<QWidget> m_indicator;
    float m_progress = 0;
    QSizeF m_minSize;
    bool m_square = false;
    Completion m_completion;
    QDateTime m_showStarted;

    bool m_useAnimation = false;
    bool m_delayedHideAnimated = false;
    qreal m_fromAlpha = 0, m_toAlpha = 0, m_fromScale = 1, m_toScale = 1;
    bool m_fadeCompletesHide = false;
    bool m_finished = false;
    qreal m_alpha = 0;
    qreal m_scale = 1;
    ProgressHUDLayout::Result m_layout;
    QVariantAnimation *m_fade = nullptr;
    QTimer m_graceTimer;
    QTimer m_minShowTimer;
    QTimer m_delayedHideTimer;
};
