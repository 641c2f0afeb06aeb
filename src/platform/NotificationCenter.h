#pragma once

#include "platform/Notification.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

namespace platform {

// Named notifications between parts of the application that must not call each other.
// Observers are registered with an owner; when the owner is destroyed its observers go
// with it. Delivery always happens on the main thread: a post from the main thread is
// delivered before post() returns, a post from another thread is queued to it.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const Notification &)>;
    using ObserverId = quint64;

    explicit NotificationCenter(QObject *parent = nullptr);

    // The application's centre, created on first use.
    static NotificationCenter &defaultCenter();

    // Calls `callback` for every notification called `name` (every name when empty) whose
    // object equals `object` (any object when `object` is invalid).
    ObserverId addObserver(QObject *owner, const QString &name, Callback callback,
                           const QVariant &object = QVariant());
    void removeObserver(ObserverId id);
    void removeObserver(QObject *owner);
    void removeObserver(QObject *owner, const QString &name);

    void post(const QString &name, const QVariant &object = QVariant(),
              const QVariantMap &userInfo = QVariantMap());
    void post(const Notification &notification);

    int observerCount() const { return int(m_observers.size()); }

private:
    struct Observer {
        ObserverId id;
        QObject *owner;
        QString name;
        QVariant object;
        Callback callback;
    };
    void deliver(const Notification &notification);
    void forgetOwner(QObject *owner);

    QList<Observer> m_observers;
    QHash<QObject *, QMetaObject::Connection> m_ownerConnections;
    ObserverId m_nextId = 1;
};

} // namespace platform
