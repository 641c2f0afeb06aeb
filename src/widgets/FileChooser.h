#pragma once

#include <QString>
#include <functional>

class QWidget;

// The one seam through which every panel asks the user for a file: the platform's open and
// save dialogs by default, a test's answers in their place. An empty path means Cancel.
class FileChooser {
public:
    using Open = std::function<QString(QWidget *parent, const QString &title)>;
    using Save = std::function<QString(QWidget *parent, const QString &title, const QString &proposedName)>;

    static QString chooseFileToOpen(QWidget *parent, const QString &title);
    static QString chooseFileToSave(QWidget *parent, const QString &title, const QString &proposedName);

    // Replace the dialogs (nullptr puts the dialogs back).
    static void setOpen(Open open);
    static void setSave(Save save);
};
