// SPDX-License-Identifier: MIT
#include "platform/x11/x11_extensions.h"

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>

namespace {

// The names of the screen's outputs; none without RandR.
std::vector<std::string> OutputNames(Display* display)
{
    std::vector<std::string> names;
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return names;
    // The current variant answers from what the server already knows; XRRGetScreenResources would
    // poll the hardware for changed outputs, which can take long.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (resources == nullptr) return names;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (output == nullptr) continue;
        // The name is built from its stated length; a negative one counts as 0, since the cast
        // would turn it into a huge size.
        names.emplace_back(output->name, static_cast<std::size_t>(std::max(0, output->nameLen)));
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return names;
}

} // namespace

bool IsXwayland(bool hasXwaylandExtension, const std::vector<std::string>& outputNames)
{
    // rfind with position 0 matches at the start of the name only: "XWAYLAND0" counts,
    // "DP-XWAYLAND" does not.
    return hasXwaylandExtension || std::any_of(outputNames.begin(), outputNames.end(),
                                               [](const std::string& name) { return name.rfind("XWAYLAND", 0) == 0; });
}

X11Extensions X11Extensions::Query(Display* display)
{
    X11Extensions extensions;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // The version must be asked before any other Damage request.
    if (XDamageQueryExtension(display, &eventBase, &errorBase) && XDamageQueryVersion(display, &major, &minor) &&
        major >= 1) {
        extensions.damage = true;
        // An extension's event numbers are handed out by the server, so the type is base plus
        // offset: base 91 gives 91 + 0 = 91. It is computed here because the queries below
        // overwrite eventBase.
        extensions.damageNotify = eventBase + XDamageNotify;
    }
    extensions.sharedMemory = XShmQueryExtension(display) == True;
    int opcode = 0;
    const bool xwaylandExtension = XQueryExtension(display, "XWAYLAND", &opcode, &eventBase, &errorBase) == True;
    // The outputs are listed only when the extension has not settled the question, which spares
    // the RandR requests.
    extensions.xwayland =
        IsXwayland(xwaylandExtension, xwaylandExtension ? std::vector<std::string>{} : OutputNames(display));
    // Suspension came with version 1.1.
    extensions.screenSaver = XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0 &&
                             XScreenSaverQueryVersion(display, &major, &minor) != 0 &&
                             (major > 1 || (major == 1 && minor >= 1));
    // This query refills eventBase with RandR's own base; the one left by the screen saver query
    // would give the wrong event type.
    if (XRRQueryExtension(display, &eventBase, &errorBase)) {
        extensions.randr = true;
        extensions.screenChangeNotify = eventBase + RRScreenChangeNotify;
    }
    return extensions;
}
