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
    using Copy = std::function<std::shared_ptr<T>(const T &)>;

    // Before the editor writes into `object` (null: the editor is about to make a new one);
    // `copy` keeps its values (by default a copy of the object alone). A retry after a
    // refused save keeps what was noted first.
    void noteBefore(const std::shared_ptr<T> &object, const Copy &copy = {})
    {
        if (m_before)
            return;
        m_before = Before{!object, !object ? nullptr : copy ? copy(*object) : object->template copyAs<T>()};
    }
    // The change reached the file.
    void saved() { m_before.reset(); }
    // Whether the editor changed memory and no save has written it yet.
    bool hasChange() const { return m_before.has_value(); }
    // Puts `object` back as it was noted; `remove` takes a new one out of the store, and
    // `object` is then cleared; `restored` follows a changed one given its old values. False
    // when there was nothing to put back.
    bool putBack(std::shared_ptr<T> &object, const std::function<void(const std::shared_ptr<T> &)> &remove,
                 const std::function<void()> &restored = {})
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
            if (restored)
                restored();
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
