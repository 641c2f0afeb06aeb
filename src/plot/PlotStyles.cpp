/*
 * Builds fonts from text styles and leaves fitting them to a text to FontCoverage.
 */
#include "plot/PlotStyles.h"

#include "plot/FontCoverage.h"

QFont TextStyle::font() const
{
    QFont f(fontFamily);
    f.setWeight(weight);
    f.setPointSizeF(fontSize);
    return f;
}

QFont TextStyle::fontFor(const QString &text) const
{
    return FontCoverage::covering(font(), text);
}
