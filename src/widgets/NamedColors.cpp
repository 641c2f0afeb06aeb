/*
 * Looks a name up in a table of light and dark values. The widget form of color() reads the look
 * from a palette through isDark() and then calls the bool form, so nothing about the look is
 * remembered between calls. A colour fetched earlier does not follow a change of look: it has to
 * be asked for again, and isPaletteChange() tells when.
 */
#include "widgets/NamedColors.h"

#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>

namespace {

struct Pair {
    QColor light;
    QColor dark;
};

// Built on the first call and const from then on, so the iterators color() takes from it stay
// valid. The fourth number of an entry is its alpha: RowTracking covers 0.55 in the light look and
// 26 of 255, about a tenth, in the dark one.
const QHash<QString, Pair> &table()
{
    static const QHash<QString, Pair> colors = {
        {QStringLiteral("RowTracking"), {QColor::fromRgbF(0.99f, 0.99f, 0.8f, 0.55f), QColor(255, 255, 255, 26)}},
        {QStringLiteral("RowSelectedStroke"), {QColor(150, 170, 200), QColor(120, 140, 170)}},
        {QStringLiteral("RowSelectedBg"), {QColor::fromRgbF(0.82f, 0.82f, 0.82f, 0.3f), QColor(255, 255, 255, 36)}},
        {QStringLiteral("CommandBarBG1"), {QColor::fromRgbF(0.878f, 0.878f, 0.878f), QColor(58, 58, 60)}},
        {QStringLiteral("CommandBarBG2"), {QColor::fromRgbF(0.694f, 0.694f, 0.694f), QColor(40, 40, 42)}},
        // Faint on purpose: the arrows run behind the tables and must not compete with them.
        {QStringLiteral("GreenConnectArrow"), {QColor(76, 191, 77, 32), QColor(96, 210, 97, 60)}},
        {QStringLiteral("RedConnectArrow"), {QColor(255, 57, 47, 32), QColor(255, 90, 80, 64)}},
        {QStringLiteral("ChartBoxBg"), {QColor(250, 250, 250), QColor(36, 36, 38)}},
        {QStringLiteral("ValuePopupBg"), {QColor(255, 255, 255), QColor(48, 48, 50)}},
        {QStringLiteral("AssetTitle"), {QColor(40, 160, 60), QColor(90, 210, 100)}},
        {QStringLiteral("LiabilityTitle"), {QColor(210, 50, 40), QColor(255, 105, 95)}},
        {QStringLiteral("PickListBg"), {QColor(254, 254, 254), QColor(40, 40, 42)}},
        {QStringLiteral("SecondaryText"), {QColor(110, 110, 115), QColor(192, 192, 198)}},
        {QStringLiteral("ErrorText"), {QColor(214, 40, 40), QColor(255, 142, 132)}},
        {QStringLiteral("UncountedText"), {QColor(176, 106, 0), QColor(240, 172, 70)}},
    };
    return colors;
}

} // namespace

bool NamedColors::isDark(const QWidget *widget)
{
    return WindowAppearance::isDark(widget ? widget->palette() : QApplication::palette());
}

bool NamedColors::isPaletteChange(const QEvent *event)
{
    return event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
}

QColor NamedColors::color(const QString &name, bool dark)
{
    const auto found = table().constFind(name);
    // An unknown name raises no error, so a misspelt one shows only as a colour whose isValid() is
    // false.
    if (found == table().constEnd())
        return QColor();
    return dark ? found->dark : found->light;
}

QColor NamedColors::color(const QString &name, const QWidget *widget)
{
    return color(name, isDark(widget));
}
