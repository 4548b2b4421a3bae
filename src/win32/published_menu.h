// SPDX-License-Identifier: MIT
// The command identifiers of the stand-in game's first menu, published as
// window properties beside the menu itself. A program in another process
// reads a menu with GetMenu, GetSubMenu and GetMenuItemID; Wine answers
// those only for the process that owns the menu, so our game also sets one
// property per command: its name says the item's place in the first menu,
// its value (a HANDLE, as SetProp stores) is the command identifier. A
// separator has no property. The game removes them when its window goes.
#pragma once

#include <array>

namespace published_menu {

// Places 0 to kItems - 1 of the first menu can be published.
inline constexpr int kItems = 8;

inline constexpr std::array<const char*, kItems> kPropertyNames{
    "Demineur.FirstMenu.0", "Demineur.FirstMenu.1", "Demineur.FirstMenu.2", "Demineur.FirstMenu.3",
    "Demineur.FirstMenu.4", "Demineur.FirstMenu.5", "Demineur.FirstMenu.6", "Demineur.FirstMenu.7"};

} // namespace published_menu
