#pragma once

#include <QObject>

// Whether the application is the one the user works in. It follows
// QGuiApplication::applicationStateChanged; widgets that close or refocus when the user
// switches applications listen here, and tests report a switch through setActive().
class ApplicationActivity : public QObject {
    Q_OBJECT
public:
    static ApplicationActivity &shared();

    bool isActive() const { return m_active; }
    // Records a change of state and announces it; a repeated value announces nothing.
    void setActive(bool active);

signals:
    void becameActive();
    void resignedActive();

private:
    ApplicationActivity();
    bool m_active = true;
};
