/*
 * Asks a modal question whose buttons are fixed at construction; quit() may end it from outside,
 * before or during ask().
 */
#include "shell/FolderInUseBox.h"

#include "platform/Strings.h"

#include <QPushButton>

FolderInUseBox::FolderInUseBox(const QString &message, Offer offer, const QString &title) : m_message(message)
{
    m_box.setIcon(QMessageBox::Warning);
    m_box.setWindowTitle(QStringLiteral("Quillmere"));
    m_box.setText(title.isEmpty() ? platform::localized("Your data folder is in use") : title);
    m_box.setInformativeText(message);
    if (offer == Offer::OpenAnyway)
        m_openAnyway = m_box.addButton(platform::localized("&Open Anyway"), QMessageBox::AcceptRole);
    else if (offer == Offer::TryAgain)
        m_openAnyway = m_box.addButton(platform::localized("&Try Again"), QMessageBox::AcceptRole);
    m_quit = m_box.addButton(platform::localized("&Quit"), QMessageBox::RejectRole);
    // The safe answer is the one Return gives.
    m_box.setDefaultButton(m_quit);
    // Escape and closing the box count as Quit.
    m_box.setEscapeButton(m_quit);
}

bool FolderInUseBox::ask()
{
    if (m_ended)
        return false;
    m_box.exec();
    // Without the null check, a box offering only Quit could compare null with null and report
    // consent.
    return m_openAnyway && m_box.clickedButton() == m_openAnyway;
}

void FolderInUseBox::quit()
{
    // Set even when no box is visible, so that a later ask() returns false at once.
    m_ended = true;
    if (m_box.isVisible())
        m_quit->click();
}
