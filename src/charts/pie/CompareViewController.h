#pragma once

#include "charts/pie/CompareModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class GraphHostView;
class BarPlot;
class NWData;
#include "widgets/PopoverController.h"
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class CompareCategoryRows;
class QTabWidget;
class QToolButton;
class RoundedBox;

// The comparison page: two chosen months side by side (summary), the same per category
// (detailed), and the user's net worth beside the national statistics in eight bar charts
// multiplied by one exchange rate the user may edit in any of four fields. The rules are
// CompareModel's; this builds the controls and keeps them in step.
class CompareViewController : public QWidget {
    Q_OBJECT
public:
    using ChartOutput = std::function<void(GraphHostView *, int, int, int, int, bool)>;
    static constexpr int ChartCount = 8;

    explicit CompareViewController(QWidget *parent = nullptr);
    CompareViewController(NWData &store, QWidget *parent = nullptr);
    ~CompareViewController() override;

    void setPrintHandler(ChartOutput handler);
    void setCopyHandler(ChartOutput handler);

    const CompareModel &model() const { return m_model; }
    QTabWidget *tabView() const { return m_tabView; }
    // Makes the next tab not yet made (detailed, then statistics), one a call; false once all
    // are made. The page calls it in idle turns after its first showing; the shell may call it
    // before, so that the first showing lays out every tab at once.
    bool makeNextTabAhead();
    // Fills the summary and the made tabs for the chosen months, shown or not (a hidden page
    // is otherwise filled as it shows).
    void fillAhead();

    // ---- month comparison ----
    void showComparisonOfMonth(int month1, int year1, int month2, int year2);
    void compareDateChangeMenuHandler();
    void recalculateAssetTotals();
    void recalculateLiabilityTotals();
    void nwDataReFetchedHandler();
    int selectedMonth1() const { return m_month1; }
    int selectedYear1() const { return m_year1; }
    int selectedMonth2() const { return m_month2; }
    int selectedYear2() const { return m_year2; }
    QListWidget *monthTableView(int period) const { return period == 1 ? m_monthList1 : m_monthList2; }
    QListWidget *yearTableView(int period) const { return period == 1 ? m_yearList1 : m_yearList2; }
    // a_1, l_1, nw_1, a_2, l_2, nw_2, ad_1, ld_1, nwd_1, ad_2, ld_2, nwd_2 in this order.
    QLabel *summaryField(int index) const { return m_summary[index]; }
    // The detailed and statistics tabs are made when first shown or asked for, or in the
    // idle turns after the page's first showing; their controls are made as they are asked for.
    QComboBox *logMonth(int column)
    {
        ensureDetailedTab();
        return column == 1 ? m_logMonth1 : m_logMonth2;
    }
    QComboBox *logYear(int column)
    {
        ensureDetailedTab();
        return column == 1 ? m_logYear1 : m_logYear2;
    }
    // The category tables; their rows are painted from CompareCategoryRows.
    QTableView *assetsTableView()
    {
        ensureDetailedTab();
        return m_assetsTable;
    }
    QTableView *liabilitiesTableView()
    {
        ensureDetailedTab();
        return m_liabilitiesTable;
    }
    // log1, log2 and difference totals of the asset (or liability) table.
    QLabel *totalField(bool assets, int index)
    {
        ensureDetailedTab();
        return (assets ? m_assetTotals : m_liabilityTotals)[index];
    }

    // ---- statistics ----
    double myCurrentNW() const { return m_model.myCurrentNW(); }
    void setMyCurrentNW(double value);
    void redrawCountryComparison();
    double exchangeRate() const { return m_model.exchangeRate(); }
    // The rate fields: country, age, percentile, education.
    QLineEdit *rateField(int index)
    {
        ensureStatisticsTab();
        return m_rateFields[index];
    }
    void exchangeRateChanged(int field);
    GraphHostView *chartHost(int chart)
    {
        ensureStatisticsTab();
        return m_hosts[chart];
    }
    BarPlot *chartPlot(int chart)
    {
        ensureStatisticsTab();
        return m_plots[chart];
    }
    void barWasSelected(int chart, int index);
    void closeChartInfoView();
    PopoverController *pointAnnotationPopover() const { return m_popover; }
    void printChart(int chart);
    void copyChartToClipboard(int chart);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildSummaryTab();
    QWidget *buildDetailedTab();
    QWidget *buildStatisticsTab();
    // Makes the tab into its place in the tab view, once.
    void ensureDetailedTab();
    void ensureStatisticsTab();
    QWidget *buildCategoryTable(bool assets);
    void setupDateMenus();
    void initialChoiceOfPeriods();
    // Scrolls each year list to show its chosen year with a few below it, once the page shows.
    void scrollYearsIntoSight();
    void selectionChanged();
    // The summary, the category tables and their totals for the two periods.
    void fillComparison(int month1, int year1, int month2, int year2);
    void fillCategoryTable(bool assets);
    void initPlot();
    void configureChart(int chart);
    void reloadChartAxes(int chart);
    void showRates();
    void takeStoreRate();

    NWData &m_store;
    CompareModel m_model;
    QTabWidget *m_tabView = nullptr;
    // Where the detailed and statistics tabs go when they are made.
    QWidget *m_detailedPlace = nullptr, *m_statisticsPlace = nullptr;
    bool m_madeAhead = false;
    bool m_yearsScrollPending = false;
    int m_month1 = 1, m_year1 = 2000, m_month2 = 1, m_year2 = 2000;
    int m_thisYear = 2000;
    bool m_selecting = false;
    QListWidget *m_monthList1 = nullptr, *m_yearList1 = nullptr, *m_monthList2 = nullptr, *m_yearList2 = nullptr;
    std::array<QLabel *, 12> m_summary{};
    RoundedBox *m_periodOneBox = nullptr, *m_periodTwoBox = nullptr, *m_horizontalLine = nullptr;
    QComboBox *m_logMonth1 = nullptr, *m_logYear1 = nullptr, *m_logMonth2 = nullptr, *m_logYear2 = nullptr;
    QTableView *m_assetsTable = nullptr, *m_liabilitiesTable = nullptr;
    CompareCategoryRows *m_assetRows = nullptr, *m_liabilityRows = nullptr;
    std::array<QLabel *, 3> m_assetTotals{}, m_liabilityTotals{};
    QList<QLabel *> m_log1Labels, m_log2Labels;
    std::array<QLineEdit *, 4> m_rateFields{};
    std::array<GraphHostView *, ChartCount> m_hosts{};
    std::array<BarPlot *, ChartCount> m_plots{};
    std::array<RoundedBox *, ChartCount> m_boxes{};
    std::array<QToolButton *, 2 * ChartCount> m_outputButtons{};
    bool m_isInitialized = false;
    QPointer<PopoverController> m_popover;
    ChartOutput m_print;
    ChartOutput m_copy;
};
