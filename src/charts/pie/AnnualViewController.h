#pragma once

#include "charts/pie/AnnualChartModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class BarPlot;
class GraphHostView;
class NWData;
#include "widgets/PopoverController.h"
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class ScatterPlot;

// The annual page: one bar per year (the rules are AnnualChartModel's), an optional
// projection in hatched orange, the dashed goal line, and a popover with a bar's amount and
// its change from the bar before. The trend controls write their preferences at once.
class AnnualViewController : public QWidget {
    Q_OBJECT
public:
    // (host view, top, bottom, left and right margins, landscape): the shell's print and copy.
    using ChartOutput = std::function<void(GraphHostView *, int, int, int, int, bool)>;

    explicit AnnualViewController(QWidget *parent = nullptr);
    AnnualViewController(NWData &store, QWidget *parent = nullptr);
    ~AnnualViewController() override;

    void setPrintHandler(ChartOutput handler);
    void setCopyHandler(ChartOutput handler);

    const AnnualChartModel &model() const { return m_model; }
    GraphHostView *hostView() const { return m_hostView; }
    QCheckBox *anualTrendCtl() const { return m_trendCtl; }
    QComboBox *futurePeriodCtl() const { return m_futureCtl; }
    QComboBox *pastPeriodCtl() const { return m_pastCtl; }
    QLabel *periodsLabel() const { return m_periodsLabel; }
    BarPlot *barPlotNW() const { return m_barPlot; }
    ScatterPlot *goalPlot() const { return m_goalPlot; }
    PopoverController *pointAnnotationPopover() const { return m_popover; }

    // Rebuilds bars, axes and plots from the store; the shell calls it at every swap-in.
    void updateChart();
    void anualTrendChanged();
    void futurePeriodsChanged();
    void pastPeriodsChanged();
    void barWasSelected(int index);
    void closeChartInfoView();
    void printChart();
    void copyChartToClipboard();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildView();
    void layoutControls();
    void showTrendControls(bool on);
    void configureBARGraph();
    void configureBARAxes();
    void applyAxisColors();
    void configureBARPlots();
    void reloadAndRedraw();

    NWData &m_store;
    AnnualChartModel m_model;
    GraphHostView *m_hostView = nullptr;
    QCheckBox *m_trendCtl = nullptr;
    QLabel *m_periodsLabel = nullptr;
    QLabel *m_trendLabel2 = nullptr;
    QLabel *m_trendLabel3 = nullptr;
    QComboBox *m_futureCtl = nullptr;
    QComboBox *m_pastCtl = nullptr;
    QToolButton *m_printButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    BarPlot *m_barPlot = nullptr;
    ScatterPlot *m_goalPlot = nullptr;
    QPointer<PopoverController> m_popover;
    ChartOutput m_print;
    ChartOutput m_copy;
};
