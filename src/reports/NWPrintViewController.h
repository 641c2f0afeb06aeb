#pragma once

#include <QRectF>

class GraphHostView;
class PrintSettings;

// Printing one chart and copying it to the clipboard: every chart screen hands its hosting
// view to these two operations and chooses only the margins and the orientation.
class NWPrintViewController {
public:
    // Sets the shared print settings (margins, centring off, fit pagination, orientation),
    // gives the view its print rectangle and prints it through the print panel.
    static void GenericPrint(GraphHostView *hostView, int topMargin, int bottomMargin, int leftMargin, int rightMargin,
                             bool inLandscape);
    // Puts a picture of the view's graph on the clipboard, replacing what it held. False
    // (and the clipboard left empty) when there is no view or no picture.
    static bool GenericChartToClipboard(GraphHostView *hostView);

    // The settings steps of GenericPrint; answers the print rectangle: the paper less the
    // margins, times the page set-up's scale, at (0, 0).
    static QRectF applyChartSettings(PrintSettings &settings, int topMargin, int bottomMargin, int leftMargin,
                                     int rightMargin, bool inLandscape);
};
