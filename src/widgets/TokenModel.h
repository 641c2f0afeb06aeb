#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What a token field holds and how the user changes it, without pixels: the tokens, which
// of them are selected, and the text being typed for the next token.
//
// A click selects one token; a Shift-click selects the run from the last plain click to the
// clicked token. Backspace and Delete remove the selected tokens; with none selected,
// Backspace takes back a typed character, or removes the last token when nothing is typed.
// A comma or Return ends the typed text as a token (blank text makes none).
class TokenModel {
public:
    const QStringList &tokens() const { return m_tokens; }
    // Replaces the tokens; the selection and typed text are dropped.
    void setTokens(const QStringList &tokens);

    const QString &pendingText() const { return m_pending; }
    bool isSelected(int index) const { return m_selected.contains(index); }
    QList<int> selectedIndexes() const;
    // Square ends where a selected token meets a selected neighbour (TokenAttachmentCell's
    // JoinLeft and JoinRight bits).
    quint64 joinStyle(int index) const;

    // Each answers whether the tokens changed.
    void click(int index, bool extend);
    void clearSelection();
    bool backspace();
    bool deleteForward();
    // Typed text; every comma in it ends a token.
    bool type(const QString &text);
    // Return, or leaving the field: the typed text becomes a token.
    bool commitPending();

private:
    bool removeSelected();

    QStringList m_tokens;
    QSet<int> m_selected;
    int m_anchor = -1;
    QString m_pending;
};
