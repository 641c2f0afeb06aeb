#pragma once

#include "shell/DashboardPanes.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSplitter;
class QWidget;

// The right side of the dashboard: the totals panel over the line chart, in a split view
// whose divider starts 290 points from the top and can be dragged.
class DashboardContentViewController : public QObject {
    Q_OBJECT
public:
    static constexpr int InitialDividerPosition = 290;

    DashboardContentViewController(QWidget *totalsPanel, std::function<void()> totalsResizedSplit,
                                   QWidget *lineChart, std::function<void()> lineChartWillLayout,
                                   QObject *parent = nullptr);
    ~DashboardContentViewController() override;

    QWidget *view() const { return m_view; }
    QSplitter *hSplitView() const { return m_hSplitView; }
    QWidget *totalsView() const { return m_totals; }
    QWidget *lineChartView() const { return m_lineChart; }

    // The split view resized its panes: the totals panel re-lays out.
    void splitViewDidResizeSubviews();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    QSplitter *m_hSplitView = nullptr;
    QWidget *m_totals = nullptr;
    QWidget *m_lineChart = nullptr;
    std::function<void()> m_totalsResizedSplit;
    std::function<void()> m_lineChartWillLayout;
};
