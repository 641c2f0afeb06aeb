#pragma once

#include <QList>
#include <QString>

// The nine content views of the sidebar, in the sidebar's order.
enum class SidebarItem {
    Dashboard,
    AssetCategories,
    LiabilityCategories,
    CategoryTypes,
    CategoryTags,
    LineChart,
    PieChart,
    AnnualChart,
    Compare,
};

// What the shell knows of each sidebar entry: its button's images and tooltip, and how its
// view is refreshed.
struct SidebarItemInfo {
    SidebarItem item;
    // Image base name; the button's images are base + "N" (off), "H" (pointer over it) and
    // "S" (on).
    QString imageBase;
    // Tooltip text, and whether it is looked up in the string table.
    const char *tooltip;
    bool localizedTooltip;
    // The view refreshes on every press, also while it is already shown.
    bool refreshesOnEveryPress;

    QString tooltipText() const;
};

namespace SidebarItems {
const QList<SidebarItemInfo> &all();
const SidebarItemInfo &info(SidebarItem item);
int indexOf(SidebarItem item);
} // namespace SidebarItems
