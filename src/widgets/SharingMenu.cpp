/*
 * Builds a menu from the services that accept the items. A non-empty `offered` replaces the
 * standard services, but its entries are still asked whether they can take the items.
 */
#include "widgets/SharingMenu.h"

#include <QMenu>

QMenu *SharingMenu::menuForSharingItems(const QVariantList &items, Chosen chosen, QWidget *parent,
                                        const QList<SharingService> &offered)
{
    QList<SharingService> services;
    if (offered.isEmpty()) {
        services = SharingService::sharingServicesForItems(items);
    } else {
        for (const SharingService &service : offered)
            if (service.canPerformWithItems(items))
                services << service;
    }
    if (services.isEmpty())
        return nullptr;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("sharingMenu"));
    for (const SharingService &service : services) {
        QAction *action = menu->addAction(service.image(), service.title());
        // The captures are copies, as the action fires long after this call returns; the menu as
        // context ends the connection with it.
        QObject::connect(action, &QAction::triggered, menu, [service, items, chosen] {
            if (chosen)
                chosen(service, items);
            else
                service.performWithItems(items);
        });
    }
    return menu;
}
