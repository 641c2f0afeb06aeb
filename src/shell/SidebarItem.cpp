/*
 * Keeps the sidebar's entries in one fixed table and finds an entry by using its enum value as the
 * row index.
 */
#include "shell/SidebarItem.h"

#include "platform/Strings.h"

QString SidebarItemInfo::tooltipText() const
{
    return localizedTooltip ? platform::localized(tooltip) : QString::fromUtf8(tooltip);
}

namespace SidebarItems {

// Built on the first call and then kept, so the references info() returns stay valid while the
// program runs. The rows must follow the order of SidebarItem: one out of place would give a
// screen another's images and tooltip.
const QList<SidebarItemInfo> &all()
{
    static const QList<SidebarItemInfo> items = {
        {SidebarItem::Dashboard, QStringLiteral("Dashboard"), "Dashboard", true, false},
        {SidebarItem::AssetCategories, QStringLiteral("Category"), "Categories", true, false},
        // The one tooltip the string table has no entry for.
        {SidebarItem::LiabilityCategories, QStringLiteral("LCategory"), "Liabilities", false, false},
        {SidebarItem::CategoryTypes, QStringLiteral("Types"), "Category Types", true, false},
        {SidebarItem::CategoryTags, QStringLiteral("Tags"), "Category Tags", true, false},
        {SidebarItem::LineChart, QStringLiteral("LineChart"), "Line Chart", true, false},
        {SidebarItem::PieChart, QStringLiteral("PieChart"), "Pie Chart", true, false},
        {SidebarItem::AnnualChart, QStringLiteral("BarChart"), "Annual Chart", true, true},
        {SidebarItem::Compare, QStringLiteral("Compare"), "Compare Net Worth Records", true, true},
    };
    return items;
}

int indexOf(SidebarItem item)
{
    // The enumerators count up from 0, so Dashboard is row 0 and Compare row 8, the last.
    return int(item);
}

const SidebarItemInfo &info(SidebarItem item)
{
    return all().at(indexOf(item));
}

} // namespace SidebarItems
