/*
 * Turns a window frame into text and back, and chooses where a window goes so that its title bar
 * can be reached. Reading is lenient about punctuation but strict about the numbers, and gives no
 * frame rather than a doubtful one. The placing rules work on plain rectangles; only one method
 * asks the application for its screens and hands them on.
 */
#include "shell/WindowFrame.h"

#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <cmath>

QString WindowFrame::toString(const QRect &frame)
{
    // The C locale keeps digits and signs the same whatever the user's language, so the text can
    // be read back under another one.
    const QLocale c = QLocale::c();
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(c.toString(frame.x()), c.toString(frame.y()), c.toString(frame.width()), c.toString(frame.height()));
}

std::optional<QRect> WindowFrame::fromString(const QString &text)
{
    // Only the numbers are matched, so braces, commas and spaces are skipped and not checked.
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    QList<double> values;
    auto it = number.globalMatch(text);
    while (it.hasNext()) {
        bool ok = false;
        const double value = QLocale::c().toDouble(it.next().captured(0), &ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        values << value;
    }
    if (values.size() != 4)
        return std::nullopt;
    // Outside any screen that exists; such text is damaged, not a frame.
    for (double v : values)
        if (std::abs(v) > 1.0e6)
            return std::nullopt;
    // The limit above keeps these conversions within int. Halves round away from zero: 10.5
    // becomes 11.
    const QRect frame(int(std::lround(values[0])), int(std::lround(values[1])), int(std::lround(values[2])),
                      int(std::lround(values[3])));
    // Tested after rounding, so a width of 0.4 counts as empty too.
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    return frame;
}

QRect WindowFrame::placedOnScreens(const QRect &frame, const QList<QRect> &screens, const QRect &primary)
{
    const QRect titleBar(frame.x(), frame.y(), frame.width(), std::min(frame.height(), TitleBarHeight));
    for (const QRect &screen : screens) {
        const QRect visible = screen.intersected(titleBar);
        // One screen must show enough by itself; parts on two screens are not added up. A window
        // 800 wide at x 1870 on a screen 1920 wide shows 50, less than 60, and is moved. A window
        // narrower than 60 must show its whole width.
        if (visible.width() >= std::min(MinimumVisibleWidth, frame.width())
            && visible.height() >= std::min(MinimumVisibleHeight, titleBar.height()))
            return frame;
    }
    // With no primary area there is nowhere to move to, so the frame stays as it is.
    if (primary.isEmpty())
        return frame;
    QRect moved(QPoint(), frame.size().boundedTo(primary.size()));
    moved.moveCenter(primary.center());
    return moved;
}

QRect WindowFrame::placedOnConnectedScreens(const QRect &frame)
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    return placedOnScreens(frame, areas, primary ? primary->availableGeometry() : QRect());
}

QRect WindowFrame::firstFrame(const QRect &area, int titleBarGrowth)
{
    const QSize room(area.width(), std::max(0, area.height() - titleBarGrowth));
    // For an area of 1366 by 728 and a growth of 40, the room is 1366 by 688, the grown window
    // 1280 by 728, and the frame returned 1280 by 688 with the same top left corner.
    QRect grown(QPoint(), DefaultSize.boundedTo(room) + QSize(0, titleBarGrowth));
    grown.moveCenter(area.center());
    return QRect(grown.topLeft(), grown.size() - QSize(0, titleBarGrowth));
}
