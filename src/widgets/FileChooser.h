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

    // Asked with the folder to open in and the name filters ("CSV files (*.csv);;All files (*)").
    using OpenIn = std::function<QString(QWidget *parent, const QString &title, const QString &folder,
                                         const QString &filters)>;

    static QString chooseFileToOpen(QWidget *parent, const QString &title);
    // Opens in the folder of the last file chosen this way in this run, else the user's
    // home folder, offering `filters`.
    static QString chooseFileToOpenIn(QWidget *parent, const QString &title, const QString &filters);
    // Where chooseFileToOpenIn opens now.
    static QString startFolder();
    static QString chooseFileToSave(QWidget *parent, const QString &title, const QString &proposedName);

    // Replace the dialogs (nullptr puts the dialogs back). Replacing the folder-aware one
    // forgets the last folder.
    static void setOpen(Open open);
    static void setOpenIn(OpenIn open);
    static void setSave(Save save);
};
