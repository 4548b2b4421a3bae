// SPDX-License-Identifier: MIT
#include "platform/win32/win32_desktop.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "win32/published_menu.h"

namespace {

// Our handles are integers; Win32 handles are pointers. Both directions are
// plain reinterpretations of the same bits.
template <typename H>
H ToWin(std::uintptr_t handle)
{
    return reinterpret_cast<H>(handle);
}

template <typename H>
std::uintptr_t FromWin(H handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

// What EnumChildWindows carries to the trampoline through its LPARAM.
struct EnumContext {
    WindowEnumProc proc;
    std::intptr_t param;
    bool stopped;
};

BOOL CALLBACK EnumTrampoline(HWND window, LPARAM lParam)
{
    auto* context = reinterpret_cast<EnumContext*>(lParam);
    if (context->proc(FromWin(window), context->param) != FALSE) return TRUE;
    context->stopped = true;
    return FALSE;
}

// A changing number that says when the desktop last changed: an image
// taken in the same generation is up to date.
using Generation = std::uint64_t;

// A device context handed out by GetDC and not yet released, and the
// window it is of.
struct HandedDc {
    HDC dc;
    HWND window;
};

// The image of one window's client area, and what was true when it was taken.
struct WindowImage {
    HWND window = nullptr;
    HDC windowDc = nullptr; // kept from GetDC(window), handed out to the readings
    int keptDcUsers = 0;    // GetDC answers of windowDc not yet released
    bool taken = false;     // an image exists (of generation takenAt)
    Generation takenAt = 0;
    RECT client{};                // the client rectangle at the capture
    std::vector<ColorRef> pixels; // rows top to bottom; CLR_INVALID where the point does not show

    ColorRef At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) return CLR_INVALID;
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(client.right) +
                      static_cast<std::size_t>(x)];
    }
};

// The DIB section the client area is copied into, reused while the size stays.
struct CaptureSurface {
    HDC memoryDc = nullptr;
    HBITMAP section = nullptr;
    HGDIOBJ previous = nullptr;
    const std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;

    bool Fit(int w, int h)
    {
        if (section != nullptr && width == w && height == h) return true;
        Release();
        memoryDc = ::CreateCompatibleDC(nullptr);
        if (memoryDc == nullptr) return false;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h; // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* sectionBits = nullptr;
        section = ::CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
        if (section == nullptr || sectionBits == nullptr) {
            Release();
            return false;
        }
        previous = ::SelectObject(memoryDc, section);
        bits = static_cast<const std::uint32_t*>(sectionBits);
        width = w;
        height = h;
        return true;
    }

    void Release()
    {
        if (memoryDc != nullptr && previous != nullptr) ::SelectObject(memoryDc, previous);
        if (section != nullptr) ::DeleteObject(section);
        if (memoryDc != nullptr) ::DeleteDC(memoryDc);
        *this = CaptureSurface{};
    }
};

// The rectangle of all the screens, in screen coordinates.
RECT VirtualScreen()
{
    RECT screens{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    screens.right = screens.left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screens.bottom = screens.top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return screens;
}

// The part of the client area that shows on the screen, as rectangles in
// client coordinates: the device context's visible region (in screen
// coordinates on every Windows NT), cut to the screens. The whole client
// area when Windows gives no region.
std::vector<RECT> ShownParts(HDC windowDc, const RECT& client, POINT origin, RECT screens)
{
    ::OffsetRect(&screens, -origin.x, -origin.y);
    RECT shownArea{};
    if (::IntersectRect(&shownArea, &client, &screens) == FALSE) return {};

    std::vector<RECT> parts;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (region != nullptr && ::GetRandomRgn(windowDc, region, SYSRGN) == 1) {
        ::OffsetRgn(region, -origin.x, -origin.y);
        const DWORD size = ::GetRegionData(region, 0, nullptr);
        std::vector<unsigned char> buffer(size);
        auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
        if (size >= sizeof(RGNDATAHEADER) && ::GetRegionData(region, size, data) == size) {
            const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
            for (DWORD i = 0; i < data->rdh.nCount; ++i) {
                RECT part{};
                if (::IntersectRect(&part, &rects[i], &shownArea) != FALSE) parts.push_back(part);
            }
        } else {
            parts.push_back(shownArea);
        }
    } else {
        parts.push_back(shownArea);
    }
    if (region != nullptr) ::DeleteObject(region);
    return parts;
}

} // namespace

struct Win32DesktopState {
    Generation generation = 1;
    WindowImage image;
    CaptureSurface surface;
    std::vector<HandedDc> handedDcs;
    HWND invalidatedWindow = nullptr; // an InvalidateRect answered from an up-to-date image

    // The last SetFocus made for real, and what it answered.
    HWND focusWindow = nullptr;
    Generation focusAt = 0;
    HWND focusAnswer = nullptr;
    // A window that refused the focus: one of another thread, which
    // SetFocus never gives it to (the game's, always).
    HWND focusRefused = nullptr;

    // Menu bars answered by GetMenu, and the first menu rebuilt from the
    // game's published identifiers.
    std::vector<std::pair<HMENU, HWND>> menuBars;
    HMENU publishedMenu = nullptr;

    // The screens' rectangle, read again once a second at most: Wine asks
    // its display driver for it, which costs a millisecond per reading.
    RECT screens{};
    DWORD screensReadAt = 0;
    bool screensKnown = false;

    Win32Desktop::Counters counters;

    // The player's mutex while this desktop holds the screen.
    HANDLE playerMutex = nullptr;

    RECT Screens()
    {
        const DWORD now = ::GetTickCount();
        if (!screensKnown || now - screensReadAt > 1000) {
            screens = VirtualScreen();
            screensReadAt = now;
            screensKnown = true;
        }
        return screens;
    }

    ~Win32DesktopState()
    {
        if (image.windowDc != nullptr) ::ReleaseDC(image.window, image.windowDc);
        for (const HandedDc& handed : handedDcs) ::ReleaseDC(handed.window, handed.dc);
        surface.Release();
        if (publishedMenu != nullptr) ::DestroyMenu(publishedMenu);
        if (playerMutex != nullptr) ::CloseHandle(playerMutex);
    }

    void Changed() { ++generation; }

    bool UpToDate(HWND window) const { return image.taken && image.window == window && image.takenAt == generation; }

    // Makes window the one whose image is kept, with a device context of
    // its own. The previous window's context is released, or handed over
    // to its readers when some still hold it.
    bool Follow(HWND window)
    {
        if (image.window == window && image.windowDc != nullptr) return true;
        if (image.windowDc != nullptr) {
            if (image.keptDcUsers > 0)
                handedDcs.push_back(HandedDc{image.windowDc, image.window});
            else
                ::ReleaseDC(image.window, image.windowDc);
        }
        image = WindowImage{};
        image.window = window;
        image.windowDc = ::GetDC(window);
        return image.windowDc != nullptr;
    }

    // Takes the image of window's client area as it shows now. When it
    // cannot be read (gone, no device context, a failed copy) every point
    // answers CLR_INVALID until the next change.
    void Capture(HWND window)
    {
        const bool followed = Follow(window);
        image.taken = true;
        image.takenAt = generation;
        image.client = RECT{};
        image.pixels.clear();
        RECT client{};
        if (!followed || ::GetClientRect(window, &client) == FALSE || client.right <= 0 || client.bottom <= 0) return;
        POINT origin{0, 0};
        if (::ClientToScreen(window, &origin) == FALSE) return;
        image.client = client;
        image.pixels.assign(static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom),
                            CLR_INVALID);
        if (!surface.Fit(client.right, client.bottom)) return;
        // A device context of its own: one kept from before a move may
        // still hold the visible region of the old place (Wine updates it
        // only for the process that moved the window).
        HDC windowDc = ::GetDC(window);
        if (windowDc == nullptr) return;
        const BOOL copied = ::BitBlt(surface.memoryDc, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY);
        ::GdiFlush(); // the section's bits are read directly: let GDI finish writing them
        const std::vector<RECT> shown =
            copied != FALSE ? ShownParts(windowDc, client, origin, Screens()) : std::vector<RECT>{};
        ::ReleaseDC(window, windowDc);
        ++counters.captures;

        // A DIB pixel is 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
        for (const RECT& part : shown) {
            for (LONG y = part.top; y < part.bottom; ++y) {
                const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(client.right);
                for (LONG x = part.left; x < part.right; ++x) {
                    const std::uint32_t c = surface.bits[row + static_cast<std::size_t>(x)];
                    image.pixels[row + static_cast<std::size_t>(x)] =
                        ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
                }
            }
        }
    }

    // The window a device context handed out by GetDC is of; null for any
    // other context.
    HWND WindowOf(HDC dc) const
    {
        if (dc != nullptr && dc == image.windowDc) return image.window;
        const auto handed =
            std::find_if(handedDcs.begin(), handedDcs.end(), [dc](const HandedDc& h) { return h.dc == dc; });
        return handed != handedDcs.end() ? handed->window : nullptr;
    }

    HWND WindowOfMenuBar(HMENU menu) const
    {
        const auto bar = std::find_if(menuBars.begin(), menuBars.end(),
                                      [menu](const std::pair<HMENU, HWND>& entry) { return entry.first == menu; });
        return bar != menuBars.end() ? bar->second : nullptr;
    }

    // The first menu of window rebuilt here from the identifiers it
    // publishes; null when it publishes none.
    HMENU PublishedFirstMenu(HWND window)
    {
        std::vector<UINT> ids;
        for (int position = 0; position < published_menu::kItems; ++position) {
            const HANDLE value = ::GetPropA(window, published_menu::kPropertyNames[position]);
            ids.push_back(static_cast<UINT>(reinterpret_cast<UINT_PTR>(value)));
        }
        while (!ids.empty() && ids.back() == 0) ids.pop_back(); // nothing published after the last item
        if (ids.empty()) return nullptr;
        HMENU menu = ::CreatePopupMenu();
        if (menu == nullptr) return nullptr;
        for (const UINT id : ids) {
            if (id == 0)
                ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            else
                ::AppendMenuA(menu, MF_STRING, id, "");
        }
        if (publishedMenu != nullptr) ::DestroyMenu(publishedMenu);
        publishedMenu = menu;
        ++counters.publishedMenus;
        return menu;
    }
};

Win32Desktop::Win32Desktop() : state_(std::make_unique<Win32DesktopState>()) {}

Win32Desktop::~Win32Desktop() = default;

Win32Desktop::Counters Win32Desktop::counters() const
{
    return state_->counters;
}

WndHandle Win32Desktop::GetDesktopWindow()
{
    return FromWin(::GetDesktopWindow());
}

WinBool Win32Desktop::EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param)
{
    // Windows documents the answer of EnumChildWindows as unused, and an
    // empty list answers FALSE too; the callback's own decision is what
    // Desktop promises, so that is what we answer.
    EnumContext context{proc, param, false};
    ::EnumChildWindows(ToWin<HWND>(parent), EnumTrampoline, reinterpret_cast<LPARAM>(&context));
    return context.stopped ? FALSE : TRUE;
}

int Win32Desktop::GetWindowTextA(WndHandle window, char* buffer, int maxCount)
{
    return ::GetWindowTextA(ToWin<HWND>(window), buffer, maxCount);
}

WinBool Win32Desktop::IsWindowVisible(WndHandle window)
{
    return ::IsWindowVisible(ToWin<HWND>(window));
}

WinBool Win32Desktop::IsWindow(WndHandle window)
{
    return ::IsWindow(ToWin<HWND>(window));
}

WinBool Win32Desktop::SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                                   std::uint32_t flags)
{
    state_->Changed();
    return ::SetWindowPos(ToWin<HWND>(window), ToWin<HWND>(insertAfter), x, y, cx, cy, flags);
}

WndHandle Win32Desktop::SetFocus(WndHandle window)
{
    Win32DesktopState& state = *state_;
    const HWND target = ToWin<HWND>(window);
    // Asked again with nothing changed since: the same call would find the
    // focus where the first one left it.
    if (target != nullptr && state.focusWindow == target && state.focusAt == state.generation)
        return FromWin(state.focusAnswer);
    // SetFocus fails for a window of another thread, whatever happened
    // since: asking again would cost a round trip for the same failure.
    if (target != nullptr && target == state.focusRefused) return 0;
    const HWND previous = ::SetFocus(target);
    if (previous != nullptr && previous != target) state.Changed(); // a window may paint itself focused
    if (target != nullptr && previous == nullptr && ::GetFocus() != target &&
        ::GetWindowThreadProcessId(target, nullptr) != ::GetCurrentThreadId())
        state.focusRefused = target;
    state.focusWindow = target;
    state.focusAt = state.generation;
    state.focusAnswer = previous != nullptr ? target : nullptr;
    return FromWin(previous);
}

WinBool Win32Desktop::GetClientRect(WndHandle window, WinRect* rect)
{
    if (state_->UpToDate(ToWin<HWND>(window)) && !state_->image.pixels.empty()) {
        if (rect == nullptr) return FALSE;
        const RECT& r = state_->image.client;
        *rect = WinRect{r.left, r.top, r.right, r.bottom};
        return TRUE;
    }
    RECT r{};
    const BOOL ok = ::GetClientRect(ToWin<HWND>(window), &r);
    if (ok != FALSE && rect != nullptr) *rect = WinRect{r.left, r.top, r.right, r.bottom};
    return ok;
}

WinBool Win32Desktop::InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase)
{
    // Painting again would change no pixel of an image that is up to date;
    // UpdateWindow makes up for it if a change comes first.
    if (state_->UpToDate(ToWin<HWND>(window))) {
        state_->invalidatedWindow = ToWin<HWND>(window);
        return TRUE;
    }
    if (rect == nullptr) return ::InvalidateRect(ToWin<HWND>(window), nullptr, erase);
    const RECT r{rect->left, rect->top, rect->right, rect->bottom};
    return ::InvalidateRect(ToWin<HWND>(window), &r, erase);
}

WinBool Win32Desktop::UpdateWindow(WndHandle window)
{
    Win32DesktopState& state = *state_;
    const HWND target = ToWin<HWND>(window);
    if (state.UpToDate(target)) {
        ++state.counters.repaintsSkipped;
        return TRUE;
    }
    if (state.invalidatedWindow == target) ::InvalidateRect(target, nullptr, FALSE); // skipped, then a change
    state.invalidatedWindow = nullptr;
    // For another thread's window this waits until it has painted, after
    // the input sent to it before.
    const BOOL painted = ::UpdateWindow(target);
    ++state.counters.repaints;
    if (painted != FALSE) state.Capture(target);
    return painted;
}

bool Win32Desktop::CaptureClient(WndHandle window, ClientImage& picture)
{
    Win32DesktopState& state = *state_;
    const HWND target = ToWin<HWND>(window);
    picture.Reset(0, 0);
    if (target == nullptr || ::IsWindow(target) == FALSE) return false;
    state.invalidatedWindow = nullptr;
    // For another thread's window UpdateWindow waits until it has painted,
    // after the input sent to it before.
    ::InvalidateRect(target, nullptr, FALSE);
    const BOOL painted = ::UpdateWindow(target);
    ++state.counters.repaints;
    state.Capture(target);
    picture.width = static_cast<int>(state.image.client.right);
    picture.height = static_cast<int>(state.image.client.bottom);
    picture.pixels.swap(state.image.pixels);
    state.image.taken = false; // its pixels went to the picture
    return painted != FALSE;
}

DcHandle Win32Desktop::GetDC(WndHandle window)
{
    Win32DesktopState& state = *state_;
    const HWND target = ToWin<HWND>(window);
    if (target != nullptr && state.UpToDate(target) && state.image.windowDc != nullptr) {
        ++state.image.keptDcUsers;
        return FromWin(state.image.windowDc);
    }
    const HDC dc = ::GetDC(target);
    if (dc != nullptr && target != nullptr) state.handedDcs.push_back(HandedDc{dc, target});
    return FromWin(dc);
}

int Win32Desktop::ReleaseDC(WndHandle window, DcHandle dc)
{
    Win32DesktopState& state = *state_;
    const HDC handle = ToWin<HDC>(dc);
    if (handle != nullptr && handle == state.image.windowDc && state.image.keptDcUsers > 0) {
        --state.image.keptDcUsers; // kept for the next reading
        return 1;
    }
    const auto handed = std::find_if(state.handedDcs.begin(), state.handedDcs.end(),
                                     [handle](const HandedDc& h) { return h.dc == handle; });
    if (handed != state.handedDcs.end()) state.handedDcs.erase(handed);
    return ::ReleaseDC(ToWin<HWND>(window), handle);
}

ColorRef Win32Desktop::GetPixel(DcHandle dc, int x, int y)
{
    Win32DesktopState& state = *state_;
    const HWND window = state.WindowOf(ToWin<HDC>(dc));
    if (window == nullptr) return ::GetPixel(ToWin<HDC>(dc), x, y); // the screen's or another context
    if (!state.UpToDate(window)) state.Capture(window);
    return state.image.At(x, y);
}

WinBool Win32Desktop::IsIconic(WndHandle window)
{
    return ::IsIconic(ToWin<HWND>(window));
}

WinBool Win32Desktop::ShowWindow(WndHandle window, int command)
{
    state_->Changed();
    return ::ShowWindow(ToWin<HWND>(window), command);
}

std::int32_t Win32Desktop::GetWindowLongA(WndHandle window, int index)
{
    return ::GetWindowLongA(ToWin<HWND>(window), index);
}

int Win32Desktop::GetDeviceCaps(DcHandle dc, int index)
{
    return ::GetDeviceCaps(ToWin<HDC>(dc), index);
}

MenuHandle Win32Desktop::GetMenu(WndHandle window)
{
    const HMENU bar = ::GetMenu(ToWin<HWND>(window));
    if (bar != nullptr) {
        // Remembered for GetSubMenu's fallback, the latest answer first.
        auto& bars = state_->menuBars;
        std::erase_if(bars, [bar](const std::pair<HMENU, HWND>& entry) { return entry.first == bar; });
        bars.insert(bars.begin(), {bar, ToWin<HWND>(window)});
        if (bars.size() > 8) bars.pop_back();
    }
    return FromWin(bar);
}

MenuHandle Win32Desktop::GetSubMenu(MenuHandle menu, int position)
{
    const HMENU submenu = ::GetSubMenu(ToWin<HMENU>(menu), position);
    if (submenu != nullptr || position != 0) return FromWin(submenu);
    // Wine answers 0 for another process's menu: the first menu as the
    // game publishes it, when the bar is a game window's.
    const HWND window = state_->WindowOfMenuBar(ToWin<HMENU>(menu));
    if (window == nullptr) return 0;
    return FromWin(state_->PublishedFirstMenu(window));
}

std::uint32_t Win32Desktop::GetMenuItemID(MenuHandle menu, int position)
{
    return ::GetMenuItemID(ToWin<HMENU>(menu), position);
}

WinBool Win32Desktop::SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                                         std::intptr_t lParam)
{
    state_->Changed(); // input or a command: the window will paint it
    return ::SendNotifyMessageA(ToWin<HWND>(window), message, wParam, lParam);
}

WinBool Win32Desktop::CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                                     std::uint32_t creationFlags, const char* currentDirectory,
                                     ProcessInformation* processInformation)
{
    // CreateProcessA may write into its command line, so it gets a copy.
    std::vector<char> writableCommandLine;
    if (commandLine != nullptr) writableCommandLine.assign(commandLine, commandLine + std::strlen(commandLine) + 1);

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    state_->Changed(); // its window may come over the game's
    const BOOL ok =
        ::CreateProcessA(applicationName, commandLine != nullptr ? writableCommandLine.data() : nullptr, nullptr,
                         nullptr, inheritHandles, creationFlags, nullptr, currentDirectory, &startup, &info);
    if (ok != FALSE && processInformation != nullptr) {
        *processInformation =
            ProcessInformation{FromWin(info.hProcess), FromWin(info.hThread), info.dwProcessId, info.dwThreadId};
    }
    return ok;
}

WinBool Win32Desktop::CloseHandle(SysHandle handle)
{
    return ::CloseHandle(ToWin<HANDLE>(handle));
}

std::uint32_t Win32Desktop::GetWindowsDirectoryA(char* buffer, std::uint32_t size)
{
    return ::GetWindowsDirectoryA(buffer, size);
}

std::uint32_t Win32Desktop::GetLastError()
{
    return ::GetLastError();
}

void Win32Desktop::Sleep(std::uint32_t milliseconds)
{
    state_->Changed(); // the game's clock and a person may change the window meanwhile
    ::Sleep(milliseconds);
}

std::uint32_t Win32Desktop::GetTickCount()
{
    return ::GetTickCount();
}

std::uint32_t Win32Desktop::SetThreadExecutionState(std::uint32_t flags)
{
    return ::SetThreadExecutionState(flags);
}

namespace {

// The input desktop as the session shows it: the person's own, the secure
// one (locked, or Ctrl+Alt+Del), or a screen saver's desktop of its own.
enum class InputDesktop { Own, Secure, ScreenSaver };

InputDesktop CurrentInputDesktop()
{
    HDESK input = ::OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    if (input == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED ? InputDesktop::Secure : InputDesktop::Own;
    wchar_t name[64] = {};
    const bool named = ::GetUserObjectInformationW(input, UOI_NAME, name, sizeof name, nullptr) != 0;
    ::CloseDesktop(input);
    if (named && std::wcscmp(name, L"Winlogon") == 0) return InputDesktop::Secure;
    if (named && std::wcscmp(name, L"Screen-saver") == 0) return InputDesktop::ScreenSaver;
    return InputDesktop::Own;
}

bool ScreenSaverRunning()
{
    BOOL running = FALSE;
    return ::SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0) && running;
}

// A screen saver asked to close is looked at this often, this many times,
// before it counts as still running: about a second.
constexpr int kSaverEndChecks = 10;
constexpr DWORD kSaverEndPauseMs = 100;

// Ends a screen saver that runs on the person's own desktop, as input
// would: its window, the foreground one, is asked to close, and its end is
// waited for, so that the game is not read under it. Only a window of the
// screen savers' own class is: any other foreground window is the person's.
// False when no such window was found or the saver still runs.
bool EndScreenSaver()
{
    HWND foreground = ::GetForegroundWindow();
    if (foreground == nullptr) return false;
    wchar_t className[64] = {};
    if (::GetClassNameW(foreground, className, 64) == 0 || std::wcscmp(className, L"WindowsScreenSaverClass") != 0)
        return false;
    if (::PostMessageW(foreground, WM_CLOSE, 0, 0) == 0) return false;
    for (int check = 0; check < kSaverEndChecks && ScreenSaverRunning(); ++check) ::Sleep(kSaverEndPauseMs);
    return !ScreenSaverRunning();
}

} // namespace

bool Win32Desktop::ScreenLocked()
{
    // A locked workstation waits for the person; a screen saver that runs
    // with no lock is ended, and a lock that follows it (a saver set to lock
    // on resume) shows as the secure desktop at the next look. A display
    // that only went dark is woken by the batch's execution state.
    const InputDesktop input = CurrentInputDesktop();
    if (input == InputDesktop::Secure) return true;
    if (input != InputDesktop::ScreenSaver && !ScreenSaverRunning()) return false;
    // A saver on a desktop of its own cannot be reached from this one: it
    // is waited for, as a lock is.
    return input == InputDesktop::ScreenSaver || !EndScreenSaver();
}

bool Win32Desktop::ClaimPlayer()
{
    if (state_->playerMutex != nullptr) return false;
    // Only its existence counts: the object lives while a handle to it is
    // open, so a player that ended in any way holds nothing.
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"Local\\DemineurPlayer");
    if (mutex == nullptr) return false;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return false;
    }
    state_->playerMutex = mutex;
    return true;
}

void Win32Desktop::ReleasePlayer()
{
    if (state_->playerMutex == nullptr) return;
    ::CloseHandle(state_->playerMutex);
    state_->playerMutex = nullptr;
}
