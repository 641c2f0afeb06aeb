#pragma once

#include <QString>
#include <QStringList>

// The name rule of the category, tag and type editors: a name is refused when it is empty
// once white space is trimmed, or when another object of the same list already has exactly
// the typed name. The edited object's own name never counts against it, so a name with
// outer spaces saves unchanged and a retry after a failed save is not its own duplicate.
class EditorNameCheck {
public:
    // "" when `typedName` may be saved, else the message to show (`emptyMessage` or
    // `duplicateMessage`). `otherNames`: the names of every other object of the list.
    static QString check(const QString &typedName, const QStringList &otherNames, const QString &emptyMessage,
                         const QString &duplicateMessage);
    // Leading and trailing spaces, tabs and line ends removed.
    static QString trimWhitespace(const QString &text) { return text.trimmed(); }

    // The names of `list`'s objects other than `self`, read with `nameOf`.
    template <typename List, typename Object, typename NameOf>
    static QStringList otherNames(const List &list, const Object &self, NameOf nameOf)
    {
        QStringList names;
        for (const auto &item : list) {
            if (item != self)
                names.append(nameOf(item));
        }
        return names;
    }
};
