#pragma once

#include <QPixmap>
#include <QWidget>

// A picture of a widget tree drawn at some opacity, standing in for the tree while it fades
// or zooms. Painting the live tree through an opacity effect renders all of it off-screen
// again at every step of the animation; a picture taken once costs one such rendering, and
// each step then draws one pixmap. Mouse presses go through it to whatever lies below.
class FadePicture : public QWidget {
    Q_OBJECT
public:
    explicit FadePicture(QWidget *parent);

    bool hasPicture() const { return !m_picture.isNull(); }
    void setPicture(const QPixmap &picture);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    qreal m_opacity = 0.0;
};
