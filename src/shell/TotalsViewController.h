#pragma once

#include "shell/TotalsColorTables.h"
#include "shell/TotalsDonutModel.h"
#include "shell/TotalsTitleLine.h"
#include "widgets/FreePopover.h"
#include "widgets/PopoverController.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class GraphHostView;
class ImageStateButton;
class TotalsBarChart;
class NWColoredRotationView;
class NWData;
class PieChart;
class TotalsTitleField;
class TotalsWelcomeView;
class ZududerGraphHost;
namespace platform {
class Preferences;
struct Notification;
}

// The top pane of the dashboard's right side: the title line (newest net worth, assets,
// liabilities and the distance from the goal), the donut of the newest record with its
// settings button, and the bars of the last four years; the welcome popover once per run.
// The rules live in TotalsTitleLine, TotalsColorTables and TotalsDonutModel; this view
// shows them, follows the notifications and opens the popovers.
class TotalsViewController : public QWidget {
    Q_OBJECT
public:
    explicit TotalsViewController(QWidget *parent = nullptr);
    explicit TotalsViewController(NWData &store, QWidget *parent = nullptr);
    ~TotalsViewController() override;

    // ---- parts, for the dashboard and for tests ----
    TotalsTitleField *titleField() const { return m_title; }
    ZududerGraphHost *hostView() const { return m_hostView; }
    // The bars' hosting view.
    GraphHostView *hostViewB() const;
    TotalsBarChart *barChart() const { return m_bars; }
    PieChart *pieChart() const { return m_pieChart; }
    ImageStateButton *menuButton() const { return m_menuButton; }
    NWColoredRotationView *totalsBaseView() const { return m_base; }
    const TotalsDonutModel &donutModel() const { return m_donut; }
    const TotalsColorTables &colorTables() const { return m_colors; }
    PopoverController *menuPopover() const { return m_menuPopover; }
    PopoverController *pointAnnotationPopover() const { return m_pointAnnotationPopover; }
    FreePopover *firstStartSFBPopover() const { return m_firstStartSFBPopover; }
    TotalsWelcomeView *startupView() const { return m_startupView; }
    bool welcomeScreenAlreadyShown() const { return m_welcomeScreenAlreadyShown; }
    // The welcome was due and waits until the window's messages are dismissed.
    bool welcomeWaitsForMessages() const { return m_welcomeWaitsForMessages; }
    // Replaces the fonts' widths in the title line's fitting (tests fix them).
    void setTitleMeasure(TotalsTitleLine::Measure measure);

    // ---- title line and goal ----
    void setNWTitleValues(bool showGoal);
    double getNWGoalAmount() const;
    void goalSettingsChanged(const platform::Notification &notification);

    // ---- colours, settings, data ----
    void setColorDictionary();
    void colorSchemaSettingsChange();
    void darkModeChanged();
    void pieChartSettingsChange();
    void nwDataReFetchedHandler();
    void upateChart(bool negative);
    // The dashboard's divider moved: the donut takes the pane's new height.
    void resizedSplit();

    // ---- donut interaction ----
    void chartMenuHandler();
    void sliceWasSelected(int index);
    void closeChartInfoView();
    void pieChartRotated(const platform::Notification &notification);
    void mouseHit(const platform::Notification &notification);
    QPointF lastMousePosition() const { return m_lastMousePosition; }
    bool isDragging() const { return m_dragging; }

    // ---- welcome popover ----
    void showFirstStartForm();
    void closeWelcomeView();

    // ---- print and copy ----
    void printPieChart();
    void printBarChart();
    bool copyPieChart();
    bool copyBarChart();
    QImage prepareForPrinting() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The title field took a new width: the line is fitted to it, at once or after a drag.
    void titleResized();
    void buildView();
    void registerObservers();
    void configureGraph();
    void configureChart();
    void applyLabelStyle();
    // The donut's settings: its display type, the colour list for it, the labels' style.
    void applyChartSettings();
    // A hidden panel notes that it is to be made afresh as it shows, and answers true; a
    // shown one answers false and is refreshed by the caller at once.
    bool refreshWhenShown();
    TextStyle donutLabelStyle() const;
    // The radius as a share of the host's height, smaller where the labels need the room.
    void setDonutRadius(double shareOfHeight);
    void showChartMenu(const QPoint &at, GraphHostView *host);
    void saveGoal();

    NWData &m_store;
    platform::Preferences &m_preferences;
    TotalsColorTables m_colors;
    TotalsDonutModel m_donut;
    TotalsTitleLine::Measure m_measure;

    NWColoredRotationView *m_base = nullptr;
    TotalsTitleField *m_title = nullptr;
    ZududerGraphHost *m_hostView = nullptr;
    PieChart *m_pieChart = nullptr;
    ImageStateButton *m_menuButton = nullptr;
    QWidget *m_barSlot = nullptr;
    TotalsBarChart *m_bars = nullptr;
    TotalsWelcomeView *m_startupView = nullptr;
    QPointer<FreePopover> m_firstStartSFBPopover;
    QPointer<PopoverController> m_menuPopover;
    QPointer<PopoverController> m_pointAnnotationPopover;

    QPointF m_lastMousePosition;
    double m_lastAngle = 0.0;
    double m_radiusShare = 0.375;
    bool m_dragging = false;
    bool m_isInitialized = false;
    bool m_refreshOnShow = false;
    // The title line is fitted again once the window's size drag ends.
    bool m_titleRefitQueued = false;
    bool m_welcomeScreenAlreadyShown = false;
    bool m_welcomeWaitsForMessages = false;
};
