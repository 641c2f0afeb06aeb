#include "shell/LineChartScreenController.h"

#include "charts/line/LineChartViewController.h"
#include "shell/ChartPrintWiring.h"

LineChartScreenController::LineChartScreenController(LineChartViewController *chart, QObject *parent)
    : ContentScreenController(parent)
    , m_chart(chart)
{
    // The chart's print and copy buttons appear once these are set.
    ChartPrintWiring::wire(*m_chart);
}

LineChartScreenController::~LineChartScreenController()
{
    // Until the window takes the page, the controller owns it.
    if (m_chart && !m_chart->parent())
        delete m_chart;
}

QWidget *LineChartScreenController::view()
{
    return m_chart;
}

void LineChartScreenController::didShow(bool swappedIn)
{
    if (swappedIn && m_chart)
        m_chart->refreshView();
}
