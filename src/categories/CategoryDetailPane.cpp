/*
 * Shows the history of one category as a list and a chart, and opens the month behind a row for
 * editing. The logs are queried into the list model, and the chart is then built from that model,
 * so the model has to be filled first. Choosing a category and turning the zero-value switch both
 * run this sequence; a change of the list's selection only hands the same logs to the model again.
 * Two popovers belong to the pane: the record editor, kept between openings, and a value bubble on
 * the chart, made anew for each point.
 */
#include "categories/CategoryDetailPane.h"

#include "categories/CatNWLogCellVW.h"
#include "categories/CategoryLogListModel.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/NWQueries.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "plot/CategoryChartValues.h"
#include "plot/CategoryChartView.h"
#include "records/KeptRecordEditor.h"
#include "records/TableBaseViewController.h"
#include "widgets/ColorHex.h"
#include "widgets/ElidedLabel.h"
#include "widgets/GenericTableRowDecorator.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverClosing.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {

// Assets and liabilities each have their own key, so the switch is remembered separately for the
// two sides.
QString hideZeroKey(bool isAsset)
{
    return isAsset ? QStringLiteral("hideAZeroValueCategoryLogHistory") : QStringLiteral("hideLZeroValueCategoryLogHistory");
}

// The y values grow into place when a category is chosen or the switch turns, and more
// slowly when the pane comes into view.
constexpr int YAxisAnimationMs = 400;
constexpr int YAxisAppearMs = 5000;

QColor historyLineColor()
{
    return QColor(15, 109, 231);
}

} // namespace

CategoryDetailPane::CategoryDetailPane(bool isAsset, QWidget *parent)
    : QWidget(parent), m_isAsset(isAsset)
    // The record editor this pane opens is kept for every opening.
    , m_editor(new KeptRecordEditor(this, [](PopoverController *popover) { popover->setDefaultProperties(true, true, false); }))
{
    m_hideZeroValue = new QCheckBox(platform::localized("Hide zero values"), this);
    m_heading = new ElidedLabel(this);
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() + 1);
    m_heading->setFont(headingFont);
    m_model = new CategoryLogListModel(this);
    m_table = new QListView(this);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new CatNWLogCellVW(m_table));
    // Holds because the delegate gives each row the same height; the view can then skip measuring
    // them one by one.
    m_table->setUniformItemSizes(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GenericTableRowDecorator::install(m_table);
    m_chart = new CategoryChartView(this);
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setValueSelected([this](const CategoryChartView::Entry &entry, const QPointF &at) {
        chartValueSelected(entry.log, at);
    });
    // Reads both m_model and m_chart, so it has to follow their creation. The model is still empty
    // at this point.
    setupLineChart();
    m_chart->setMinimumHeight(180);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->addWidget(m_heading, 1);
    top->addWidget(m_hideZeroValue);
    layout->addLayout(top);
    layout->addWidget(m_table, 3);
    layout->addWidget(m_chart, 2);

    // The side's switch comes back as it was left.
    m_hideZero = NWData::shared().preferences().boolValue(hideZeroKey(m_isAsset)).value_or(false);
    // Set before the signal is connected, so that restoring the switch neither writes the
    // preference back nor runs a query.
    m_hideZeroValue->setChecked(m_hideZero);
    connect(m_hideZeroValue, &QCheckBox::toggled, this, &CategoryDetailPane::hideZeroValueChanged);
    // Remembers the pressed row as a fallback for when the list has no selected row.
    connect(m_table, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) { m_clickedRow = index.row(); });
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        m_clickedRow = index.row();
        logEditClickHandler();
    });
    // After a reset the same row number may stand for another month, so the remembered one is
    // dropped.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_clickedRow = -1; });
    // Its editor is made while the user looks at the page, so that a month opens at once.
    m_editor->makeWhenIdle();
}

// The popovers are closed while the table, heading and chart they are anchored to still exist;
// those child widgets go later, in QWidget's destructor.
CategoryDetailPane::~CategoryDetailPane()
{
    m_editor->forceClose();
    if (m_pointPopover)
        m_pointPopover->forceClosePopover();
}

const QList<QLX_CategoryLogPtr> &CategoryDetailPane::sortedCategoryLogs() const
{
    return m_model->logs();
}

PopoverController *CategoryDetailPane::EditNWRecordPopover() const
{
    return m_editor->shownPopover();
}

PopoverController *CategoryDetailPane::pointAnnotationPopover() const
{
    return m_pointPopover.data();
}

// A null category clears the heading, the list and the chart's data. The animation comes last, so
// that it runs on the new values.
void CategoryDetailPane::setCategory(const QLX_CategoryPtr &category)
{
    m_viewCategory = category;
    m_heading->setText(category ? category->categoryName().value_or(QString()) : QString());
    fillTheDataArray();
    setupLineChart();
    m_chart->animateY(YAxisAnimationMs, QEasingCurve::InOutBounce);
}

void CategoryDetailPane::setupLineChart()
{
    // A point popover of the history drawn before would point at a place that has moved.
    closeChartInfoView();
    CategoryChartValues::setupChart(m_model->logs(), m_chart, historyLineColor());
}

// Restarts the slow growth each time the pane is shown, not just the first time.
void CategoryDetailPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_chart->animateY(YAxisAppearMs, QEasingCurve::InOutSine);
}

// The flag is passed on to the model, which is reloaded only when it really changes; a needless
// reset would also forget the pressed row.
void CategoryDetailPane::setListHasSelection(bool selected)
{
    if (m_listHasSelection == selected)
        return;
    m_listHasSelection = selected;
    reloadTable();
}

void CategoryDetailPane::fillTheDataArray()
{
    QList<QLX_CategoryLogPtr> logs;
    if (m_viewCategory) {
        const NWQueries queries(NWData::shared().appData());
        // The argument is the switch turned round: hiding zero values passes false.
        logs = m_isAsset ? queries.recordsForAssetCategoryLogs(m_viewCategory->ID(), !m_hideZero)
                         : queries.recordsForLiabilityCategoryLogs(m_viewCategory->ID(), !m_hideZero);
    }
    // Also done with an empty list, so that the rows of the previous category do not stay behind.
    m_model->setLogs(logs, m_viewCategory, m_listHasSelection);
}

// Passes the logs already held, with the current category and selection flag. Nothing is queried,
// so edited records appear only after fillTheDataArray().
void CategoryDetailPane::reloadTable()
{
    m_model->setLogs(m_model->logs(), m_viewCategory, m_listHasSelection);
}

void CategoryDetailPane::hideZeroValueChanged()
{
    m_hideZero = m_hideZeroValue->isChecked();
    NWData::shared().preferences().setValue(hideZeroKey(m_isAsset), m_hideZero);
    fillTheDataArray();
    setupLineChart();
    m_chart->animateY(YAxisAnimationMs, QEasingCurve::InOutBounce);
}

// The old bubble closes before the null check, so a selection without a log simply dismisses it.
void CategoryDetailPane::chartValueSelected(const QLX_CategoryLogPtr &log, const QPointF &viewPoint)
{
    closeChartInfoView();
    if (!log)
        return;
    auto *content = new NSPLotPointAnnotationController;
    content->setShowInfoButton(true);
    PopoverController *popover = PopoverController::createWithCloseRules(content, true, true, true, this);
    popover->setAnimates(false);
    popover->setColor(NSPLotPointAnnotationController::valuePopupBackground());
    const QString amount = NWCurrencyFormatter(2, NWCurrencyFormatter::ApplicationNegativeFormat)
                               .stringFromNumber(log->value().value_or(0.0));
    const QColor color = ColorHex::colorFromHex(m_isAsset ? QStringLiteral("89BB43FF") : QStringLiteral("FF8A85FF"));
    // The block below may run after the content is gone, so it holds a guarded pointer to it; the
    // amount, log and colour are captured by value and outlive this call.
    QPointer<NSPLotPointAnnotationController> guarded(content);
    popover->setWillShowBlock([guarded, amount, log, color](PopoverController *) {
        if (guarded)
            guarded->setValuesWithIntAmount(amount, int(log->year().value_or(0)), int(log->month().value_or(0)), color);
    });
    // Stored before showing, so that closeChartInfoView() and the destructor can reach the popover
    // from the start.
    m_pointPopover = popover;
    // The point is in the chart's coordinates; the 2 by 2 rectangle gives the popover an area to
    // attach to.
    popover->showRelativeToRect(QRectF(viewPoint, QSizeF(2, 2)), m_chart, 1);
}

void CategoryDetailPane::closeChartInfoView()
{
    forceCloseAndForget(m_pointPopover);
}

// A selected row takes precedence over the last pressed one. `row` is written only on success, so
// the caller's -1 survives a failure. With nothing selected, a pressed row of 4 in a list of 3
// gives null.
QLX_CategoryLogPtr CategoryDetailPane::getLogSelectedObject(int *row) const
{
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    const int chosen = selected.isEmpty() ? m_clickedRow : selected.first().row();
    if (chosen < 0 || chosen >= m_model->rowCount())
        return nullptr;
    if (row)
        *row = chosen;
    return m_model->logs().value(chosen);
}

// A row holds just this category's share of a month, while the editor needs the whole record, so
// that is looked up by year and month. The m_willOpenRecord callback runs only once a record is
// found, but before the editor is shown.
void CategoryDetailPane::logEditClickHandler()
{
    int row = -1;
    const QLX_CategoryLogPtr log = getLogSelectedObject(&row);
    if (!log)
        return;
    const QLX_NWLogPtr record = TableBaseViewController::getSelectedNWLogItemFromYear(
        int(log->year().value_or(0)), int(log->month().value_or(0)));
    if (!record)
        return;
    if (m_willOpenRecord)
        m_willOpenRecord();
    editTheNWLogRecord(record, row);
}

void CategoryDetailPane::editTheNWLogRecord(const QLX_NWLogPtr &record, int row)
{
    if (!record)
        return;
    // A request while the editor is shown closes it and opens nothing, so a second one is needed
    // to open another month.
    if (m_editor->closeIfShown())
        return;
    // At the row that was opened, beside it on the left where the category list leaves room;
    // the popover takes another side when that one does not fit.
    const QRect rowRect = row >= 0 ? m_table->visualRect(m_model->index(row, 0)) : QRect();
    // A row scrolled out of view still has a valid rectangle, so it must also overlap the viewport
    // before the editor can be anchored to it. A row of -1 gives an invalid rectangle and goes
    // straight to the heading.
    if (rowRect.isValid() && m_table->viewport()->rect().intersects(rowRect)) {
        m_editor->open(record, rowRect, m_table->viewport(), 2);
        return;
    }
    // Otherwise below the pane's heading: the only place in the window with room for the
    // whole editor (the chart's place lies low on the right, with too little room on any
    // side of it).
    m_editor->open(record, m_heading->rect(), m_heading, 3);
}

// Only closes the editor; the list and chart are not queried again here.
void CategoryDetailPane::nwrecordSave()
{
    m_editor->close();
}
