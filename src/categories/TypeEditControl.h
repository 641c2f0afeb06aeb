#pragma once

#include "categories/NameDescEditor.h"
#include "model/UnsavedEdit.h"
#include "model/QLX_Type.h"

// Adds a category type or changes one: its name and description. A save posts
// "dataReFetched" then "TypeRecordSave".
class TypeEditControl : public NameDescEditor {
    Q_OBJECT
public:
    explicit TypeEditControl(QWidget *parent = nullptr);

    QLX_TypePtr typeRecord() const { return m_typeRecord; }
    void setTypeRecord(QLX_TypePtr record) { m_typeRecord = std::move(record); }
    void setValues();

protected:
    QStringList otherNames() const override;
    void apply(const QString &name, const QString &desc) override;
    void changeSaved() override
    {
        m_unsaved.saved();
        m_madeTypeList = false;
    }
    bool putBackUnsavedChange() override;

private:
    QLX_TypePtr m_typeRecord;
    UnsavedEdit<QLX_Type> m_unsaved;
    bool m_madeTypeList = false;
};
