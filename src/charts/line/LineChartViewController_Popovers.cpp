// The line chart's popovers: the value of a clicked point or bar, the record editor it
// leads to, the settings and the tag filter.
#include "charts/line/LineChartViewController.h"

#include "charts/line/LineChartColors.h"
#include "charts/line/LnChartMenuViewController.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "platform/Notification.h"
#include "platform/NotificationCenter.h"
#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "plot/ScatterPlot.h"
#include "records/KeptRecordEditor.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/NWDetailRecordInfo.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverClosing.h"

// Safe to call with no popover tracked: it then returns before touching the selection or the
// graph. With reload false the selection is cleared but the graph is not told, so the old
// highlight stays drawn until something else reloads it.
void LineChartViewController::closeChartInfoViewWithReloadData(bool reload)
{
    if (!m_pointAnnotationPopover)
        return;
    forceCloseAndForget(m_pointAnnotationPopover);
    m_selectedIndex = -1;
    if (reload)
        m_hostView->graph().reloadData();
}

void LineChartViewController::plotAreaWasSelected()
{
    closeChartInfoViewWithReloadData(true);
    // The close above returns before its own reload when no value popover is tracked, so this call
    // makes sure the graph reloads in that case too.
    m_hostView->graph().reloadData();
}

// Builds the value popover for both points and bars, tracks it, and keeps the spot it points at
// for the record editor. infoByFlag only picks which of the content's two setters receives
// showInfo: bars use the flag, scatter points the button.
void LineChartViewController::showValuePopover(const QString &amount, int year, int month, const QColor &color,
                                               bool showInfo, bool infoByFlag, const QPointF &viewPoint)
{
    auto *content = new NSPLotPointAnnotationController;
    content->setValuesWithIntAmount(amount, year, month, color);
    if (infoByFlag)
        content->setInfoFlag(showInfo);
    else
        content->setShowInfoButton(showInfo);
    PopoverController *popover = PopoverController::createWithCloseRules(content, true, true, true, this);
    popover->setAnimates(false);
    popover->setColor(NSPLotPointAnnotationController::valuePopupBackground());
    m_pointAnnotationPopover = popover;
    // Closed by Esc or a click elsewhere: the point loses its highlight all the same.
    popover->setDidCloseBlock([this, popover](PopoverController *) {
        // The block may run after this popover has been dropped or replaced by a newer one.
        // Comparing with the captured pointer keeps such a late close from clearing the selection
        // that belongs to the new popover.
        if (m_pointAnnotationPopover != popover)
            return;
        m_pointAnnotationPopover = nullptr;
        m_selectedIndex = -1;
        m_hostView->graph().reloadData();
    });
    // A 10 by 10 square centred on the point, in this widget's coordinates: a point at (200, 120)
    // gives the square from (195, 115) to (205, 125). It outlives the popover, because the editor
    // opened from the info button is placed on it.
    m_pointAnchor = QRectF(viewPoint.x() - 5, viewPoint.y() - 5, 10, 10);
    popover->showRelativeToRect(*m_pointAnchor, this, 1);
}

// The old popover is closed before the index is checked, so an index outside the data still
// dismisses what was showing and opens nothing. The new index is set after that close, which
// resets it to -1.
void LineChartViewController::scatterSymbolSelected(const QString &plot, int index)
{
    closeChartInfoViewWithReloadData(true);
    const QList<NWChartLog> &data = m_model.dataArray();
    if (index < 0 || index >= data.size())
        return;
    m_selectedIndex = index;
    const NWChartLog &point = data[index];
    const int kind = m_model.chartDisplayType();
    double value = 0.0;
    QColor color = Qt::white;
    // For the two category kinds the amount sits in nw, whichever plot was clicked; the plot only
    // decides the colour.
    if (kind == LineChartModel::AssetCategory || kind == LineChartModel::LiabilityCategory) {
        if (plot == LineChartModel::AssetsPlot || plot == LineChartModel::LiabilitiesPlot) {
            value = point.nw;
            color = plot == LineChartModel::AssetsPlot ? LineChartColors::assets() : LineChartColors::liabilities();
        }
    } else if (plot == LineChartModel::NetWorthPlot) {
        value = point.nw;
        // The value in the colour its line is drawn in: orange while the line sums a tag.
        color = point.isTrendPoint ? LineChartColors::trendPoint() : m_netWorth->dataLineStyle().color;
    } else if (plot == LineChartModel::AssetsPlot) {
        value = point.assets;
        color = LineChartColors::assets();
    } else if (plot == LineChartModel::LiabilitiesPlot) {
        value = point.liabilities;
        color = LineChartColors::liabilities();
    }
    // The height comes from numberFor, the number the plot uses, and not from the value shown in
    // the text. A point without a number is anchored at 0. The result is converted to this
    // widget's coordinates, which showValuePopover expects.
    const QPointF at = m_hostView->plotAreaPointToView(
        m_hostView->graph().plotSpace().plotAreaPointOfPlotPoint(LineChartModel::xOf(point),
                                                                 m_model.numberFor(plot, index).value_or(0.0),
                                                                 m_hostView->plotAreaRect().size()),
        this);
    // A projected month has no record to open.
    showValuePopover(m_model.popoverText(value), point.year, point.month, color, !point.isTrendPoint, false, at);
    m_hostView->graph().reloadData(); // the highlight symbol
}

void LineChartViewController::barSelected(const QString &plot, int index)
{
    closeChartInfoViewWithReloadData(true);
    const QList<NWChartLog> &data = m_model.dataArray();
    // A popover still tracked after the close above keeps a second one from opening over it.
    if (index < 0 || index >= data.size() || m_pointAnnotationPopover)
        return;
    const NWChartLog &point = data[index];
    double value = point.assets;
    QColor color = LineChartColors::netWorth();
    if (plot == LineChartModel::StackedAssetsPlot) {
        color = LineChartColors::assets();
    } else if (plot == LineChartModel::StackedLiabilitiesPlot) {
        value = point.liabilities;
        color = LineChartColors::liabilities();
    }
    const QString text = NWCurrencyFormatter::currencyFormattedString(value, false) + QLatin1Char(' ');
    // The bar's end: a liability bar hangs below the axis.
    const QPointF at = m_hostView->plotAreaPointToView(
        m_hostView->graph().plotSpace().plotAreaPointOfPlotPoint(LineChartModel::xOf(point),
                                                                 m_model.numberFor(plot, index).value_or(0.0),
                                                                 m_hostView->plotAreaRect().size()),
        this);
    showValuePopover(text, point.year, point.month, color, true, true, at);
}

QLX_NWLogPtr LineChartViewController::getSelectedNWLogItemFromYear(int year, int month) const
{
    return m_store.nwLogWithYear(year, month);
}

void LineChartViewController::showNWDetails(const platform::Notification &notification)
{
    // Runs before the visibility test, so a hidden chart drops its value popover as well.
    closeChartInfoViewWithReloadData(true);
    // Both charts hear the request; only the one the user is looking at opens the editor.
    if (!isVisible() || !notification.object.canConvert<NWDetailRecordInfo>())
        return;
    const NWDetailRecordInfo info = notification.object.value<NWDetailRecordInfo>();
    editTheNWLogRecord(getSelectedNWLogItemFromYear(info.year, info.month));
    // Must follow the call above, which places the editor on this anchor. Clearing it afterwards
    // keeps a later request that has no popover from pointing at an old spot.
    m_pointAnchor.reset();
}

void LineChartViewController::editTheNWLogRecord(const QLX_NWLogPtr &record)
{
    if (!record)
        return;
    // A request while the editor is open only closes it, even if it names another record; a
    // further request is needed to open that one.
    if (m_editor->closeIfShown())
        return;
    // At the point whose popover asked for it; the chart's buttons only when there is none.
    if (m_pointAnchor) {
        m_editor->open(record, *m_pointAnchor, this, 1);
        return;
    }
    // The tag button can be hidden, and a popover needs a visible widget to point at, so the menu
    // button stands in for it.
    QWidget *anchor = m_tagMenuBtn->isVisible() ? static_cast<QWidget *>(m_tagMenuBtn) : m_menuButton;
    m_editor->open(record, anchor->rect(), anchor, 2);
}

void LineChartViewController::nwrecordSave()
{
    m_editor->close();
}

void LineChartViewController::chartMenuHandler()
{
    if (PopoverController::closeIfShown(m_menuPopover))
        return;
    // A popover may still be tracked without being shown. It is closed for good before the slot is
    // overwritten, since nothing here would hold it afterwards.
    if (m_menuPopover)
        m_menuPopover->forceClosePopover();
    // The settings content is made anew for each opening, so its constructor reads the current
    // preferences every time.
    m_menuPopover = PopoverController::createWithCloseRules(new LnChartMenuViewController(m_store), true, true, true, this);
    m_menuPopover->showRelativeToRect(m_menuButton->rect(), m_menuButton, 0);
}

void LineChartViewController::tagMenuButtonClick()
{
    // One slot for both menus: this button closes the settings when they are open.
    if (PopoverController::closeIfShown(m_menuPopover))
        return;
    if (m_menuPopover)
        m_menuPopover->forceClosePopover();
    const MenuFactory &factory = tagFilterFactory();
    if (!factory)
        return;
    // The factory may return null, and then no popover is made. By this point an open menu has
    // already been closed.
    QWidget *content = factory();
    if (!content)
        return;
    m_menuPopover = PopoverController::createWithCloseRules(content, true, true, true, this);
    m_menuPopover->showRelativeToRect(m_tagMenuBtn->rect(), m_tagMenuBtn, 3);
}

void LineChartViewController::printChart()
{
    // Margins of 40 at the top, 200 at the bottom and 10 on either side, in landscape;
    // copyChartToClipboard passes the same values.
    if (m_print)
        m_print(m_hostView, 40, 200, 10, 10, true);
}

void LineChartViewController::copyChartToClipboard()
{
    if (m_copy)
        m_copy(m_hostView, 40, 200, 10, 10, true);
}
