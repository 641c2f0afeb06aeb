#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QMimeData;

// A round picture well with an optional border. It shows one image (a placeholder
// "EmptyImage" when it has none), takes images or files dropped on it while drops are
// allowed, lets its picture be dragged out as image data while drags are allowed, and
// emits clicked() for a click released inside it. A view made in code allows neither.
class AvatarImageView : public QWidget {
    Q_OBJECT
public:
    explicit AvatarImageView(QWidget *parent = nullptr);

    // `clear` true: the image is shown but not kept (avImage() stays null). Each call
    // replaces what was shown.
    void setAVImage(const QImage &image, bool clear);
    const QImage &avImage() const { return m_avImage; }
    // What is drawn now.
    const QImage &shownImage() const { return m_shown; }

    void setBorderWidth(qreal width);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }

    bool allowDrag() const { return m_allowDrag; }
    void setAllowDrag(bool allow) { m_allowDrag = allow; }
    bool allowDrop() const { return m_allowDrop; }
    void setAllowDrop(bool allow);
    bool highlight() const { return m_highlight; }

    // The picture a drop of `data` gives: its image data, else the picture of its first
    // local file (read at most 100 x 140), else that file's icon at 128 x 128. Null when
    // the data carries neither.
    static QImage imageFromMimeData(const QMimeData *data);

    // The drag's payload: the picture as image data only, no file written anywhere.
    QMimeData *makeDragData() const;

signals:
    void clicked();
    // A drop changed the picture.
    void imageDropped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setHighlight(bool on);

    QImage m_avImage;
    QImage m_shown;
    qreal m_borderWidth = 0;
    QColor m_borderColor;
    bool m_allowDrag = false;
    bool m_allowDrop = false;
    bool m_highlight = false;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
