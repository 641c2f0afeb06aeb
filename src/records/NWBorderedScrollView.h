#pragma once

#include <QScrollArea>

// The scroll view around the record editor's tables; it has no behaviour of its own.
class NWBorderedScrollView : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;
};
