// SPDX-License-Identifier: MIT
#include "platform/x11/window_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xutil.h>

#include <X11/extensions/XShm.h>
#include <bit>
#include <cstring>

#include "platform/x11/x11_connection.h"

// Reads part of a window into an XImage and hands out its pixels, singly or a rectangle at a time.
// Read fills either the shared-memory image, kept between calls while size and depth stay the
// same, or a plain one fetched over the connection. Pixel and CopyTo then use whichever was
// filled, shifting window coordinates by the corner of area_. Buffers owns both images and the
// segment, and needs the connection alive until the segment is freed.
struct WindowImage::Buffers {
    X11Connection* connection = nullptr;
    // The shared segment and the image that describes it, for one size.
    XShmSegmentInfo segment{};
    XImage* shared = nullptr;
    // An image read over the connection, when shared memory is not used.
    XImage* plain = nullptr;
    // Set only by a successful XShmGetImage: shared may exist while its pixels are outdated or
    // were never read.
    bool holdsShared = false;

    ~Buffers()
    {
        FreePlain();
        FreeShared();
    }

    void FreePlain()
    {
        if (plain != nullptr) XDestroyImage(plain);
        plain = nullptr;
    }

    void FreeShared()
    {
        if (shared == nullptr) return;
        // A dead connection cannot take requests; the server has let go of
        // the segment with the connection anyway.
        if (!connection->dead()) XShmDetach(connection->display(), &segment);
        shared->data = nullptr; // the segment's, not Xlib's to free
        XDestroyImage(shared);
        shared = nullptr;
        // Detaching needs shmaddr, so the segment record is cleared only afterwards.
        shmdt(segment.shmaddr);
        segment = XShmSegmentInfo{};
        holdsShared = false;
    }

    // A segment for width x height pixels of the given visual, attached
    // by the server. False when the server cannot attach it.
    bool MakeShared(Visual* visual, int depth, int width, int height)
    {
        Display* display = connection->display();
        shared = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (shared == nullptr) return false;
        // bytes_per_line includes the row padding, so width times pixel size could come out too
        // small.
        segment.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(shared->bytes_per_line) * height, IPC_CREAT | 0600);
        if (segment.shmid < 0) {
            XDestroyImage(shared);
            shared = nullptr;
            return false;
        }
        segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        // shmat reports failure as -1, not null. The segment is not yet marked for removal here,
        // so without IPC_RMID it would outlive the program.
        if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(segment.shmid, IPC_RMID, nullptr);
            XDestroyImage(shared);
            shared = nullptr;
            return false;
        }
        shared->data = segment.shmaddr;
        segment.readOnly = False;
        // Taken before the attach, so that the check below covers that request. XShmAttach returns
        // before the server has answered; XSync waits for any error.
        const unsigned long attach = connection->errors().NextSerial();
        XShmAttach(display, &segment);
        XSync(display, False);
        // Marked for removal at once: it goes away when both sides have
        // detached, even if this program ends without cleaning up.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (connection->dead() || connection->errors().FailedSince(attach)) {
            shared->data = nullptr;
            XDestroyImage(shared);
            shared = nullptr;
            shmdt(segment.shmaddr);
            segment = XShmSegmentInfo{};
            return false;
        }
        return true;
    }
};

// Defined here because unique_ptr needs the complete Buffers type to delete it.
WindowImage::WindowImage() = default;
WindowImage::~WindowImage() = default;
WindowImage::WindowImage(WindowImage&&) noexcept = default;
WindowImage& WindowImage::operator=(WindowImage&&) noexcept = default;

bool WindowImage::held() const
{
    return buffers_ && (buffers_->holdsShared || buffers_->plain != nullptr);
}

bool WindowImage::Read(X11Connection& connection, bool& sharedMemory, Window window, const ScreenRect& area,
                       Visual* visual, int depth)
{
    if (buffers_) {
        // Dropped before any check, so a Read that fails holds nothing; the segment itself stays
        // for reuse.
        buffers_->FreePlain();
        buffers_->holdsShared = false;
    }
    stale_ = false;
    area_ = area;
    if (connection.dead() || area.width <= 0 || area.height <= 0) return false;
    if (!buffers_) {
        buffers_ = std::make_unique<Buffers>();
        // Set once: later calls must pass the same connection, since FreeShared detaches through
        // this one.
        buffers_->connection = &connection;
    }
    Buffers& buffers = *buffers_;
    Display* display = connection.display();

    if (sharedMemory) {
        if (buffers.shared != nullptr && (buffers.shared->width != area.width ||
                                          buffers.shared->height != area.height || buffers.shared->depth != depth))
            buffers.FreeShared();
        // On failure this same call goes on to XGetImage, and the caller's cleared flag spares
        // later reads the attempt.
        if (buffers.shared == nullptr && !buffers.MakeShared(visual, depth, area.width, area.height))
            sharedMemory = false; // the server cannot see our memory (another machine, another namespace)
    }
    if (sharedMemory && buffers.shared != nullptr) {
        // An error (BadMatch, BadWindow) makes the call answer False.
        buffers.holdsShared = XShmGetImage(display, window, buffers.shared, area.x, area.y, AllPlanes) != False;
        // A failed shared read is not tried again with XGetImage.
        return buffers.holdsShared;
    }
    buffers.plain = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    return buffers.plain != nullptr;
}

unsigned long WindowImage::Pixel(int x, int y) const
{
    // Nothing is checked here: without a held image this would dereference null. With area_.x 20,
    // window column 25 is image column 5.
    XImage* image = buffers_->holdsShared ? buffers_->shared : buffers_->plain;
    return XGetPixel(image, x - area_.x, y - area_.y);
}

void WindowImage::CopyTo(const ScreenRect& rect, ClientImage& picture, Visual* visual,
                         const std::function<ColorRef(unsigned long)>& colour) const
{
    if (!held()) return;
    XImage* image = buffers_->holdsShared ? buffers_->shared : buffers_->plain;
    // The fast path reads pixels as native 32-bit numbers, so byte order, pixel size and colour
    // masks must all match; otherwise each pixel goes through colour.
    const bool bgra = std::endian::native == std::endian::little && image->bits_per_pixel == 32 &&
                      image->byte_order == LSBFirst && visual != nullptr && visual->red_mask == 0xFF0000 &&
                      visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        ColorRef* out = picture.Row(y) + rect.x;
        if (bgra) {
            const char* row = image->data + static_cast<std::ptrdiff_t>(y - area_.y) * image->bytes_per_line +
                              static_cast<std::ptrdiff_t>(rect.x - area_.x) * 4;
            for (int i = 0; i < rect.width; ++i) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(i) * 4, sizeof pixel);
                // Swaps red and blue and drops the top byte: 0x00112233 becomes 0x00332211.
                out[i] = ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
            }
        } else {
            for (int i = 0; i < rect.width; ++i) out[i] = colour(XGetPixel(image, rect.x + i - area_.x, y - area_.y));
        }
    }
}
