// SPDX-License-Identifier: MIT
#include "platform/x11/window_outlines.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Requests in flight at once: enough to hide the round trips, few enough
// that a screen of many thousand windows does not pile up replies.
constexpr std::size_t kWindowsPerBatch = 1024;

} // namespace

std::vector<std::optional<WindowOutline>> ReadWindowOutlines(Display* display, const std::vector<Window>& windows)
{
    std::vector<std::optional<WindowOutline>> outlines(windows.size());
    xcb_connection_t* connection = XGetXCBConnection(display);
    if (connection == nullptr) return outlines;
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    for (std::size_t first = 0; first < windows.size(); first += kWindowsPerBatch) {
        const std::size_t end = std::min(windows.size(), first + kWindowsPerBatch);
        attributeCookies.clear();
        geometryCookies.clear();
        for (std::size_t i = first; i < end; ++i) {
            const auto window = static_cast<xcb_window_t>(windows[i]);
            attributeCookies.push_back(xcb_get_window_attributes(connection, window));
            geometryCookies.push_back(xcb_get_geometry(connection, window));
        }
        // Every reply is read, so that none is left for the connection.
        for (std::size_t i = first; i < end; ++i) {
            xcb_generic_error_t* error = nullptr;
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(connection, attributeCookies[i - first], &error);
            std::free(error);
            error = nullptr;
            xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, geometryCookies[i - first], &error);
            std::free(error);
            if (attributes != nullptr && geometry != nullptr) {
                const int border = 2 * geometry->border_width;
                outlines[i] =
                    WindowOutline{attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                                      attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY,
                                  geometry->x, geometry->y, geometry->width + border, geometry->height + border};
            }
            std::free(attributes);
            std::free(geometry);
        }
    }
    // Events that came in with the replies wait in XCB's queue, where
    // Xlib's count of the events it already holds does not see them: hand
    // them over now (no round trip), as an Xlib reply would have.
    XEventsQueued(display, QueuedAfterReading);
    return outlines;
}
