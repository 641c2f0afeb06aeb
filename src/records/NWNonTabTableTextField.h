#pragma once

#include "records/TableTextFieldBase.h"

// The exchange-rate field of a record-editor row. Ending an edit posts
// "TableTextFieldEditFinished" (object: the table, user information {"OBJ": the field});
// it never moves the keyboard to another row.
class NWNonTabTableTextField : public TableTextFieldBase {
    Q_OBJECT
public:
    using TableTextFieldBase::TableTextFieldBase;

protected:
    QString notificationName() const override;
    bool handlesTabItself() const override { return false; }
};
