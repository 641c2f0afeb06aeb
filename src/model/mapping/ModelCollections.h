#pragma once

#include "model/mapping/ModelObject.h"

#include <QList>
#include <QSet>
#include <QVariantMap>
#include <memory>

// List and dictionary operations over model objects. Lists of model objects compare,
// search and remove by model equality (ModelObject::isEqual), not by pointer: removing an
// object removes every entry equal to it, and index and membership tests find the first
// equal entry.
class ModelCollections {
public:
    template <class T>
    static bool same(const std::shared_ptr<T> &a, const std::shared_ptr<T> &b)
    {
        if (a == b)
            return true;
        return a && b && a->isEqual(*b);
    }

    // The first element, or null when the list is empty.
    template <class T>
    static std::shared_ptr<T> firstObject(const QList<std::shared_ptr<T>> &list)
    {
        return list.isEmpty() ? nullptr : list.first();
    }

    // Index of the first entry equal to `object`, or -1.
    template <class T>
    static qsizetype indexOfObject(const QList<std::shared_ptr<T>> &list, const std::shared_ptr<T> &object)
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (same(list[i], object))
                return i;
        }
        return -1;
    }

    template <class T>
    static bool containsObject(const QList<std::shared_ptr<T>> &list, const std::shared_ptr<T> &object)
    {
        return indexOfObject(list, object) >= 0;
    }

    // Removes every entry equal to `object`; returns how many were removed.
    template <class T>
    static qsizetype removeObject(QList<std::shared_ptr<T>> &list, const std::shared_ptr<T> &object)
    {
        return list.removeIf([&](const std::shared_ptr<T> &e) { return same(e, object); });
    }

    // A copy without every entry equal to `object`.
    template <class T>
    static QList<std::shared_ptr<T>> arrayByRemovingObject(QList<std::shared_ptr<T>> list,
                                                           const std::shared_ptr<T> &object)
    {
        removeObject(list, object);
        return list;
    }

    // A copy without the first / the last element; the list itself when it is empty.
    template <class L>
    static L arrayByRemovingFirstObject(const L &list)
    {
        return list.isEmpty() ? list : list.mid(1);
    }

    template <class L>
    static L arrayByRemovingLastObject(const L &list)
    {
        return list.isEmpty() ? list : list.first(list.size() - 1);
    }

    // A copy with the other's entries added; the other's value wins on a shared key.
    static QVariantMap dictionaryByAddingEntriesFromDictionary(QVariantMap dictionary, const QVariantMap &other)
    {
        for (auto it = other.constBegin(); it != other.constEnd(); ++it)
            dictionary.insert(it.key(), it.value());
        return dictionary;
    }

    // A copy without the given keys.
    static QVariantMap dictionaryByRemovingEntriesWithKeys(QVariantMap dictionary, const QSet<QString> &keys)
    {
        for (const QString &key : keys)
            dictionary.remove(key);
        return dictionary;
    }
};
