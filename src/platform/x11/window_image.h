// SPDX-License-Identifier: MIT
// One image of a window's client area, read in a single request, from which
// the desktop answers GetPixel until the window changes.
//
// X refuses to read a part of a window that lies off the screen, so the
// image covers the part of the client area that can show at all (the
// window's coverage gives it); the points outside read CLR_INVALID anyway.
// With MIT-SHM the server writes the image into a shared-memory segment of
// ours (XShmGetImage), which on Xvfb is fifty times faster than sending it
// over the connection (XGetImage); the segment is kept for the next image
// and made again only when the size changes.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>

#include "platform/client_image.h"
#include "platform/x11/window_coverage.h"

class X11Connection;

class WindowImage {
public:
    WindowImage();
    ~WindowImage();
    WindowImage(WindowImage&&) noexcept;
    WindowImage& operator=(WindowImage&&) noexcept;

    // Reads area (in the window's coordinates) of window; sharedMemory says
    // whether to try MIT-SHM, and is set to false when the server cannot
    // use our segments. False on an X error (the window gone, unmapped, or
    // partly off the screen after all): nothing is held then.
    bool Read(X11Connection& connection, bool& sharedMemory, Window window, const ScreenRect& area, Visual* visual,
              int depth);
    // The window changed after the image was read: the next reading needs
    // a new one. The pixels stay, as the window showed them when read.
    void MarkStale() { stale_ = true; }

    bool held() const;
    // Held and not stale: what the window shows now.
    bool fresh() const { return held() && !stale_; }
    const ScreenRect& area() const { return area_; }
    bool Holds(int x, int y) const { return held() && area_.Contains(x, y); }
    // The server's pixel value at the window's point (x, y); Holds(x, y).
    unsigned long Pixel(int x, int y) const;
    // Copies rect (in the window's coordinates, held whole) into the
    // picture, each server pixel turned into its colour by colour. The
    // common 24-bit layout is turned without a call per pixel.
    void CopyTo(const ScreenRect& rect, ClientImage& picture, Visual* visual,
                const std::function<ColorRef(unsigned long)>& colour) const;

private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
    ScreenRect area_;
    bool stale_ = false;
};
