#pragma once

#include <QMessageBox>
#include <QPointer>

class QPushButton;

// What a start says when the data folder's lock is held by a Quillmere it cannot reach: the
// message (folder, host, time), with Open Anyway and Quit, as a document in use is met.
class FolderInUseBox {
public:
    explicit FolderInUseBox(const QString &message);

    const QString &message() const { return m_message; }
    // Shows the box until the person answers; true for Open Anyway.
    bool ask();
    // Ends the box as Quit does (an ending signal, the session going).
    void quit();

    QMessageBox &box() { return m_box; }
    QPushButton *openAnywayButton() const { return m_openAnyway; }
    QPushButton *quitButton() const { return m_quit; }

private:
    QString m_message;
    QMessageBox m_box;
    QPushButton *m_openAnyway;
    QPushButton *m_quit;
    bool m_ended = false;
};
