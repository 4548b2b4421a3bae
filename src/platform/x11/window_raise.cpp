// SPDX-License-Identifier: MIT
#include "platform/x11/window_raise.h"

#include <optional>
#include <vector>

#include "platform/x11/window_coverage.h"
#include "platform/x11/x11_connection.h"

namespace {

// The top-level window that holds window (a child of the root): the window
// itself when nothing frames it. None when the tree cannot be read.
Window TopLevelOf(X11Connection& connection, Window window)
{
    for (Window current = window;;) {
        const std::optional<X11Tree> tree = connection.QueryTree(current);
        if (!tree || tree->parent == None) return None;
        if (tree->parent == connection.root()) return current;
        current = tree->parent;
    }
}

std::optional<ScreenRect> OuterRect(Display* display, Window window, bool* overrideRedirect = nullptr)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
    if (overrideRedirect != nullptr) *overrideRedirect = attributes.override_redirect != 0;
    if (attributes.c_class == InputOnly || attributes.map_state != IsViewable) return ScreenRect{};
    return ScreenRect{attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                      attributes.height + 2 * attributes.border_width};
}

bool HasWmState(X11Connection& connection, Window window)
{
    const Atom wmState = XInternAtom(connection.display(), "WM_STATE", False);
    return connection.ReadProperty(window, wmState).has_value();
}

// A window manager's frame: a top-level window that holds a managed client
// (WM_STATE) as itself or as a child.
bool FramesAClient(X11Connection& connection, Window topLevel)
{
    if (HasWmState(connection, topLevel)) return true;
    const std::optional<X11Tree> tree = connection.QueryTree(topLevel);
    if (!tree) return false;
    for (const Window child : tree->children)
        if (HasWmState(connection, child)) return true;
    return false;
}

} // namespace

RaiseOutcome RaiseWithoutFocus(X11Connection& connection, Window window, const ScreenPoint* movedTo)
{
    Display* display = connection.display();
    const Window topLevel = TopLevelOf(connection, window);
    // Unframed (no window manager, or one that does not reparent): the
    // request is the server's to carry out, as it always was.
    if (topLevel == None || topLevel == window) {
        XRaiseWindow(display, window);
        return RaiseOutcome::Requested;
    }
    bool frameOverrides = false;
    const std::optional<ScreenRect> frame = OuterRect(display, topLevel, &frameOverrides);
    const std::optional<X11Tree> screen = connection.QueryTree(connection.root());
    if (!frame || !screen) {
        XRaiseWindow(display, window);
        return RaiseOutcome::Requested;
    }

    std::optional<ScreenRect> moved;
    int clientX = 0;
    int clientY = 0;
    Window child = None;
    if (movedTo != nullptr &&
        XTranslateCoordinates(display, window, connection.root(), 0, 0, &clientX, &clientY, &child) != 0)
        moved =
            ScreenRect{frame->x + movedTo->x - clientX, frame->y + movedTo->y - clientY, frame->width, frame->height};
    const auto overlaps = [&](const ScreenRect& rect) {
        return frame->Intersection(rect).width > 0 || (moved && moved->Intersection(rect).width > 0);
    };

    // The top-level windows above the frame that overlap it, bottom first.
    std::vector<Window> covering;
    bool above = false;
    for (const Window sibling : screen->children) {
        if (sibling == topLevel) {
            above = true;
            continue;
        }
        if (!above) continue;
        const std::optional<ScreenRect> rect = OuterRect(display, sibling);
        if (rect && rect->width > 0 && overlaps(*rect)) covering.push_back(sibling);
    }
    if (covering.empty()) return RaiseOutcome::NotCovered;
    if (!frameOverrides) {
        XRaiseWindow(display, window);
        return RaiseOutcome::Requested;
    }
    for (auto it = covering.rbegin(); it != covering.rend(); ++it) {
        if (!FramesAClient(connection, *it)) continue;
        XWindowChanges changes{};
        changes.sibling = *it;
        changes.stack_mode = Above;
        XConfigureWindow(display, topLevel, CWSibling | CWStackMode, &changes);
        return RaiseOutcome::FrameRaised;
    }
    return RaiseOutcome::StaysCovered;
}
