#pragma once

#include "plot/PlotStyles.h"

#include <QList>
#include <QString>

// A legend: a swatch and a title per entry, in rows at one corner of the graph.
class Legend {
public:
    struct Entry {
        QString title;
        QColor color;
    };

    QList<Entry> entries;
    TextStyle textStyle;
    // Corner of the graph it stands in: Qt::AlignTop | Qt::AlignRight and the like.
    Qt::Alignment corner = Qt::AlignTop | Qt::AlignRight;
    double swatchSize = 10.0;
    double margin = 8.0;
};
