/*
 * Builds the shared form and carries an edit from the fields to the object in memory and on to the
 * store. The subclass hooks do the object's part, while m_saving marks the time between starting a
 * save and its answer. That flag keeps a second save from starting and keeps a closing form from
 * undoing a change that is being written.
 */
#include "categories/NameDescEditor.h"

#include "categories/EditorNameCheck.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/ErrorLine.h"
#include "widgets/PopoverClosing.h"
#include "widgets/SaveProgress.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

NameDescEditor::NameDescEditor(Texts texts, QWidget *parent)
    : QWidget(parent), m_texts(std::move(texts))
{
    m_titleLabel = new QLabel(this);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    m_titleLabel->setFont(titleFont);
    m_nameCtl = new QLineEdit(this);
    m_descCtl = new QLineEdit(this);
    m_errorLabel = new ErrorLine(this);
    m_saveButton = new QPushButton(platform::localized("Save"), this);
    m_saveButton->setDefault(true);
    m_cancelButton = new QPushButton(platform::localized("Cancel"), this);
    connect(m_saveButton, &QPushButton::clicked, this, &NameDescEditor::saveButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &NameDescEditor::cancelButtonClick);
    connect(m_nameCtl, &QLineEdit::returnPressed, this, &NameDescEditor::saveButtonClick);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(platform::localized("Name:"), m_nameCtl);
    form->addRow(platform::localized("Description:"), m_descCtl);
    // Empty here; a subclass fills it from its own constructor, which runs after this one.
    m_extra = new QVBoxLayout;
    m_extra->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_titleLabel);
    layout->addLayout(form);
    layout->addLayout(m_extra);
    layout->addWidget(m_errorLabel);
    layout->addLayout(buttons);
    setFixedWidth(360);
}

void NameDescEditor::setFields(const QString &title, const QString &name, const QString &desc)
{
    m_titleLabel->setText(title);
    m_nameCtl->setText(name);
    m_descCtl->setText(desc);
}

void NameDescEditor::saveButtonClick()
{
    if (m_saving)
        return;
    m_errorLabel->hide();
    const QString name = m_nameCtl->text();
    // Checked before apply(), so a refused name leaves the object untouched.
    const QString refusal =
        EditorNameCheck::check(name, otherNames(), m_texts.emptyMessage, m_texts.duplicateMessage);
    if (!refusal.isEmpty()) {
        m_errorLabel->showMessage(refusal);
        return;
    }
    apply(name, m_descCtl->text());
    // Set before the save starts, so that an answer arriving at once can clear it. Set afterwards,
    // it would stay on and block every later save.
    m_saving = true;
    // The form may be gone by the time the answer comes; the guarded pointer then reads null and
    // the answer is dropped.
    QPointer<NameDescEditor> self(this);
    SaveProgress::saveWithProgress(this, m_texts.saveNotification, [self](const QString &error) {
        if (!self)
            return;
        self->m_saving = false;
        // Only success calls changeSaved(). After an error the subclass still holds the unsaved
        // change, so Save can retry it and closing can put it back.
        if (error.isEmpty())
            self->changeSaved();
        else
            self->m_errorLabel->showMessage(error);
    });
}

void NameDescEditor::cancelButtonClick()
{
    // The change is taken back while the form and its record still exist, before the popover is
    // asked to close.
    popoverWillClose();
    closeEnclosingPopover(this);
}

void NameDescEditor::popoverWillClose()
{
    // The notification goes out only when something was really put back, so closing an untouched
    // form causes no refresh.
    if (!m_saving && putBackUnsavedChange())
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("dataReFetched"));
}
