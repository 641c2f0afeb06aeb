#pragma once

#include "shell/ContentScreenController.h"

#include <QPointer>
#include <QWidget>

// A sidebar screen whose controller is its widget (the category lists, tags and types):
// the widget lives for the run and refreshes itself through its notifications, so the
// shell's hooks have nothing to add.
class ScreenWidgetController : public ContentScreenController {
    Q_OBJECT
public:
    explicit ScreenWidgetController(QWidget *screen, QObject *parent = nullptr);
    ~ScreenWidgetController() override;

    QWidget *view() override { return m_screen; }

private:
    // Parented into the window once shown; QPointer notices when the window deleted it.
    QPointer<QWidget> m_screen;
};
