#pragma once

#include <QCoreApplication>
#include <QPointer>

namespace platform {

// The one object of type T for the running application: made at the first call, as a child
// of the application object, so that it goes with it; made again for a later application
// (tests make several). T's constructor may be private if this function is its friend.
template <class T>
T &applicationShared()
{
    static QPointer<T> instance;
    if (!instance) {
        instance = new T;
        instance->setParent(QCoreApplication::instance());
    }
    return *instance;
}

} // namespace platform
