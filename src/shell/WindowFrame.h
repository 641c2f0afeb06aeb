#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

// The main window's frame as the preferences keep it ("mcmain"): the text
// "{{x, y}, {w, h}}" in screen coordinates (y downwards, as the window system gives them),
// and the rule that keeps a restored frame reachable.
class WindowFrame {
public:
    static QString toString(const QRect &frame);
    // The frame in `text`, or none when the text does not hold four numbers or the size is
    // empty (a frame stored while there was no window).
    static std::optional<QRect> fromString(const QString &text);

    // `frame`, or, when too little of its title bar lies on any of `screens` for the user to
    // grab it (a monitor was unplugged, the resolution shrank), the same size moved onto
    // `primary` (shrunk to fit) and centred there. Screens are their available areas.
    static QRect placedOnScreens(const QRect &frame, const QList<QRect> &screens, const QRect &primary);
    // The same over the connected screens.
    static QRect placedOnConnectedScreens(const QRect &frame);

    // The frame a first start gives the window on a screen whose available area is `area`,
    // before the window's title bar is made tall, which grows it downwards by `titleBarGrowth`:
    // DefaultSize, shrunk so that the grown window fits the area (a laptop screen, or one
    // scaled 1.5 or 2 times), and placed so that the grown window is centred there.
    static QRect firstFrame(const QRect &area, int titleBarGrowth);

    static constexpr QSize DefaultSize{1280, 820};

    // How much of the title bar must be visible for the frame to count as reachable.
    static constexpr int MinimumVisibleWidth = 60;
    static constexpr int MinimumVisibleHeight = 20;
    static constexpr int TitleBarHeight = 40;
};
