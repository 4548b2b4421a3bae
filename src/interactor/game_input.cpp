// SPDX-License-Identifier: MIT
// Acting on the game: mouse clicks on squares and commands of its first
// menu, sent without waiting for the game to handle them.
#include "interactor/demineur_interactor.h"

#include "core/codes.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"

namespace {

constexpr int kNewGamePosition = 0;
constexpr std::uint16_t kMenuCommandCode = 0; // WM_COMMAND's high word for a menu

} // namespace

std::uint8_t TDemineurInteractor::ClickSquare(std::uint8_t x, std::uint8_t y, bool mark)
{
    if (Handle == 0) return MSI_ERROR;
    const auto clickX = static_cast<std::uint16_t>(layout::SquareCentreX(x));
    const auto clickY = static_cast<std::uint16_t>(layout::SquareCentreY(y));
    const std::intptr_t position = MAKELPARAM(clickX, clickY);
    const std::uint32_t down = mark ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    const std::uint32_t up = mark ? WM_RBUTTONUP : WM_LBUTTONUP;

    GameMayHaveChanged();
    // No key or button flags in wParam. A release without its press would
    // leave the game's idea of the buttons inconsistent, so it is not sent.
    if (!desktop_.SendNotifyMessageA(Handle, down, 0, position)) return MSI_ERROR;
    if (!desktop_.SendNotifyMessageA(Handle, up, 0, position)) return MSI_ERROR;
    return MSI_OK;
}

std::uint8_t TDemineurInteractor::SelectGameMenuItem(int position)
{
    if (Handle == 0) return MSI_ERROR;
    desktop_.SetFocus(Handle);
    GameMayHaveChanged();
    const MenuHandle menuBar = desktop_.GetMenu(Handle);
    if (menuBar == 0) return MSI_ERROR;
    const MenuHandle firstMenu = desktop_.GetSubMenu(menuBar, 0);
    if (firstMenu == 0) return MSI_ERROR;
    const std::uint32_t id = desktop_.GetMenuItemID(firstMenu, position);
    if (id == MENU_ITEM_NONE) return MSI_ERROR; // no command there, or a submenu

    // Command identifiers travel in the low word; the game takes the command
    // from there whatever lParam holds, and lParam names the first menu.
    const std::uintptr_t wParam = MAKEWPARAM(static_cast<std::uint16_t>(id), kMenuCommandCode);
    const WinBool sent = desktop_.SendNotifyMessageA(Handle, WM_COMMAND, wParam, static_cast<std::intptr_t>(firstMenu));
    return sent ? MSI_OK : MSI_ERROR;
}

std::uint8_t TDemineurInteractor::NewGame()
{
    return SelectGameMenuItem(kNewGamePosition);
}
