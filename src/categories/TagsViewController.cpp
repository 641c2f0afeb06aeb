/*
 * Supplies the tag-specific answers that the shared master and detail screen asks for: which
 * objects to list, how a row reads, which categories belong to a tag, and how to edit or delete
 * one. Objects travel as the base class's general pointer. The casts back to QLX_Tags are
 * unchecked and rely on masterObjects() putting nothing but tags in the list.
 */
#include "categories/TagsViewController.h"

#include "categories/TagEditControl.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/NWQueries.h"
#include "platform/Strings.h"
#include "widgets/TagImage.h"

TagsViewController::TagsViewController(QWidget *parent)
    : MasterDetailViewController({platform::localized("Category tags"), QStringLiteral("TagRecordSave"),
                                  QStringLiteral("TagDelete"),
                                  platform::localized("Delete the selected tag? Its categories keep their values."),
                                  platform::localized("Delete selected tag"), platform::localized("Add a new tag"),
                                  platform::localized("Edit selected tag")},
                                 parent)
{
    // Called from here because virtual calls made in the base constructor would not reach this
    // class's overrides.
    initialise();
}

QList<MasterDetailViewController::ObjectPtr> TagsViewController::masterObjects() const
{
    QList<ObjectPtr> objects;
    // With no model loaded the list is simply empty.
    if (const QLX_ModelPtr &model = NWData::shared().appData()) {
        for (const QLX_TagsPtr &tag : model->tags())
            objects.append(tag);
    }
    return objects;
}

MasterListModel::Row TagsViewController::masterRow(const ObjectPtr &object) const
{
    const auto tag = std::static_pointer_cast<QLX_Tags>(object);
    // The value is computed from the model anew for each row, not stored in the tag.
    const double value = NWQueries(NWData::shared().appData()).getValueForTag(tag->ID());
    return {tag->name().value_or(QString()), tag->desc().value_or(QString()),
            NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).stringFromNumber(value),
            TagImage::imageNameForColor(tag->hexColorString().value_or(QString()))};
}

bool TagsViewController::carries(const QLX_CategoryPtr &category, const ObjectPtr &object) const
{
    const auto tag = std::static_pointer_cast<QLX_Tags>(object);
    // Categories refer to tags by ID, so a tag without one is carried by none.
    return tag->ID() && category->tags().contains(*tag->ID());
}

QWidget *TagsViewController::makeEditor(const ObjectPtr &object)
{
    auto *editor = new TagEditControl;
    // A null object stays null through the cast, and the editor then works as one for a new tag.
    // The fields stay blank until fillEditor() runs.
    editor->setTagRecord(std::static_pointer_cast<QLX_Tags>(object));
    return editor;
}

void TagsViewController::fillEditor(QWidget *editor)
{
    // Valid only for a widget that makeEditor() returned, as the cast is not checked.
    static_cast<TagEditControl *>(editor)->setValues();
}

void TagsViewController::deleteObject(const ObjectPtr &object)
{
    NWData::shared().deleteTagRecord(std::static_pointer_cast<QLX_Tags>(object));
}
