#pragma once

#include "records/TableTextFieldBase.h"

// The value field of a record-editor row. Ending an edit posts "CategoryValueEditFinished"
// (object: the table) with {"TAB": "TAB"} after Return or Tab, {"SHIFTTAB": "SHIFTTAB"}
// after Shift-Tab, and neither after any other ending.
class NWTableTextField : public TableTextFieldBase {
    Q_OBJECT
public:
    using TableTextFieldBase::TableTextFieldBase;

protected:
    QString notificationName() const override;
    QVariantMap userInfoFor(unsigned movement) const override;
};
