#pragma once

#include "shell/ContentScreenController.h"
#include "shell/DashboardPanes.h"

#include <QPointer>
#include <QWidget>

class DashboardContentViewController;
class QSplitter;

// The dashboard: the records table on the left, 340 points wide whatever the window's
// size (its divider is hidden and cannot move), and the totals and chart on the right.
class DashboardController : public ContentScreenController {
    Q_OBJECT
public:
    static constexpr int RecordsTableWidth = 340;

    explicit DashboardController(DashboardPanes panes, QObject *parent = nullptr);
    ~DashboardController() override;

    QWidget *view() override { return m_view; }
    QSplitter *splitView() const { return m_splitView; }
    QWidget *tableBaseView() const { return m_recordsTable; }
    DashboardContentViewController *dashboardContentViewController() const { return m_content; }

private:
    QPointer<QWidget> m_view;
    QSplitter *m_splitView = nullptr;
    QWidget *m_recordsTable = nullptr;
    DashboardContentViewController *m_content = nullptr;
};
