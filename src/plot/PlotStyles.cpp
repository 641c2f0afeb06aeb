#include "plot/PlotStyles.h"

QFont TextStyle::font() const
{
    QFont f(fontFamily);
    f.setWeight(weight);
    f.setPointSizeF(fontSize);
    return f;
}
