/*
 * Owns the given screen and deletes it unless the window already did.
 */
#include "shell/ScreenWidgetController.h"

ScreenWidgetController::ScreenWidgetController(QWidget *screen, QObject *parent)
    : ContentScreenController(parent), m_screen(screen)
{
}

ScreenWidgetController::~ScreenWidgetController()
{
    delete m_screen;
}
