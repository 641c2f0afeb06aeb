#pragma once

#include "categories/MasterDetailViewController.h"
#include "model/QLX_Type.h"

// The types screen: every type with its value, and the categories of the selected type.
// Its editor is TypeEditControl; a deletion leaves the type's categories without a type.
class TypeViewController : public MasterDetailViewController {
    Q_OBJECT
public:
    explicit TypeViewController(QWidget *parent = nullptr);

    QLX_TypePtr selectedTypeObject() const { return std::static_pointer_cast<QLX_Type>(selectedObject()); }
    QLX_TypePtr deletedTypeObject() const { return std::static_pointer_cast<QLX_Type>(deletedObject()); }

protected:
    QList<ObjectPtr> masterObjects() const override;
    MasterListModel::Row masterRow(const ObjectPtr &object) const override;
    bool carries(const QLX_CategoryPtr &category, const ObjectPtr &object) const override;
    QWidget *makeEditor(const ObjectPtr &object) override;
    void fillEditor(QWidget *editor) override;
    void deleteObject(const ObjectPtr &object) override;
};
