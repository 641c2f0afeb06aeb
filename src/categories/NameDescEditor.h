#pragma once

#include "widgets/ErrorLine.h"

#include <QStringList>
#include <QWidget>


class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The form the tag and type editors share: a title, a name and a description, an error
// line, and Cancel and Save. Save refuses an empty name and a name another object of the
// list already has, lets the subclass write its object, then saves the store under the
// progress overlay; success posts "dataReFetched" then the subclass's notification, a
// failure shows the reason and keeps the form (and the change in memory) for a retry.
class NameDescEditor : public QWidget {
    Q_OBJECT
public:
    QLabel *titleLabel() const { return m_titleLabel; }
    QLineEdit *tagNameCtl() const { return m_nameCtl; }
    QLineEdit *tagDescCtl() const { return m_descCtl; }
    ErrorLine *errorLabel() const { return m_errorLabel; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void saveButtonClick();
    void cancelButtonClick();
    // The editor's popover is closing: a change a refused save left in memory is taken back
    // out (see UnsavedEdit), unless a save still runs.
    void popoverWillClose();

protected:
    struct Texts {
        QString emptyMessage;
        QString duplicateMessage;
        QString saveNotification;
    };
    NameDescEditor(Texts texts, QWidget *parent);

    // Room between the description and the error line for the subclass's controls.
    QVBoxLayout *extraArea() const { return m_extra; }
    void setFields(const QString &title, const QString &name, const QString &desc);

    // The names of every object of the list but the edited one.
    virtual QStringList otherNames() const = 0;
    // Writes the typed name and description (as typed) into the edited object, making it
    // first when there is none; the new object stays the edited one.
    virtual void apply(const QString &name, const QString &desc) = 0;
    // The change `apply` made reached the file.
    virtual void changeSaved() = 0;
    // Puts the edited object back as the file has it; false when there was nothing to put back.
    virtual bool putBackUnsavedChange() = 0;

private:
    Texts m_texts;
    bool m_saving = false;
    QLabel *m_titleLabel = nullptr;
    QLineEdit *m_nameCtl = nullptr;
    QLineEdit *m_descCtl = nullptr;
    ErrorLine *m_errorLabel = nullptr;
    QVBoxLayout *m_extra = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
