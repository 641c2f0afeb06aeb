#include "widgets/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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
} // namespace

QString FileChooser::chooseFileToOpen(QWidget *parent, const QString &title)
{
    if (openChooser())
        return openChooser()(parent, title);
    return QFileDialog::getOpenFileName(parent, title);
}

QString FileChooser::startFolder()
{
    const QString last = lastFolder();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

QString FileChooser::chooseFileToOpenIn(QWidget *parent, const QString &title, const QString &filters)
{
    const QString folder = startFolder();
    QString path;
    if (openInChooser())
        path = openInChooser()(parent, title, folder, filters);
    else if (openChooser())
        path = openChooser()(parent, title);
    else
        path = QFileDialog::getOpenFileName(parent, title, folder, filters);
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

QString FileChooser::chooseFileToSave(QWidget *parent, const QString &title, const QString &proposedName)
{
    if (saveChooser())
        return saveChooser()(parent, title, proposedName);
    return QFileDialog::getSaveFileName(parent, title, QDir::home().filePath(proposedName));
}

void FileChooser::setOpen(Open open)
{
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
