#pragma once

#include <QImage>
#include <QString>
#include <string>

// The pixels where two images differ, and the first of them: empty when they are equal.
inline std::string imageDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    if (!count)
        return {};
    return std::to_string(count) + " pixels, first at " + std::to_string(first.x()) + "," + std::to_string(first.y()) +
           ": " + QString::number(a.pixel(first), 16).toStdString() + " for " + QString::number(b.pixel(first), 16).toStdString();
}
