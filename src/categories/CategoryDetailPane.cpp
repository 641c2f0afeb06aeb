#include "categories/CategoryDetailPane.h"

#include "categories/CatNWLogCellVW.h"
#include "categories/CategoryLogListModel.h"
#include "model/NWData.h"
#include "model/NWQueries.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "records/NWEntryViewController.h"
#include "records/TableBaseViewController.h"
#include "widgets/GenericTableRowDecorator.h"
#include "widgets/NamedColors.h"
#include "widgets/PopoverController.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString hideZeroKey(bool isAsset)
{
    return isAsset ? QStringLiteral("hideAZeroValueCategoryLogHistory") : QStringLiteral("hideLZeroValueCategoryLogHistory");
}

// The place the category's history chart takes: a box in the chart background colour.
class ChartPlace : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), NamedColors::color(QStringLiteral("ChartBoxBg"), this));
    }
};

} // namespace

CategoryDetailPane::CategoryDetailPane(bool isAsset, QWidget *parent)
    : QWidget(parent), m_isAsset(isAsset)
{
    m_hideZeroValue = new QCheckBox(platform::localized("Hide zero values"), this);
    m_heading = new QLabel(this);
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() + 1);
    m_heading->setFont(headingFont);
    m_model = new CategoryLogListModel(this);
    m_table = new QListView(this);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new CatNWLogCellVW(m_table));
    m_table->setUniformItemSizes(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GenericTableRowDecorator::install(m_table);
    m_chart = new ChartPlace(this);
    m_chart->setObjectName(QStringLiteral("chart"));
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
    m_hideZeroValue->setChecked(m_hideZero);
    connect(m_hideZeroValue, &QCheckBox::toggled, this, &CategoryDetailPane::hideZeroValueChanged);
    connect(m_table, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) { m_clickedRow = index.row(); });
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        m_clickedRow = index.row();
        logEditClickHandler();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_clickedRow = -1; });
}

CategoryDetailPane::~CategoryDetailPane()
{
    if (m_editPopover)
        m_editPopover->forceClosePopover();
}

const QList<QLX_CategoryLogPtr> &CategoryDetailPane::sortedCategoryLogs() const
{
    return m_model->logs();
}

PopoverController *CategoryDetailPane::EditNWRecordPopover() const
{
    return m_editPopover.data();
}

void CategoryDetailPane::setCategory(const QLX_CategoryPtr &category)
{
    m_viewCategory = category;
    m_heading->setText(category ? category->categoryName().value_or(QString()) : QString());
    fillTheDataArray();
}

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
        logs = m_isAsset ? queries.recordsForAssetCategoryLogs(m_viewCategory->ID(), !m_hideZero)
                         : queries.recordsForLiabilityCategoryLogs(m_viewCategory->ID(), !m_hideZero);
    }
    m_model->setLogs(logs, m_viewCategory, m_listHasSelection);
}

void CategoryDetailPane::reloadTable()
{
    m_model->setLogs(m_model->logs(), m_viewCategory, m_listHasSelection);
}

void CategoryDetailPane::hideZeroValueChanged()
{
    m_hideZero = m_hideZeroValue->isChecked();
    NWData::shared().preferences().setValue(hideZeroKey(m_isAsset), m_hideZero);
    fillTheDataArray();
}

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

void CategoryDetailPane::logEditClickHandler()
{
    const QLX_CategoryLogPtr log = getLogSelectedObject();
    if (!log)
        return;
    const QLX_NWLogPtr record = TableBaseViewController::getSelectedNWLogItemFromYear(
        int(log->year().value_or(0)), int(log->month().value_or(0)));
    if (!record)
        return;
    if (m_willOpenRecord)
        m_willOpenRecord();
    editTheNWLogRecord(record);
}

void CategoryDetailPane::editTheNWLogRecord(const QLX_NWLogPtr &record)
{
    if (!record)
        return;
    if (PopoverController::closeIfShown(m_editPopover))
        return;
    if (m_editPopover)
        m_editPopover->forceClosePopover();
    auto *editor = new NWEntryViewController;
    m_editPopover = PopoverController::createWithCloseRules(editor, true, true, false, this);
    QPointer<NWEntryViewController> guarded(editor);
    m_editPopover->setWillShowBlock([guarded, record](PopoverController *) {
        if (guarded)
            guarded->setValuesForNWLog(record, int(record->year().value_or(0)), int(record->month().value_or(0)));
    });
    m_editPopover->setWillCloseBlock([guarded](PopoverController *) {
        if (guarded)
            platform::NotificationCenter::defaultCenter().removeObserver(guarded.data());
    });
    // Below the pane's heading: the only place in the window with room for the whole editor
    // (the chart's place lies low on the right, with too little room on any side of it).
    m_editPopover->showRelativeToRect(m_heading->rect(), m_heading, 3);
}

void CategoryDetailPane::nwrecordSave()
{
    if (m_editPopover && m_editPopover->shown())
        m_editPopover->close();
}
