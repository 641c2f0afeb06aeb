// The comparison page's life cycle and its two month comparisons (summary and per
// category); the statistics charts are in CompareViewController_Statistics.cpp.
#include "charts/pie/CompareViewController.h"

#include "charts/pie/CompareCategoryDelegate.h"
#include "charts/pie/CompareCategoryRows.h"

#include "model/NWData.h"
#include "platform/Clock.h"
#include "platform/IdleTurns.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "widgets/NamedColors.h"
#include "widgets/RoundedBox.h"
#include "widgets/SelectableOnPointer.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
constexpr int AmountWidth = CompareCategoryDelegate::AmountWidth;

QLabel *amountLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Selectable by the mouse, from the moment the pointer reaches it.
    SelectableOnPointer::install(label);
    label->setMinimumWidth(AmountWidth);
    return label;
}

QString shortMonth(int month)
{
    return QLocale().monthName(month, QLocale::ShortFormat);
}

void selectByData(QComboBox *box, int value)
{
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}

void styleSummaryBox(RoundedBox *box, const QColor &background)
{
    box->setBorderWidth(0.5);
    box->setBorderRadius(5);
    box->setBorderColor(QColor::fromRgbF(0.4f, 0.4f, 0.4f, 0.2f));
    box->setTitleColor(Qt::white);
    box->setGradientStartColor(QColor::fromRgbF(0.95f, 0.95f, 0.95f, 0.1f));
    box->setGradientEndColor(QColor::fromRgbF(0.75f, 0.75f, 0.75f, 0.2f));
    box->setDrawsTitle(false);
    box->setDrawsFullTitleBar(false);
    box->setSelected(false);
    box->setDrawsGradientBackground(true);
    box->setNoiseOpacity(0.0);
    box->setBackgroundColor(background);
}
} // namespace

CompareViewController::CompareViewController(QWidget *parent)
    : CompareViewController(NWData::shared(), parent)
{
}

CompareViewController::CompareViewController(NWData &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_model(store)
{
    m_thisYear = platform::Clock::current().now().date().year();
    setMinimumSize(640, 420);
    m_tabView = new QTabWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_tabView);

    // The rate first: the statistics tab shows it as it is built.
    m_model.setExchangeRate(double(float(store.preferences().doubleValue(QStringLiteral("ExchangeRate")).value_or(1.0))));
    m_tabView->addTab(buildSummaryTab(), platform::localized("Compare"));
    // The other two tabs are most of the page's widgets; the first showing waits for none of
    // them (see ensureDetailedTab).
    const auto makePlace = [] {
        auto *place = new QWidget;
        auto *placeLayout = new QVBoxLayout(place);
        placeLayout->setContentsMargins(0, 0, 0, 0);
        return place;
    };
    m_detailedPlace = makePlace();
    m_statisticsPlace = makePlace();
    m_tabView->addTab(m_detailedPlace, platform::localized("Detailed Compare"));
    m_tabView->addTab(m_statisticsPlace, platform::localized("Net Worth Statistics"));
    connect(m_tabView, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_tabView->widget(index) == m_detailedPlace)
            ensureDetailedTab();
        else if (m_tabView->widget(index) == m_statisticsPlace)
            ensureStatisticsTab();
    });

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("dataReFetched"), [this](const platform::Notification &) { nwDataReFetchedHandler(); });
    center.addObserver(this, QStringLiteral("CustmAppearanceChanged"),
                       [this](const platform::Notification &) { redrawCountryComparison(); });

    initialChoiceOfPeriods();
    takeStoreRate();
}

void CompareViewController::ensureDetailedTab()
{
    if (m_logMonth1)
        return;
    m_detailedPlace->layout()->addWidget(buildDetailedTab());
    setupDateMenus();
    // The months chosen so far, and their tables if the page shows.
    showComparisonOfMonth(m_month1, m_year1, m_month2, m_year2);
}

void CompareViewController::ensureStatisticsTab()
{
    if (m_isInitialized)
        return;
    m_statisticsPlace->layout()->addWidget(buildStatisticsTab());
    initPlot();
    m_isInitialized = true;
    setPrintHandler(m_print);
    setCopyHandler(m_copy);
}

CompareViewController::~CompareViewController()
{
    closeChartInfoView();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

QWidget *CompareViewController::buildSummaryTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    const QColor boxColor = NamedColors::color(QStringLiteral("ChartBoxBg"), this);

    auto makePeriod = [&](RoundedBox *&box, QListWidget *&months, QListWidget *&years, const QString &title) {
        box = new RoundedBox(page);
        styleSummaryBox(box, boxColor);
        auto *boxLayout = new QGridLayout(box);
        boxLayout->setContentsMargins(10, 10, 10, 10);
        auto *heading = new QLabel(title, box);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        boxLayout->addWidget(heading, 0, 0, 1, 2);
        months = new QListWidget(box);
        years = new QListWidget(box);
        for (int row = 0; row < 12; ++row)
            months->addItem(shortMonth(row % 12 + 1));
        for (int row = 0; row < CompareModel::YearListLength; ++row)
            years->addItem(QString::number(m_thisYear + row - 40));
        for (QListWidget *list : {months, years}) {
            // One line of one font each: the list measures one row, not all eighty.
            list->setUniformItemSizes(true);
            list->setMinimumHeight(150);
            list->setFixedWidth(90);
            connect(list, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });
        }
        boxLayout->addWidget(months, 1, 0);
        boxLayout->addWidget(years, 1, 1);
    };
    makePeriod(m_periodOneBox, m_monthList1, m_yearList1, platform::localized("First period"));
    makePeriod(m_periodTwoBox, m_monthList2, m_yearList2, platform::localized("Second period"));

    m_horizontalLine = new RoundedBox(page);
    styleSummaryBox(m_horizontalLine, Qt::white);
    m_horizontalLine->setFixedHeight(1);

    grid->addWidget(m_periodOneBox, 0, 1);
    grid->addWidget(m_periodTwoBox, 0, 2);
    auto *changeHeading = new QLabel(platform::localized("Change"), page);
    changeHeading->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    grid->addWidget(changeHeading, 0, 3, 1, 2, Qt::AlignBottom | Qt::AlignHCenter);
    grid->addWidget(m_horizontalLine, 1, 0, 1, 5);
    const QStringList rows{platform::localized("Assets"), platform::localized("Liabilities"), platform::localized("Net Worth")};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(rows[r], page), r + 2, 0);
        for (int column = 0; column < 4; ++column) {
            // a_1.. in column 1, a_2.. in column 2, ad_1.. in 3, ad_2.. in 4.
            const int index = column * 3 + r;
            m_summary[index] = amountLabel(page);
            grid->addWidget(m_summary[index], r + 2, column + 1);
        }
    }
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget *CompareViewController::buildCategoryTable(bool assets)
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *header = new QWidget(section);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(33, 0, 5, 0);
    headerLayout->setSpacing(6);
    auto *name = new QLabel(assets ? platform::localized("Assets") : platform::localized("Liabilities"), header);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    headerLayout->addWidget(name, 1);
    QLabel *log1 = amountLabel(header);
    QLabel *log2 = amountLabel(header);
    auto *diff = amountLabel(header);
    diff->setText(platform::localized("Difference"));
    for (QLabel *label : {log1, log2, diff})
        headerLayout->addWidget(label);
    m_log1Labels << log1;
    m_log2Labels << log2;
    layout->addWidget(header);

    // Rows are painted by a delegate: some two hundred categories would otherwise each need
    // a row of widgets before the page's first paint.
    auto *rows = new CompareCategoryRows(m_model, assets, this);
    (assets ? m_assetRows : m_liabilityRows) = rows;
    auto *table = new QTableView(section);
    table->setModel(rows);
    table->setItemDelegate(new CompareCategoryDelegate(table));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(28);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    (assets ? m_assetsTable : m_liabilitiesTable) = table;
    layout->addWidget(table, 1);

    auto *totals = new QWidget(section);
    auto *totalsLayout = new QHBoxLayout(totals);
    totalsLayout->setContentsMargins(33, 0, 5, 0);
    totalsLayout->setSpacing(6);
    totalsLayout->addWidget(new QLabel(platform::localized("Totals"), totals), 1);
    std::array<QLabel *, 3> &fields = assets ? m_assetTotals : m_liabilityTotals;
    for (QLabel *&field : fields) {
        field = amountLabel(totals);
        totalsLayout->addWidget(field);
    }
    layout->addWidget(totals);
    return section;
}

QWidget *CompareViewController::buildDetailedTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    auto *pickers = new QHBoxLayout;
    m_logMonth1 = new QComboBox(page);
    m_logYear1 = new QComboBox(page);
    m_logMonth2 = new QComboBox(page);
    m_logYear2 = new QComboBox(page);
    pickers->addWidget(new QLabel(platform::localized("Compare"), page));
    pickers->addWidget(m_logMonth1);
    pickers->addWidget(m_logYear1);
    pickers->addWidget(new QLabel(platform::localized("with"), page));
    pickers->addWidget(m_logMonth2);
    pickers->addWidget(m_logYear2);
    pickers->addStretch(1);
    layout->addLayout(pickers);
    layout->addWidget(buildCategoryTable(true), 3);
    layout->addWidget(buildCategoryTable(false), 2);
    return page;
}

void CompareViewController::setupDateMenus()
{
    for (QComboBox *box : {m_logMonth1, m_logMonth2}) {
        box->clear();
        for (int month = 1; month <= 12; ++month)
            box->addItem(shortMonth(month), month);
    }
    for (QComboBox *box : {m_logYear1, m_logYear2}) {
        box->clear();
        for (int year = CompareModel::FirstMenuYear; year <= CompareModel::LastMenuYear; ++year)
            box->addItem(QString::number(year), year);
    }
    for (QComboBox *box : {m_logMonth1, m_logYear1, m_logMonth2, m_logYear2})
        connect(box, &QComboBox::activated, this, [this] { compareDateChangeMenuHandler(); });
}

void CompareViewController::initialChoiceOfPeriods()
{
    // The newest record's month and the one before it: the clock's months may have no
    // record at all. The detailed comparison follows the same two months.
    const CompareModel::MonthPair months = m_model.defaultMonths(platform::Clock::current().now().date());
    const int m = months.month2, y = months.year2;
    const int month1 = months.month1, year1 = months.year1;
    m_selecting = true;
    m_yearList1->setCurrentRow(std::clamp(year1 - (m_thisYear - 40), 0, CompareModel::YearListLength - 1));
    m_monthList1->setCurrentRow(month1 - 1);
    m_yearList2->setCurrentRow(std::clamp(y - (m_thisYear - 40), 0, CompareModel::YearListLength - 1));
    m_monthList2->setCurrentRow(m - 1);
    m_selecting = false;
    // A list not yet shown would lay out its rows twice, for the scroll and as it shows: it
    // scrolls as it shows, at the size it shows at.
    m_yearsScrollPending = true;
    if (isVisible())
        scrollYearsIntoSight();
    m_month1 = month1;
    m_year1 = year1;
    m_month2 = m;
    m_year2 = y;
    showComparisonOfMonth(m_month1, m_year1, m_month2, m_year2);
}

void CompareViewController::scrollYearsIntoSight()
{
    if (!std::exchange(m_yearsScrollPending, false))
        return;
    for (QListWidget *list : {m_yearList1, m_yearList2}) {
        const int below = list->currentRow() + 4;
        if (below < CompareModel::YearListLength)
            list->scrollToItem(list->item(below));
    }
}

void CompareViewController::selectionChanged()
{
    if (m_selecting)
        return;
    m_month1 = m_monthList1->currentRow() + 1;
    m_year1 = m_thisYear + m_yearList1->currentRow() - 40;
    m_month2 = m_monthList2->currentRow() + 1;
    m_year2 = m_thisYear + m_yearList2->currentRow() - 40;
    showComparisonOfMonth(m_month1, m_year1, m_month2, m_year2);
}

void CompareViewController::showComparisonOfMonth(int month1, int year1, int month2, int year2)
{
    // The detailed comparison follows, crosswise: the second period in its first column.
    if (m_logMonth1) {
        selectByData(m_logMonth1, month2);
        selectByData(m_logYear1, year2);
        selectByData(m_logMonth2, month1);
        selectByData(m_logYear2, year1);
    }
    // A hidden page is filled as it shows: made, loaded and shown, it fills once.
    if (isVisible())
        fillComparison(month1, year1, month2, year2);
}

void CompareViewController::fillComparison(int month1, int year1, int month2, int year2)
{
    // The detailed tab, not yet made, is filled as it is made.
    if (m_logMonth1)
        compareDateChangeMenuHandler();
    const CompareModel::Summary s = m_model.summary(month1, year1, month2, year2);
    const std::array<QString, 12> texts{s.a1, s.l1, s.nw1, s.a2, s.l2, s.nw2, s.ad, s.ld, s.nwd, s.ap, s.lp, s.nwp};
    for (int i = 0; i < 12; ++i)
        m_summary[i]->setText(texts[i]);
}

void CompareViewController::compareDateChangeMenuHandler()
{
    ensureDetailedTab();
    const int m1 = m_logMonth1->currentData().toInt(), y1 = m_logYear1->currentData().toInt();
    const int m2 = m_logMonth2->currentData().toInt(), y2 = m_logYear2->currentData().toInt();
    m_model.setCompareLogs(m_model.nwLogWithYear(y1, m1), m_model.nwLogWithYear(y2, m2));
    for (QLabel *label : m_log1Labels)
        label->setText(QStringLiteral("%1 %2").arg(shortMonth(m1)).arg(y1));
    for (QLabel *label : m_log2Labels)
        label->setText(QStringLiteral("%1 %2").arg(shortMonth(m2)).arg(y2));
    fillCategoryTable(true);
    fillCategoryTable(false);
    recalculateAssetTotals();
    recalculateLiabilityTotals();
}

void CompareViewController::fillCategoryTable(bool assets)
{
    // The rows' texts are made as the table paints them.
    (assets ? m_assetRows : m_liabilityRows)->reload();
}

void CompareViewController::recalculateAssetTotals()
{
    ensureDetailedTab();
    const CompareModel::Totals t = m_model.totals(true);
    m_assetTotals[0]->setText(t.log1);
    m_assetTotals[1]->setText(t.log2);
    m_assetTotals[2]->setText(t.diff);
}

void CompareViewController::recalculateLiabilityTotals()
{
    ensureDetailedTab();
    const CompareModel::Totals t = m_model.totals(false);
    m_liabilityTotals[0]->setText(t.log1);
    m_liabilityTotals[1]->setText(t.log2);
    m_liabilityTotals[2]->setText(t.diff);
}

void CompareViewController::nwDataReFetchedHandler()
{
    // Months chosen before the records came (or whose records are gone) give way to the
    // newest record's.
    if (!m_model.nwLogWithYear(m_year1, m_month1) && !m_model.nwLogWithYear(m_year2, m_month2)) {
        initialChoiceOfPeriods();
        return;
    }
    showComparisonOfMonth(m_month1, m_year1, m_month2, m_year2);
}

void CompareViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    scrollYearsIntoSight();
    // Filled on every showing: what changed while the page was hidden shows then.
    if (!event->spontaneous())
        fillComparison(m_month1, m_year1, m_month2, m_year2);
    // The tabs not yet made (the shell makes them ahead of the first showing when it can) are
    // made in idle turns after the first showing, one a turn, so that they are ready before
    // the user reaches for them, and never in the turn that paints.
    if (!m_madeAhead) {
        m_madeAhead = true;
        platform::IdleTurns::run(this, [this] { return makeNextTabAhead(); });
    }
}

void CompareViewController::fillAhead()
{
    fillComparison(m_month1, m_year1, m_month2, m_year2);
}

bool CompareViewController::makeNextTabAhead()
{
    if (!m_logMonth1) {
        ensureDetailedTab();
        return !m_isInitialized;
    }
    ensureStatisticsTab();
    return false;
}
