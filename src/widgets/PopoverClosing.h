#pragma once

class QWidget;

// A view shown in a popover closes itself by closing the popover that holds it, as a view
// in a window of its own closes that window. False when `content` is in neither.
bool closeEnclosingPopover(QWidget *content);
