/*
 * Keeps a flat list of observers and hands each posted notification to those whose name and object
 * filters match, in the order they registered. Posting from another thread goes through the event
 * loop of the centre's thread and returns before delivery. The list has no lock, so observers must
 * be added and removed on the centre's own thread.
 */
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

NotificationCenter::NotificationCenter(QObject *parent) : QObject(parent) {}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // The centre belongs to the thread that makes the first call, and that thread then receives
    // every delivery; it is never deleted, so it outlasts static destructors.
    static NotificationCenter *center = new NotificationCenter();
    return *center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(QObject *owner, const QString &name,
                                                              Callback callback, const QVariant &object)
{
    const ObserverId id = m_nextId++;
    m_observers.append(Observer{id, owner, name, object, std::move(callback)});
    // One connection serves all of an owner's observers: a third registration by the same owner
    // adds a list entry but no connection.
    if (owner && !m_ownerConnections.contains(owner)) {
        m_ownerConnections.insert(owner, connect(owner, &QObject::destroyed, this,
                                                 [this, owner] { forgetOwner(owner); }));
    }
    return id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    m_observers.removeIf([id](const Observer &o) { return o.id == id; });
}

void NotificationCenter::removeObserver(QObject *owner)
{
    forgetOwner(owner);
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    m_observers.removeIf([&](const Observer &o) { return o.owner == owner && o.name == name; });
}

void NotificationCenter::forgetOwner(QObject *owner)
{
    // A null owner matches every observer registered without one.
    m_observers.removeIf([owner](const Observer &o) { return o.owner == owner; });
    auto it = m_ownerConnections.find(owner);
    if (it != m_ownerConnections.end()) {
        disconnect(it.value());
        m_ownerConnections.erase(it);
    }
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    if (QThread::currentThread() != thread()) {
        // The lambda holds its own copy, because the poster's notification may be gone when the
        // queued call runs.
        QMetaObject::invokeMethod(this, [this, notification] { deliver(notification); },
                                  Qt::QueuedConnection);
        return;
    }
    deliver(notification);
}

void NotificationCenter::deliver(const Notification &notification)
{
    // Observers may add or remove observers while being called: take the matching ids
    // first and look each one up again just before calling it.
    QList<ObserverId> ids;
    for (const Observer &o : std::as_const(m_observers)) {
        if (!o.name.isEmpty() && o.name != notification.name)
            continue;
        if (o.object.isValid() && o.object != notification.object)
            continue;
        ids.append(o.id);
    }
    for (ObserverId id : ids) {
        auto it = std::find_if(m_observers.cbegin(), m_observers.cend(),
                               [id](const Observer &o) { return o.id == id; });
        if (it == m_observers.cend())
            continue;
        // Copied because the callback may remove its own entry or grow the list, which would
        // destroy or move the stored function while it runs.
        Callback callback = it->callback;
        callback(notification);
    }
}

} // namespace platform
