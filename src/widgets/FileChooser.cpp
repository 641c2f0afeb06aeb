/*
 * Routes requests for a file path to a replacement function if one is set, otherwise to Qt's file
 * dialogs. The replacements and the last folder are statics shared by the whole process, each
 * created on first use. Only the overload without a folder argument remembers where a file was
 * chosen.
 */
#include "widgets/FileChooser.h"

#include "platform/Strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
FileChooser::Open &openChooser()
{
    static FileChooser::Open chooser;
    return chooser;
}
FileChooser::OpenIn &openInChooser()
{
    static FileChooser::OpenIn chooser;
    return chooser;
}
QString &lastFolder()
{
    static QString folder;
    return folder;
}
FileChooser::Save &saveChooser()
{
    static FileChooser::Save chooser;
    return chooser;
}
FileChooser::SaveIn &saveInChooser()
{
    static FileChooser::SaveIn chooser;
    return chooser;
}
} // namespace

QString FileChooser::filtersFor(const QString &kind, const QString &pattern)
{
    // One arg() call fills all three markers in a single pass, so a "%1" inside `kind` stays as
    // text.
    return QStringLiteral("%1 (%2);;%3").arg(kind, pattern, platform::localized("All Files (*)"));
}

QString FileChooser::documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The location may be empty or name a folder that does not exist, so both are checked.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString FileChooser::startFolder()
{
    const QString last = lastFolder();
    // The remembered folder may have been removed since, hence the check on each call.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

QString FileChooser::chooseFileToOpenIn(QWidget *parent, const QString &title, const QString &filters)
{
    const QString path = chooseFileToOpenIn(parent, title, startFolder(), filters);
    // Cancel leaves the remembered folder alone; choosing "/data/a.csv" makes it "/data".
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

QString FileChooser::chooseFileToOpenIn(QWidget *parent, const QString &title, const QString &folder,
                                        const QString &filters)
{
    // The order matters: the folder-aware replacement wins over the plain one, which receives
    // neither folder nor filters.
    if (openInChooser())
        return openInChooser()(parent, title, folder, filters);
    if (openChooser())
        return openChooser()(parent, title);
    return QFileDialog::getOpenFileName(parent, title, folder, filters);
}

QString FileChooser::chooseFileToSave(QWidget *parent, const QString &title, const QString &proposedName)
{
    return chooseFileToSaveIn(parent, title, QDir::homePath(), proposedName, QString());
}

QString FileChooser::chooseFileToSaveIn(QWidget *parent, const QString &title, const QString &folder,
                                        const QString &proposedName, const QString &filters)
{
    if (saveInChooser())
        return saveInChooser()(parent, title, folder, proposedName, filters);
    if (saveChooser())
        return saveChooser()(parent, title, proposedName);
    // The dialog takes folder and name as one path: "/data" and "a.csv" become "/data/a.csv".
    return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(proposedName), filters);
}

void FileChooser::setOpen(Open open)
{
    // An empty function tests false when a file is asked for, which brings the dialog back. The
    // last folder is kept here, unlike in setOpenIn().
    openChooser() = std::move(open);
}

void FileChooser::setOpenIn(OpenIn open)
{
    openInChooser() = std::move(open);
    // Another chooser starts again from the home folder.
    lastFolder().clear();
}

void FileChooser::setSave(Save save)
{
    saveChooser() = std::move(save);
}

void FileChooser::setSaveIn(SaveIn save)
{
    saveInChooser() = std::move(save);
}
