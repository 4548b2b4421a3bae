// SPDX-License-Identifier: MIT
#include "platform/x11/window_tracker.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <vector>

#include "platform/x11/window_outlines.h"

namespace {

constexpr long kTrackedWindowEvents = StructureNotifyMask | PropertyChangeMask | FocusChangeMask | ExposureMask;

} // namespace

WindowTracker::WindowTracker(X11Connection& connection, const X11Extensions& extensions)
    : connection_(connection), extensions_(extensions)
{
    // Top-level windows come and go at the root: their changes can uncover
    // or cover any window.
    SelectEvents(connection_.root(), SubstructureNotifyMask);
}

void WindowTracker::SelectEvents(Window window, long mask)
{
    long& selected = selectedMasks_[window];
    if ((selected & mask) == mask) return;
    selected |= mask;
    XSelectInput(connection_.display(), window, selected);
}

TrackedWindow* WindowTracker::Find(Window window)
{
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

TrackedWindow* WindowTracker::Track(Window window)
{
    if (window == None || connection_.dead()) return nullptr;
    if (TrackedWindow* record = Find(window)) return record;

    // Events first, then the attributes: a change after the reading is
    // sure to arrive as an event.
    SelectEvents(window, kTrackedWindowEvents);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection_.display(), window, &attributes) == 0) {
        selectedMasks_.erase(window);
        return nullptr;
    }
    TrackedWindow& record = windows_[window];
    record.window = window;
    record.serverWidth = attributes.width;
    record.serverHeight = attributes.height;
    ReadSizeHints(record);
    record.visual = attributes.visual;
    record.depth = attributes.depth;
    record.colormap = attributes.colormap;
    // Every drawing into the window from now on arrives as an event. A
    // window that goes away meanwhile takes its damage object with it.
    if (extensions_.damage) record.damage = XDamageCreate(connection_.display(), window, XDamageReportRawRectangles);
    return &record;
}

void WindowTracker::SetClientArea(TrackedWindow& record)
{
    record.width = record.maxWidth > 0 ? std::min(record.serverWidth, record.maxWidth) : record.serverWidth;
    record.height = record.maxHeight > 0 ? std::min(record.serverHeight, record.maxHeight) : record.serverHeight;
    record.width = std::max(record.width, record.minWidth);
    record.height = std::max(record.height, record.minHeight);
}

void WindowTracker::ReadSizeHints(TrackedWindow& record)
{
    XSizeHints hints{};
    long supplied = 0;
    record.maxWidth = 0;
    record.maxHeight = 0;
    record.minWidth = 0;
    record.minHeight = 0;
    if (XGetWMNormalHints(connection_.display(), record.window, &hints, &supplied) != 0) {
        if ((hints.flags & PMaxSize) != 0 && hints.max_width > 0 && hints.max_height > 0) {
            record.maxWidth = hints.max_width;
            record.maxHeight = hints.max_height;
        }
        // A minimum above the maximum is no size the client draws.
        if ((hints.flags & PMinSize) != 0 && hints.min_width > 0 && hints.min_height > 0 &&
            (record.maxWidth == 0 || hints.min_width <= record.maxWidth) &&
            (record.maxHeight == 0 || hints.min_height <= record.maxHeight)) {
            record.minWidth = hints.min_width;
            record.minHeight = hints.min_height;
        }
    }
    SetClientArea(record);
}

void WindowTracker::ContentChanged(TrackedWindow* record, unsigned long serial)
{
    if (record == nullptr) return;
    record->upToDate = false;
    // The serial of an event is that of the last request the server had
    // carried out when it made the event: a change made before the image
    // was read is in the image.
    if (serial >= record->imageSerial) record->image.MarkStale();
}

void WindowTracker::CoverageChanged(unsigned long serial)
{
    // A change of the stacking can uncover any window, and a moved window
    // may need a larger or smaller image.
    for (auto& [window, record] : windows_) {
        record.coverageValid = false;
        ContentChanged(&record, serial);
    }
}

void WindowTracker::InputSent()
{
    ++inputsSent_;
    for (auto& [window, record] : windows_) {
        record.upToDate = false;
        record.image.MarkStale();
    }
}

bool WindowTracker::HandleEvent(const XEvent& event)
{
    switch (event.type) {
    case ConfigureNotify: {
        // A window manager's synthetic notice gives the position on the
        // screen, not in the parent; only the server's own carries the size.
        TrackedWindow* record = Find(event.xconfigure.window);
        if (record != nullptr && !event.xconfigure.send_event) {
            record->serverWidth = event.xconfigure.width;
            record->serverHeight = event.xconfigure.height;
            SetClientArea(*record);
        }
        CoverageChanged(event.xany.serial);
        return false;
    }
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
    case GravityNotify:
    case CirculateNotify: CoverageChanged(event.xany.serial); return false;
    case DestroyNotify:
        windows_.erase(event.xdestroywindow.window);
        selectedMasks_.erase(event.xdestroywindow.window);
        CoverageChanged(event.xany.serial);
        return true;
    case Expose: ContentChanged(Find(event.xexpose.window), event.xexpose.serial); return false;
    case PropertyNotify: {
        TrackedWindow* record = Find(event.xproperty.window);
        if (record == nullptr) return false;
        if (event.xproperty.atom == connection_.atoms().protocol) {
            record->speaksProtocol.reset();
            record->upToDate = false; // a window that takes up the protocol is asked from now on
        } else if (event.xproperty.atom == XA_WM_NORMAL_HINTS) {
            // A game that changes its level declares its new size first.
            ReadSizeHints(*record);
            ContentChanged(record, event.xproperty.serial);
        }
        return false;
    }
    case FocusIn:
        if (TrackedWindow* record = Find(event.xfocus.window)) {
            const int detail = event.xfocus.detail;
            // The "virtual" details tell of the focus on a descendant.
            if (detail == NotifyAncestor || detail == NotifyInferior || detail == NotifyNonlinear)
                record->hasFocus = true;
        }
        return false;
    case FocusOut:
        if (TrackedWindow* record = Find(event.xfocus.window)) record->hasFocus = false;
        return false;
    default:
        if (extensions_.damage && event.type == extensions_.damageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            ContentChanged(Find(damage.drawable), damage.serial);
        }
        return false;
    }
}

bool WindowTracker::UpdateCoverage(TrackedWindow& record)
{
    if (record.coverageValid) return true;
    if (!MeasureCoverage(record)) return false;
    record.coverageValid = true;
    return true;
}

bool WindowTracker::MeasureCoverage(TrackedWindow& record)
{
    Display* display = connection_.display();
    const Window root = connection_.root();

    // Walk up first, asking each ancestor for news of its children, and
    // only then read positions and stacking.
    std::vector<Window> chain{record.window};
    while (chain.back() != root) {
        const std::optional<X11Tree> tree = connection_.QueryTree(chain.back());
        if (!tree || tree->parent == None) return false;
        SelectEvents(tree->parent, SubstructureNotifyMask);
        chain.push_back(tree->parent);
    }

    int originX = 0;
    int originY = 0;
    Window child = None;
    XWindowAttributes rootAttributes{};
    if (!XTranslateCoordinates(display, record.window, root, 0, 0, &originX, &originY, &child) ||
        XGetWindowAttributes(display, root, &rootAttributes) == 0)
        return false;

    WindowCoverage coverage;
    coverage.originX = originX;
    coverage.originY = originY;
    // The screen, cut to the window itself: a window held smaller than its
    // client area shows none of the rest.
    coverage.visibleArea = ScreenRect{0, 0, rootAttributes.width, rootAttributes.height}.Intersection(
        ScreenRect{originX, originY, record.serverWidth, record.serverHeight});
    coverage.stacking = extensions_.ScreenStacking();

    int levelX = originX; // inner top-left of chain[level] on the screen
    int levelY = originY;
    for (std::size_t level = 0; level + 1 < chain.size(); ++level) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, chain[level], &attributes) == 0) return false;
        if (level > 0)
            coverage.visibleArea =
                coverage.visibleArea.Intersection(ScreenRect{levelX, levelY, attributes.width, attributes.height});
        const int parentX = levelX - attributes.x - attributes.border_width;
        const int parentY = levelY - attributes.y - attributes.border_width;

        levelX = parentX;
        levelY = parentY;
        // Under a compositor the top-level windows above hide nothing: not
        // asked for.
        const bool topLevel = chain[level + 1] == root;
        if (topLevel && coverage.stacking == Stacking::Composited) continue;
        std::vector<ScreenRect>& above = topLevel ? coverage.topLevelsAbove : coverage.coveredBy;
        const std::optional<X11Tree> siblings = connection_.QueryTree(chain[level + 1]);
        if (!siblings) return false;
        std::size_t position = 0;
        while (position < siblings->children.size() && siblings->children[position] != chain[level]) ++position;
        if (position == siblings->children.size()) return false; // moved elsewhere meanwhile
        const std::vector<Window> siblingsAbove(siblings->children.begin() + static_cast<std::ptrdiff_t>(position) + 1,
                                                siblings->children.end());
        for (const std::optional<WindowOutline>& sibling : ReadWindowOutlines(display, siblingsAbove)) {
            // A sibling that has just gone covers nothing.
            if (!sibling || !sibling->shown) continue;
            above.push_back(ScreenRect{parentX + sibling->x, parentY + sibling->y, sibling->width, sibling->height});
        }
    }
    record.coverage = std::move(coverage);
    return true;
}
