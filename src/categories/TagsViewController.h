#pragma once

#include "categories/MasterDetailViewController.h"
#include "model/QLX_Tags.h"

// The tags screen: every tag with its colour and value, and the categories that carry the
// selected tag. Its editor is TagEditControl; a deletion also strips the tag from every
// category.
class TagsViewController : public MasterDetailViewController {
    Q_OBJECT
public:
    explicit TagsViewController(QWidget *parent = nullptr);

    QLX_TagsPtr selectedTagObject() const { return std::static_pointer_cast<QLX_Tags>(selectedObject()); }
    QLX_TagsPtr deletedTagObject() const { return std::static_pointer_cast<QLX_Tags>(deletedObject()); }

protected:
    QList<ObjectPtr> masterObjects() const override;
    MasterListModel::Row masterRow(const ObjectPtr &object) const override;
    bool carries(const QLX_CategoryPtr &category, const ObjectPtr &object) const override;
    QWidget *makeEditor(const ObjectPtr &object) override;
    void fillEditor(QWidget *editor) override;
    void deleteObject(const ObjectPtr &object) override;
};
