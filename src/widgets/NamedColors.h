#pragma once

#include <QColor>
#include <QString>

class QEvent;
class QWidget;

// The application's named colours, each with a light and a dark value. The look is read
// from the palette (a widget's, else the application's), so a colour follows the switch
// between the two looks at the next paint.
//
// Names: "RowTracking", "RowSelectedStroke", "RowSelectedBg" (table rows), "CommandBarBG1", "CommandBarBG2" (the command bars' gradient), "GreenConnectArrow",
// "RedConnectArrow" (the master-detail arrows), "ChartBoxBg", "ValuePopupBg",
// "AssetTitle", "LiabilityTitle" (the category lists' titles), "PickListBg" (behind the pick
// list), "SecondaryText", "ErrorText" (text that is not a number) and "UncountedText" (an
// amount that counts for nothing until its rate is given).
class NamedColors {
public:
    // The colour of `name` in the look of `widget` (the application's when null); an
    // invalid colour for an unknown name.
    static QColor color(const QString &name, const QWidget *widget = nullptr);
    static QColor color(const QString &name, bool dark);
    static bool isDark(const QWidget *widget = nullptr);
    // Whether `event` may have changed the look a widget's colours come from: a change of
    // its own palette (how a desktop appearance change reaches a widget inside a window) or
    // of the application's.
    static bool isPaletteChange(const QEvent *event);
};
