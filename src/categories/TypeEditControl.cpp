/*
 * Binds the shared name and description form to a category type. The record may be null, which
 * means a new type. The base class drives the order: otherNames() for the check, apply() to change
 * memory, and putBackUnsavedChange() if the form closes with the change unsaved. Besides the type
 * itself, the editor may have to undo the type list it created.
 */
#include "categories/TypeEditControl.h"

#include "categories/EditorNameCheck.h"
#include "model/NWData.h"
#include "platform/Strings.h"

#include <utility>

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
    if (!store.appData()->hasTypes()) {
        store.appData()->setTypes({});
        // Remembered across retries: a second apply() finds the list present and leaves the flag
        // on.
        m_madeTypeList = true;
    }
    // Taken before the insert, while a null record still shows that the type is new.
    m_unsaved.noteBefore(m_typeRecord);
    if (!m_typeRecord)
        m_typeRecord = store.insertNewType(name, desc);
    m_typeRecord->setName(name);
    m_typeRecord->setDesc(desc);
}

bool TypeEditControl::putBackUnsavedChange()
{
    NWData &store = NWData::shared();
    const bool putBack = m_unsaved.putBack(m_typeRecord, [&store](const QLX_TypePtr &added) {
        store.deleteTypeRecord(added);
    });
    // A type list this editor made for its type goes with it, as the file has none.
    if (putBack && std::exchange(m_madeTypeList, false) && store.appData() && store.appData()->types().isEmpty())
        store.appData()->clearTypes();
    return putBack;
}
