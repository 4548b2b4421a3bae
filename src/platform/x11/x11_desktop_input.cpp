// SPDX-License-Identifier: MIT
// X11Desktop: the published menu bar, mouse buttons and menu commands.
#include <optional>
#include <vector>

#include "platform/win_values.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_desktop_state.h"
#include "protocol/x11_protocol.h"

namespace {

// A menu handle names the window and the menu: the window's id shifted
// left by 8 bits, plus 0 for the menu bar or 1 + the position of a menu in
// the bar. Window ids have 29 bits, so a handle needs 37.
constexpr int kMenuIndexBits = 8;
constexpr MenuHandle kMenuIndexMask = (MenuHandle{1} << kMenuIndexBits) - 1;
static_assert(sizeof(MenuHandle) >= 8, "menu handles hold a window id and a menu index");

Window WindowOfMenu(MenuHandle menu)
{
    return static_cast<Window>(menu >> kMenuIndexBits);
}

std::optional<std::vector<x11proto::Menu>> ReadMenuBar(X11Connection& connection, Window window)
{
    if (window == None) return std::nullopt;
    const auto text = connection.ReadProperty(window, connection.atoms().menu, connection.atoms().utf8String);
    if (!text || text->format != 8) return std::nullopt;
    return x11proto::ParseMenuBar(text->bytes);
}

} // namespace

MenuHandle X11Desktop::GetMenu(WndHandle window)
{
    if (state_->dead() || window == 0) return 0;
    if (!ReadMenuBar(*state_->connection, ToWindow(window))) return 0;
    return static_cast<MenuHandle>(window) << kMenuIndexBits;
}

MenuHandle X11Desktop::GetSubMenu(MenuHandle menu, int position)
{
    if (state_->dead() || (menu & kMenuIndexMask) != 0 || position < 0) return 0; // only the bar has menus
    const auto bar = ReadMenuBar(*state_->connection, WindowOfMenu(menu));
    if (!bar || static_cast<std::size_t>(position) >= bar->size() ||
        static_cast<MenuHandle>(position) + 1 > kMenuIndexMask)
        return 0;
    return menu | (static_cast<MenuHandle>(position) + 1);
}

std::uint32_t X11Desktop::GetMenuItemID(MenuHandle menu, int position)
{
    const MenuHandle index = menu & kMenuIndexMask;
    if (state_->dead() || index == 0 || position < 0) return MENU_ITEM_NONE; // the bar's items open menus
    const auto bar = ReadMenuBar(*state_->connection, WindowOfMenu(menu));
    if (!bar || index > bar->size()) return MENU_ITEM_NONE;
    const std::vector<x11proto::MenuItem>& items = (*bar)[index - 1].items;
    if (static_cast<std::size_t>(position) >= items.size()) return MENU_ITEM_NONE;
    return items[static_cast<std::size_t>(position)].id; // a separator's is 0
}

WinBool X11Desktop::SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam)
{
    if (state_->dead() || window == 0) return 0;
    X11Connection& connection = *state_->connection;
    Display* display = state_->display();
    const Window target = ToWindow(window);
    state_->awake.Tick();
    state_->HandlePendingEvents();
    const TrackedWindow* record = state_->tracker.Track(target);
    if (record == nullptr) return 0; // gone, or never was

    XEvent event{};
    long mask = NoEventMask;
    const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    const bool release = message == WM_LBUTTONUP || message == WM_RBUTTONUP;
    if (press || release) {
        const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
        XButtonEvent& button = event.xbutton;
        button.type = press ? ButtonPress : ButtonRelease;
        button.display = display;
        button.window = target;
        button.root = state_->root();
        button.subwindow = None;
        button.time = CurrentTime;
        // Client coordinates, signed 16 bits each, as GET_X_LPARAM reads them.
        button.x = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        button.y = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        const int originX = record->coverageValid ? record->coverage.originX : 0;
        const int originY = record->coverageValid ? record->coverage.originY : 0;
        button.x_root = originX + button.x;
        button.y_root = originY + button.y;
        // X reports the buttons held before the event: none before a press,
        // the released one before a release.
        button.state = release ? (left ? Button1Mask : Button3Mask) : 0;
        button.button = left ? Button1 : Button3;
        button.same_screen = True;
        mask = press ? ButtonPressMask : ButtonReleaseMask;
    } else if (message == WM_COMMAND) {
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = connection.atoms().command;
        event.xclient.format = 32;
        event.xclient.data.l[x11proto::kWParamSlot] = static_cast<long>(wParam & 0xFFFFFFFFu);
        event.xclient.data.l[x11proto::kLParamSlot] =
            static_cast<long>(static_cast<std::uintptr_t>(lParam) & 0xFFFFFFFFu);
    } else {
        return 0; // no X form for other messages
    }
    // Clicks are not flushed: those of a turn go out together, with the
    // next reading's repaint request (or before a wait). A command may be
    // the last thing sent (the game's Exit), so it goes out at once.
    const Status sent = XSendEvent(display, target, False, mask, &event);
    if (message == WM_COMMAND) XFlush(display);
    // The next reading must wait for the game to handle this.
    state_->tracker.InputSent();
    return sent != 0 ? 1 : 0;
}
