#include "records/TableBaseViewController.h"

#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "records/AskDeleteContentViewController.h"
#include "records/HoverTableView.h"
#include "records/NWCellDelegate.h"
#include "records/RecordsTableModel.h"
#include "records/TableRowView.h"
#include "records/NWTableRowView.h"
#include "records/WarningButtonImage.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NoiseLinearGradientView.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

const QSize kButtonSize(23, 23);

// The records table's rows: the row view with a stronger selection border.
class RecordRowView : public NWTableRowView {
protected:
    qreal selectionBorderWidth() const override { return 1.5; }
    QColor selectionStroke() const override { return QColor::fromRgbF(0.55f, 0.55f, 0.55f, 0.6f); }
};

} // namespace

TableBaseViewController::TableBaseViewController(QWidget *parent)
    : QWidget(parent)
{
    buildView();

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("dataReFetched"), [this](const auto &) { nwDataReFetchedHandler(); });
    center.addObserver(this, QStringLiteral("nwRecordDelete"), [this](const auto &) { nwrecordDelete(); });
    center.addObserver(this, QStringLiteral("nwRecordSave"), [this](const auto &) { nwrecordSave(); });
    center.addObserver(this, QStringLiteral("AddNewRecord"), [this](const auto &) { addNewRecordClickHandler(); });
    center.addObserver(this, QStringLiteral("ExchangeRateParserDone"),
                       [this](const auto &) { exchangeRateNotificationHandler(); });
    center.addObserver(this, QStringLiteral("CustmAppearanceChanged"), [this](const auto &) { darkModeChanged(); });

    // The delete confirmation is one popover for the run.
    m_askDeletePopover = new PopoverController(new AskDeleteContentViewController, this);
    m_askDeletePopover->setDefaultPropertiesItemWarning();
}

TableBaseViewController::~TableBaseViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    for (QPointer<PopoverController> *slot : {&m_editPopover, &m_categoryWarningPopover}) {
        if (*slot)
            (*slot)->forceClosePopover();
    }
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
    return m_editPopover.data();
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
    m_buttonView = new NoiseLinearGradientView(this);
    m_buttonView->setFixedHeight(CommandBarHeight);
    m_buttonView->installEventFilter(this);
    updateCommandBarLook();

    auto makeButton = [this](const QString &tooltip) {
        auto *button = new ImageStateButton(m_buttonView);
        button->setFixedSize(kButtonSize);
        button->setToolTip(tooltip);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_deleteButton = makeButton(platform::localized("Delete selected NetWorth record"));
    m_deleteButton->setCommandBarImages(QStringLiteral("Delete"));
    m_deleteButton->setEnabled(false);
    m_addButton = makeButton(platform::localized("Add a new NetWorth record"));
    m_addButton->setCommandBarImages(QStringLiteral("Add"), QStringLiteral("AddN"));
    m_editButton = makeButton(platform::localized("Edit selected NetWorth record"));
    m_editButton->setCommandBarImages(QStringLiteral("Edit"));
    m_editButton->setEnabled(false);
    m_warningButton = makeButton(QStringLiteral("Application warning - click to see more!"));
    m_warningButton->setFixedSize(23, 21);
    const QIcon warning = WarningButtonImage::image(false);
    m_warningButton->setActiveImage(warning);
    m_warningButton->setInactiveImage(warning);
    m_warningButton->setActiveNotKeyWindowImage(warning);
    m_warningButton->setPressedImage(warning);
    m_warningButton->setRolloverImage(WarningButtonImage::image(true));
    m_warningButton->setShownImage(warning);
    m_warningButton->setVisible(m_showWarning);

    connect(m_deleteButton, &QAbstractButton::clicked, this, &TableBaseViewController::deleteNewRecordClickHandler);
    connect(m_addButton, &QAbstractButton::clicked, this, &TableBaseViewController::addNewRecordClickHandler);
    connect(m_editButton, &QAbstractButton::clicked, this, &TableBaseViewController::rowEditClickHandler);
    connect(m_warningButton, &QAbstractButton::clicked, this, &TableBaseViewController::warningClickHandler);
    layoutCommandBar();
}

void TableBaseViewController::layoutCommandBar()
{
    // Right-aligned from the bar's width: Delete, then Add and Edit 45 points further left.
    // Each button stands 9 points above the bar's bottom edge, as the bar was drawn.
    const int width = m_buttonView->width();
    const auto top = [this](const QWidget *button) { return m_buttonView->height() - 9 - button->height(); };
    m_deleteButton->move(width - 73, top(m_deleteButton));
    m_addButton->move(width - 118, top(m_addButton));
    m_editButton->move(width - 163, top(m_editButton));
    m_warningButton->move(10, top(m_warningButton));
}

bool TableBaseViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buttonView && event->type() == QEvent::Resize)
        layoutCommandBar();
    return QWidget::eventFilter(watched, event);
}

void TableBaseViewController::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        darkModeChanged();
    QWidget::changeEvent(event);
}

bool TableBaseViewController::isDarkMode() const
{
    return palette().color(QPalette::Window).lightness() < 128;
}

void TableBaseViewController::updateCommandBarLook()
{
    if (!m_buttonView)
        return;
    const bool dark = isDarkMode();
    m_buttonView->setBackgroundColor(dark ? QColor(58, 58, 60) : QColor::fromRgbF(0.878f, 0.878f, 0.878f));
    m_buttonView->setAlternateBackgroundColor(dark ? QColor(40, 40, 42) : QColor::fromRgbF(0.694f, 0.694f, 0.694f));
    m_buttonView->setNoiseBlendMode(1);
    m_buttonView->setNoiseOpacity(dark ? 0.3 : 0.03);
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
    m_model->reload();
    const int row = rowOfRecord(selected);
    if (row >= 0)
        m_tableView->setRowSelected(row);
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
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (!model)
        return nullptr;
    for (const QLX_NWLogPtr &record : model->nwLogArray()) {
        if (int(record->year().value_or(0)) == year && int(record->month().value_or(0)) == month)
            return record;
    }
    return nullptr;
}

// ---- Rate warning ----------------------------------------------------------------------------

void TableBaseViewController::exchangeRateNotificationHandler()
{
    if (NWData::shared().exchangeRateIsUpToDate()) {
        m_showWarning = false;
        m_warningMessage.clear();
    } else {
        m_showWarning = true;
        m_warningMessage = QStringLiteral("Unable to refresh foreign currency exchange rates! (network?)");
    }
    m_warningButton->setVisible(m_showWarning);
}
