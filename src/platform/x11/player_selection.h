// SPDX-License-Identifier: MIT
// The one player of an X screen: a selection that a batch owns for its
// length, as a window manager owns WM_Sn. The server drops a selection when
// its owner's connection closes, so a player that crashed or was killed
// leaves nothing behind. docs/x11-protocol.md names it.
#pragma once

#include <X11/Xlib.h>

#include <string>

// The selection's name for a screen: _DEMINEUR_PLAYER_S0 for screen 0.
std::string PlayerSelectionName(int screen);

// Takes the selection for owner unless someone owns it; true when owner
// now holds it and held it not before. Looked at and taken under a server
// grab, so that two players starting at the same moment cannot both find
// it free.
bool ClaimPlayerSelection(Display* display, Atom selection, Window owner);
// Gives it up when owner still holds it.
void ReleasePlayerSelection(Display* display, Atom selection, Window owner);
// A client that asks for the selection's contents gets "none": it holds no
// data, and a request left unanswered would keep the asker waiting.
void RefusePlayerSelectionRequest(Display* display, const XSelectionRequestEvent& request);
