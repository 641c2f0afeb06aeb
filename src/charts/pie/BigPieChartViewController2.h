#pragma once

#include "charts/pie/PieChartModel.h"
#include "widgets/PopoverController.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class BigPieChartView;
class GraphHostView;
class NWData;
class PieChart;

class QCheckBox;
class QComboBox;
class QTabWidget;
class QToolButton;
class SegmentedControl;
class ZududerGraphHost;
namespace platform {
struct Notification;
}

// The pie page: the newest record as six donuts on the tabs of a tab view (totals, asset
// categories, liability categories, one tag against the rest, tags, types); the rules are
// PieChartModel's. The net-worth, asset and liability donuts turn with a trackpad rotation
// over their tab; any donut turns when one of its slices is dragged; a click on a slice
// shows its name, amount and share in a popover at the click. Every "dataReFetched" and
// appearance change re-makes the donuts at their start angles.
class BigPieChartViewController2 : public QWidget {
    Q_OBJECT
public:
    using Pie = PieChartModel::Pie;
    // (host view, top, bottom, left and right margins, landscape): the print and copy
    // operations the shell hands in; their buttons stay hidden while none is set.
    using ChartOutput = std::function<void(GraphHostView *, int, int, int, int, bool)>;

    explicit BigPieChartViewController2(QWidget *parent = nullptr);
    BigPieChartViewController2(NWData &store, QWidget *parent = nullptr);
    ~BigPieChartViewController2() override;

    void setPrintHandler(ChartOutput handler);
    void setCopyHandler(ChartOutput handler);

    const PieChartModel &model() const { return m_model; }
    ZududerGraphHost *host(Pie pie) const { return m_hosts[pie]; }
    PieChart *pie(Pie pie) const { return m_pies[pie]; }
    QWidget *rotationView(Pie pie) const;
    QTabWidget *mainChartTabView() const { return m_tabs; }
    QComboBox *tagCompareTypeCtl() const { return m_compareCtl; }
    QComboBox *tagSelectionCtl() const { return m_tagCtl; }
    SegmentedControl *amountDisplayMOdeCtl() const { return m_labelCtl; }
    QCheckBox *legendCheckBox() const { return m_legendCheck; }
    PopoverController *pointAnnotationPopover() const { return m_pointAnnotationPopover; }
    // The pie a mouse drag turns, or -1.
    int currentPlot() const { return m_currentPlot; }
    bool isInitialized() const { return m_isInitialized; }

    // ---- actions ----
    void singleTagCompareTypeChanged(int index);
    void singleTagSelectedTagChanged(int index);
    void categoryDisplayModeChanged(int type);
    void showLegendChanged(bool show);
    void sliceTouchDown(Pie pie, int index);
    void sliceWasSelected(Pie pie, int index);
    void closeChartInfoView();
    void printChart(Pie pie);
    void copyChartToClipboard(Pie pie);

    // ---- notification handlers ----
    void nwDataReFetchedHandler();
    void colorSchemeChanged();
    void reloadTags();
    void viewHasResized();
    void pieChartRotated(Pie pie, const platform::Notification &notification);
    void mouseHit(const platform::Notification &notification);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildView();
    QWidget *makeTab(QWidget *container, Pie pie, QWidget *controls = nullptr);
    void registerObservers();
    void configureGraph();
    void configureChart();
    void configureLegend();
    void applyTextStyles();
    void upateChart(bool negative);
    void reloadAndRedraw();
    void refillMenus();
    Pie pieOfHost(const QObject *host) const;

    NWData &m_store;
    PieChartModel m_model;
    BigPieChartView *m_view = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::array<QWidget *, 3> m_rotationViews{};
    std::array<ZududerGraphHost *, PieChartModel::PieCount> m_hosts{};
    std::array<PieChart *, PieChartModel::PieCount> m_pies{};
    QComboBox *m_compareCtl = nullptr;
    QComboBox *m_tagCtl = nullptr;
    SegmentedControl *m_labelCtl = nullptr;
    QCheckBox *m_legendCheck = nullptr;
    QToolButton *m_printButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    ChartOutput m_print;
    ChartOutput m_copy;
    QPointer<PopoverController> m_pointAnnotationPopover;

    int m_currentPlot = -1;
    QPointF m_lastMousePosition;
    double m_lastAngle = 0.0;
    bool m_isInitialized = false;
    bool m_initDone = false;
    bool m_lastNegative = false;
    // Whether the colours in use are the dark appearance's.
    bool m_appliedDark = false;
    bool m_fillingMenus = false;
};
