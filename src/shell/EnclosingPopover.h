#pragma once

class QWidget;

// A dialog shown in a popover closes itself by closing the popover that holds it, as a
// dialog in a window would close its window.
namespace EnclosingPopover {

// Asks the popover holding `content` to close; a dialog shown as a window of its own closes
// that window. False when `content` is in neither.
bool close(QWidget *content);

} // namespace EnclosingPopover
