// SPDX-License-Identifier: MIT
#include "batch/display_check.h"

#include "core/log_format.h"
#include "platform/desktop.h"
#include "platform/win_values.h"

// Asks the screen's device context for its colour depth and turns a depth of 1 to 23 bits into a
// message; 24 or 32 gives an empty string.
std::string DisplayColourProblem(Desktop& desktop)
{
    const DcHandle screen = desktop.GetDC(0);
    if (screen == 0) return {};
    const int bits = desktop.GetDeviceCaps(screen, BITSPIXEL);
    desktop.ReleaseDC(0, screen);
    // A depth of 0 or less counts as unknown and raises no objection.
    if (bits <= 0 || bits >= kFewestBitsPerPixel) return {};
    return FormatLine("the display shows %d bits per pixel, a colour depth that cannot show the game's colours "
                      "exactly, so its squares could not be read; use a display of %d bits per pixel (for Xvfb: "
                      "-screen 0 1280x1024x24).",
                      {bits, kFewestBitsPerPixel});
}
