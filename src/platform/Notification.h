#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// One posted notification: a name, an optional object (a QObject pointer or a plain
// value such as a report kind) and the poster's user info.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;

    // The object as a QObject, when one was posted; nullptr otherwise.
    QObject *objectPointer() const { return object.value<QObject *>(); }
};

// Wraps a QObject pointer for posting as a notification's object.
inline QVariant notificationObject(QObject *object)
{
    return object ? QVariant::fromValue(object) : QVariant();
}

} // namespace platform
