#include "records/TableBaseViewController.h"

#include "widgets/NamedColors.h"
#include "exchange/RateSource.h"
#include "exchange/ReferenceRateDownload.h"
#include "model/NWData.h"
#include "platform/IdleTurns.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "records/AskDeleteContentViewController.h"
#include "records/HoverTableView.h"
#include "records/NWCellDelegate.h"
#include "records/KeptRecordEditor.h"
#include "records/NWEntryViewController.h"
#include "records/RecordsTableModel.h"
#include "records/TableRowView.h"
#include "records/NWTableRowView.h"
#include "records/WarningButtonImage.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NoiseLinearGradientView.h"
#include "widgets/PopoverController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The records table's rows: the row view with a stronger selection border.
class RecordRowView : public NWTableRowView {
protected:
    qreal selectionBorderWidth() const override { return 1.5; }
    QColor selectionStroke() const override { return QColor::fromRgbF(0.55f, 0.55f, 0.55f, 0.6f); }
};

} // namespace

TableBaseViewController::TableBaseViewController(QWidget *parent)
    : QWidget(parent)
    , m_editor(new KeptRecordEditor(this, [](PopoverController *popover) { popover->setDefaultPropertiesItemEdit(); }))
{
    buildView();

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("dataReFetched"), [this](const auto &) { nwDataReFetchedHandler(); });
    center.addObserver(this, QStringLiteral("nwRecordDelete"), [this](const auto &) { nwrecordDelete(); });
    center.addObserver(this, QStringLiteral("nwRecordSave"), [this](const auto &) { nwrecordSave(); });
    center.addObserver(this, QStringLiteral("AddNewRecord"), [this](const auto &) { addNewRecordClickHandler(); });
    center.addObserver(this, QStringLiteral("ExchangeRateParserDone"),
                       [this](const platform::Notification &n) {
                           exchangeRateNotificationHandler(n.userInfo.value(ReferenceRateDownload::ReasonKey).toString());
                       });
    center.addObserver(this, QStringLiteral("CustmAppearanceChanged"), [this](const auto &) { darkModeChanged(); });
    // At start the table is made a few turns after the first refresh began: one that has
    // ended already (a failure comes within half a second) is shown now, not at the next.
    const std::optional<QString> &ended = NWData::shared().rateTable().lastRefreshFailure();
    if (ended && !ended->isEmpty())
        exchangeRateNotificationHandler(*ended);

    NWEntryViewController::prepareRows();
    // After the rows, in a turn the user leaves idle (some three milliseconds): the first Add
    // or Edit then only fills the editor and shows it.
    m_editor->makeWhenIdle();

    // The delete confirmation is one popover for the run.
    m_askDeletePopover = new PopoverController(new AskDeleteContentViewController, this);
    m_askDeletePopover->setDefaultPropertiesItemWarning();
}

TableBaseViewController::~TableBaseViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_editor->forceClose();
    if (m_categoryWarningPopover)
        m_categoryWarningPopover->forceClosePopover();
}

PopoverController *TableBaseViewController::AskDeletePopover() const
{
    return m_askDeletePopover.data();
}

PopoverController *TableBaseViewController::SimpleAlert() const
{
    return m_simpleAlert.data();
}

PopoverController *TableBaseViewController::CategoryWarningPopover() const
{
    return m_categoryWarningPopover.data();
}

PopoverController *TableBaseViewController::EditNWRecordPopover() const
{
    return m_editor->shownPopover();
}

void TableBaseViewController::buildView()
{
    m_tableView = new HoverTableView(this);
    m_model = new RecordsTableModel(this);
    m_delegate = new NWCellDelegate(this);
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(m_delegate);
    m_tableView->verticalHeader()->setDefaultSectionSize(NWCellDelegate::RowHeight);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setRowViewFactory([](int) { return std::make_unique<RecordRowView>(); });
    // Tab leaves the table for the next control; the arrow keys choose the row.
    m_tableView->setTabKeyNavigation(false);
    m_tableView->installEventFilter(this);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TableBaseViewController::tableViewSelectionIsChanging);
    const auto recordOfRow = [](int row) {
        const QLX_ModelPtr &model = NWData::shared().appData();
        return model && row >= 0 && row < model->nwLogArray().size() ? model->nwLogArray().at(row) : nullptr;
    };
    connect(m_tableView, &QAbstractItemView::pressed, this, [this, recordOfRow](const QModelIndex &index) {
        m_clickedRecord = recordOfRow(index.row());
    });
    connect(m_tableView, &QAbstractItemView::doubleClicked, this, [this, recordOfRow](const QModelIndex &index) {
        m_clickedRecord = recordOfRow(index.row());
        rowEditClickHandler();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Qt drops the selection with the rows; the buttons follow it as a selection change
        // would, until the reload selects the record again.
        tableViewSelectionIsChanging();
    });

    buildCommandBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tableView, 1);
    layout->addWidget(m_buttonView);
}

void TableBaseViewController::buildCommandBar()
{
    // Delete, then Add and Edit 45 points further left, counted from the bar's right edge.
    auto *bar = new CommandBar(this);
    m_buttonView = bar;
    m_deleteButton = bar->addButton(QStringLiteral("Delete"), platform::localized("Delete selected NetWorth record"), 73);
    m_deleteButton->setEnabled(false);
    m_addButton = bar->addButton(QStringLiteral("Add"), platform::localized("Add a new NetWorth record"), 118,
                                 QStringLiteral("AddN"));
    m_editButton = bar->addButton(QStringLiteral("Edit"), platform::localized("Edit selected NetWorth record"), 163);
    m_editButton->setEnabled(false);
    m_warningButton = new ImageStateButton(bar);
    m_warningButton->setFixedSize(23, 21);
    m_warningButton->setToolTip(QStringLiteral("Application warning - click to see more!"));
    m_warningButton->setFocusPolicy(Qt::NoFocus);
    const QIcon warning = WarningButtonImage::image(false);
    m_warningButton->setActiveImage(warning);
    m_warningButton->setInactiveImage(warning);
    m_warningButton->setActiveNotKeyWindowImage(warning);
    m_warningButton->setPressedImage(warning);
    m_warningButton->setRolloverImage(WarningButtonImage::image(true));
    m_warningButton->setShownImage(warning);
    m_warningButton->setVisible(m_showWarning);
    bar->placeFromLeft(m_warningButton, 10);

    // Tab goes from the rows to the buttons in reading order, left to right.
    QWidget::setTabOrder(m_tableView, m_editButton);
    QWidget::setTabOrder(m_editButton, m_addButton);
    QWidget::setTabOrder(m_addButton, m_deleteButton);

    connect(m_deleteButton, &QAbstractButton::clicked, this, &TableBaseViewController::deleteNewRecordClickHandler);
    connect(m_addButton, &QAbstractButton::clicked, this, &TableBaseViewController::addNewRecordClickHandler);
    connect(m_editButton, &QAbstractButton::clicked, this, &TableBaseViewController::rowEditClickHandler);
    connect(m_warningButton, &QAbstractButton::clicked, this, &TableBaseViewController::warningClickHandler);
}

void TableBaseViewController::changeEvent(QEvent *event)
{
    if (NamedColors::isPaletteChange(event))
        darkModeChanged();
    QWidget::changeEvent(event);
}

bool TableBaseViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Return, Enter or F2 on the selected row edits it and Delete asks to delete it, as the
    // Edit and Delete buttons do.
    if (watched == m_tableView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && m_tableView->selectedRow() >= 0) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F2:
                rowEditClickHandler();
                return true;
            case Qt::Key_Delete:
                deleteNewRecordClickHandler();
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TableBaseViewController::isDarkMode() const
{
    return palette().color(QPalette::Window).lightness() < 128;
}

void TableBaseViewController::updateCommandBarLook()
{
    if (auto *bar = qobject_cast<CommandBar *>(m_buttonView))
        bar->updateCommandBarLook();
}

void TableBaseViewController::darkModeChanged()
{
    updateCommandBarLook();
}

// ---- Table -----------------------------------------------------------------------------------

void TableBaseViewController::nwDataReFetchedHandler()
{
    // The store has already changed when this arrives (a save sorts the records, a delete or
    // an insert shifts them), so the selection is found again by its record, wherever that
    // now stands; a record that is gone takes its selection, and Edit and Delete, with it.
    const QLX_NWLogPtr selected = m_selectedRecord.lock();
    const bool wasEmpty = m_tableView->verticalHeader()->count() == 0;
    m_model->reload();
    if (wasEmpty)
        fillRowsAhead();
    NWEntryViewController::prepareRows();
    const int row = rowOfRecord(selected);
    if (row >= 0)
        m_tableView->setRowSelected(row);
}

void TableBaseViewController::fillRowsAhead()
{
    // Already under way (its idle turns release the texts when done), or not on view.
    if (m_delegate->textsHeld() || !m_tableView->isVisible())
        return;
    // The rows and the scroll bar they bring are laid out now, so that the rows in sight,
    // and their widths, are those the paint will show.
    m_tableView->doItemsLayout();
    if (rowsInSightWithoutPictures().size() <= RowsDrawnInAPaint)
        return;
    m_delegate->setTextsHeld(true);
    platform::IdleTurns::run(this, [this] {
        const QList<QModelIndex> missing = rowsInSightWithoutPictures();
        const qreal ratio = m_tableView->viewport()->devicePixelRatioF();
        QElapsedTimer spent;
        spent.start();
        for (const QModelIndex &index : missing) {
            // One row at least, then rows until the turn's budget is spent.
            if (index != missing.first() && spent.nsecsElapsed() >= RowsAheadBudgetNs)
                return true;
            m_delegate->drawAhead(index, m_tableView->visualRect(index).size(), ratio);
        }
        m_delegate->setTextsHeld(false);
        m_tableView->viewport()->update();
        return false;
    });
}

QList<QModelIndex> TableBaseViewController::rowsInSightWithoutPictures() const
{
    QList<QModelIndex> missing;
    QWidget *viewport = m_tableView->viewport();
    const qreal ratio = viewport->devicePixelRatioF();
    const int first = std::max(0, m_tableView->rowAt(0));
    for (int row = first; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        const QRect rect = m_tableView->visualRect(index);
        if (rect.top() >= viewport->height())
            break;
        if (!rect.isEmpty() && !m_delegate->keepsPicture(index, rect.size(), ratio))
            missing << index;
    }
    return missing;
}

void TableBaseViewController::refreshClickHandler()
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("dataReFetched"));
}

void TableBaseViewController::tableViewSelectionIsChanging()
{
    const int row = m_tableView->selectedRow();
    m_hasSelectedRecord = row >= 0;
    m_deleteButton->setEnabled(m_hasSelectedRecord);
    m_editButton->setEnabled(m_hasSelectedRecord);
    const QLX_ModelPtr &model = NWData::shared().appData();
    m_selectedRecord = model && m_hasSelectedRecord && row < model->nwLogArray().size() ? model->nwLogArray().at(row)
                                                                                         : nullptr;
}

int TableBaseViewController::rowOfRecord(const QLX_NWLogPtr &record)
{
    const QLX_ModelPtr &model = NWData::shared().appData();
    return record && model ? int(model->nwLogArray().indexOf(record)) : -1;
}

QLX_NWLogPtr TableBaseViewController::getSelectedNWLogItem(int *row) const
{
    int chosen = m_tableView->selectedRow();
    if (chosen < 0)
        chosen = rowOfRecord(m_clickedRecord.lock());
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (chosen < 0 || !model || chosen >= model->nwLogArray().size())
        return nullptr;
    if (row)
        *row = chosen;
    return model->nwLogArray().at(chosen);
}

QLX_NWLogPtr TableBaseViewController::getSelectedNWLogItemFromYear(int year, int month)
{
    return NWData::shared().nwLogWithYear(year, month);
}

// ---- Rate warning ----------------------------------------------------------------------------

void TableBaseViewController::exchangeRateNotificationHandler(const QString &reason)
{
    if (NWData::shared().exchangeRateIsUpToDate()) {
        m_showWarning = false;
        m_warningMessage.clear();
    } else {
        m_showWarning = true;
        m_warningMessage = QStringLiteral("Unable to refresh foreign currency exchange rates! (%1)")
                               .arg(reason.isEmpty() ? RateSource::networkReason() : reason);
    }
    m_warningButton->setVisible(m_showWarning);
}
