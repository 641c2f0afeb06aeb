#pragma once

#include "widgets/SharingService.h"

#include <QVariantList>
#include <functional>

class QMenu;
class QWidget;

// A plain menu of the sharing services that can take some items, for places where a menu
// is wanted instead of a picker.
namespace SharingMenu {
// Called with the chosen service (its index in the menu's order) and the items.
using Chosen = std::function<void(const SharingService &service, const QVariantList &items)>;

// A menu with one item per service that can share `items`, each running `chosen` (or the
// service itself when `chosen` is empty); nullptr when no service can share them, rather
// than an empty menu. The caller owns the menu.
QMenu *menuForSharingItems(const QVariantList &items, Chosen chosen = {}, QWidget *parent = nullptr,
                           const QList<SharingService> &services = {});
} // namespace SharingMenu
