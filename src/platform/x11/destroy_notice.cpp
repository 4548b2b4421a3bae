// SPDX-License-Identifier: MIT
#include "platform/x11/destroy_notice.h"

#include <xcb/xproto.h>

bool IsDestroyNoticeOf(const void* xcbEvent, std::uint32_t window)
{
    if (xcbEvent == nullptr || window == 0) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // The high bit marks an event sent by another client (SendEvent), which
    // destroys nothing.
    if (event->response_type != XCB_DESTROY_NOTIFY) return false;
    return static_cast<const xcb_destroy_notify_event_t*>(xcbEvent)->window == window;
}
