#pragma once

#include <QMetaType>
#include <QtGlobal>

// The month of a monthly record, sent as the object of "NW_SHOW_DETAILS" by a chart value
// popover's info button; whoever shows that chart opens the record editor on it.
struct NWDetailRecordInfo {
    qint32 year = 0;
    qint32 month = 0;

    bool operator==(const NWDetailRecordInfo &) const = default;
};

Q_DECLARE_METATYPE(NWDetailRecordInfo)
