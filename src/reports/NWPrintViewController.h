#pragma once

#include "charts/line/LineChartModel.h"
#include "model/ChangesItem.h"
#include "model/NWChartLog.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class GraphHostView;
class ImageStateButton;
class NWData;
class PrintSettings;
class QLabel;
class QToolButton;
class ScatterPlot;
namespace platform {
class Clock;
class NotificationCenter;
class Preferences;
} // namespace platform

// The printable one-page net-worth summary: the figures of one month, a pie picture and a
// line-chart picture handed in by its opener, and a live history chart drawn from the
// store with the line chart's settings, with a print button of its own. It reads the
// store once, when it is made, and does not follow later changes.
//
// Its two static operations serve every chart screen: printing one chart and copying it
// to the clipboard. The screens choose only the view, the margins and the orientation.
class NWPrintViewController : public QWidget {
    Q_OBJECT
public:
    NWPrintViewController(NWData &store, platform::NotificationCenter &center, QWidget *parent = nullptr);
    ~NWPrintViewController() override;

    // ---- the chart screens' print and copy ----
    // Sets the shared print settings (margins, centring off, fit pagination, orientation),
    // gives the view its print rectangle and prints it through the print panel.
    static void GenericPrint(GraphHostView *hostView, int topMargin, int bottomMargin, int leftMargin, int rightMargin,
                             bool inLandscape);
    // Puts a picture of the view's graph on the clipboard, replacing what it held. False
    // (and the clipboard left empty) when there is no view or no picture.
    static bool GenericChartToClipboard(GraphHostView *hostView);
    // The settings steps of GenericPrint; answers the print rectangle: the paper less the
    // margins, times the page set-up's scale, at (0, 0). No orientation keeps the one the
    // settings have.
    static QRectF applyChartSettings(PrintSettings &settings, int topMargin, int bottomMargin, int leftMargin,
                                     int rightMargin, std::optional<bool> inLandscape);

    // ---- the summary's figures ----
    // Month, year, net worth, its change, assets and liabilities; the percentage is not shown.
    void setNW(const QString &nw, const QString &month, const QString &year, const QString &nwChange,
               const QString &nwChangeP, const QString &assets, const QString &liabilities);
    // Shows the goal's label and field with `text`.
    void setGoalDiff(const QString &text);
    void setYearStartDiff(const QString &text);
    void setYoYDiff(const QString &text);
    void setPieChartImage(const QImage &pieChart, const QImage &lineChart);

    // Posts "nwPrintClose".
    void closePressed();
    // Prints the live chart on one page: margins 50, 30, 0, 20 (top, bottom, left, right),
    // the orientation the print settings have.
    void printBtnHandler();
    // A new image view holding a picture of `view` at its own size; null for no view or an
    // empty one.
    static QLabel *getPrintViewForLayerBackedView(QWidget *view);

    // ---- the chart ----
    // Reads the store's records and redraws.
    void nwDataReFetchedHandler();
    // Makes `series` the net-worth series (none: cleared when `clearForNullData`), picks the
    // kind's series and its changes, the title and the points drawn, then re-scales.
    void updateChartWithLogArray(const std::optional<QList<NWChartLog>> &series, bool reloadData,
                                 bool clearForNullData);
    void loadChartTypeSettings();

    int chartKind() const { return m_kind; }
    bool ShowAssets() const { return m_kind == 1; }
    bool ShowNWGoal() const { return m_model.showNWGoal(); }
    double goalAmount() const { return m_model.goalAmount(); }
    double lineWidth() const { return m_lineWidth; }
    bool areaFill() const { return m_areaFill; }
    const QList<NWChartLog> &networthLogArray() const { return m_networthLogArray; }
    const QList<NWChartLog> &logArray() const { return m_logArray; }
    const QList<ChangesItem> &changesNWArray() const { return m_changes; }
    const QList<NWChartLog> &dataArray() const { return m_dataArray; }

    GraphHostView *hostView() const { return m_hostView; }
    ImageStateButton *lockButton() const { return m_lockButton; }
    QToolButton *closeButton() const { return m_closeButton; }
    QLabel *monthCtl() const { return m_monthCtl; }
    QLabel *yearCtl() const { return m_yearCtl; }
    QLabel *nwCtl() const { return m_nwCtl; }
    QLabel *nwChangeCtl() const { return m_nwChangeCtl; }
    QLabel *assetsCtl() const { return m_assetsCtl; }
    QLabel *liabilitiesCtl() const { return m_liabilitiesCtl; }
    QLabel *goalLblCtl() const { return m_goalLblCtl; }
    QLabel *goalCtl() const { return m_goalCtl; }
    QLabel *changeYoYCtl() const { return m_changeYoYCtl; }
    QLabel *changeYCtl() const { return m_changeYCtl; }
    QLabel *pieChartNWImageView() const { return m_pieImageView; }
    QLabel *lineChartImageView() const { return m_lineImageView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void layoutToolbar();
    void initPlot();
    void configureGraph();
    void configurePlots();
    void configureAxes();
    void setSymbolSize();
    void redrawChartsAfterScaleChange(bool reloadData);
    std::optional<double> goalLine() const;

    platform::NotificationCenter &m_center;
    LineChartModel m_model; // the line chart's settings, goal and series
    int m_kind = 0;
    bool m_showChanges = false;
    bool m_showPercent = false;
    double m_lineWidth = 3.0;
    bool m_areaFill = true;

    QList<NWChartLog> m_networthLogArray;
    QList<NWChartLog> m_logArray;
    QList<ChangesItem> m_changes;
    QList<NWChartLog> m_dataArray;

    QWidget *m_toolbarView = nullptr;
    QWidget *m_contentView = nullptr;
    ImageStateButton *m_lockButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QLabel *m_monthCtl = nullptr;
    QLabel *m_yearCtl = nullptr;
    QLabel *m_nwCtl = nullptr;
    QLabel *m_nwChangeCtl = nullptr;
    QLabel *m_assetsCtl = nullptr;
    QLabel *m_liabilitiesCtl = nullptr;
    QLabel *m_goalLblCtl = nullptr;
    QLabel *m_goalCtl = nullptr;
    QLabel *m_changeYoYCtl = nullptr;
    QLabel *m_changeYCtl = nullptr;
    QLabel *m_pieImageView = nullptr;
    QLabel *m_lineImageView = nullptr;
    GraphHostView *m_hostView = nullptr;
    ScatterPlot *m_netWorthPlot = nullptr;
    ScatterPlot *m_goalPlot = nullptr;
    ScatterPlot *m_assetsPlot = nullptr;
    ScatterPlot *m_liabilitiesPlot = nullptr;
};
