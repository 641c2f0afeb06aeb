#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QTransform>

// An opacity effect for a widget tree that fades in or out whole. Qt's own opacity effect
// renders the tree off-screen again at every step of the animation, every field and row of
// it; this one renders it once, at the first step that shows anything, and draws that
// picture at each step's opacity, exactly as the opacity effect draws its rendering. The
// owner drops the picture where the tree may have changed: when a fade starts, and when
// the widget is moved or resized.
class FadeEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit FadeEffect(QObject *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    // The next step renders the tree afresh.
    void dropPicture();
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    qreal m_opacity = 1.0;
    QPixmap m_picture;
    QPoint m_offset;
    // Where the picture was rendered for: a painter placed otherwise needs another.
    QTransform m_pictureTransform;
};
