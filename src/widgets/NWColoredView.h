#pragma once

#include "platform/DevicePixelTile.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

// A view that paints its background with a colour, a tiled image, or both (the image
// over the colour). The tiles are fixed to the window, not to the view, so neighbouring
// views with the same pattern meet without a seam and the pattern stays put while a view
// moves. Also the base of the donut containers that carry trackpad rotation.
class NWColoredView : public QWidget {
    Q_OBJECT
public:
    // White, no pattern: what a view made in code starts with.
    explicit NWColoredView(QWidget *parent = nullptr);
    // Starts with neither colour nor pattern, as a view laid out by a screen's own code does.
    struct Plain {};
    NWColoredView(Plain, QWidget *parent = nullptr);

    const std::optional<QColor> &backgroundColor() const { return m_color; }
    void setBackgroundColor(std::optional<QColor> color);
    // Resource image name (":/images/<name>.png" or .svg); empty for no pattern.
    const QString &backgroundImageName() const { return m_imageName; }
    void setBackgroundImageName(const QString &name);
    // The pattern's tile itself (what the name loads).
    const QImage &backgroundTile() const { return m_tile.tile(); }
    void setBackgroundTile(const QImage &tile);
    // Without a colour of its own, the view lays the window's ground (the solid colour the
    // window fills its background with) under the pattern itself: the window then leaves the
    // view's place to it, and the two are laid at once rather than one over the other.
    void setWindowGround(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateOpacity();
    // What the pattern is laid over: the view's colour, the window's ground, or nothing.
    QColor ground() const;

    std::optional<QColor> m_color;
    QString m_imageName;
    DevicePixelTile m_tile;
    bool m_windowGround = false;
};
