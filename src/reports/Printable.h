#pragma once

#include <QString>

class PrintSettings;
class QPainter;

// Something a print operation can print: a number of pages, each drawn on demand. The
// painter's unit is one point, with (0, 0) at the top left of the page's printable area.
class Printable {
public:
    virtual ~Printable() = default;
    // Lays the pages out on the printable area of `settings`. The print operation calls it
    // once the print dialog has returned, so the paper, orientation and margins the user
    // chose there are the ones the pages are made for.
    virtual void layOut(const PrintSettings &settings) = 0;
    virtual int pageCount() const = 0;
    // The narrowest printable width, in points, the laid-out pages hold their figures whole
    // on; 0 when any width does. A page narrower than this is not printed on.
    virtual double narrowestWidth() const { return 0; }
    // The same for the printable height: a page shorter than this cannot hold the report's
    // headings with a line under them.
    virtual double shortestHeight() const { return 0; }
    virtual void drawPage(QPainter &painter, int page) = 0;
    // Once the pages went into the PDF file at `path`: what the printable adds to it (the
    // reports, the text of their emoji). Returns an empty string or why it could not.
    virtual QString amendPdf(const QString &path)
    {
        Q_UNUSED(path);
        return QString();
    }
};
