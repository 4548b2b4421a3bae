// SPDX-License-Identifier: MIT
#include "game/x11/x11_game_window.h"
#include "core/monotonic_clock.h"

#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/windows_1252.h"
#include "protocol/x11_protocol.h"

namespace {

constexpr long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
constexpr int kTickMs = 1000;
// A map request that no window manager carried out is sent again this long
// after the last one, until the window shows or is managed.
constexpr int kMapRetryMs = 250;

// Where one 8-bit channel goes in the server's pixel value, on a
// true-colour visual.
struct ChannelPlace {
    int shift = 0;
    int bits = 0;
    unsigned long mask = 0;

    explicit ChannelPlace(unsigned long channelMask)
        : shift(channelMask == 0 ? 0 : std::countr_zero(channelMask)), bits(std::popcount(channelMask)),
          mask(channelMask)
    {
    }
    unsigned long Place(std::uint32_t channel8) const
    {
        if (mask == 0) return 0;
        const unsigned long value = bits >= 8 ? channel8 << (bits - 8) : channel8 >> (8 - bits);
        return (value << shift) & mask;
    }
};

// The server's pixel value for a 0x00BBGGRR colour, on a true-colour
// visual. The painter uses a few colours, in runs: the last one is kept.
class PixelConverter {
public:
    explicit PixelConverter(const Visual& visual)
        : red_(visual.red_mask), green_(visual.green_mask), blue_(visual.blue_mask)
    {
    }
    unsigned long operator()(std::uint32_t colour)
    {
        if (colour != lastColour_) {
            lastColour_ = colour;
            lastPixel_ =
                red_.Place(colour & 0xFF) | green_.Place((colour >> 8) & 0xFF) | blue_.Place((colour >> 16) & 0xFF);
        }
        return lastPixel_;
    }

private:
    ChannelPlace red_, green_, blue_;
    std::uint32_t lastColour_ = 0xFFFFFFFFu; // no painted colour has a high byte
    unsigned long lastPixel_ = 0;
};

std::string MenuBarText()
{
    x11proto::Menu game{"Game", {}};
    for (const GameMenuItem& item : WinmineGame::FirstMenu()) {
        if (item.id == 0)
            game.items.push_back(x11proto::MenuItem{true, 0, {}});
        else
            game.items.push_back(x11proto::MenuItem{false, static_cast<std::uint16_t>(item.id), item.text});
    }
    return x11proto::EncodeMenuBar({game});
}

} // namespace

X11GameWindow::X11GameWindow(Display* display, WinmineGame& game, const WinmineOptions& options)
    : display_(display), game_(game)
{
    const int screen = DefaultScreen(display_);
    visual_ = DefaultVisual(display_, screen);
    depth_ = DefaultDepth(display_, screen);
    if (visual_->c_class != TrueColor) throw std::runtime_error("the X display has no true-colour visual");

    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "UTF8_STRING",
                           "_NET_WM_NAME",
                           "_NET_WM_PID",
                           x11proto::kProtocolAtom,
                           x11proto::kRepaintAtom,
                           x11proto::kRepaintDoneAtom,
                           x11proto::kCommandAtom,
                           x11proto::kMenuAtom,
                           "WM_STATE"};
    Atom values[std::size(names)];
    XInternAtoms(display_, const_cast<char**>(names), static_cast<int>(std::size(names)), False, values);
    atoms_ = Atoms{values[0], values[1], values[2], values[3], values[4], values[5],
                   values[6], values[7], values[8], values[9], values[10]};

    game_.SetClock(NowMs());
    width_ = game_.ClientWidth();
    height_ = game_.ClientHeight();
    windowWidth_ = width_;
    windowHeight_ = height_;
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None; // every exposure is copied from the pixmap
    attributes.event_mask = kWindowEvents;
    window_ = XCreateWindow(display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(width_),
                            static_cast<unsigned>(height_), 0, depth_, InputOutput, visual_, CWBackPixmap | CWEventMask,
                            &attributes);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    CreateBackingPixmap();
    PublishProperties(options);
    SetFixedSize();
    XMapWindow(display_, window_);
    XFlush(display_);
    nextMapRequest_ = NowMs() + kMapRetryMs;
}

X11GameWindow::~X11GameWindow()
{
    if (image_ != nullptr) {
        image_->data = nullptr; // the bytes belong to imageBytes_
        XDestroyImage(image_);
    }
    if (backing_ != None) XFreePixmap(display_, backing_);
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    if (window_ != None) XDestroyWindow(display_, window_);
    XFlush(display_);
}

void X11GameWindow::PublishProperties(const WinmineOptions& options)
{
    // Titles: UTF-8 for desktops that follow EWMH, Latin-1 for the rest.
    XChangeProperty(display_, window_, atoms_.netWmName, atoms_.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(options.title.data()),
                    static_cast<int>(options.title.size()));
    const std::string latin1 = Utf8ToLatin1(options.title);
    XChangeProperty(display_, window_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));

    XClassHint classHint{};
    classHint.res_name = const_cast<char*>("winmine");
    classHint.res_class = const_cast<char*>("Winmine");
    XSetClassHint(display_, window_, &classHint);

    // Started through a startup notification (DESKTOP_STARTUP_ID): the time
    // it ends with is that of the person's action that started the game,
    // the window's first user time. 0 (started by a program, not a person)
    // asks the window manager not to give the window the keyboard focus.
    if (const char* startup = std::getenv("DESKTOP_STARTUP_ID")) {
        const std::string id(startup);
        const std::size_t time = id.rfind("_TIME");
        if (time != std::string::npos && time + 5 < id.size() &&
            id.find_first_not_of("0123456789", time + 5) == std::string::npos) {
            const long userTime = std::strtol(id.c_str() + time + 5, nullptr, 10);
            XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&userTime), 1);
        }
        unsetenv("DESKTOP_STARTUP_ID"); // not for the programs the game might start
    }

    // _NET_WM_PID is only meaningful together with the machine's name.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        XChangeProperty(display_, window_, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(host), static_cast<int>(std::strlen(host)));
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display_, window_, atoms_.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);

    Atom protocols[] = {atoms_.wmDeleteWindow};
    XSetWMProtocols(display_, window_, protocols, 1);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display_, window_, &hints);

    const long version = x11proto::kProtocolVersion;
    XChangeProperty(display_, window_, atoms_.protocol, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    if (options.publishMenu) {
        const std::string menu = MenuBarText();
        XChangeProperty(display_, window_, atoms_.menu, atoms_.utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(menu.data()), static_cast<int>(menu.size()));
    }
}

void X11GameWindow::SetFixedSize()
{
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width_;
    hints->min_height = hints->max_height = height_;
    XSetWMNormalHints(display_, window_, hints);
    XFree(hints);
}

void X11GameWindow::CreateBackingPixmap()
{
    if (backing_ != None) XFreePixmap(display_, backing_);
    backing_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                             static_cast<unsigned>(depth_));
    if (image_ != nullptr) {
        image_->data = nullptr;
        XDestroyImage(image_);
    }
    image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, 0);
    imageBytes_.assign(static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height_), 0);
    image_->data = imageBytes_.data();
    painted_ = PixelBuffer{}; // nothing of the new size is in the pixmap yet
    stale_ = true;
}

void X11GameWindow::FitToGame()
{
    if (game_.ClientWidth() == width_ && game_.ClientHeight() == height_) return;
    width_ = game_.ClientWidth();
    height_ = game_.ClientHeight();
    // The size hints first: a window manager keeps a fixed-size window at
    // the size its hints allow.
    SetFixedSize();
    XResizeWindow(display_, window_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    CreateBackingPixmap();
    // A window held at its size shows the former game's pixels beyond the
    // new game's size until they are painted over.
    Repaint(XRectangle{0, 0, static_cast<unsigned short>(std::min(windowWidth_, USHRT_MAX)),
                       static_cast<unsigned short>(std::min(windowHeight_, USHRT_MAX))});
}

std::uint64_t X11GameWindow::NowMs() const
{
    return MonotonicMilliseconds();
}

void X11GameWindow::Tick()
{
    game_.SetClock(NowMs());
    if (game_.TimerSeconds() != paintedTimer_) stale_ = true;
}

std::vector<XRectangle> X11GameWindow::UploadChangedPixels()
{
    game_.Paint(next_);
    paintedTimer_ = game_.TimerSeconds();
    const bool whole = painted_.width != next_.width || painted_.height != next_.height;

    // The changed pixels as bands of consecutive changed rows, each with the
    // columns that changed in it: a square and the face, or the timer, are
    // sent as two small rectangles rather than the box that holds both.
    std::vector<XRectangle> bands;
    int bandTop = -1;
    int left = 0;
    int right = 0;
    const auto closeBand = [&](int end) {
        if (bandTop < 0) return;
        bands.push_back(XRectangle{static_cast<short>(left), static_cast<short>(bandTop),
                                   static_cast<unsigned short>(right - left + 1),
                                   static_cast<unsigned short>(end - bandTop)});
        bandTop = -1;
    };
    for (int y = 0; y < next_.height; ++y) {
        const std::uint32_t* row = next_.pixels.data() + static_cast<std::size_t>(y) * next_.width;
        int first = 0;
        int last = next_.width - 1;
        if (!whole) {
            const std::uint32_t* old = painted_.pixels.data() + static_cast<std::size_t>(y) * next_.width;
            if (std::equal(row, row + next_.width, old)) {
                closeBand(y);
                continue;
            }
            while (row[first] == old[first]) ++first;
            while (row[last] == old[last]) --last;
        }
        if (bandTop < 0) {
            bandTop = y;
            left = first;
            right = last;
        } else {
            left = std::min(left, first);
            right = std::max(right, last);
        }
    }
    closeBand(next_.height);
    std::swap(painted_, next_);

    PixelConverter toPixel(*visual_);
    for (const XRectangle& band : bands) {
        for (int y = band.y; y < band.y + band.height; ++y)
            for (int x = band.x; x < band.x + band.width; ++x) XPutPixel(image_, x, y, toPixel(painted_.At(x, y)));
        XPutImage(display_, backing_, gc_, image_, band.x, band.y, band.x, band.y, band.width, band.height);
    }
    return bands;
}

void X11GameWindow::Present()
{
    if (!stale_) return;
    stale_ = false;
    for (const XRectangle& changed : UploadChangedPixels()) CopyToWindow(changed);
}

void X11GameWindow::CopyToWindow(const XRectangle& area)
{
    XCopyArea(display_, backing_, window_, gc_, area.x, area.y, area.width, area.height, area.x, area.y);
}

void X11GameWindow::Repaint(const XRectangle& area)
{
    const int right = area.x + area.width;
    const int bottom = area.y + area.height;
    if (area.x < width_ && area.y < height_)
        CopyToWindow(XRectangle{area.x, area.y, static_cast<unsigned short>(std::min(right, width_) - area.x),
                                static_cast<unsigned short>(std::min(bottom, height_) - area.y)});
    if (right <= width_ && bottom <= height_) return;
    XSetForeground(display_, gc_, PixelConverter(*visual_)(palette::kLightGrey));
    if (right > width_) {
        const int left = std::max<int>(area.x, width_);
        XFillRectangle(display_, window_, gc_, left, area.y, static_cast<unsigned>(right - left), area.height);
    }
    if (bottom > height_) {
        const int top = std::max<int>(area.y, height_);
        XFillRectangle(display_, window_, gc_, area.x, top, area.width, static_cast<unsigned>(bottom - top));
    }
}

void X11GameWindow::RepeatLostMapRequest(std::uint64_t now)
{
    if (mappedOnce_ || now < nextMapRequest_) return;
    nextMapRequest_ = now + kMapRetryMs;
    // A window manager that takes the window sets WM_STATE on it and maps
    // it when it is ready (or keeps it iconic): its choice, left alone. A
    // window manager that was starting when the request came may have
    // dropped it (openbox does), leaving the window unmapped for good,
    // with no WM_STATE: the request is sent again, as a client may.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool managed = XGetWindowProperty(display_, window_, atoms_.wmState, 0, 1, False, atoms_.wmState, &type,
                                            &format, &count, &after, &data) == Success &&
                         type == atoms_.wmState;
    if (data != nullptr) XFree(data);
    if (managed) return;
    XMapWindow(display_, window_);
    XFlush(display_);
}

void X11GameWindow::AnswerRepaint(Window replyWindow, long serial)
{
    // The window always shows the pixmap, and the pixmap the game as last
    // painted: a change is painted as soon as it happens (at the latest
    // here) and an exposed part is copied back from the pixmap as soon as
    // the server reports it, before this request. So bringing the window
    // up to date is painting what changed since; copying the rest again
    // would change no pixel.
    Tick();
    Present();
    // The answer follows the drawing requests on the same connection, and
    // the server carries out one client's requests in order: by the time
    // the requester gets the answer, the pixels are on the screen. No
    // XSync is needed for that.
    XEvent answer{};
    answer.xclient.type = ClientMessage;
    answer.xclient.window = replyWindow;
    answer.xclient.message_type = atoms_.repaintDone;
    answer.xclient.format = 32;
    answer.xclient.data.l[x11proto::kSerialSlot] = serial;
    answer.xclient.data.l[x11proto::kGameWindowSlot] = static_cast<long>(window_);
    // No event mask: the answer goes to the client that made the reply
    // window. A reply window that is gone makes an error, which is ignored.
    XSendEvent(display_, replyWindow, False, NoEventMask, &answer);
    XFlush(display_);
}

bool X11GameWindow::HandleClientMessage(const XClientMessageEvent& message)
{
    if (message.format != 32) return true;
    if (message.message_type == atoms_.wmProtocols) {
        return static_cast<Atom>(x11proto::Low32(message.data.l[0])) != atoms_.wmDeleteWindow;
    }
    if (message.message_type == atoms_.repaint) {
        AnswerRepaint(static_cast<Window>(x11proto::Low32(message.data.l[x11proto::kReplyWindowSlot])),
                      static_cast<long>(x11proto::Low32(message.data.l[x11proto::kSerialSlot])));
        return true;
    }
    if (message.message_type == atoms_.command) {
        const std::uint32_t wParam = x11proto::Low32(message.data.l[x11proto::kWParamSlot]);
        game_.SetClock(NowMs());
        if (!game_.OnCommand(wParam & 0xFFFF)) return false; // the command id is the low word
        FitToGame();
        stale_ = true;
    }
    return true;
}

bool X11GameWindow::HandleEvent(const XEvent& event)
{
    switch (event.type) {
    case Expose: {
        const XExposeEvent& exposed = event.xexpose;
        Repaint(XRectangle{static_cast<short>(exposed.x), static_cast<short>(exposed.y),
                           static_cast<unsigned short>(exposed.width), static_cast<unsigned short>(exposed.height)});
        return true;
    }
    case ButtonPress:
    case ButtonRelease: {
        const unsigned button = event.xbutton.button;
        if (button != Button1 && button != Button3) return true;
        game_.SetClock(NowMs());
        game_.OnMouseButton(button == Button1 ? MouseButton::Left : MouseButton::Right, event.type == ButtonPress,
                            event.xbutton.x, event.xbutton.y);
        stale_ = true;
        return true;
    }
    case KeyPress: {
        XKeyEvent key = event.xkey;
        const KeySym symbol = XLookupKeysym(&key, 0);
        game_.SetClock(NowMs());
        if (symbol == XK_F2)
            game_.OnKey(WinmineGame::Key::F2);
        else if (symbol == XK_1 || symbol == XK_KP_1)
            game_.OnKey(WinmineGame::Key::Level1);
        else if (symbol == XK_2 || symbol == XK_KP_2)
            game_.OnKey(WinmineGame::Key::Level2);
        else if (symbol == XK_3 || symbol == XK_KP_3)
            game_.OnKey(WinmineGame::Key::Level3);
        else
            return true;
        FitToGame();
        stale_ = true;
        return true;
    }
    case ClientMessage: return HandleClientMessage(event.xclient);
    case MapNotify:
        if (event.xmap.window == window_) mappedOnce_ = true;
        return true;
    case ConfigureNotify:
        // The parts it gains are exposed, and painted then.
        if (event.xconfigure.window == window_) {
            windowWidth_ = event.xconfigure.width;
            windowHeight_ = event.xconfigure.height;
        }
        return true;
    case DestroyNotify:
        if (event.xdestroywindow.window == window_) {
            window_ = None;
            return false;
        }
        return true;
    default: return true;
    }
}

int X11GameWindow::Run()
{
    const int fd = ConnectionNumber(display_);
    std::uint64_t nextTick = NowMs() + kTickMs;
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (!HandleEvent(event)) return 0;
        }
        // A change shows at once, for a person at the window.
        if (stale_) {
            Present();
            XFlush(display_);
        }
        const std::uint64_t now = NowMs();
        RepeatLostMapRequest(now);
        if (now >= nextTick) {
            Tick();
            nextTick = now + kTickMs;
            continue;
        }
        // Writing a large image can make Xlib read incoming events into its
        // queue while it waits for the socket; poll() would not see them, and
        // a repaint request among them would wait for the next tick.
        if (XEventsQueued(display_, QueuedAlready) > 0) continue;
        const std::uint64_t wake = mappedOnce_ ? nextTick : std::min(nextTick, std::max(now, nextMapRequest_));
        pollfd descriptor{fd, POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(wake - now));
    }
}
