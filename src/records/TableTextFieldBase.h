#pragma once

#include <QLineEdit>
#include <optional>
#include <QStringList>
#include <QVariantMap>

class QAbstractItemView;

// A text field inside a table row that tells the table's owner, by a notification on the
// default centre, when an edit in it has ended and how the user left it. The notification's
// object is the table; its user information also carries the field under "OBJ", so that
// the owner applies the edit to the row of this field, whatever row the table has selected.
//
// An edit is open from the moment the field takes the keyboard or its text is changed
// until it is left: with Return, Tab or Shift-Tab (the movement), or by the keyboard going
// elsewhere. commitEditing() ends an open edit at once, for a command that must read the
// value while the field still holds the keyboard.
class TableTextFieldBase : public QLineEdit {
    Q_OBJECT
public:
    // How an edit ended, as the platform's text movement codes.
    enum Movement : unsigned { Other = 0x00, Return = 0x10, Tab = 0x11, Backtab = 0x12, Cancel = 0x17 };

    explicit TableTextFieldBase(QWidget *parent = nullptr);

    bool isEditing() const { return m_editing; }
    // Takes the keyboard with the whole text selected, so that typing replaces it. In a
    // window that is not active yet the keyboard arrives only when the window activates, and
    // a line edit without the keyboard may drop its selection meanwhile (it does so for a
    // window activation it heard of before it had the keyboard, as happens to a field that
    // moved over from another window): the whole text is selected again when it arrives.
    void takeKeyboardSelectingAll(Qt::FocusReason reason);
    // Ends an open edit as a click elsewhere would; nothing when no edit is open.
    void commitEditing();
    // Ends an open edit with `movement` and posts the notification.
    void endEditing(unsigned movement);

    // What the field draws while it does not hold the keyboard: its whole text, at a
    // smaller size down to a readable floor where its room needs it, or ending in "…" (the
    // whole text then in the tooltip) where even that is too wide; never the text scrolled
    // so that digits at one end are cut off. The keyboard's field shows the text being
    // typed, at a smaller size down to the same floor while it would not fit (beyond the
    // floor it scrolls, as a line edit does).
    QString shownText() const;
    QFont shownFont() const;
    // The room the text is drawn in.
    QRect textRoom() const;
    // The shorter forms of the figure the field holds now ("€1.0 T"), shortest last: drawn
    // in its place, the whole figure in the tooltip, where even the floor size cannot hold
    // it. They belong to the text the field holds when they are given and are dropped with it.
    void setShorterForms(const QStringList &forms);
    // The figure's forms as fitted: the text, then the shorter forms that belong to it.
    QStringList figureForms() const;

    // The table that holds the field: the nearest of its first three ancestors that is an
    // item view (cell, viewport, table); nullptr when it is not inside one.
    QAbstractItemView *enclosingTable() const;

protected:
    // The notification's name, and what its user information carries besides the field for
    // an edit ended with `movement` (nothing by default).
    virtual QString notificationName() const = 0;
    virtual QVariantMap userInfoFor(unsigned movement) const;
    // Whether Tab and Shift-Tab end the edit here and leave the move to the owner (else
    // they move the keyboard to the next widget, which ends the edit as any leaving does).
    virtual bool handlesTabItself() const { return true; }

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A click that gives the field the keyboard selects its whole text, as entering it with
    // Tab does, so that typing replaces a pre-filled amount; a further click places the caret.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Steps the font of the field being typed in down so that its text fits; the field's own
    // font again without the keyboard.
    void fitWhileTyping();

    bool m_editing = false;
    // The font the field has of its own, while a smaller one is set for typing.
    std::optional<QFont> m_ownFont;
    bool m_settingFont = false;
    bool m_enteredByClick = false;
    bool m_holdingEntryClick = false;
    bool m_selectAllOnFocusIn = false;
    QStringList m_shorterForms;
    QString m_shorterFormsOf;
};
