#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// Checks on the real screen that text can be read against what lies under it: over each
// rectangle where a widget shows text, the lightness of the text and of its background
// (CIE L*, 0 to 100) must lie at least MinimumDifference apart.
namespace ContrastProbe {

constexpr double MinimumDifference = 40.0;

struct TextArea {
    QRect rect;   // in the top-level window's coordinates
    QString what; // the widget and its text, for a failure message
};

struct Reading {
    TextArea area;
    double background = 0; // L* of the commonest lightness in the rectangle
    double text = 0;       // L* of the pixels farthest from it
    double difference() const { return text > background ? text - background : background - text; }
};

// The rectangles inside `root` (and its visible descendants) that show text: labels, check
// boxes, buttons, line edits, read-only text views (a message) and the shown rows of item
// views, where wholly in sight (not scrolled away); disabled ones are left out, as they are
// meant to stand back.
QList<TextArea> textAreas(QWidget *root);
// The picture of `widget`'s rectangle as the X server shows it.
QImage grabScreen(QWidget *widget);
// The window's picture once the windows are at rest (see WindowsAtRest).
QImage settledPicture(QWidget *window);
Reading read(const QImage &windowPicture, const TextArea &area);
// Probes every area of `root`, saves the window's picture as `name`.png in the test output
// folder and adds a failure naming each area that cannot be read.
void expectReadable(QWidget *root, const char *name);

// The marks that show where a control is, whatever it holds: a band across the left edge of
// each framed text field (its outline between the fill around it and its own), and the box
// of each check box with a little of what lies around it (its outline, and its tick when
// ticked).
QList<TextArea> markAreas(QWidget *root);
// The same probe over those marks: an empty field or an unticked box can be found.
void expectMarksVisible(QWidget *root, const char *name);

} // namespace ContrastProbe
