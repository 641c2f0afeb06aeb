#pragma once

#include "shell/ContentScreenController.h"

#include <QPointer>

#include "charts/line/LineChartViewController.h"

// The sidebar's line chart page: the chart reloads itself from the store the first time it
// is shown and re-applies its window and axes at every later swap-in.
class LineChartScreenController : public ContentScreenController {
    Q_OBJECT
public:
    // Shows `chart`, which it owns until the window takes it.
    explicit LineChartScreenController(LineChartViewController *chart, QObject *parent = nullptr);
    ~LineChartScreenController() override;

    QWidget *view() override;
    void didShow(bool swappedIn) override;
    LineChartViewController *chart() const { return m_chart; }

private:
    QPointer<LineChartViewController> m_chart;
};
