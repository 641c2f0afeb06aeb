/*
 * Keeps the legacy window's pointer for subclasses to reach.
 */
#include "widgets/WindowBackgroundView.h"


WindowBackgroundView::WindowBackgroundView(LegacyTitleBarWindow *window, QWidget *parent)
    : QWidget(parent), m_window(window)
{
}
