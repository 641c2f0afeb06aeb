#pragma once

class PopoverWindow;
class QWidget;

// The popover `widget` is shown in (itself, if it is one), else nullptr.
PopoverWindow *enclosingPopoverWindow(QWidget *widget);

// A view shown in a popover closes itself by closing the popover that holds it, as a view
// in a window of its own closes that window. False when `content` is in neither.
bool closeEnclosingPopover(QWidget *content);

// A view shown in a popover whose height follows its content (a field that grows with its
// tokens, tables that grow with their rows) sizes the popover to its height for its width,
// up to the height of the popover's window. False when it is in none.
bool fitEnclosingPopover(QWidget *content);

class PopoverController;
template <typename T> class QPointer;

// Closes a chart's value popover at once and forgets it; the field is cleared before the
// popover closes, so that a close handler that reaches back sees no popover. Nothing when the
// field is empty or its popover already went.
void forceCloseAndForget(QPointer<PopoverController> &popover);
