#pragma once

#include "model/QLX_Category.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

namespace platform {
struct Notification;
}
class CategoryDetailPane;
class CategoryListModel;
class CommandBar;
class ImageStateButton;
class PopoverController;
class QCheckBox;
class QLabel;
class QListView;

// The asset list or the liability list: the side's categories in the user's order with
// their newest value, description, flag and tag tokens, a show-hidden switch, a command bar
// with Edit, Add and Delete, and the selected category's history beside it. Rows are
// reordered by dragging; Add and Edit open the category editor in a popover, Delete asks
// first. It reloads on "dataReFetched" and after a category is saved.
class CategoryViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int ListWidth = 420;

    // `showAssetCategory` true: the asset list; false: the liability list.
    explicit CategoryViewController(bool showAssetCategory, QWidget *parent = nullptr);
    ~CategoryViewController() override;

    bool showAssetCategory() const { return m_showAssetCategory; }
    bool showsHidden() const;
    bool hasSelectedRecordA() const { return m_hasSelectedRecordA; }
    QLX_CategoryPtr selectedCategory() const { return m_selectedCategory; }
    QLX_CategoryPtr oldSelectedCategory() const { return m_oldSelectedCategory; }
    QLX_CategoryPtr deleteCategoryRecord() const { return m_deleteCategoryRecord; }
    const QList<QLX_CategoryPtr> &assetscat() const;

    QListView *tableViewA() const { return m_tableView; }
    CategoryListModel *listModel() const { return m_model; }
    QLabel *sectionTitle() const { return m_sectionTitle; }
    QCheckBox *showHiddenAssets() const { return m_showHidden; }
    CommandBar *buttonViewA() const { return m_commandBar; }
    ImageStateButton *deleteButtonA() const { return m_deleteButton; }
    ImageStateButton *addButtonA() const { return m_addButton; }
    ImageStateButton *editButtonA() const { return m_editButton; }
    CategoryDetailPane *detailPane() const { return m_pane; }
    PopoverController *AskDeletePopover() const;
    PopoverController *EditCategoryPopover() const;
    PopoverController *categoryLogPopover() const;

    // The height of the area popovers are placed in ("the main screen's visible frame"):
    // the top-level window's by default.
    void setScreenFrameProvider(std::function<QRect()> provider) { m_screenFrame = std::move(provider); }

    void reloadData();
    void refreshLocalAssets();
    // The selected category (the first selected row, else the clicked one); row to `row`.
    QLX_CategoryPtr getTableSelectedCategoryObject(int *row = nullptr) const;
    void tableViewSelectionIsChanging();

    void categoryEditClickHandler();
    void categoryDoubleClickHandler();
    void addNewCategoryHandler();
    void deleteCategoryHandler();
    void categoryDeleteNotifHandler();
    void reloadAssetCategory();
    void showHiddenAChanged();
    // The row menu's "Show history": selects `row` and opens (or closes) the history of its
    // category beside it.
    void showAssetLogs(int row);
    void showNWDetails(const platform::Notification &notification);
    void nwrecordSave();
    void updateCommandBarLook();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildView();
    void observe();
    void categoryEditHandler(bool isDoubleClick);
    void openEditor(const QLX_CategoryPtr &category, const QRectF &anchor, QWidget *anchorView, qint64 edge);
    void saveAfterChange(const QString &notification);
    void selectCategory(const QLX_CategoryPtr &category);
    QString hiddenKey() const;

    bool m_showAssetCategory;
    bool m_hasSelectedRecordA = false;
    int m_clickedRow = -1;
    QLX_CategoryPtr m_selectedCategory;
    QLX_CategoryPtr m_oldSelectedCategory;
    QLX_CategoryPtr m_deleteCategoryRecord;

    CategoryListModel *m_model = nullptr;
    QListView *m_tableView = nullptr;
    QLabel *m_sectionTitle = nullptr;
    QCheckBox *m_showHidden = nullptr;
    CommandBar *m_commandBar = nullptr;
    ImageStateButton *m_deleteButton = nullptr;
    ImageStateButton *m_addButton = nullptr;
    ImageStateButton *m_editButton = nullptr;
    CategoryDetailPane *m_pane = nullptr;
    QPointer<PopoverController> m_askDeletePopover;
    QPointer<PopoverController> m_editPopover;
    QPointer<PopoverController> m_logPopover;
    std::function<QRect()> m_screenFrame;
};
