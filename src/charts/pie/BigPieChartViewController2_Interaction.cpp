// The pie page's interaction: trackpad rotation, turning a donut by dragging a slice, the
// popover of a clicked slice, and printing and copying each chart.
#include "charts/pie/BigPieChartViewController2.h"

#include "platform/Notification.h"
#include "plot/PieChart.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/PopoverController.h"
#include "widgets/ZududerGraphHost.h"
#include "widgets/PopoverClosing.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The popover is made for amounts and month names; a slice shows a category's full name
// and an amount with its share, so it widens to its texts, up to a limit past which the
// name is elided.
constexpr int MaxPopoverWidth = 460;

void fitToTexts(NSPLotPointAnnotationController *content)
{
    int textWidth = 0;
    for (QLabel *label : {content->amountCtl(), content->monthCtl()})
        textWidth = std::max(textWidth, QFontMetrics(label->font()).horizontalAdvance(label->text()) + 4);
    const int left = content->amountCtl()->x();
    const int width = std::clamp(left + textWidth + left, content->width(), MaxPopoverWidth);
    for (QLabel *label : {content->amountCtl(), content->monthCtl()}) {
        label->resize(width - 2 * left, label->height());
        const QFontMetrics metrics(label->font());
        if (metrics.horizontalAdvance(label->text()) > label->width())
            label->setText(metrics.elidedText(label->text(), Qt::ElideMiddle, label->width()));
    }
    content->resize(width, content->height());
}
} // namespace

BigPieChartViewController2::Pie BigPieChartViewController2::pieOfHost(const QObject *host) const
{
    for (int p = 0; p < PieChartModel::PieCount; ++p)
        if (m_hosts[p] == host)
            return Pie(p);
    return Pie(-1);
}

void BigPieChartViewController2::pieChartRotated(Pie pie, const platform::Notification &notification)
{
    if (!notification.object.isValid() || !notification.object.canConvert<double>())
        return;
    // A view of another screen posting the same name turns nothing here.
    const QVariant view = notification.userInfo.value(QStringLiteral("view"));
    if (view.isValid() && view.value<QObject *>() != m_rotationViews[pie])
        return;
    const double step = notification.object.toDouble();
    m_pies[pie]->setStartAngle(m_pies[pie]->startAngle() + step / 180.0 * std::numbers::pi);
}

void BigPieChartViewController2::mouseHit(const platform::Notification &notification)
{
    const int from = pieOfHost(notification.objectPointer());
    if (from < 0)
        return; // another screen's donut
    const QVariantMap &info = notification.userInfo;
    const QString type = info.value(QStringLiteral("type")).toString();
    const QPointF point(float(info.value(QStringLiteral("x")).toDouble()), float(info.value(QStringLiteral("y")).toDouble()));
    if (type == QLatin1String("mouseMoved")) {
        m_lastMousePosition = point;
        return;
    }
    const int target = m_currentPlot >= 0 ? m_currentPlot : int(PieChartModel::NetWorthPie);
    const QSizeF area = m_hosts[target]->plotAreaRect().size();
    const QPointF anchor = m_pies[target]->centerAnchor();
    const QPointF centre(area.width() * anchor.x(), area.height() * anchor.y());
    if (type == QLatin1String("mouseDown")) {
        m_lastMousePosition = point;
        m_lastAngle = std::atan2(point.y() - centre.y(), point.x() - centre.x());
    } else if (type == QLatin1String("mouseDragged")) {
        m_lastMousePosition = point;
        const double angle = std::atan2(point.y() - centre.y(), point.x() - centre.x());
        // Only a drag over the donut that was pressed turns it.
        if (m_currentPlot >= 0 && m_currentPlot == from)
            m_pies[m_currentPlot]->setStartAngle(m_pies[m_currentPlot]->startAngle() + angle - m_lastAngle);
        m_lastAngle = angle;
    } else if (type == QLatin1String("mouseUp")) {
        m_currentPlot = -1;
    }
}

void BigPieChartViewController2::sliceTouchDown(Pie pie, int)
{
    m_currentPlot = pie;
}

void BigPieChartViewController2::closeChartInfoView()
{
    forceCloseAndForget(m_pointAnnotationPopover);
}

void BigPieChartViewController2::sliceWasSelected(Pie pie, int index)
{
    m_currentPlot = pie;
    closeChartInfoView();
    const PieChartModel::SliceInfo info = m_model.sliceInfo(pie, index);
    PopoverController *popover = NSPLotPointAnnotationController::createValuePopover(
        [info](NSPLotPointAnnotationController *content) {
            content->setValuesWithAmount(info.amount, QString(), info.name, info.color);
            fitToTexts(content);
        },
        this);
    m_pointAnnotationPopover = popover;
    popover->setDidCloseBlock([this, popover](PopoverController *) {
        if (m_pointAnnotationPopover == popover)
            m_pointAnnotationPopover = nullptr;
    });
    // At the click, over the clicked donut's own host.
    const QPointF at = m_hosts[pie]->plotAreaPointToView(
        QPointF(std::trunc(m_lastMousePosition.x()), std::trunc(m_lastMousePosition.y())), this);
    popover->showRelativeToRect(QRectF(at.x() - 5, at.y() - 5, 10, 10), this, 1);
}

void BigPieChartViewController2::printChart(Pie pie)
{
    if (m_print && pie >= 0 && pie < PieChartModel::PieCount)
        m_print(m_hosts[pie], 40, 200, 10, 10, false);
}

void BigPieChartViewController2::copyChartToClipboard(Pie pie)
{
    if (m_copy && pie >= 0 && pie < PieChartModel::PieCount)
        m_copy(m_hosts[pie], 0, 0, 0, 0, false);
}
