/*
 * Keeps a token list, a set of selected positions and the text being typed in step. Typed
 * characters gather in the pending text until a comma or commitPending appends them as a token.
 * Since the selection holds positions, not tokens, it is empty after every change to the list.
 */
#include "widgets/TokenModel.h"

#include "widgets/TokenAttachmentCell.h"

#include <algorithm>

void TokenModel::setTokens(const QStringList &tokens)
{
    m_tokens = tokens;
    m_selected.clear();
    m_anchor = -1;
    m_pending.clear();
}

QList<int> TokenModel::selectedIndexes() const
{
    QList<int> indexes(m_selected.cbegin(), m_selected.cend());
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

quint64 TokenModel::joinStyle(int index) const
{
    // With tokens 1 and 2 selected, 1 gets JoinRight and 2 gets JoinLeft; positions past either
    // end are never selected, so they need no check.
    if (!isSelected(index))
        return 0;
    quint64 style = 0;
    if (isSelected(index - 1))
        style |= TokenAttachmentCell::JoinLeft;
    if (isSelected(index + 1))
        style |= TokenAttachmentCell::JoinRight;
    return style;
}

void TokenModel::click(int index, bool extend)
{
    if (index < 0 || index >= m_tokens.size()) {
        clearSelection();
        return;
    }
    // The anchor stays put, so a later Shift-click spans anew from it: anchor 2, then 5, selects 2
    // to 5; then 0 selects 0 to 2.
    if (extend && m_anchor >= 0 && m_anchor < m_tokens.size()) {
        m_selected.clear();
        for (int i = std::min(m_anchor, index); i <= std::max(m_anchor, index); ++i)
            m_selected.insert(i);
        return;
    }
    m_selected = {index};
    m_anchor = index;
}

void TokenModel::clearSelection()
{
    m_selected.clear();
    m_anchor = -1;
}

bool TokenModel::removeSelected()
{
    if (m_selected.isEmpty())
        return false;
    const QList<int> indexes = selectedIndexes();
    // Highest first, so that the positions still to be removed do not shift.
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it)
        m_tokens.removeAt(*it);
    clearSelection();
    return true;
}

bool TokenModel::backspace()
{
    if (removeSelected())
        return true;
    if (!m_pending.isEmpty()) {
        m_pending.chop(1);
        // Only typed text changed, not the tokens.
        return false;
    }
    if (m_tokens.isEmpty())
        return false;
    m_tokens.removeLast();
    return true;
}

bool TokenModel::deleteForward()
{
    return removeSelected();
}

bool TokenModel::type(const QString &text)
{
    bool changed = false;
    for (const QChar character : text) {
        if (character == QLatin1Char(',')) {
            // The commit stands before `||`, so an earlier change cannot short-circuit it.
            changed = commitPending() || changed;
            continue;
        }
        if (!character.isPrint())
            continue;
        // Typing replaces a selection, as in any text field.
        changed = removeSelected() || changed;
        m_pending += character;
    }
    return changed;
}

bool TokenModel::commitPending()
{
    const QString token = m_pending.trimmed();
    m_pending.clear();
    if (token.isEmpty())
        return false;
    m_tokens.append(token);
    clearSelection();
    return true;
}
