/*
 * Supplies the shared master-detail screen with what is particular to types: the rows of the list,
 * the test that ties a category to a type, the editor and the deletion. Records are read from the
 * shared NWData store at each call, so no copy here can go stale. Objects travel as ObjectPtr and
 * are cast back to QLX_Type without a check, which holds because masterObjects() lists nothing but
 * types.
 */
#include "categories/TypeViewController.h"

#include "categories/TypeEditControl.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/NWQueries.h"
#include "platform/Strings.h"

TypeViewController::TypeViewController(QWidget *parent)
    : MasterDetailViewController({platform::localized("Category types"), QStringLiteral("TypeRecordSave"),
                                  QStringLiteral("TypeDelete"),
                                  platform::localized("Delete the selected type? Its categories keep their values."),
                                  platform::localized("Delete selected type"), platform::localized("Add a new type"),
                                  platform::localized("Edit selected type")},
                                 parent)
{
    // In this constructor body virtual calls already reach the overrides below; from the base
    // constructor they would not.
    initialise();
}

QList<MasterDetailViewController::ObjectPtr> TypeViewController::masterObjects() const
{
    QList<ObjectPtr> objects;
    if (const QLX_ModelPtr &model = NWData::shared().appData()) {
        for (const QLX_TypePtr &type : model->types())
            objects.append(type);
    }
    return objects;
}

MasterListModel::Row TypeViewController::masterRow(const ObjectPtr &object) const
{
    const auto type = std::static_pointer_cast<QLX_Type>(object);
    const double value = NWQueries(NWData::shared().appData()).getValueForType(type->ID());
    return {type->name().value_or(QString()), type->desc().value_or(QString()),
            NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).stringFromNumber(value), QString()};
}

bool TypeViewController::carries(const QLX_CategoryPtr &category, const ObjectPtr &object) const
{
    const auto type = std::static_pointer_cast<QLX_Type>(object);
    const QString typeID = category->TypeID().value_or(QString());
    // A category without a type ID matches no type, not even one whose own ID is empty.
    return !typeID.isEmpty() && type->ID() == typeID;
}

QWidget *TypeViewController::makeEditor(const ObjectPtr &object)
{
    // Made without a parent, so the caller has to take it over. Its fields are filled by
    // fillEditor(), which relies on getting a widget made here.
    auto *editor = new TypeEditControl;
    editor->setTypeRecord(std::static_pointer_cast<QLX_Type>(object));
    return editor;
}

void TypeViewController::fillEditor(QWidget *editor)
{
    static_cast<TypeEditControl *>(editor)->setValues();
}

void TypeViewController::deleteObject(const ObjectPtr &object)
{
    NWData::shared().deleteTypeRecord(std::static_pointer_cast<QLX_Type>(object));
}
