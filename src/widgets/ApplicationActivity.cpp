/*
 * Reduces the toolkit's application state to active or not, and signals each change of it. State
 * changes pass through setActive(), which drops repeats.
 */
#include "widgets/ApplicationActivity.h"

#include <QGuiApplication>

ApplicationActivity &ApplicationActivity::shared()
{
    static ApplicationActivity *instance = new ApplicationActivity;
    return *instance;
}

ApplicationActivity::ApplicationActivity()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setActive(state == Qt::ApplicationActive); });
    }
}

void ApplicationActivity::setActive(bool active)
{
    if (active == m_active)
        return;
    // Stored before the signals go out, so that a slot calling isActive() reads the new value.
    m_active = active;
    if (active)
        emit becameActive();
    else
        emit resignedActive();
}
