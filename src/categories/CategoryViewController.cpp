/*
 * Runs one side's category screen: a list whose selection drives the command buttons and the
 * detail pane, with popovers for editing, deleting and history. Saves and confirmed deletions
 * arrive as notifications tied to handlers in observe(), which refresh the model and restore the
 * selection. Selection changes end in tableViewSelectionIsChanging, which keeps
 * m_selectedCategory, the buttons and the pane in step. m_oldSelectedCategory remembers where a
 * record edit began, and m_deleteCategoryRecord holds the category whose deletion awaits an
 * answer.
 */
#include "categories/CategoryViewController.h"

#include "categories/CategoryDetailPane.h"
#include "categories/CategoryLogPopover.h"
#include "categories/CategoryListModel.h"
#include "categories/EditCategoryViewController.h"
#include "categories/NWCategoryCellView.h"
#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "records/TableBaseViewController.h"
#include "widgets/AskDeleteView.h"
#include "widgets/CommandBar.h"
#include "widgets/GenericTableRowDecorator.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NWDetailRecordInfo.h"
#include "widgets/NamedColors.h"
#include "widgets/PopoverController.h"
#include "widgets/SaveProgress.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QVBoxLayout>

// The widgets come first because the observers and reloadData use the model, the list and the pane
// without null checks.
CategoryViewController::CategoryViewController(bool showAssetCategory, QWidget *parent)
    : QWidget(parent), m_showAssetCategory(showAssetCategory)
{
    buildView();
    observe();
    reloadData();
}

// The observers hold a bare this, so they are removed before anything else is torn down. The
// popovers are closed here because they are anchored to this screen's widgets.
CategoryViewController::~CategoryViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_editPopover)
        m_editPopover->forceClosePopover();
    if (m_logPopover)
        m_logPopover->forceClosePopover();
}

// Each side keeps its own switch in the preferences, so a change on the asset screen leaves the
// liability screen as it was.
QString CategoryViewController::hiddenKey() const
{
    return m_showAssetCategory ? QStringLiteral("showHiddenAssets") : QStringLiteral("showHiddenLiabilities");
}

void CategoryViewController::buildView()
{
    m_model = new CategoryListModel(m_showAssetCategory, this);
    // A preference that was never stored reads as false; it is set before the view is attached, so
    // the first load already follows it.
    m_model->setShowHidden(NWData::shared().preferences().boolValue(hiddenKey()).value_or(false));

    // The titles are shown as written, in the side's colour.
    m_sectionTitle = new QLabel(m_showAssetCategory ? QStringLiteral("Asset categories")
                                                    : QStringLiteral("Liability categories"), this);
    QFont titleFont = m_sectionTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 3);
    m_sectionTitle->setFont(titleFont);
    m_showHidden = new QCheckBox(platform::localized("Show hidden"), this);
    // Ticked before the signal is connected, so restoring the stored state does not run
    // showHiddenAChanged.
    m_showHidden->setChecked(m_model->showHidden());
    connect(m_showHidden, &QCheckBox::toggled, this, &CategoryViewController::showHiddenAChanged);

    m_tableView = new QListView(this);
    // setModel gives the view a new selection model, so the selectionChanged connection below has
    // to come after it.
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(new NWCategoryCellView(m_tableView));
    // Lets Qt measure one row and reuse its size for the rest, which holds only while every row
    // has the same height.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setDragEnabled(true);
    m_tableView->setAcceptDrops(true);
    m_tableView->setDropIndicatorShown(true);
    m_tableView->setDragDropMode(QAbstractItemView::InternalMove);
    m_tableView->setDefaultDropAction(Qt::MoveAction);
    GenericTableRowDecorator::install(m_tableView);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CategoryViewController::tableViewSelectionIsChanging);
    // The pressed row stands in for the selection when there is none; see
    // getTableSelectedCategoryObject.
    connect(m_tableView, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) { m_clickedRow = index.row(); });
    connect(m_tableView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        m_clickedRow = index.row();
        categoryDoubleClickHandler();
    });
    // Row numbers mean nothing across a reset, so the remembered one is dropped before the rows
    // change.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_clickedRow = -1; });
    // Qt drops the selection with the rows, silently: the selected category is selected
    // again (a dragged row stays selected in its new place), and the buttons follow.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_selectedCategory && m_model->rowOf(m_selectedCategory) >= 0)
            selectCategory(m_selectedCategory);
        else
            tableViewSelectionIsChanging();
    });
    connect(m_model, &CategoryListModel::reordered, this,
            [this] { saveAfterChange(QStringLiteral("PieChartSettingsChange")); });

    m_commandBar = new CommandBar(this);
    m_deleteButton = m_commandBar->addButton(QStringLiteral("Delete"), platform::localized("Delete selected category"), 40);
    m_addButton = m_commandBar->addButton(QStringLiteral("Add"), platform::localized("Add a new category"), 85,
                                          QStringLiteral("AddN"));
    m_editButton = m_commandBar->addButton(QStringLiteral("Edit"), platform::localized("Edit selected category"), 130);
    m_deleteButton->setEnabled(false);
    m_editButton->setEnabled(false);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &CategoryViewController::deleteCategoryHandler);
    connect(m_addButton, &QAbstractButton::clicked, this, &CategoryViewController::addNewCategoryHandler);
    connect(m_editButton, &QAbstractButton::clicked, this, &CategoryViewController::categoryEditClickHandler);

    // The name given here matches the one observe() ties to categoryDeleteNotifHandler.
    m_askDeletePopover = new PopoverController(
        new AskDeleteView(platform::localized("Delete the selected category and all its values?"),
                          QStringLiteral("CategoryDelete")),
        this);
    m_askDeletePopover->setDefaultPropertiesItemWarning();
    // A pending deletion lives only while its confirmation is shown.
    m_askDeletePopover->setDidCloseBlock([this](PopoverController *) { m_deleteCategoryRecord.reset(); });

    m_pane = new CategoryDetailPane(m_showAssetCategory, this);
    // Noted as the record editor opens, so refreshLocalAssets can come back to this category after
    // the data reloads.
    m_pane->setWillOpenRecord([this] { m_oldSelectedCategory = getTableSelectedCategoryObject(); });

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(12, 10, 10, 4);
    titleRow->addWidget(m_sectionTitle);
    titleRow->addStretch(1);
    titleRow->addWidget(m_showHidden);
    auto *listColumn = new QVBoxLayout;
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addLayout(titleRow);
    listColumn->addWidget(m_tableView, 1);
    listColumn->addWidget(m_commandBar);
    auto *listHolder = new QWidget(this);
    listHolder->setLayout(listColumn);
    listHolder->setFixedWidth(ListWidth);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(listHolder);
    auto *paneColumn = new QVBoxLayout;
    paneColumn->setContentsMargins(0, 6, 12, 12);
    paneColumn->addWidget(m_pane);
    layout->addLayout(paneColumn, 1);
    updateCommandBarLook();
}

// Each block captures this, which is why the destructor has to call removeObserver. Both save
// names lead to the same handler, so a screen also reloads when a category of the other side is
// saved.
void CategoryViewController::observe()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("dataReFetched"), [this](const auto &) { reloadData(); });
    center.addObserver(this, QStringLiteral("AssetCategorySave"), [this](const auto &) { reloadAssetCategory(); });
    center.addObserver(this, QStringLiteral("LiabilityCategorySave"), [this](const auto &) { reloadAssetCategory(); });
    center.addObserver(this, QStringLiteral("NW_SHOW_DETAILS"),
                       [this](const platform::Notification &n) { showNWDetails(n); });
    center.addObserver(this, QStringLiteral("CategoryDelete"), [this](const auto &) { categoryDeleteNotifHandler(); });
    center.addObserver(this, QStringLiteral("CustmAppearanceChanged"), [this](const auto &) { updateCommandBarLook(); });
    center.addObserver(this, QStringLiteral("nwRecordSave"), [this](const auto &) { nwrecordSave(); });
}

PopoverController *CategoryViewController::AskDeletePopover() const
{
    return m_askDeletePopover.data();
}

PopoverController *CategoryViewController::EditCategoryPopover() const
{
    return m_editPopover.data();
}

PopoverController *CategoryViewController::categoryLogPopover() const
{
    return m_logPopover.data();
}

bool CategoryViewController::showsHidden() const
{
    return m_model->showHidden();
}

// Despite the name, these are the rows of whichever side this screen shows, returned as a
// reference into the model, so a refresh can change them under the caller.
const QList<QLX_CategoryPtr> &CategoryViewController::assetscat() const
{
    return m_model->categories();
}

// The title's colour is copied into its palette as a plain value, so it has to be looked up again
// after each change of appearance.
void CategoryViewController::updateCommandBarLook()
{
    m_commandBar->updateCommandBarLook();
    QPalette palette = m_sectionTitle->palette();
    palette.setColor(QPalette::WindowText,
                     NamedColors::color(m_showAssetCategory ? QStringLiteral("AssetTitle") : QStringLiteral("LiabilityTitle"), this));
    m_sectionTitle->setPalette(palette);
}

void CategoryViewController::reloadData()
{
    refreshLocalAssets();
}

void CategoryViewController::refreshLocalAssets()
{
    // Held in a copy because a model reset can run tableViewSelectionIsChanging, which clears
    // m_selectedCategory when its row is not there.
    const QLX_CategoryPtr previous = m_selectedCategory;
    m_model->refreshLocalAssets();
    // The category the record editor was opened for comes back selected, so the pane shows
    // its new history; otherwise the selection stays on the category it was on.
    if (m_oldSelectedCategory && m_model->rowOf(m_oldSelectedCategory) >= 0)
        selectCategory(m_oldSelectedCategory);
    else if (previous && m_model->rowOf(previous) >= 0)
        selectCategory(previous);
    else
        tableViewSelectionIsChanging();
}

// Does nothing for a category the model does not list. The direct call at the end is needed when
// the row is already selected: Qt then emits no selectionChanged, and the pane would not be given
// the category again.
void CategoryViewController::selectCategory(const QLX_CategoryPtr &category)
{
    const int row = m_model->rowOf(category);
    if (row < 0)
        return;
    m_tableView->selectionModel()->select(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    tableViewSelectionIsChanging();
}

// The range check covers the remembered row, which is -1 at first and could lie past the end of a
// shorter list. Out of range the result is null and the caller's row is left unwritten, so
// categoryEditHandler presets its own to -1.
QLX_CategoryPtr CategoryViewController::getTableSelectedCategoryObject(int *row) const
{
    const QModelIndexList selected = m_tableView->selectionModel()->selectedRows();
    const int chosen = selected.isEmpty() ? m_clickedRow : selected.first().row();
    if (chosen < 0 || chosen >= m_model->rowCount())
        return nullptr;
    if (row)
        *row = chosen;
    return m_model->categoryAt(chosen);
}

// Brings the buttons, m_selectedCategory and the pane into line with the view's selection. No
// other method writes m_selectedCategory, so code that changes the rows or the selection without a
// signal has to call this.
void CategoryViewController::tableViewSelectionIsChanging()
{
    const QModelIndexList selected = m_tableView->selectionModel()->selectedRows();
    m_hasSelectedRecordA = !selected.isEmpty();
    m_deleteButton->setEnabled(m_hasSelectedRecordA);
    m_editButton->setEnabled(m_hasSelectedRecordA);
    if (!m_hasSelectedRecordA) {
        // The pane keeps what it showed; its table empties.
        m_selectedCategory.reset();
        m_pane->setListHasSelection(false);
        return;
    }
    m_selectedCategory = m_model->categoryAt(selected.first().row());
    m_pane->setListHasSelection(true);
    m_pane->setCategory(m_selectedCategory);
}

// ---- Add, edit ---------------------------------------------------------------------------

void CategoryViewController::categoryEditClickHandler()
{
    categoryEditHandler(false);
}

void CategoryViewController::categoryDoubleClickHandler()
{
    categoryEditHandler(true);
}

void CategoryViewController::categoryEditHandler(bool isDoubleClick)
{
    int row = -1;
    const QLX_CategoryPtr category = getTableSelectedCategoryObject(&row);
    if (!category)
        return;
    if (isDoubleClick) {
        const QRect cell = m_tableView->visualRect(m_model->index(row));
        // Without a provider the window's own height counts. At a height of 800 the editor opens
        // beside rows whose top is at most 230, since 230 + 420 + 150 = 800; a row at 231 falls
        // through to the Edit button.
        const int screenHeight = m_screenFrame ? m_screenFrame().height() : window()->rect().height();
        // A row low in the window leaves no room for the editor below it: anchor at Edit.
        if (cell.top() + 420 + 150 <= screenHeight) {
            openEditor(category, cell, m_tableView->viewport(), 3);
            return;
        }
    }
    openEditor(category, m_editButton->rect(), m_editButton, 3);
}

void CategoryViewController::addNewCategoryHandler()
{
    openEditor(nullptr, m_addButton->rect(), m_addButton, 1);
}

// When closeIfShown reports true the call ends there, so a second click on the button works as a
// toggle. A null category means adding. Each opening makes a fresh editor, tells it its side and
// then its record, and has setValues fill it just before the popover shows.
void CategoryViewController::openEditor(const QLX_CategoryPtr &category, const QRectF &anchor, QWidget *anchorView,
                                        qint64 edge)
{
    if (PopoverController::closeIfShown(m_editPopover))
        return;
    if (m_editPopover)
        m_editPopover->forceClosePopover();
    auto *editor = new EditCategoryViewController;
    editor->setIsAssetCategory(m_showAssetCategory);
    if (m_showAssetCategory)
        editor->setAssetRecord(category);
    else
        editor->setLiabilityRecord(category);
    m_editPopover = PopoverController::createItemEdit(editor, this);
    // The popover's blocks could outlive the editor, so they hold a guarded pointer that turns
    // null with it.
    QPointer<EditCategoryViewController> guarded(editor);
    m_editPopover->setWillShowBlock([guarded](PopoverController *) {
        if (guarded)
            guarded->setValues();
    });
    m_editPopover->setWillCloseBlock([guarded](PopoverController *) {
        if (guarded)
            guarded->popoverWillClose();
    });
    m_editPopover->showRelativeToRect(anchor, anchorView, edge);
}

void CategoryViewController::reloadAssetCategory()
{
    refreshLocalAssets();
    if (m_editPopover && m_editPopover->shown())
        m_editPopover->close();
}

// ---- Delete ------------------------------------------------------------------------------

void CategoryViewController::deleteCategoryHandler()
{
    // Cleared before any early return, so a category left from an earlier question cannot be
    // deleted by a later confirmation.
    m_deleteCategoryRecord.reset();
    const QLX_CategoryPtr category = getTableSelectedCategoryObject();
    if (!category || !m_askDeletePopover)
        return;
    if (m_askDeletePopover->shown()) {
        m_askDeletePopover->close();
        return;
    }
    // Set after the toggle check and just before showing, since the popover's close block clears
    // it.
    m_deleteCategoryRecord = category;
    m_askDeletePopover->showRelativeToRect(m_deleteButton->rect(), m_deleteButton, 1);
}

void CategoryViewController::categoryDeleteNotifHandler()
{
    // The asset and the liability screen listen for the same name; only a screen with a pending
    // record deletes anything. The local copy keeps the category usable to the end of the block.
    if (const QLX_CategoryPtr category = m_deleteCategoryRecord) {
        NWData &store = NWData::shared();
        if (m_showAssetCategory)
            store.deleteAssetCategory(category);
        else
            store.deleteLiabilityCategory(category);
        if (m_oldSelectedCategory == category)
            m_oldSelectedCategory.reset();
        // The pane keeps what it showed when the selection goes, but never a category that
        // is gone: its name and chart leave with it.
        if (m_pane->viewCategory() == category)
            m_pane->setCategory(nullptr);
        // The rows are read again before the renumbering, so the deleted category takes no place
        // in the order.
        m_model->refreshLocalAssets();
        m_model->sortAndRenumber();
        tableViewSelectionIsChanging();
    }
    m_deleteCategoryRecord.reset();
    if (m_askDeletePopover && m_askDeletePopover->shown())
        m_askDeletePopover->close();
    saveAfterChange(QString());
}

void CategoryViewController::saveAfterChange(const QString &notification)
{
    // A failed save is shown over this screen by the save helper.
    SaveProgress::saveWithProgress(this, notification);
}

// ---- Switches, record editor ---------------------------------------------------------------

void CategoryViewController::showHiddenAChanged()
{
    const bool show = m_showHidden->isChecked();
    NWData::shared().preferences().setValue(hiddenKey(), show);
    if (show == m_model->showHidden())
        return;
    m_model->setShowHidden(show);
    m_model->refreshLocalAssets();
    // The reset handler may have selected the category again, so the selection is dropped after
    // the refresh and not before it.
    m_tableView->clearSelection();
    tableViewSelectionIsChanging();
}

void CategoryViewController::showNWDetails(const platform::Notification &notification)
{
    // Comes before the visibility check, so a screen out of view also closes its chart info.
    m_pane->closeChartInfoView();
    // Only the screen on view answers: a hidden one would anchor the editor off the window.
    if (!isVisible())
        return;
    if (!notification.object.canConvert<NWDetailRecordInfo>())
        return;
    const NWDetailRecordInfo info = notification.object.value<NWDetailRecordInfo>();
    const QLX_NWLogPtr record = TableBaseViewController::getSelectedNWLogItemFromYear(info.year, info.month);
    if (!record)
        return;
    m_oldSelectedCategory = getTableSelectedCategoryObject();
    m_pane->editTheNWLogRecord(record);
}

void CategoryViewController::showAssetLogs(int row)
{
    const QModelIndex index = m_model->index(row);
    if (!index.isValid())
        return;
    // Both the clicked row and the selection point at this row, so getTableSelectedCategoryObject
    // returns its category for the history.
    m_clickedRow = row;
    m_tableView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    CategoryLogPopover::toggle(m_logPopover, getTableSelectedCategoryObject(), m_showAssetCategory,
                               m_tableView->visualRect(index), m_tableView->viewport(), 0, this);
}

void CategoryViewController::nwrecordSave()
{
    m_pane->nwrecordSave();
}

void CategoryViewController::contextMenuEvent(QContextMenuEvent *event)
{
    // The event's position is relative to this widget, while indexAt expects the viewport's; a
    // point outside the rows gives an invalid index and no menu.
    const QPoint inList = m_tableView->viewport()->mapFrom(this, event->pos());
    const QModelIndex index = m_tableView->indexAt(inList);
    if (!index.isValid())
        return;
    m_clickedRow = index.row();
    QMenu menu(this);
    menu.addAction(platform::localized("Edit category"), this, [this, index] {
        // Selecting first matters: with another row selected the handler would act on that one, as
        // a selection outranks m_clickedRow.
        m_tableView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        categoryEditClickHandler();
    });
    menu.addAction(platform::localized("Delete category"), this, [this, index] {
        m_tableView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        deleteCategoryHandler();
    });
    menu.addAction(platform::localized("Show history"), this, [this, index] { showAssetLogs(index.row()); });
    menu.exec(event->globalPos());
}

// The title's palette is set on a child widget, so that change does not come back here as another
// event.
void CategoryViewController::changeEvent(QEvent *event)
{
    // The titles' colours follow a switch between the light and dark looks.
    if (NamedColors::isPaletteChange(event))
        updateCommandBarLook();
    QWidget::changeEvent(event);
}
