#pragma once

#include "charts/line/LineChartModel.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class BarPlot;
class GraphHostView;
class KeptRecordEditor;
class NWColoredView;
class ImageStateButton;
class NWData;
#include "widgets/PopoverController.h"
class QToolButton;
class ScatterPlot;
class GoalMarkPlot;
class SegmentedControl;
namespace platform {
class Clock;
struct Notification;
} // namespace platform

// The line chart of net worth, assets and liabilities, a category, the filter's tags or a
// type over a window of months, with goal line, stacked bars and trend (the rules are
// LineChartModel's). One instance is the sidebar's page, another the dashboard's lower
// pane; both follow the same preferences and notifications.
//
// A click on a point or bar shows its value in a popover; the popover's info button opens
// the record editor on that month. The settings and the tag filter share one popover slot,
// so either button closes whichever is open.
class LineChartViewController : public QWidget {
    Q_OBJECT
public:
    using MenuFactory = std::function<QWidget *()>;
    // (host view, top, bottom, left and right margins, landscape): the print and copy
    // operations the shell hands in; their buttons stay hidden while none is set.
    using ChartOutput = std::function<void(GraphHostView *, int, int, int, int, bool)>;

    explicit LineChartViewController(QWidget *parent = nullptr);
    LineChartViewController(NWData &store, const platform::Clock &clock, QWidget *parent = nullptr);
    ~LineChartViewController() override;

    // The tag filter popover's content, made for each opening; without one the tag button
    // is hidden.
    static void setTagFilterFactory(MenuFactory factory);
    void setPrintHandler(ChartOutput handler);
    void setCopyHandler(ChartOutput handler);

    const LineChartModel &model() const { return m_model; }
    GraphHostView *hostView() const { return m_hostView; }
    ImageStateButton *menuButton() const { return m_menuButton; }
    ImageStateButton *tagMenuBtn() const { return m_tagMenuBtn; }
    SegmentedControl *timeScaleCtl() const { return m_timeScaleCtl; }
    PopoverController *menuPopover() const { return m_menuPopover; }
    PopoverController *pointAnnotationPopover() const { return m_pointAnnotationPopover; }
    PopoverController *editNWRecordPopover() const;
    int selectedIndex() const { return m_selectedIndex; }
    double lineWidth() const { return m_lineWidth; }

    // The first call loads the chart from the store; later calls only re-apply the symbol
    // sizes and the axes. The sidebar page is sent this each time it is shown.
    void refreshView();
    // The top margin of the menu buttons (10 on the dashboard).
    void setTopMenuButtonMargin(double margin);
    double topMenuButtonMargin() const { return m_topMargin; }

    // ---- user actions (buttons, controls and clicks call these) ----
    void chartMenuHandler();
    void tagMenuButtonClick();
    void timeScaleChanged(int scale);
    void scatterSymbolSelected(const QString &plot, int index);
    void barSelected(const QString &plot, int index);
    void plotAreaWasSelected();
    void closeChartInfoViewWithReloadData(bool reload);
    // Opens the record editor on the record (a second request closes it).
    void editTheNWLogRecord(const QLX_NWLogPtr &record);
    QLX_NWLogPtr getSelectedNWLogItemFromYear(int year, int month) const;
    void printChart();
    void copyChartToClipboard();

    // ---- notification handlers ----
    void nwDataReFetchedHandler();
    void lineChartSettingsChanged();
    void goalSettingsChanged();
    void areaChartSettingChanged();
    void lineWidthSettingChanged();
    void plotSymbolSettingChanged();
    void showNWDetails(const platform::Notification &notification);
    void nwrecordSave();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static MenuFactory &tagFilterFactory();
    void buildView();
    void registerObservers();
    void configureGraph();
    void configurePlots();
    void configureAxes();
    void applyAxisColors();
    void setSymbolSize();
    void applyVisibility(double fadeFrom);
    void switchNWPlotColorToTag(bool tag);
    void applyAreaFills();
    void applyLineWidths();
    void reloadAndRedraw();
    void layoutControls();
    // The title between the buttons of its row, or below them where it would meet them.
    void placeTitle();
    void setChartTitle(const QString &title);
    void showValuePopover(const QString &amount, int year, int month, const QColor &color, bool showInfo,
                          bool infoByFlag, const QPointF &viewPoint);

    NWData &m_store;
    LineChartModel m_model;
    GraphHostView *m_hostView = nullptr;
    ImageStateButton *m_menuButton = nullptr;
    ImageStateButton *m_tagMenuBtn = nullptr;
    QToolButton *m_printButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    SegmentedControl *m_timeScaleCtl = nullptr;
    QPointer<PopoverController> m_menuPopover;
    QPointer<PopoverController> m_pointAnnotationPopover;
    KeptRecordEditor *m_editor = nullptr;
    ChartOutput m_print;
    ChartOutput m_copy;

    ScatterPlot *m_netWorth = nullptr;
    ScatterPlot *m_goal = nullptr;
    GoalMarkPlot *m_goalMark = nullptr; // the goal above the range, at the top edge
    ScatterPlot *m_assets = nullptr;
    ScatterPlot *m_liabilities = nullptr;
    BarPlot *m_stackAssets = nullptr;
    BarPlot *m_stackLiabilities = nullptr;

    int m_selectedIndex = -1;
    NWColoredView *m_background = nullptr;
    // Where the last value popover pointed, in this view: the record editor it opens points
    // there too.
    std::optional<QRectF> m_pointAnchor;
    double m_lineWidth = 3.0;
    bool m_showArea = true;
    bool m_loaded = false;
    double m_topMargin = 6.0;
};
