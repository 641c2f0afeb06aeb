#pragma once

#include "widgets/AskDeleteView.h"

// The records table's delete confirmation. OK posts "nwRecordDelete", on which the records
// table deletes the selected record and closes this popover; Cancel closes it.
class AskDeleteContentViewController : public AskDeleteView {
    Q_OBJECT
public:
    explicit AskDeleteContentViewController(QWidget *parent = nullptr);
};
