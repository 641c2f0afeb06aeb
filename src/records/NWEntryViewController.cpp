#include "records/NWEntryViewController.h"

#include "model/NWData.h"
#include "platform/IdleTurns.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "records/CategoryTablePool.h"
#include "records/HoverEditTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"
#include "records/NWTextField.h"
#include "records/RecordEditorText.h"
#include "widgets/PendingGeometryEvents.h"
#include "widgets/PopoverClosing.h"
#include "widgets/PopoverWindow.h"
#include "widgets/SaveProgress.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QString kCategoryValueEditFinished = QStringLiteral("CategoryValueEditFinished");
const QString kTableTextFieldEditFinished = QStringLiteral("TableTextFieldEditFinished");
const QString kExchangeRateFetchAgain = QStringLiteral("ExchangeRateFetchAgain");
const QString kRecordSave = QStringLiteral("nwRecordSave");
const int kPeriodRowHeight = 22;
// Rows filled per idle turn after an opening: a millisecond or two of work.
const int RowsFilledPerTurn = 16;

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: gray;"));
    return label;
}

} // namespace

NWEntryViewController::NWEntryViewController(QWidget *parent, Opening opening)
    : QWidget(parent)
    , m_model(std::make_unique<RecordEditorModel>(NWData::shared()))
{
    buildView();
    buildShortcuts();
    if (opening == Opening::Now) {
        takeTables();
        startListening();
    }
}

NWEntryViewController::~NWEntryViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A pool already gone (the application quitting) takes nothing back: the tables are
    // this editor's children and go with it.
    if (m_tablePool) {
        m_tablePool->giveBack(CategoryTablePool::Assets, m_assetsTableView);
        m_tablePool->giveBack(CategoryTablePool::Liabilities, m_liabilitiesTableView);
    }
}

void NWEntryViewController::startListening()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(this, kCategoryValueEditFinished,
                       [this](const platform::Notification &n) { categoryValueEditFinished(n); });
    center.addObserver(this, kTableTextFieldEditFinished,
                       [this](const platform::Notification &n) { tableTextFieldEditFinished(n); });
    // The editor works with the rates the store has; the shell fetches newer ones.
    if (!NWData::shared().exchangeRateIsUpToDate())
        center.post(kExchangeRateFetchAgain);
}

void NWEntryViewController::prepareForOpening()
{
    ++m_openings;
    m_model = std::make_unique<RecordEditorModel>(NWData::shared());
    m_saving = false;
    m_focusGiven = false;
    m_rowProblemShown.clear();
    m_errorLabel->clear();
    m_errorLabel->hide();
    takeTables();
    startListening();
}

void NWEntryViewController::popoverDidClose()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    giveTablesBack();
}

bool NWEntryViewController::layOutTablesAhead()
{
    if (!m_tablesAheadSince) {
        // Not while it shows or holds tables of an opening: that opening lays them out.
        if (isVisible() || m_assetsTableView)
            return false;
        m_tablesAheadSince = m_openings;
        // The months and the years around this one are the same at every opening: listed
        // now, and laid out with the tables.
        fillPeriodRows();
        m_noteLabel->setText(QString());
        takeTables();
        // The size an opening gives it: as tall as the rows ask, up to the window's room.
        if (!fitEnclosingPopover(this))
            resize(sizeHint().expandedTo(minimumSize()));
        return true;
    }
    // Opened meanwhile: the tables are that opening's now.
    if (*m_tablesAheadSince != m_openings || isVisible()) {
        m_tablesAheadSince.reset();
        return false;
    }
    // The sizes reach the popover, the editor, its tables, their rows and the rows' fields
    // through the events that hidden widgets hold back, a turn's share at a time.
    QWidget *root = enclosingPopoverWindow(this);
    if (!PendingGeometryEvents::send(root ? root : this, CategoryTablePool::TurnBudgetNs))
        return true;
    m_tablesAheadSince.reset();
    giveTablesBack();
    return false;
}

void NWEntryViewController::takeTables()
{
    if (m_assetsTableView && m_liabilitiesTableView)
        return;
    // The category tables come with their rows from the pool, and go back to it.
    m_tablePool = CategoryTablePool::shared();
    m_assetsTableView = m_tablePool ? m_tablePool->take(CategoryTablePool::Assets) : CategoryTablePool::makeTable();
    m_liabilitiesTableView =
        m_tablePool ? m_tablePool->take(CategoryTablePool::Liabilities) : CategoryTablePool::makeTable();
    // No stretch: each table takes the height its rows ask for while the editor has room.
    m_tablesLayout->insertWidget(1, m_assetsTableView);
    m_tablesLayout->insertWidget(3, m_liabilitiesTableView);
    m_assetsTableView->show();
    m_liabilitiesTableView->show();
    m_assetRows = static_cast<QStandardItemModel *>(m_assetsTableView->model());
    m_liabilityRows = static_cast<QStandardItemModel *>(m_liabilitiesTableView->model());
    // A row scrolled into sight shows the record at once.
    int side = 0;
    for (HoverEditTableView *table : {m_assetsTableView, m_liabilitiesTableView})
        m_tableScrolls[side++] =
            connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillAllRows(); });
}

void NWEntryViewController::giveTablesBack()
{
    ++m_rowFilling;
    // Without the pool (the application quitting) the tables stay as this editor's children.
    if (!m_tablePool)
        return;
    for (const QMetaObject::Connection &scroll : m_tableScrolls)
        disconnect(scroll);
    m_tablePool->giveBack(CategoryTablePool::Assets, m_assetsTableView);
    m_tablePool->giveBack(CategoryTablePool::Liabilities, m_liabilitiesTableView);
    m_assetsTableView = nullptr;
    m_liabilitiesTableView = nullptr;
    m_assetRows = nullptr;
    m_liabilityRows = nullptr;
    m_filledRows = {};
    m_cellsOutOfChainOrder = false;
}

void NWEntryViewController::prepareRows()
{
    CategoryTablePool *pool = CategoryTablePool::shared();
    if (!pool)
        return;
    const QLX_ModelPtr &model = NWData::shared().appData();
    QStringList currencies;
    if (model) {
        for (const auto *categories : {&model->assetscat(), &model->liabilitycat()})
            for (const QLX_CategoryPtr &category : *categories)
                if (category->isForeignCurrency() && category->currency() && !currencies.contains(*category->currency()))
                    currencies << *category->currency();
    }
    // The rows made ahead show what a new record would start from, worked out at the first
    // row made rather than now.
    auto preview = std::make_shared<std::unique_ptr<RecordEditorModel>>();
    const auto filler = [preview](CategoryTablePool::Side poolSide, int row, NWCategoryLogCellView *cell) {
        if (!*preview) {
            *preview = std::make_unique<RecordEditorModel>(NWData::shared());
            const QLX_ModelPtr &now = NWData::shared().appData();
            (*preview)->setPreviousEntry(now && !now->nwLogArray().isEmpty() ? now->nwLogArray().first() : nullptr);
            (*preview)->setValuesForNWLog(nullptr);
        }
        const auto side = poolSide == CategoryTablePool::Assets ? RecordEditorModel::Side::Assets
                                                                : RecordEditorModel::Side::Liabilities;
        if (row < int((*preview)->categories(side).size()))
            fillCellFrom(**preview, side, row, cell);
    };
    pool->prepare(model ? int(model->assetscat().size()) : 0, model ? int(model->liabilitycat().size()) : 0, currencies,
                  filler);
}

// ---- View ----------------------------------------------------------------------------------

void NWEntryViewController::buildView()
{
    setMinimumSize(640, 520);

    // The title of a new record's editor, the usual opening: the layout made ahead holds it.
    m_titleLabel = new QLabel(platform::localized("NEW"), this);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_titleLabel->setFont(titleFont);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setStyleSheet(QStringLiteral("color: rgb(214,40,40);"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();

    buildPeriodLists();

    m_noteLabel = new NWTextField(this);
    m_noteLabel->setPlaceholderText(platform::localized("Note"));
    m_totalNWLabel = new QLabel(this);
    m_totalAssetLabel = new QLabel(this);
    m_totalLiabilityLabel = new QLabel(this);
    QFont totalFont = m_totalNWLabel->font();
    totalFont.setBold(true);
    m_totalNWLabel->setFont(totalFont);
    m_totalAssetLabel->setStyleSheet(QStringLiteral("color: rgb(94,196,99);"));
    m_totalLiabilityLabel->setStyleSheet(QStringLiteral("color: rgb(252,79,125);"));
    for (QLabel **notice : {&m_assetNoticeLabel, &m_liabilityNoticeLabel}) {
        *notice = new QLabel(this);
        (*notice)->setStyleSheet(QStringLiteral("color: rgb(214,40,40);"));
        // It names every row in the way: it wraps beside the total rather than cut names off.
        (*notice)->setWordWrap(true);
        (*notice)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*notice)->hide();
    }

    m_saveButton = new QPushButton(platform::localized("Save"), this);
    m_saveButton->setDefault(true);
    m_cancelButton = new QPushButton(platform::localized("Cancel"), this);
    connect(m_saveButton, &QPushButton::clicked, this, &NWEntryViewController::saveButtonHandler);
    connect(m_cancelButton, &QPushButton::clicked, this, &NWEntryViewController::cancelButtonHandler);

    auto *header = new QHBoxLayout;
    header->addWidget(m_titleLabel);
    header->addStretch(1);
    header->addWidget(captionLabel(platform::localized("Net Worth"), this));
    header->addWidget(m_totalNWLabel);

    auto *periods = new QHBoxLayout;
    periods->addWidget(m_monthTableView, 0, Qt::AlignTop);
    periods->addWidget(m_yearTableView, 0, Qt::AlignTop);

    // The category tables go in at 1 and 3 (takeTables()).
    auto *tables = new QVBoxLayout;
    m_tablesLayout = tables;
    auto *assetsCaption = new QHBoxLayout;
    assetsCaption->addWidget(captionLabel(platform::localized("ASSETS"), this));
    assetsCaption->addStretch(1);
    assetsCaption->addWidget(m_assetNoticeLabel, 10);
    assetsCaption->addWidget(m_totalAssetLabel);
    tables->addLayout(assetsCaption);
    auto *liabilitiesCaption = new QHBoxLayout;
    liabilitiesCaption->addWidget(captionLabel(platform::localized("LIABILITIES"), this));
    liabilitiesCaption->addStretch(1);
    liabilitiesCaption->addWidget(m_liabilityNoticeLabel, 10);
    liabilitiesCaption->addWidget(m_totalLiabilityLabel);
    tables->addLayout(liabilitiesCaption);

    auto *middle = new QHBoxLayout;
    middle->addLayout(periods);
    middle->addLayout(tables, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_errorLabel, 1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(header);
    layout->addLayout(middle, 1);
    layout->addWidget(m_noteLabel);
    layout->addLayout(buttons);
}

void NWEntryViewController::buildPeriodLists()
{
    m_monthTableView = new HoverTableView(this);
    m_yearTableView = new HoverTableView(this);
    m_monthRows = new QStandardItemModel(this);
    m_yearRows = new QStandardItemModel(this);
    m_monthTableView->setModel(m_monthRows);
    m_yearTableView->setModel(m_yearRows);
    for (HoverTableView *list : {m_monthTableView, m_yearTableView}) {
        list->setFixedWidth(72);
        // Twelve whole rows in each: every month, and as many years with none cut off.
        list->setFixedHeight(12 * kPeriodRowHeight + 2 * list->frameWidth());
        list->verticalHeader()->setDefaultSectionSize(kPeriodRowHeight);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Only a click or the arrow keys change the period; Tab moves on to the next control.
        list->setTabKeyNavigation(false);
        // Scrolled by wheel and keyboard; a bar would crowd out the names.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Each list keeps one selected row: a click that would clear it selects the period again.
    connect(m_monthTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_reloadingLists)
            return;
        const int row = m_monthTableView->selectedRow();
        if (row < 0)
            m_monthTableView->setRowSelected(m_model->selectedMonthRow());
        else
            m_model->setSelectedMonthRow(row);
        showWhetherPeriodIsTaken();
    });
    connect(m_yearTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_reloadingLists)
            return;
        const int row = m_yearTableView->selectedRow();
        if (row < 0)
            m_yearTableView->setRowSelected(m_model->selectedYearRow());
        else
            m_model->setSelectedYearRow(row);
        showWhetherPeriodIsTaken();
    });
}

void NWEntryViewController::reloadPeriodLists()
{
    m_reloadingLists = true;
    fillPeriodRows();
    m_monthTableView->setRowSelected(m_model->selectedMonthRow());
    m_yearTableView->setRowSelected(m_model->selectedYearRow());
    m_reloadingLists = false;
    revealSelectedPeriod();
}

void NWEntryViewController::fillPeriodRows()
{
    // The lists' selections change as their rows do: no choice of the person's.
    const QScopedValueRollback<bool> reloading(m_reloadingLists, true);
    // Plain items drawn by the lists themselves: a widget per month and year, made at every
    // opening, cost more than the rest of the lists together.
    const auto periodItem = [](const QString &text) {
        auto *item = new QStandardItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    };
    const QStringList months = monthStrings();
    if (m_monthRows->rowCount() != 12) {
        m_monthRows->clear();
        m_monthRows->setColumnCount(1);
        for (int m = 0; m < 12; ++m)
            m_monthRows->appendRow(periodItem(months.value(m % months.size())));
    }
    const QList<int> &years = m_model->yearArray();
    if (m_yearRows->rowCount() != years.size() ||
        m_yearRows->item(0)->data(Qt::UserRole).toInt() != years.first()) {
        m_yearRows->clear();
        m_yearRows->setColumnCount(1);
        for (int r = 0; r < years.size(); ++r) {
            QStandardItem *item = periodItem(QString::number(years[r]));
            item->setData(years[r], Qt::UserRole);
            m_yearRows->appendRow(item);
        }
    }
}

void NWEntryViewController::revealSelectedPeriod()
{
    m_monthTableView->scrollTo(m_monthRows->index(m_model->selectedMonthRow(), 0));
    m_yearTableView->scrollTo(m_yearRows->index(m_model->selectedYearRow(), 0), QAbstractItemView::PositionAtCenter);
    const int reveal = m_model->yearRowToReveal();
    if (reveal >= 0)
        m_yearTableView->scrollTo(m_yearRows->index(reveal, 0));
}

void NWEntryViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Laid out now: the rows the tables have room for show the record before the first paint.
    fillRowsInSight();
    // The lists had no height while the editor was loaded before it showed.
    if (m_yearRows->rowCount() > 0)
        revealSelectedPeriod();
    // Typing starts at once: the popover finds the keyboard already inside on showing.
    if (!m_focusGiven) {
        m_focusGiven = true;
        focusFirstValue();
    }
}

// ---- Loading -------------------------------------------------------------------------------

void NWEntryViewController::fillRowsWhenIdle()
{
    // In idle passes of the loop: a timer's turn joined the pass that paints the popover's
    // fade, and the graphs' frames beneath it, with a millisecond or two more.
    const int filling = ++m_rowFilling;
    platform::IdleTurns::run(this, [this, filling] {
        return filling == m_rowFilling && fillMoreRows(RowsFilledPerTurn, CategoryTablePool::TurnBudgetNs);
    });
}

void NWEntryViewController::setValuesForNWLog(QLX_NWLogPtr record, int, int)
{
    takeTables();
    m_model->setValuesForNWLog(std::move(record));
    m_titleLabel->setText(platform::localized(m_model->isExistingRecord() ? "EDIT" : "NEW"));
    m_noteLabel->setText(m_model->note());
    // An editor on show has its rows in sight filled now (a window's height of them at
    // most); one about to show fills those its tables have room for as it shows.
    const int rowsAtOnce = isVisible() ? window()->height() / CategoryTablePool::RowHeight + 1 : 0;
    reloadCategoryTable(RecordEditorModel::Side::Liabilities, rowsAtOnce);
    reloadCategoryTable(RecordEditorModel::Side::Assets, rowsAtOnce);
    if (!allRowsFilled())
        fillRowsWhenIdle();
    orderTabChain();
    reloadPeriodLists();
    updateTotalsLabels();
    // Said before anything is typed: the save would refuse the month.
    showWhetherPeriodIsTaken();
    // The popover takes the height the rows need, up to the window's room.
    fitEnclosingPopover(this);
}

void NWEntryViewController::updateTotalsLabels()
{
    m_totalNWLabel->setText(RecordEditorText::toCurrencyString(m_model->totalNW()));
    m_totalAssetLabel->setText(RecordEditorText::toCurrencyString(m_model->totalAssets()));
    m_totalLiabilityLabel->setText(RecordEditorText::toCurrencyString(m_model->totalLiabilities()));
    for (auto side : {RecordEditorModel::Side::Assets, RecordEditorModel::Side::Liabilities}) {
        QLabel *label = noticeLabel(side);
        const QString notice = m_model->notice(side);
        label->setText(notice);
        label->setVisible(!notice.isEmpty());
    }
    followRowProblem();
}

void NWEntryViewController::followRowProblem()
{
    if (m_rowProblemShown.isEmpty() || m_errorLabel->text() != m_rowProblemShown)
        return;
    const QString problem = m_model->rowProblem();
    if (problem == m_rowProblemShown)
        return;
    m_rowProblemShown = problem;
    if (problem.isEmpty()) {
        m_errorLabel->clear();
        m_errorLabel->hide();
    } else {
        showError(problem);
    }
}

QLabel *NWEntryViewController::noticeLabel(RecordEditorModel::Side side) const
{
    return side == RecordEditorModel::Side::Assets ? m_assetNoticeLabel : m_liabilityNoticeLabel;
}

// ---- Save and cancel -----------------------------------------------------------------------

void NWEntryViewController::commitOpenEdits()
{
    fillAllRows();
    // Pressing Save with Return, or with a button that takes no keyboard focus, leaves the
    // field being edited in place: its edit is ended here before the rows are read.
    for (auto side : {RecordEditorModel::Side::Assets, RecordEditorModel::Side::Liabilities}) {
        HoverEditTableView *table = tableFor(side);
        for (int row = 0; table && row < table->model()->rowCount(); ++row) {
            if (NWCategoryLogCellView *cell = table->cellAt(row)) {
                cell->valueLabel()->commitEditing();
                cell->exchangeRateField()->commitEditing();
            }
        }
    }
}

void NWEntryViewController::saveButtonHandler()
{
    if (m_saving)
        return;
    commitOpenEdits();
    m_noteLabel->setFocus(Qt::OtherFocusReason);
    m_model->setNote(m_noteLabel->text());
    const QString error = m_model->saveRecord();
    if (!error.isEmpty()) {
        showError(error);
        m_rowProblemShown = error == m_model->rowProblem() ? error : QString();
        return;
    }

    m_saving = true;
    QPointer<NWEntryViewController> self(this);
    // Posts "dataReFetched", then "nwRecordSave" when the file was written, on which the
    // opener closes the popover.
    SaveProgress::saveWithProgress(this, kRecordSave, [self, opening = m_openings](const QString &saveError) {
        if (self && self->m_openings == opening)
            self->finishSave(saveError);
    });
}

void NWEntryViewController::finishSave(const QString &error)
{
    m_saving = false;
    if (!error.isEmpty()) {
        // The record stays changed in memory for a Save again; Cancel puts it back.
        showError(error);
        return;
    }
    m_model->recordSaved();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void NWEntryViewController::popoverWillClose()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A save still running decides for itself; once it is done, what it wrote is the file.
    if (m_saving)
        return;
    // What a failed save left in memory matches no file: the next save of anything else
    // would write the record the user has just given up.
    if (m_model->putBackUnsavedRecord())
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("dataReFetched"));
}

void NWEntryViewController::showError(const QString &text)
{
    m_errorLabel->setText(text);
    m_errorLabel->show();
}

void NWEntryViewController::showWhetherPeriodIsTaken()
{
    const QString taken = RecordEditorModel::duplicatePeriodMessage();
    if (m_model->periodIsTaken()) {
        showError(taken);
    } else if (m_errorLabel->text() == taken) {
        m_errorLabel->clear();
        m_errorLabel->hide();
    }
}

void NWEntryViewController::cancelButtonHandler()
{
    popoverWillClose();
    closeEnclosingPopover(this);
    emit cancelled();
}
