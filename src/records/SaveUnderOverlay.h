#pragma once

#include <QString>
#include <functional>

class QWidget;

// Saves the shared store while a progress overlay labelled "Saving ..." covers `view`.
// When the store has answered and the overlay is gone, `completion` runs on the main
// thread with "" or the store's error text; it does not run when `view` was destroyed
// in the meantime.
void saveUnderOverlay(QWidget *view, std::function<void(const QString &error)> completion);
