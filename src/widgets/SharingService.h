#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

// One way of sharing items (texts, images) that this desktop offers: copying them to the
// clipboard or handing them to the mail program.
class SharingService {
public:
    using Perform = std::function<bool(const QVariantList &items)>;
    using CanPerform = std::function<bool(const QVariantList &items)>;

    SharingService(QString title, QIcon image, CanPerform canPerform, Perform perform);

    QString title() const { return m_title; }
    QIcon image() const { return m_image; }
    bool canPerformWithItems(const QVariantList &items) const { return m_canPerform && m_canPerform(items); }
    bool performWithItems(const QVariantList &items) const { return m_perform && m_perform(items); }

    // The desktop's services that can take `items`, in menu order.
    static QList<SharingService> sharingServicesForItems(const QVariantList &items);
    static SharingService copyToClipboard();
    static SharingService composeMail();

private:
    QString m_title;
    QIcon m_image;
    CanPerform m_canPerform;
    Perform m_perform;
};
