#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <optional>

class SubtleButton;

// Told of every press (event type 1) and release (event type 2) of a subtle button.
class SubtleButtonDelegate {
public:
    virtual ~SubtleButtonDelegate() = default;
    virtual void subtleButtonEvent(int eventType, SubtleButton *button) = 0;
};

// A light rounded button: a vertical two-colour gradient inside a one-point gradient
// border, with a one-line title. It darkens while pressed and reports the press and the
// release to its delegate, which alone decides what the press means.
class SubtleButton : public QWidget {
    Q_OBJECT
public:
    enum EventType { Pressed = 1, Released = 2 };
    enum Alignment { Left = 0, Right = 1, Centred = 2 };

    explicit SubtleButton(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    int titleAlignment() const { return m_alignment; }
    void setTitleAlignment(int alignment) { m_alignment = alignment; }

    // Normal gradient: `start` at the bottom, `end` at the top.
    void setGradientWithStartColor(const QColor &start, const QColor &end);
    // Pressed gradient; it shows at the next redraw.
    void setHighlightGradientWithStartColor(const QColor &start, const QColor &end);
    void setFontAttributesWithFont(const QFont &font, const QColor &color, const QColor &shadowColor);
    void resetGradient();

    QColor startColor() const { return m_start; }
    QColor endColor() const { return m_end; }
    QColor highlightStartColor() const { return m_highlightStart; }
    QColor highlightEndColor() const { return m_highlightEnd; }

    void setDelegate(SubtleButtonDelegate *delegate) { m_delegate = delegate; }
    SubtleButtonDelegate *delegate() const { return m_delegate; }

    // Where the title is drawn for a text of `textSize` (top-left, widget coordinates).
    QPointF titleOrigin(const QSizeF &textSize) const;

signals:
    void buttonEvent(int eventType);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void report(int type);

    bool m_selected = false;
    int m_alignment = Left;
    QString m_title;
    QColor m_start, m_end, m_highlightStart, m_highlightEnd;
    std::optional<QFont> m_font;
    QColor m_fontColor;
    QColor m_fontShadowColor;
    SubtleButtonDelegate *m_delegate = nullptr;
};
