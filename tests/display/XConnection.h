#pragma once

// A connection of the test's own to the X server, through which it reads the windows of a
// program it started as a window manager or a taskbar would.
#include "TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

struct XcbFree {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

class XConnection {
public:
    XConnection() : m_connection(xcb_connect(nullptr, &m_screen)) {}
    ~XConnection() { xcb_disconnect(m_connection); }
    bool isValid() const { return xcb_connection_has_error(m_connection) == 0; }

    xcb_window_t root() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screen; ++i)
            xcb_screen_next(&it);
        return it.data->root;
    }
    xcb_atom_t atom(const char *name) const
    {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    }
    // The property's bytes, or none when the window does not have it.
    std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t property) const
    {
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 24),
            nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return std::nullopt;
        // The length is in bytes whatever the property's format.
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }
    // The mapped top-level windows of process `pid` (by _NET_WM_PID).
    QList<xcb_window_t> shownWindowsOf(qint64 pid) const
    {
        QList<xcb_window_t> found;
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root()), nullptr));
        if (!tree)
            return found;
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const std::optional<QByteArray> owner = property(children[i], pidAtom);
            if (owner && owner->size() == 4 && *reinterpret_cast<const quint32 *>(owner->constData()) == quint32(pid))
                found << children[i];
        }
        return found;
    }

    // The top-level windows in stacking order, the lowest first.
    QList<xcb_window_t> stackingOrder() const
    {
        QList<xcb_window_t> order;
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root()), nullptr));
        if (!tree)
            return order;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            order << children[i];
        return order;
    }
    // The windows a program this test started shows, once it shows one; empty when it
    // shows none within `timeoutMs` or ends first.
    QList<xcb_window_t> waitForShownWindowsOf(const QProcess &app, int timeoutMs = 30000) const
    {
        QList<xcb_window_t> windows;
        testsupport::waitUntil(
            [&] {
                windows = shownWindowsOf(app.processId());
                return !windows.isEmpty() || app.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return windows;
    }

    // Shows a plain window of this connection over the top-left of the screen, above every
    // other window, as another program's window would lie over the application's.
    xcb_window_t mapCover(uint16_t width, uint16_t height)
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screen; ++i)
            xcb_screen_next(&it);
        const xcb_window_t window = xcb_generate_id(m_connection);
        const uint32_t values[] = {it.data->white_pixel};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, root(), 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, it.data->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(m_connection, window);
        const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, above);
        xcb_flush(m_connection);
        return window;
    }

private:
    int m_screen = 0;
    xcb_connection_t *m_connection;
};
