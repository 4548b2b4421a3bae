// SPDX-License-Identifier: MIT
#include "platform/x11/x11_extensions.h"

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/scrnsaver.h>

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
        extensions.damageNotify = eventBase + XDamageNotify;
    }
    extensions.sharedMemory = XShmQueryExtension(display) == True;
    // Suspension came with version 1.1.
    extensions.screenSaver = XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0 &&
                             XScreenSaverQueryVersion(display, &major, &minor) != 0 &&
                             (major > 1 || (major == 1 && minor >= 1));
    return extensions;
}
