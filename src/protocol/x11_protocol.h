// SPDX-License-Identifier: MIT
// What winmine.exe and the X11 desktop agree on beyond the X protocol
// itself: the names of the atoms, the layout of the client messages and the
// text of the published menu bar. docs/x11-protocol.md describes the whole
// exchange; this header holds the values both sides compile against, and no
// X11 header, so that the text format can be tested on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace x11proto {

// On the game window, type CARDINAL, format 32: the protocol version the
// window speaks. A window without it gets no repaint requests.
inline constexpr const char* kProtocolAtom = "_DEMINEUR_PROTOCOL";
inline constexpr long kProtocolVersion = 1;

// Client message to the game window: repaint now, then acknowledge.
//   data.l[kSerialSlot]      the requester's serial (32 bits, never 0)
//   data.l[kReplyWindowSlot] the requester's window that gets the answer
inline constexpr const char* kRepaintAtom = "_DEMINEUR_REPAINT";
// Client message from the game to the reply window, sent once the repaint
// is on its way to the server (after the drawing requests):
//   data.l[kSerialSlot]      the serial of the request it answers
//   data.l[kGameWindowSlot]  the game window that painted
inline constexpr const char* kRepaintDoneAtom = "_DEMINEUR_REPAINT_DONE";
inline constexpr int kSerialSlot = 0;
inline constexpr int kReplyWindowSlot = 1;
inline constexpr int kGameWindowSlot = 1;

// Client message to the game window: a WM_COMMAND.
//   data.l[kWParamSlot]  wParam, low 32 bits: the command's identifier in
//                        the low 16 bits
//   data.l[kLParamSlot]  lParam, low 32 bits (the game does not use it)
inline constexpr const char* kCommandAtom = "_DEMINEUR_COMMAND";
inline constexpr int kWParamSlot = 0;
inline constexpr int kLParamSlot = 1;

// On the game window, type UTF8_STRING, format 8: the menu bar as text
// (EncodeMenuBar). Absent when the window has no menu bar.
inline constexpr const char* kMenuAtom = "_DEMINEUR_MENU";

// Values of 32-bit properties and client-message slots travel as C longs
// in Xlib; only their low 32 bits are the value.
inline constexpr std::uint32_t Low32(long value)
{
    return static_cast<std::uint32_t>(value & 0xFFFFFFFFL);
}

struct MenuItem {
    bool separator = false;
    std::uint16_t id = 0; // 0 for a separator
    std::string text;     // UTF-8; empty for a separator
};

struct Menu {
    std::string title; // UTF-8
    std::vector<MenuItem> items;
};

// One line per menu and per item, each ended by '\n', fields separated by
// a tab:
//   "menu" TAB title
//   "item" TAB id TAB text     (id: decimal, 0 to 65535)
//   "separator"
// Items belong to the menu line above them. Titles and texts hold no tab
// and no newline (EncodeMenuBar replaces them by blanks).
std::string EncodeMenuBar(const std::vector<Menu>& menus);
// Nothing when the text breaks the format anywhere: a menu bar read in part
// would put commands at the wrong positions.
std::optional<std::vector<Menu>> ParseMenuBar(std::string_view text);

} // namespace x11proto
