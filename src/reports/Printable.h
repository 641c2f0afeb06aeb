#pragma once

class QPainter;

// Something a print operation can print: a number of pages, each drawn on demand. The
// painter's unit is one point, with (0, 0) at the top left of the page's printable area.
class Printable {
public:
    virtual ~Printable() = default;
    virtual int pageCount() const = 0;
    virtual void drawPage(QPainter &painter, int page) = 0;
};
