#include "categories/TypeEditControl.h"

#include "categories/EditorNameCheck.h"
#include "model/NWData.h"
#include "platform/Strings.h"

TypeEditControl::TypeEditControl(QWidget *parent)
    : NameDescEditor({platform::localized("A type name name cannot be empty!"),
                      platform::localized("A type with the same name already exists!"), QStringLiteral("TypeRecordSave")},
                     parent)
{
}

void TypeEditControl::setValues()
{
    if (m_typeRecord)
        setFields(platform::localized("Edit category type"), m_typeRecord->name().value_or(QString()),
                  m_typeRecord->desc().value_or(QString()));
    else
        setFields(platform::localized("Add a new category type"), QString(), QString());
}

QStringList TypeEditControl::otherNames() const
{
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (!model)
        return {};
    return EditorNameCheck::otherNames(model->types(), m_typeRecord,
                                       [](const QLX_TypePtr &type) { return type->name().value_or(QString()); });
}

void TypeEditControl::apply(const QString &name, const QString &desc)
{
    NWData &store = NWData::shared();
    // A data file without a type list gets one with its first type.
    if (!store.appData()->hasTypes())
        store.appData()->setTypes({});
    if (!m_typeRecord)
        m_typeRecord = store.insertNewType(name, desc);
    m_typeRecord->setName(name);
    m_typeRecord->setDesc(desc);
}
