// The totals panel's interaction: the donut's settings and value popovers, turning the
// donut by trackpad or mouse, the welcome popover, and printing and copying the charts.
#include "shell/TotalsViewController.h"

#include "charts/pie/PieChartMenuViewController.h"
#include "platform/Notification.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "plot/PieChart.h"
#include "reports/NWPrintViewController.h"
#include "shell/TotalsBarChart.h"
#include "shell/TotalsTitleField.h"
#include "shell/TotalsWelcomeView.h"
#include "widgets/NamedColors.h"
#include "widgets/MessagePopoverQueue.h"
#include "widgets/FreePopover.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/NWColoredRotationView.h"
#include "widgets/PopoverController.h"
#include "widgets/ZududerGraphHost.h"

#include <algorithm>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <utility>
#include <numbers>

namespace {
} // namespace

// ---- settings popover --------------------------------------------------------------------

void TotalsViewController::chartMenuHandler()
{
    if (PopoverController::closeIfShown(m_menuPopover))
        return;
    if (m_menuPopover)
        m_menuPopover->forceClosePopover();
    auto *content = new PieChartMenuViewController(m_preferences);
    PopoverController *popover = PopoverController::createWithCloseRules(content, true, true, true, this);
    m_menuPopover = popover;
    popover->setDidCloseBlock([this, popover](PopoverController *) {
        if (m_menuPopover == popover)
            m_menuPopover = nullptr;
    });
    // Above the button, whose top is the top of the donut's own view.
    popover->showRelativeToRect(m_menuButton->rect(), m_menuButton, 1);
}

// ---- value popover -----------------------------------------------------------------------

void TotalsViewController::closeChartInfoView()
{
    // Dropped before closing, so that the close block finds nothing left to clear.
    const QPointer<PopoverController> popover = std::exchange(m_pointAnnotationPopover, nullptr);
    if (popover && popover->shown())
        popover->forceClosePopover();
}

void TotalsViewController::sliceWasSelected(int index)
{
    // A click makes the donut the one a following drag turns.
    m_dragging = true;
    closeChartInfoView();
    m_bars->closeValuePopover();
    const TotalsDonutModel::SliceInfo info = m_donut.sliceInfo(index);
    PopoverController *popover = NSPLotPointAnnotationController::createValuePopover(
        [info](NSPLotPointAnnotationController *content) {
            content->setValuesWithAmount(info.amount, QString(), info.title, info.color);
        },
        this);
    m_pointAnnotationPopover = popover;
    popover->setDidCloseBlock([this, popover](PopoverController *) {
        if (m_pointAnnotationPopover == popover)
            m_pointAnnotationPopover = nullptr;
    });
    const QPointF at = m_hostView->plotAreaPointToView(
        QPointF(std::trunc(m_lastMousePosition.x()), std::trunc(m_lastMousePosition.y())), this);
    popover->showRelativeToRect(QRectF(at.x() - 5, at.y() - 5, 10, 10), this, 1);
}

// ---- turning the donut -------------------------------------------------------------------

void TotalsViewController::pieChartRotated(const platform::Notification &notification)
{
    if (!notification.object.isValid() || !notification.object.canConvert<double>())
        return;
    // The pie page's views post the same name; only this panel's own view turns this donut.
    const QVariant view = notification.userInfo.value(QStringLiteral("view"));
    if (view.isValid() && view.value<QObject *>() != m_base)
        return;
    m_pieChart->setStartAngle(m_pieChart->startAngle() + notification.object.toDouble() / 180.0 * std::numbers::pi);
}

void TotalsViewController::mouseHit(const platform::Notification &notification)
{
    // Every donut host of the program posts this name: the pie page's drags turn its own.
    if (notification.objectPointer() != m_hostView)
        return;
    const QVariantMap &info = notification.userInfo;
    const QString type = info.value(QStringLiteral("type")).toString();
    const QPointF point(float(info.value(QStringLiteral("x")).toDouble()),
                        float(info.value(QStringLiteral("y")).toDouble()));
    if (type == QLatin1String("mouseMoved")) {
        m_lastMousePosition = point;
        return;
    }
    const QSizeF area = m_hostView->plotAreaRect().size();
    const QPointF anchor = m_pieChart->centerAnchor();
    const QPointF centre(area.width() * anchor.x(), area.height() * anchor.y());
    const double angle = std::atan2(point.y() - centre.y(), point.x() - centre.x());
    if (type == QLatin1String("mouseDown")) {
        m_lastMousePosition = point;
        m_lastAngle = angle;
    } else if (type == QLatin1String("mouseUp")) {
        m_dragging = false;
        m_preferences.setValue(QStringLiteral("earningsRotation"), float(m_pieChart->startAngle()));
    } else if (type == QLatin1String("mouseDragged")) {
        m_lastMousePosition = point;
        m_dragging = true;
        m_pieChart->setStartAngle(m_pieChart->startAngle() + angle - m_lastAngle);
        m_lastAngle = angle;
    }
}

// ---- welcome popover ---------------------------------------------------------------------

void TotalsViewController::showFirstStartForm()
{
    if (m_welcomeScreenAlreadyShown)
        return;
    QWidget *window = this->window();
    // Offered once the panel stands in a shown window, and only once a run.
    if (!window || window == this || !isVisible())
        return;
    // A message said at start (a data file that could not be read) comes first; the
    // welcome follows once it is dismissed, rather than being closed by it.
    if (MessagePopoverQueue *messages = MessagePopoverQueue::of(window); messages && messages->isBusy()) {
        if (!m_welcomeWaitsForMessages) {
            m_welcomeWaitsForMessages = true;
            messages->whenIdle(this, [this] {
                m_welcomeWaitsForMessages = false;
                showFirstStartForm();
            });
        }
        return;
    }
    if (!m_preferences.boolValue(QStringLiteral("ShowStartForm")).value_or(true)) {
        m_welcomeScreenAlreadyShown = true;
        return;
    }
    // The form's pattern is read in a turn of its own, and the form shows in the next.
    if (TotalsWelcomeView::readPattern(NamedColors::isDark(this))) {
        QTimer::singleShot(1, Qt::PreciseTimer, this, [this] { showFirstStartForm(); });
        return;
    }
    m_welcomeScreenAlreadyShown = true;
    m_startupView = new TotalsWelcomeView(m_preferences);
    connect(m_startupView, &TotalsWelcomeView::closeRequested, this, &TotalsViewController::closeWelcomeView);
    auto *popover = new FreePopover(m_startupView, this);
    m_firstStartSFBPopover = popover;
    popover->setClosesWhenApplicationBecomesInactive(true);
    popover->setClosesWhenPopoverResignsKey(true);
    popover->setAnimates(true);
    popover->setPosition(1);
    const auto colourPopover = [popover, view = m_startupView] {
        const bool dark = NamedColors::isDark(view);
        popover->setBackgroundColor(TotalsWelcomeView::groundColor(dark));
        popover->setBorderColor(TotalsWelcomeView::edgeColor(dark));
    };
    colourPopover();
    connect(m_startupView, &TotalsWelcomeView::lookChanged, popover, colourPopover);
    popover->setBorderWidth(1);
    popover->setArrowHeight(10);
    popover->setDrawsArrow(false);
    // Just below the window's top, but never over the totals line: a popover across the
    // bottom of its figures hides the tails of their separators, and "€999,999,914,000" reads
    // as "€999.999.914.000".
    qreal fromTop = 60;
    if (m_title && m_title->isVisible())
        fromTop = std::max(fromTop, qreal(m_title->mapTo(window, QPoint(0, m_title->height())).y()) + 4);
    popover->displayPopoverInWindow(window, QPointF(window->width() * 0.5, window->height() - fromTop));
}

void TotalsViewController::closeWelcomeView()
{
    if (m_firstStartSFBPopover && m_firstStartSFBPopover->isVisible())
        m_firstStartSFBPopover->closePopover();
}

// ---- print and copy ----------------------------------------------------------------------

void TotalsViewController::printPieChart()
{
    NWPrintViewController::GenericPrint(m_hostView, 40, 200, 10, 10, false);
}

bool TotalsViewController::copyPieChart()
{
    return NWPrintViewController::GenericChartToClipboard(m_hostView);
}

void TotalsViewController::printBarChart()
{
    NWPrintViewController::GenericPrint(hostViewB(), 40, 200, 10, 10, false);
}

bool TotalsViewController::copyBarChart()
{
    return NWPrintViewController::GenericChartToClipboard(hostViewB());
}

QImage TotalsViewController::prepareForPrinting() const
{
    return m_hostView->imageOfLayer();
}

void TotalsViewController::showChartMenu(const QPoint &at, GraphHostView *host)
{
    QMenu menu(this);
    QAction *print = menu.addAction(platform::localized("Print chart"));
    QAction *copy = menu.addAction(platform::localized("Copy chart to clipboard"));
    QAction *chosen = menu.exec(host->mapToGlobal(at));
    const bool pie = host == m_hostView;
    if (chosen == print)
        pie ? printPieChart() : printBarChart();
    else if (chosen == copy)
        pie ? (void)copyPieChart() : (void)copyBarChart();
}
