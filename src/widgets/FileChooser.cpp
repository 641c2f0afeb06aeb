#include "widgets/FileChooser.h"

#include <QDir>
#include <QFileDialog>

namespace {
FileChooser::Open &openChooser()
{
    static FileChooser::Open chooser;
    return chooser;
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

void FileChooser::setSave(Save save)
{
    saveChooser() = std::move(save);
}
