#include "shell/DashboardController.h"

#include "shell/DashboardContentViewController.h"

#include <QHBoxLayout>
#include <QSplitter>

DashboardController::DashboardController(DashboardPanes panes, QObject *parent)
    : ContentScreenController(parent), m_view(new QWidget), m_recordsTable(panes.recordsTable)
{
    for (QObject *owner : panes.owners)
        owner->setParent(this);
    m_content = new DashboardContentViewController(panes.totalsPanel, std::move(panes.totalsResizedSplit),
                                                   panes.lineChart, std::move(panes.lineChartWillLayout), this);

    m_view->setObjectName(QStringLiteral("dashboard"));
    auto *layout = new QHBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitView = new QSplitter(Qt::Horizontal, m_view);
    m_splitView->setChildrenCollapsible(false);
    // The divider is hidden, and the table's fixed width leaves it no room to move.
    m_splitView->setHandleWidth(0);
    layout->addWidget(m_splitView);

    m_recordsTable->setFixedWidth(RecordsTableWidth);
    m_splitView->addWidget(m_recordsTable);
    m_splitView->addWidget(m_content->view());
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setSizes({RecordsTableWidth, 10000});
}

DashboardController::~DashboardController()
{
    // Takes the right side's view with it; that controller's pointer then reads null.
    delete m_view;
}
