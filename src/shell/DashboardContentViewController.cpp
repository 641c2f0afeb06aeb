/*
 * Stacks two given widgets in a vertical splitter and turns Qt's events into calls of the two
 * callbacks handed in with them. The constructor builds the view and makes this object the event
 * filter of both the view and the upper pane. A moved divider or a resized upper pane leads to the
 * totals callback, a layout request or resize of the whole view to the chart's.
 */
#include "shell/DashboardContentViewController.h"

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

DashboardContentViewController::DashboardContentViewController(QWidget *totalsPanel,
                                                               std::function<void()> totalsResizedSplit,
                                                               QWidget *lineChart,
                                                               std::function<void()> lineChartWillLayout,
                                                               QObject *parent)
    : QObject(parent),
      m_view(new QWidget),
      m_totals(totalsPanel),
      m_lineChart(lineChart),
      m_totalsResizedSplit(std::move(totalsResizedSplit)),
      m_lineChartWillLayout(std::move(lineChartWillLayout))
{
    m_view->setObjectName(QStringLiteral("dashboardContent"));
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_hSplitView = new QSplitter(Qt::Vertical, m_view);
    // Keeps a drag from shrinking either pane to nothing.
    m_hSplitView->setChildrenCollapsible(false);
    // Wide enough to grab: this divider is the one the user drags.
    m_hSplitView->setHandleWidth(5);
    layout->addWidget(m_hSplitView);

    m_hSplitView->addWidget(m_totals);
    m_hSplitView->addWidget(m_lineChart);
    // The chart takes whatever height the window gains; the totals keep theirs.
    m_hSplitView->setStretchFactor(0, 0);
    m_hSplitView->setStretchFactor(1, 1);
    m_hSplitView->setSizes({InitialDividerPosition, 10000});

    m_totals->installEventFilter(this);
    m_view->installEventFilter(this);
    connect(m_hSplitView, &QSplitter::splitterMoved, this, [this] { splitViewDidResizeSubviews(); });
}

DashboardContentViewController::~DashboardContentViewController()
{
    // The pointer is a QPointer: when a parent widget has already deleted the view it reads null,
    // and this does nothing.
    delete m_view;
}

// One drag can arrive here twice, through splitterMoved and through the pane's own resize, so the
// callback must bear repeated calls.
void DashboardContentViewController::splitViewDidResizeSubviews()
{
    if (m_totalsResizedSplit)
        m_totalsResizedSplit();
}

bool DashboardContentViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
        if (m_lineChartWillLayout)
            m_lineChartWillLayout();
    } else if (watched == m_totals && event->type() == QEvent::Resize) {
        splitViewDidResizeSubviews();
    }
    // The base answers false, so the watched widgets still receive their events.
    return QObject::eventFilter(watched, event);
}
