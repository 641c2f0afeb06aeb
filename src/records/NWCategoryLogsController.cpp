#include "records/NWCategoryLogsController.h"

#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/NWQueries.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "plot/CategoryChartValues.h"
#include "plot/CategoryChartView.h"
#include "records/CatLogCellView.h"
#include "widgets/GenericTableRowDecorator.h"
#include "widgets/PopoverClosing.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kHideZeroKey = QStringLiteral("hideZeroValueCategoryLogHistory");
// Where a row keeps the texts its cell shows, until the cell is made.
constexpr int DateRole = Qt::UserRole;
constexpr int AmountRole = Qt::UserRole + 1;
constexpr int YAxisAnimationMs = 400;
constexpr int YAxisAppearMs = 5000;

QColor historyColor()
{
    return QColor(15, 109, 231);
}
} // namespace

NWCategoryLogsController::NWCategoryLogsController(QWidget *parent)
    : NWCategoryLogsController(NWData::shared(), parent)
{
}

NWCategoryLogsController::NWCategoryLogsController(NWData &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_name(new QLabel(this))
    , m_table(new QListWidget(this))
    , m_chart(new CategoryChartView(this))
    , m_hideZeroSwitch(new QCheckBox(platform::localized("Hide zero values"), this))
    , m_close(new QPushButton(platform::localized("Close"), this))
{
    setFixedSize(360, 460);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    QFont title = m_name->font();
    title.setPointSizeF(title.pointSizeF() + 3);
    title.setBold(true);
    m_name->setFont(title);
    m_name->setTextFormat(Qt::PlainText);
    layout->addWidget(m_name);
    // The rows light up under the pointer and show a selection as every table's rows do.
    // Nothing is selected or current when it opens: the first row looks like the others.
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GenericTableRowDecorator::install(m_table);
    m_table->viewport()->installEventFilter(this);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &NWCategoryLogsController::makeCellsInSight);
    layout->addWidget(m_table, 1);
    m_chart->setFixedHeight(120);
    layout->addWidget(m_chart);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_hideZeroSwitch);
    bottom->addStretch();
    bottom->addWidget(m_close);
    layout->addLayout(bottom);

    m_hideZero = m_store.preferences().boolValue(kHideZeroKey).value_or(false);
    m_hideZeroSwitch->setChecked(m_hideZero);
    connect(m_hideZeroSwitch, &QAbstractButton::clicked, this, &NWCategoryLogsController::hideZeroValueChanged);
    connect(m_close, &QPushButton::clicked, this, &NWCategoryLogsController::closeButtonClick);
    m_close->setDefault(true);
}

NWCategoryLogsController::~NWCategoryLogsController()
{
    // The list goes after this part of the popover: what it announces as it goes (its scroll
    // bar emptied, its viewport sized) reaches nothing of this part.
    m_table->verticalScrollBar()->disconnect(this);
    m_table->viewport()->removeEventFilter(this);
}

void NWCategoryLogsController::setCategory(const QLX_CategoryPtr &category, bool isAsset)
{
    m_category = category;
    m_isAsset = isAsset;
    fillTheDataArray();
    setupLineChart();
    m_chart->animateY(YAxisAnimationMs, QEasingCurve::InOutBounce);
}

void NWCategoryLogsController::fillTheDataArray()
{
    if (!m_category) {
        m_logs.clear();
        reloadTable();
        return;
    }
    const NWQueries queries(m_store.appData());
    m_logs = m_isAsset ? queries.recordsForAssetCategoryLogs(m_category->ID(), !m_hideZero)
                       : queries.recordsForLiabilityCategoryLogs(m_category->ID(), !m_hideZero);
    m_name->setText(m_category->categoryName().value_or(QString()));
    reloadTable();
}

void NWCategoryLogsController::reloadTable()
{
    m_table->clear();
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    const QLocale locale;
    for (const QLX_CategoryLogPtr &log : m_logs) {
        if (!log)
            continue;
        const QDate date(int(log->year().value_or(0)), int(log->month().value_or(0)), 1);
        // A log whose month forms no date has no row to stand in.
        if (!log->year() || !log->month() || !date.isValid())
            continue;
        auto *item = new QListWidgetItem(m_table);
        item->setSizeHint(QSize(10, 26));
        item->setData(DateRole, locale.toString(date, QStringLiteral("MMMM yyyy")));
        // A foreign amount stored without a rate counts for nothing: it is not shown as a 0.
        item->setData(AmountRole, log->isUncountedForeignValue() ? platform::localized("not counted (no rate)")
                                                                 : formatter.stringFromNumber(log->value().value_or(0.0)));
    }
    m_table->setCurrentItem(nullptr);
    m_table->clearSelection();
    // The new rows are placed now, so that those in sight are found where they will show.
    m_table->doItemsLayout();
    makeCellsInSight();
}

bool NWCategoryLogsController::eventFilter(QObject *watched, QEvent *event)
{
    // Laid out at its size as the popover shows, or sized anew.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        makeCellsInSight();
    return QWidget::eventFilter(watched, event);
}

void NWCategoryLogsController::makeCellsInSight() const
{
    const QRect sight = m_table->viewport()->rect();
    const QModelIndex top = m_table->indexAt(sight.topLeft());
    for (int row = top.isValid() ? top.row() : 0; row < m_table->count(); ++row) {
        const QRect place = m_table->visualItemRect(m_table->item(row));
        if (place.isEmpty() || place.top() > sight.bottom())
            break;
        if (place.intersects(sight))
            makeCell(row);
    }
}

CatLogCellView *NWCategoryLogsController::makeCell(int row) const
{
    QListWidgetItem *item = m_table->item(row);
    if (auto *cell = qobject_cast<CatLogCellView *>(m_table->itemWidget(item)))
        return cell;
    auto *cell = new CatLogCellView(m_table);
    // The row under the cell takes the pointer, so it lights up and can be selected.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    cell->logDate()->setText(item->data(DateRole).toString());
    cell->logAmount()->setText(item->data(AmountRole).toString());
    m_table->setItemWidget(item, cell);
    return cell;
}

CatLogCellView *NWCategoryLogsController::cellAt(int row) const
{
    if (row < 0 || row >= m_table->count())
        return nullptr;
    return makeCell(row);
}

void NWCategoryLogsController::setupLineChart()
{
    CategoryChartValues::setupChart(m_logs, m_chart, historyColor());
}

void NWCategoryLogsController::hideZeroValueChanged()
{
    m_hideZero = m_hideZeroSwitch->isChecked();
    m_store.preferences().setValue(kHideZeroKey, m_hideZero);
    fillTheDataArray();
    setupLineChart();
    m_chart->animateY(YAxisAnimationMs, QEasingCurve::InOutBounce);
}

void NWCategoryLogsController::closeButtonClick()
{
    closeEnclosingPopover(this);
}

void NWCategoryLogsController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened with the focus on Close (Return closes it): the list, given the focus first,
    // would make its first row current and draw it as if the user had chosen it. Set here,
    // once it is in its popover: moving into another window clears a focus set before.
    m_close->setFocus();
    m_chart->animateY(YAxisAppearMs, QEasingCurve::InOutSine);
}
