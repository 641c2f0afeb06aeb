#pragma once

#include <functional>
#include <memory>
#include <optional>

// What an editor's object was before the editor's first save that did not reach the file. A
// save the disk refuses leaves the editor's change in memory, where it matches no file: the
// next save of anything else would write it. When the user gives the editor up, the object
// is put back as the file has it: a new one taken out, a changed one given its old values.
template <class T>
class UnsavedEdit {
public:
    // Before the editor writes into `object` (null: the editor is about to make a new one).
    // A retry after a refused save keeps what was noted first.
    void noteBefore(const std::shared_ptr<T> &object)
    {
        if (!m_before)
            m_before = Before{!object, object ? object->template copyAs<T>() : nullptr};
    }
    // The change reached the file.
    void saved() { m_before.reset(); }
    // Puts `object` back as it was noted; `remove` takes a new one out of the store, and
    // `object` is then cleared. False when there was nothing to put back.
    bool putBack(std::shared_ptr<T> &object, const std::function<void(const std::shared_ptr<T> &)> &remove)
    {
        if (!m_before)
            return false;
        const Before before = *std::exchange(m_before, std::nullopt);
        if (!object)
            return false;
        if (before.inserted) {
            remove(object);
            object.reset();
        } else if (before.values) {
            *object = *before.values;
        }
        return true;
    }

private:
    struct Before {
        bool inserted = false;
        std::shared_ptr<T> values;
    };
    std::optional<Before> m_before;
};
