// SPDX-License-Identifier: MIT
#include "platform/x11/screen_lock.h"

#include <X11/extensions/scrnsaver.h>

namespace {

// Reads the signs from the server and turns them into two answers that are never both true:
// OnlyBlanked needs LooksLocked to be false. A query that fails counts as a sign not seen.
// ReadScreenLockSigns leaves the session sign unset, so it counts only if the caller sets it
// before asking for either answer.
bool SaverOn(Display* display, Window root)
{
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr) return false;
    const bool on = XScreenSaverQueryInfo(display, root, info) != 0 && info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

// The top-most viewable child of the root covers the whole screen and is
// override-redirect.
bool FullScreenOverrideOnTop(Display* display, Window root)
{
    XWindowAttributes rootAttributes{};
    if (XGetWindowAttributes(display, root, &rootAttributes) == 0) return false;
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return false;
    bool found = false;
    // XQueryTree lists the children from bottom to top, so the walk starts at the end. Windows
    // that are unmapped, or gone since the list was made, are passed over.
    for (unsigned i = count; i > 0; --i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i - 1], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        // The width leaves out the border on both sides: at x 0, width 1918 and border 1 reach
        // 1920.
        const int border = 2 * attributes.border_width;
        found = attributes.override_redirect != 0 && attributes.x <= 0 && attributes.y <= 0 &&
                attributes.x + attributes.width + border >= rootAttributes.width &&
                attributes.y + attributes.height + border >= rootAttributes.height;
        break;
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool KeyboardGrabbedElsewhere(Display* display, Window root)
{
    const int result = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        XFlush(display);
    }
    // Both results mean that another client has an active grab; the other failures say nothing of
    // a holder.
    return result == AlreadyGrabbed || result == GrabFrozen;
}

} // namespace

bool LooksLocked(const ScreenLockSigns& signs)
{
    return (signs.fullScreenOverrideTop && signs.keyboardGrabbedElsewhere) || signs.sessionSaverActive;
}

bool OnlyBlanked(const ScreenLockSigns& signs)
{
    return signs.saverOn && !LooksLocked(signs);
}

ScreenLockSigns ReadScreenLockSigns(Display* display, Window root, bool saverExtension)
{
    ScreenLockSigns signs;
    signs.saverOn = saverExtension && SaverOn(display, root);
    signs.fullScreenOverrideTop = FullScreenOverrideOnTop(display, root);
    signs.keyboardGrabbedElsewhere = signs.fullScreenOverrideTop && KeyboardGrabbedElsewhere(display, root);
    return signs;
}
