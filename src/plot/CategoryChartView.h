#pragma once

#include "model/QLX_CategoryLog.h"
#include "plot/GraphHostView.h"

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <functional>

class ScatterPlot;

// A small filled-line chart of one category's history: one line through the entries with
// a gradient under it, no axes, labels or legend. Each entry carries its log, a click on a
// point reports the entry with the point's position in this view, and the y values can be
// grown from zero with an animation.
class CategoryChartView : public GraphHostView {
    Q_OBJECT
public:
    struct Entry {
        double x = 0.0; // seconds since 1970-01-01 UTC
        double y = 0.0;
        QLX_CategoryLogPtr log;
    };

    // What the chart was set up with, readable by the callers and tests.
    struct Settings {
        bool descriptionEnabled = true;
        double xGranularity = 0.0;
        bool xGranularityEnabled = false;
        bool xAxisLineEnabled = true;
        bool xGridLinesEnabled = true;
        bool xLabelsEnabled = true;
        int xLabelCount = 6;
        bool xLabelCountForced = false;
        bool leftZeroLineEnabled = true;
        bool leftLabelsEnabled = true;
        bool leftAxisLineEnabled = true;
        bool leftGridLinesEnabled = true;
        bool rightAxisEnabled = true;
        bool rightLabelsEnabled = true;
        bool rightAxisLineEnabled = true;
        bool rightGridLinesEnabled = true;
        bool legendEnabled = true;
        double borderWidth = 1.0;
        bool drawMarkers = true;
        bool drawBordersEnabled = true;
        // The plot area is filled with the colour only while drawing it is on (off unless
        // asked for): the chart otherwise shows the view behind it, light or dark.
        bool drawGridBackgroundEnabled = false;
        QColor gridBackgroundColor = Qt::lightGray;
        // The data set.
        QString label;
        double fillAlpha = 0.33;
        QColor gradientBegin;
        QColor gradientEnd;
        double gradientAngle = 0.0;
        bool drawFilledEnabled = false;
        double circleRadius = 8.0;
        bool drawValuesEnabled = true;
        QColor lineColor;
        double lineWidth = 1.0;
    };

    using ValueSelected = std::function<void(const Entry &entry, const QPointF &viewPoint)>;

    explicit CategoryChartView(QWidget *parent = nullptr);

    Settings &settings() { return m_settings; }
    const Settings &settings() const { return m_settings; }
    const QList<Entry> &entries() const { return m_entries; }
    // Replaces the entries and draws them with the settings; the ranges fit the data again.
    void setEntries(QList<Entry> entries);
    // Fits the ranges to the entries (the y range always holds 0).
    void fitScreen();

    // Grows the y values from 0 to their full size along `curve` (chosen by each caller:
    // the screens use the in-out bounce on a change and a gentle curve on appearing).
    void animateY(int durationMs, QEasingCurve curve);
    double phaseY() const { return m_phaseY; }

    void setValueSelected(ValueSelected callback) { m_selected = std::move(callback); }
    // The view position of an entry (where a click on it is reported).
    QPointF viewPointOfEntry(int index) const;

private:
    void applySettings();

    Settings m_settings;
    QList<Entry> m_entries;
    ScatterPlot *m_line = nullptr;
    double m_phaseY = 1.0;
    ValueSelected m_selected;
};
