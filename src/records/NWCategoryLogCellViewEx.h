#pragma once

#include "records/NWCategoryLogCellView.h"

// A category row that also shows a second, compared value and the difference.
class NWCategoryLogCellViewEx : public NWCategoryLogCellView {
    Q_OBJECT
public:
    explicit NWCategoryLogCellViewEx(QWidget *parent = nullptr);

    QLabel *valueLabel2() const { return m_valueLabel2; }
    QLabel *valueLabelDiff() const { return m_valueLabelDiff; }

private:
    QLabel *m_valueLabel2 = nullptr;
    QLabel *m_valueLabelDiff = nullptr;
};
