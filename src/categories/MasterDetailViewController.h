#pragma once

#include "categories/MasterListModel.h"
#include "model/QLX_Category.h"
#include "model/mapping/ModelObject.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CategoryExListModel;
class CommandBar;
class ImageStateButton;
class MasterDetailBgView;
class PopoverController;
class QLabel;
class QListView;

// The design the tags and types screens share: a master list of the store's tags (or
// types) with their value in the newest record, a command bar over it with Edit, Add and
// Delete, and two detail lists of the asset and liability categories that carry the
// selected one, joined to its row by arrows drawn on the background. Add and Edit open the
// subclass's editor in a popover; Delete asks first, then removes the object and saves.
class MasterDetailViewController : public QWidget {
    Q_OBJECT
public:
    using ObjectPtr = std::shared_ptr<ModelObject>;

    // What differs between the tags and the types screens.
    struct Texts {
        QString title;
        QString saveNotification;   // the editor's ("TagRecordSave")
        QString deleteNotification; // the confirmation's ("TagDelete")
        QString deleteQuestion;
        QString deleteTooltip;
        QString addTooltip;
        QString editTooltip;
    };

    static constexpr int MasterWidth = 420;
    static constexpr int MasterTop = 75;
    static constexpr int DetailTop = 80;

    ~MasterDetailViewController() override;

    QListView *tableViewTag() const { return m_masterView; }
    MasterListModel *masterModel() const { return m_masterModel; }
    QListView *tableViewCategoryA() const { return m_assetView; }
    QListView *tableViewCategoryL() const { return m_liabilityView; }
    CategoryExListModel *assetModel() const { return m_assetModel; }
    CategoryExListModel *liabilityModel() const { return m_liabilityModel; }
    MasterDetailBgView *backgroundView() const { return m_background; }
    CommandBar *buttonViewA() const { return m_commandBar; }
    ImageStateButton *deleteButtonA() const { return m_deleteButton; }
    ImageStateButton *addButtonA() const { return m_addButton; }
    ImageStateButton *editButtonA() const { return m_editButton; }
    PopoverController *AskDeletePopover() const;
    PopoverController *EditCategoryPopover() const;
    PopoverController *categoryLogPopover() const;
    bool hasSelectedRecordA() const { return m_hasSelectedRecordA; }

    // The master row's object (the first selected row, else the clicked one); row to `row`.
    ObjectPtr getSelectedObject(int *row = nullptr) const;
    ObjectPtr selectedObject() const { return m_selectedObject; }
    ObjectPtr deletedObject() const { return m_deletedObject; }

    void reloadData();
    void refetchCategories();
    void clearCategories();
    void tableViewSelectionDidChange();
    void doTheMasterDetailArrowLine();
    void categoryDoubleClickHandler();
    void categoryEditClickHandler();
    void addNewCategoryHandler();
    void deleteCategoryHandler();
    void deleteNotifHandler();
    void reloadAfterSave();
    // A click on a row of a detail list: the history of its category beside the row (a
    // second click while it shows closes it).
    void showAssetLogs(int row);
    void showLiabilityLogs(int row);
    void updateCommandBarLook();

protected:
    MasterDetailViewController(Texts texts, QWidget *parent);
    // Builds the screen; the subclass's constructor calls it once it can answer the hooks.
    void initialise();

    // The hooks.
    virtual QList<ObjectPtr> masterObjects() const = 0;
    virtual MasterListModel::Row masterRow(const ObjectPtr &object) const = 0;
    virtual bool carries(const QLX_CategoryPtr &category, const ObjectPtr &object) const = 0;
    // A new editor for `object` (null: a new one), filled when its popover shows.
    virtual QWidget *makeEditor(const ObjectPtr &object) = 0;
    virtual void fillEditor(QWidget *editor) = 0;
    virtual void deleteObject(const ObjectPtr &object) = 0;

    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildView();
    void observe();
    void layoutTables();
    void editHandler(bool isDoubleClick, QWidget *sender);
    void openEditor(const ObjectPtr &object, const QRectF &anchor, QWidget *anchorView, qint64 edge);
    void showLogs(QListView *view, CategoryExListModel *model, int row, bool isAsset);

    Texts m_texts;
    bool m_hasSelectedRecordA = false;
    int m_clickedRow = -1;
    ObjectPtr m_selectedObject;
    ObjectPtr m_deletedObject;
    QList<ObjectPtr> m_objects;

    MasterDetailBgView *m_background = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_assetTitle = nullptr;
    QLabel *m_liabilityTitle = nullptr;
    QListView *m_masterView = nullptr;
    MasterListModel *m_masterModel = nullptr;
    QListView *m_assetView = nullptr;
    QListView *m_liabilityView = nullptr;
    CategoryExListModel *m_assetModel = nullptr;
    CategoryExListModel *m_liabilityModel = nullptr;
    CommandBar *m_commandBar = nullptr;
    ImageStateButton *m_deleteButton = nullptr;
    ImageStateButton *m_addButton = nullptr;
    ImageStateButton *m_editButton = nullptr;
    QPointer<PopoverController> m_askDeletePopover;
    QPointer<PopoverController> m_editPopover;
    QPointer<PopoverController> m_logPopover;
};
