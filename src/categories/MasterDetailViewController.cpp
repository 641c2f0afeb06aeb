/*
 * Runs a screen with a master list and two detail lists that follow its selection. initialise()
 * builds the widgets, subscribes to notifications and loads the rows through the subclass's hooks.
 * A selection change and a reload both end in tableViewSelectionDidChange(), which brings the
 * selected object, detail lists, buttons and arrows into step. Edits and deletions finish later,
 * when a notification arrives, and lead back to reloadData(). m_objects and the master model's
 * rows share one order, so a row number indexes either.
 */
#include "categories/MasterDetailViewController.h"

#include "categories/CategoryExListModel.h"
#include "categories/CategoryLogPopover.h"
#include "categories/MasterDetailBgView.h"
#include "categories/NameDescEditor.h"
#include "categories/NWCategoryCellView.h"
#include "categories/NWTagCellView.h"
#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/AskDeleteView.h"
#include "widgets/CommandBar.h"
#include "widgets/GenericTableRowDecorator.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NamedColors.h"
#include "widgets/PopoverController.h"
#include "widgets/SaveProgress.h"
#include "widgets/StaleUntilShown.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QScrollBar>

namespace {

// The model is set here, so callers can connect to selectionModel() straight afterwards; a later
// setModel() would replace that selection model and leave the connections on the old one.
QListView *makeList(QWidget *parent, QAbstractItemModel *model, QAbstractItemDelegate *delegate)
{
    auto *view = new QListView(parent);
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::StyledPanel);
    GenericTableRowDecorator::install(view);
    return view;
}

QLabel *makeTitle(const QString &text, QWidget *parent, qreal growBy)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + growBy);
    label->setFont(font);
    return label;
}

} // namespace

MasterDetailViewController::MasterDetailViewController(Texts texts, QWidget *parent)
    : QWidget(parent), m_texts(std::move(texts))
{
}

// The observers' callbacks capture this object, so they are removed first. The popovers are then
// closed while the members their callbacks rely on still exist.
MasterDetailViewController::~MasterDetailViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_editPopover)
        m_editPopover->forceClosePopover();
    if (m_logPopover)
        m_logPopover->forceClosePopover();
}

// Kept out of the constructor because reloadData() calls pure virtual hooks, which cannot reach
// the subclass while the base is being constructed. The widgets must exist before the other two
// steps, since the callbacks and the reload write to them.
void MasterDetailViewController::initialise()
{
    buildView();
    observe();
    reloadData();
}

void MasterDetailViewController::buildView()
{
    // The background sits under everything and draws the arrows between the lists.
    m_background = new MasterDetailBgView(this);
    m_titleLabel = makeTitle(m_texts.title, this, 3);
    m_assetTitle = makeTitle(QStringLiteral("Asset categories"), this, 0);
    m_liabilityTitle = makeTitle(QStringLiteral("Liability categories"), this, 0);

    m_masterModel = new MasterListModel(this);
    m_masterView = makeList(this, m_masterModel, new NWTagCellView(this));
    m_assetModel = new CategoryExListModel(this);
    m_liabilityModel = new CategoryExListModel(this);
    m_assetView = makeList(this, m_assetModel, new NWCategoryCellView(this));
    m_liabilityView = makeList(this, m_liabilityModel, new NWCategoryCellView(this));

    connect(m_masterView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MasterDetailViewController::tableViewSelectionDidChange);
    // Remembers the pressed row for getSelectedObject(), which falls back on it when nothing is
    // selected.
    connect(m_masterView, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) { m_clickedRow = index.row(); });
    connect(m_masterView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        m_clickedRow = index.row();
        categoryDoubleClickHandler();
    });
    // The remembered row number means nothing after a reset, so it is forgotten before the new
    // rows arrive.
    connect(m_masterModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_clickedRow = -1; });
    connect(m_assetView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { showAssetLogs(index.row()); });
    connect(m_liabilityView, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { showLiabilityLogs(index.row()); });
    connect(m_masterView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MasterDetailViewController::doTheMasterDetailArrowLine);

    m_commandBar = new CommandBar(this);
    m_deleteButton = m_commandBar->addButton(QStringLiteral("Delete"), m_texts.deleteTooltip, 40);
    m_addButton = m_commandBar->addButton(QStringLiteral("Add"), m_texts.addTooltip, 85, QStringLiteral("AddN"));
    m_editButton = m_commandBar->addButton(QStringLiteral("Edit"), m_texts.editTooltip, 130);
    m_deleteButton->setEnabled(false);
    m_editButton->setEnabled(false);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &MasterDetailViewController::deleteCategoryHandler);
    connect(m_addButton, &QAbstractButton::clicked, this, &MasterDetailViewController::addNewCategoryHandler);
    connect(m_editButton, &QAbstractButton::clicked, this, &MasterDetailViewController::categoryEditClickHandler);

    // The question view gets the same notification name that observe() ties to
    // deleteNotifHandler(), so the answer arrives there and not as a return value.
    m_askDeletePopover = new PopoverController(new AskDeleteView(m_texts.deleteQuestion, m_texts.deleteNotification), this);
    m_askDeletePopover->setDefaultPropertiesItemWarning();
    updateCommandBarLook();
    layoutTables();
}

void MasterDetailViewController::observe()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // A list the window is not showing is read afresh as it shows.
    auto *dataChange = new StaleUntilShown(this, [this] { reloadData(); });
    center.addObserver(this, QStringLiteral("dataReFetched"), [dataChange](const auto &) { dataChange->changed(); });
    center.addObserver(this, m_texts.saveNotification, [this](const auto &) { reloadAfterSave(); });
    center.addObserver(this, m_texts.deleteNotification, [this](const auto &) { deleteNotifHandler(); });
    center.addObserver(this, QStringLiteral("CustmAppearanceChanged"), [this](const auto &) { updateCommandBarLook(); });
}

// Places everything from the current size. At 1000 by 600, detailWidth is 1000 - 573 - 12 = 415
// and tableHeight is (600 - 80 - 27 - 12) / 2 = 240, so the asset list covers 80 to 320 and the
// liability list starts at 347. In a small window the lower bounds win and the lists may run past
// its edge.
void MasterDetailViewController::layoutTables()
{
    // Fixed columns: the arrows are drawn at fixed x positions between them.
    const int detailLeft = MasterDetailBgView::DetailLeft + 8;
    const int detailWidth = std::max(200, width() - detailLeft - 12);
    m_background->setGeometry(rect());
    m_titleLabel->setGeometry(12, 6, MasterWidth - 12, 26);
    m_commandBar->setGeometry(0, MasterTop - CommandBar::Height, MasterWidth, CommandBar::Height);
    m_masterView->setGeometry(0, MasterTop, MasterWidth, std::max(60, height() - MasterTop));
    // Leaves room for the liability title between the lists. doTheMasterDetailArrowLine() adds the
    // same 27 to find the lower list, so the two numbers must change together.
    const int gap = 27;
    const int tableHeight = std::max(60, (height() - DetailTop - gap - 12) / 2);
    m_assetTitle->setGeometry(detailLeft, DetailTop - 24, detailWidth, 22);
    m_assetView->setGeometry(detailLeft, DetailTop, detailWidth, tableHeight);
    m_liabilityTitle->setGeometry(detailLeft, DetailTop + tableHeight + 3, detailWidth, 22);
    m_liabilityView->setGeometry(detailLeft, DetailTop + tableHeight + gap, detailWidth, tableHeight);
    m_background->lower();
}

void MasterDetailViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTables();
    // Comes after the layout because the arrows' levels are read from the new list heights.
    doTheMasterDetailArrowLine();
}

void MasterDetailViewController::updateCommandBarLook()
{
    m_commandBar->updateCommandBarLook();
    for (auto [label, name] : {std::pair{m_assetTitle, "AssetTitle"}, std::pair{m_liabilityTitle, "LiabilityTitle"}}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, NamedColors::color(QString::fromLatin1(name), this));
        label->setPalette(palette);
    }
    m_background->update();
}

PopoverController *MasterDetailViewController::AskDeletePopover() const
{
    return m_askDeletePopover.data();
}

PopoverController *MasterDetailViewController::categoryLogPopover() const
{
    return m_logPopover.data();
}

PopoverController *MasterDetailViewController::EditCategoryPopover() const
{
    return m_editPopover.data();
}

// ---- Lists ---------------------------------------------------------------------------------

void MasterDetailViewController::reloadData()
{
    // The object, not its row number, is carried across the reload, because rows can shift. It is
    // matched by pointer, so an equal object under another pointer counts as gone.
    const ObjectPtr previous = m_selectedObject;
    m_objects = masterObjects();
    QList<MasterListModel::Row> rows;
    rows.reserve(m_objects.size());
    for (const ObjectPtr &object : std::as_const(m_objects))
        rows.append(masterRow(object));
    m_masterModel->setRows(rows);
    // The selection stays on the object it was on, when that is still listed.
    const int row = previous ? int(m_objects.indexOf(previous)) : -1;
    if (row >= 0)
        m_masterView->selectionModel()->select(m_masterModel->index(row), QItemSelectionModel::ClearAndSelect);
    // The reset clears the selection without a signal, so the dependent state is updated here even
    // when no row could be selected again.
    tableViewSelectionDidChange();
}

// `row` is written only when an object is found, so callers give it a starting value themselves. A
// row of -1 or one past the end of m_objects gives null.
MasterDetailViewController::ObjectPtr MasterDetailViewController::getSelectedObject(int *row) const
{
    const QModelIndexList selected = m_masterView->selectionModel()->selectedRows();
    const int chosen = selected.isEmpty() ? m_clickedRow : selected.first().row();
    if (chosen < 0 || chosen >= m_objects.size())
        return nullptr;
    if (row)
        *row = chosen;
    return m_objects.at(chosen);
}

// Fills both detail lists by asking carries() about each category. Without a selected object or
// loaded data the lists come out empty instead of keeping old rows.
void MasterDetailViewController::refetchCategories()
{
    m_selectedObject = getSelectedObject();
    QList<QLX_CategoryEx> assets, liabilities;
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (m_selectedObject && model) {
        for (const QLX_CategoryPtr &category : model->assetscat()) {
            if (carries(category, m_selectedObject))
                assets.append(QLX_CategoryEx(category, true));
        }
        for (const QLX_CategoryPtr &category : model->liabilitycat()) {
            if (carries(category, m_selectedObject))
                liabilities.append(QLX_CategoryEx(category, false));
        }
    }
    m_assetModel->setRows(assets);
    m_liabilityModel->setRows(liabilities);
}

void MasterDetailViewController::clearCategories()
{
    m_assetModel->setRows({});
    m_liabilityModel->setRows({});
}

void MasterDetailViewController::tableViewSelectionDidChange()
{
    // Only a real selection counts here; a row that was merely pressed does not enable the
    // buttons.
    m_hasSelectedRecordA = !m_masterView->selectionModel()->selectedRows().isEmpty();
    m_deleteButton->setEnabled(m_hasSelectedRecordA);
    m_editButton->setEnabled(m_hasSelectedRecordA);
    if (m_hasSelectedRecordA) {
        refetchCategories();
        doTheMasterDetailArrowLine();
        return;
    }
    m_selectedObject.reset();
    clearCategories();
    m_background->setRecordSelected(false);
}

void MasterDetailViewController::doTheMasterDetailArrowLine()
{
    const QModelIndexList selected = m_masterView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const QRect row = m_masterView->visualRect(selected.first());
    const int visibleHeight = m_masterView->viewport()->height();
    // The arrows start at the row while it is in sight, and at the list's edge otherwise;
    // never lower than the window leaves room for.
    float position = float(std::clamp(row.top(), 0, visibleHeight));
    // In a window 600 high the cap is 470. A row scrolled up to -30 gives 0; one at 700 in a
    // viewport 523 high is held to 523 and then to 470, which starts the red arrow at 115 + 470 =
    // 585, still inside the window.
    position = std::min(position, float(std::max(0, height() - 130)));
    // The two position setters only store their values; setRecordSelected() is what asks for a
    // repaint, so it comes last.
    m_background->setRecordPosition(position);
    // Height plus gap is the distance between the tops of the two lists, so each arrow meets its
    // list 10 pixels below the top: 240 + 27 puts the lower arrow at 357 for a list starting at
    // 347.
    m_background->setLiabilityTablePosition(float(m_assetView->height() + 27));
    m_background->setRecordSelected(true);
}

// ---- Commands ------------------------------------------------------------------------------

void MasterDetailViewController::categoryDoubleClickHandler()
{
    editHandler(true, m_editButton);
}

void MasterDetailViewController::categoryEditClickHandler()
{
    editHandler(false, m_editButton);
}

void MasterDetailViewController::editHandler(bool isDoubleClick, QWidget *sender)
{
    int row = -1;
    const ObjectPtr object = getSelectedObject(&row);
    if (!object)
        return;
    // Rectangle and widget have to belong together: visualRect() is relative to the viewport,
    // sender->rect() to the button.
    if (isDoubleClick)
        openEditor(object, m_masterView->visualRect(m_masterModel->index(row)), m_masterView->viewport(), 3);
    else
        openEditor(object, sender->rect(), sender, 3);
}

void MasterDetailViewController::addNewCategoryHandler()
{
    openEditor(nullptr, m_addButton->rect(), m_addButton, 1);
}

// Tracks one editor popover at a time. The subclass builds the editor in makeEditor(), but it is
// filled only when the popover is about to show.
void MasterDetailViewController::openEditor(const ObjectPtr &object, const QRectF &anchor, QWidget *anchorView,
                                            qint64 edge)
{
    if (PopoverController::closeIfShown(m_editPopover))
        return;
    if (m_editPopover)
        m_editPopover->forceClosePopover();
    QWidget *editor = makeEditor(object);
    m_editPopover = PopoverController::createItemEdit(editor, this);
    // The callbacks hold the editor weakly: if it is destroyed first, the pointer turns null and
    // they do nothing.
    QPointer<QWidget> guarded(editor);
    m_editPopover->setWillShowBlock([this, guarded](PopoverController *) {
        if (guarded)
            fillEditor(guarded);
    });
    // Only a NameDescEditor is told about the closing; the cast yields null for other editor types
    // and for an editor that is gone.
    m_editPopover->setWillCloseBlock([guarded](PopoverController *) {
        if (auto *form = qobject_cast<NameDescEditor *>(guarded.data()))
            form->popoverWillClose();
    });
    m_editPopover->showRelativeToRect(anchor, anchorView, edge);
}

void MasterDetailViewController::reloadAfterSave()
{
    reloadData();
    if (m_editPopover && m_editPopover->shown())
        m_editPopover->close();
}

void MasterDetailViewController::showAssetLogs(int row)
{
    showLogs(m_assetView, m_assetModel, row, true);
}

void MasterDetailViewController::showLiabilityLogs(int row)
{
    showLogs(m_liabilityView, m_liabilityModel, row, false);
}

void MasterDetailViewController::showLogs(QListView *view, CategoryExListModel *model, int row, bool isAsset)
{
    // A row outside the model gives an invalid index; leaving here keeps rows().at(row) below
    // within range.
    const QModelIndex index = model->index(row);
    if (!index.isValid())
        return;
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // Both detail lists share m_logPopover, so one history popover is tracked at a time.
    CategoryLogPopover::toggle(m_logPopover, model->rows().at(row).category, isAsset, view->visualRect(index),
                               view->viewport(), 0, this);
}

void MasterDetailViewController::deleteCategoryHandler()
{
    // Remembered now, because the selection may move before the answer comes.
    m_deletedObject = getSelectedObject();
    if (!m_deletedObject || !m_askDeletePopover)
        return;
    if (m_askDeletePopover->shown()) {
        m_askDeletePopover->close();
        return;
    }
    m_askDeletePopover->showRelativeToRect(m_deleteButton->rect(), m_deleteButton, 1);
}

// Second half of a deletion. The object is removed first, so that the reload reads the shortened
// list, and the save comes last, so that it covers the removal.
void MasterDetailViewController::deleteNotifHandler()
{
    if (m_deletedObject) {
        deleteObject(m_deletedObject);
        // Cleared so that reloadData() does not look for the removed object and the screen ends
        // with nothing selected.
        if (m_selectedObject == m_deletedObject)
            m_selectedObject.reset();
        reloadData();
    }
    // Released after use, so a further notification without a new request deletes nothing.
    m_deletedObject.reset();
    if (m_askDeletePopover && m_askDeletePopover->shown())
        m_askDeletePopover->close();
    // A failed save is shown over this screen by the save helper.
    SaveProgress::saveWithProgress(this, QString());
}

void MasterDetailViewController::changeEvent(QEvent *event)
{
    // The titles' colours follow a switch between the light and dark looks.
    if (NamedColors::isPaletteChange(event))
        updateCommandBarLook();
    QWidget::changeEvent(event);
}
