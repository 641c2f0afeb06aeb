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

    // Asked with the folder to open in and the name filters ("CSV files (*.csv);;All Files (*)").
    using OpenIn = std::function<QString(QWidget *parent, const QString &title, const QString &folder,
                                         const QString &filters)>;
    using SaveIn = std::function<QString(QWidget *parent, const QString &title, const QString &folder,
                                         const QString &proposedName, const QString &filters)>;

    // The name filters of a chooser for one kind of file: "<kind> (<pattern>)" first, so that
    // the dialog lists those files, and "All Files (*)" second for a file named otherwise.
    static QString filtersFor(const QString &kind, const QString &pattern);
    // Where a chooser opens when nothing better is known: the user's documents folder, or
    // the home folder when there is none.
    static QString documentsFolder();

    // Opens in the folder of the last file chosen this way in this run, else the user's
    // home folder, offering `filters`.
    static QString chooseFileToOpenIn(QWidget *parent, const QString &title, const QString &filters);
    // Opens in `folder`, offering `filters`; the choice is not remembered.
    static QString chooseFileToOpenIn(QWidget *parent, const QString &title, const QString &folder,
                                      const QString &filters);
    // Where chooseFileToOpenIn opens now.
    static QString startFolder();
    // Proposes `proposedName` in the home folder.
    static QString chooseFileToSave(QWidget *parent, const QString &title, const QString &proposedName);
    // Proposes `proposedName` in `folder`, offering `filters`.
    static QString chooseFileToSaveIn(QWidget *parent, const QString &title, const QString &folder,
                                      const QString &proposedName, const QString &filters);

    // Replace the dialogs (nullptr puts the dialogs back). Replacing the folder-aware one
    // forgets the last folder. Without a folder-aware replacement, the plain one answers
    // for it.
    static void setOpen(Open open);
    static void setOpenIn(OpenIn open);
    static void setSave(Save save);
    static void setSaveIn(SaveIn save);
};
