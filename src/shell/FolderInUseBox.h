#pragma once

#include <QMessageBox>
#include <QPointer>

#include "shell/SingleInstance.h"

class QPushButton;

// What a start says when the data folder's lock is held by a Quillmere it cannot reach, or
// something stands in its way: the message (folder, computer, time, or what to remove),
// with Open Anyway, Try Again or nothing besides Quit, as the start offers.
class FolderInUseBox {
public:
    using Offer = SingleInstance::Offer;

    explicit FolderInUseBox(const QString &message, Offer offer = Offer::OpenAnyway,
                            const QString &title = QString());

    const QString &message() const { return m_message; }
    // Shows the box until the person answers; true for Open Anyway or Try Again.
    bool ask();
    // Ends the box as Quit does (an ending signal, the session going).
    void quit();

    QMessageBox &box() { return m_box; }
    // Open Anyway or Try Again; null where only Quit is offered.
    QPushButton *openAnywayButton() const { return m_openAnyway; }
    QPushButton *quitButton() const { return m_quit; }

private:
    QString m_message;
    QMessageBox m_box;
    QPushButton *m_openAnyway = nullptr;
    QPushButton *m_quit;
    bool m_ended = false;
};
