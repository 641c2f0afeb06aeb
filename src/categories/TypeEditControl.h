#pragma once

#include "categories/NameDescEditor.h"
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

private:
    QLX_TypePtr m_typeRecord;
};
