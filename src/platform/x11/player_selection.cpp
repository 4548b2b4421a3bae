// SPDX-License-Identifier: MIT
#include "platform/x11/player_selection.h"

// Uses the ownership of one X selection as a lock for a screen: a claim looks and takes in one
// grab, a release sets the owner back to None, and a request for the contents is refused.
std::string PlayerSelectionName(int screen)
{
    return "_DEMINEUR_PLAYER_S" + std::to_string(screen);
}

bool ClaimPlayerSelection(Display* display, Atom selection, Window owner)
{
    XGrabServer(display);
    const bool free = XGetSelectionOwner(display, selection) == None;
    if (free) XSetSelectionOwner(display, selection, owner, CurrentTime);
    XUngrabServer(display);
    // A round trip: the grab is over on the server, and the answer says
    // whether the selection really went to owner.
    return free && XGetSelectionOwner(display, selection) == owner;
}

void ReleasePlayerSelection(Display* display, Atom selection, Window owner)
{
    // Another client may have claimed it since; clearing it then would end that client's hold.
    if (XGetSelectionOwner(display, selection) != owner) return;
    XSetSelectionOwner(display, selection, None, CurrentTime);
    XFlush(display);
}

void RefusePlayerSelectionRequest(Display* display, const XSelectionRequestEvent& request)
{
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.display = display;
    // The request's own fields go back unchanged, so that the asker can match the answer to it.
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.property = None; // refused
    answer.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &answer);
}
