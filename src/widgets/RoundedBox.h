#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QWidget>

// A box that groups controls: a rounded rectangle with a border, filled with a flat colour
// or a vertical gradient, optionally grained with noise, and optionally carrying its title
// on a tab (or a full-width bar) in the border colour along the top edge. Children laid
// out in it stay clear of the border and the title.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    explicit RoundedBox(QWidget *parent = nullptr);
    explicit RoundedBox(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    double borderRadius() const { return m_borderRadius; }
    void setBorderRadius(double radius);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    // Kept in RGB; a colour that has none is kept empty and draws as transparent.
    QColor gradientStartColor() const { return m_gradientStart; }
    void setGradientStartColor(const QColor &color);
    QColor gradientEndColor() const { return m_gradientEnd; }
    void setGradientEndColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    bool drawsFullTitleBar() const { return m_drawsFullTitleBar; }
    void setDrawsFullTitleBar(bool on);
    bool isSelected() const { return m_selected; }
    void setSelected(bool on);
    bool drawsGradientBackground() const { return m_drawsGradient; }
    void setDrawsGradientBackground(bool on);
    bool drawsTitle() const { return m_drawsTitle; }
    // Kept only: the change shows at the next redraw.
    void setDrawsTitle(bool on);
    double noiseOpacity() const { return m_noiseOpacity; }
    void setNoiseOpacity(double opacity);

    // The bounds of the title tab as last drawn (widget coordinates).
    QRectF titlePathRect() const { return m_titlePathRect; }
    // The title's own rectangle in widget coordinates.
    QRectF titleRect() const;
    // The title tab's outline in the y-up plane of the box: from the box rectangle `box`,
    // the corner radius and the title rectangle `title`. A tab with rounded bottom-right and
    // top-left corners, or a full-width bar with rounded top corners when the box is less
    // than 20 points wider than the title or a full bar is asked for.
    QPainterPath titlePathWithinRect(const QRectF &box, float radius, const QRectF &title) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF titleCellSize() const;
    QRectF titleRectYUp() const;
    void updateMargins();

    QString m_title;
    QFont m_titleFont;
    double m_borderWidth = 2.0;
    double m_borderRadius = 4.0;
    QColor m_borderColor = QColor(128, 128, 128);
    QColor m_titleColor = Qt::white;
    QColor m_gradientStart = QColor::fromRgbF(0.92f, 0.92f, 0.92f);
    QColor m_gradientEnd = QColor::fromRgbF(0.82f, 0.82f, 0.82f);
    QColor m_backgroundColor = QColor::fromRgbF(0.9f, 0.9f, 0.9f);
    bool m_drawsFullTitleBar = false;
    bool m_selected = false;
    bool m_drawsGradient = false;
    bool m_drawsTitle = true;
    double m_noiseOpacity = 0.0;
    QRectF m_titlePathRect;
};
