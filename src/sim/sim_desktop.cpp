// SPDX-License-Identifier: MIT
#include "sim/sim_desktop.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace {

constexpr WinBool kTrue = 1;
constexpr WinBool kFalse = 0;

// The size GetClientRect answers for the desktop window.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

std::string Lower(std::string text)
{
    // tolower is defined only for unsigned char values and EOF, so a char that may be negative is
    // cast first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The program a command line names: its first word, quotes removed, without
// any folder in front, in lower case (file names on Windows ignore case).
std::string ProgramName(const char* applicationName, const char* commandLine)
{
    std::string name;
    if (applicationName != nullptr) {
        // An application name is taken whole, blanks included; only a command line is cut at its
        // first word.
        name = applicationName;
    } else {
        const std::string line = commandLine;
        std::size_t begin = line.find_first_not_of(' ');
        if (begin == std::string::npos) return {};
        // Inside quotes blanks belong to the path: "C:\My Games\WINMINE.EXE" in quotes, followed
        // by arguments, ends as winmine.exe. Without a closing quote the rest of the line is the
        // name.
        if (line[begin] == '"') {
            const std::size_t end = line.find('"', begin + 1);
            name = line.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
        } else {
            const std::size_t end = line.find(' ', begin);
            name = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        }
    }
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    return Lower(name);
}

int SignedWord(std::uint16_t word)
{
    // Mouse coordinates are signed 16-bit values, since a pointer can be left of or above the
    // client area: 0xFFFF is -1, not 65535.
    return static_cast<std::int16_t>(word);
}

} // namespace

// One window of the desktop. A window with a game takes its size and pixels from the game, another
// from clientWidth, clientHeight and fill. Closing clears `open` but keeps the entry, so a loop
// over windows_ is not upset when a window closes during it; Find hides closed entries from the
// other methods.
struct SimDesktop::Window {
    WndHandle handle = 0;
    WndHandle parent = 0; // 0: a top-level window
    std::string title;
    // The window's own flag only; IsWindowVisible also asks the windows above it.
    bool visible = true;
    bool open = true;
    std::unique_ptr<WinmineGame> game; // null for other windows
    int clientWidth = 0;               // of windows without a game
    int clientHeight = 0;
    ColorRef fill = 0;
    PixelBuffer painted;
    WinmineGame::PaintMemo paintMemo; // what `painted` shows of the game
    // Set when the window needs a repaint and cleared by Paint; UpdateWindow paints only while it
    // is set.
    bool invalid = false;
    int paintCount = 0;
    // Bumped whenever the game may have changed; with the timer it tells
    // whether a repaint would draw anything new.
    std::uint64_t gameVersion = 0;
    std::uint64_t paintedVersion = 0;
    int paintedTimer = -1;
    MenuHandle menuBar = 0;
    // The handle after menuBar, or 0 like menuBar when the window has no menu.
    MenuHandle firstMenu = 0;
    // Rectangles in client coordinates whose pixels cannot be read. They affect GetPixel and
    // CaptureClient, not what is painted.
    std::vector<Cover> covers;
    int x = 0;
    int y = 0;
    bool topmost = false;
    bool minimised = false;
    // When false, SW_RESTORE shows the window but leaves it minimised.
    bool restorable = true;
    int messagesUntilClose = -1; // -1: never

    int ClientWidth() const { return game ? game->ClientWidth() : clientWidth; }
    int ClientHeight() const { return game ? game->ClientHeight() : clientHeight; }
};

SimDesktop::SimDesktop()
{
    nextHandle_ += 0x10;
}

SimDesktop::~SimDesktop() = default;

SimDesktop::Program SimDesktop::GameProgram(GameWindowOptions options, std::uint32_t startDelayMs)
{
    // The options are captured by value, so every start opens a new window with the same level and
    // seed, whatever became of the caller's copy.
    return Program{[options](SimDesktop& desktop) { desktop.OpenGameWindow(options); }, startDelayMs};
}

// ---- setting up ------------------------------------------------------------

SimDesktop::Window& SimDesktop::AddWindow(WndHandle parent, std::string title, bool visible)
{
    auto window = std::make_unique<Window>();
    window->handle = nextHandle_;
    // Handles advance in steps of 0x10, which leaves room for a companion at handle + 1, as the
    // first menu and a process's thread use.
    nextHandle_ += 0x10;
    // A top-level window is stored with parent 0 even when the desktop was named, so that
    // EnumerateBelow and IsWindowVisible have one value to test.
    window->parent = parent == GetDesktopWindow() ? 0 : parent;
    window->title = std::move(title);
    window->visible = visible;
    windows_.push_back(std::move(window));
    // The reference stays valid when windows_ grows, because the list holds pointers and the
    // window itself does not move.
    return *windows_.back();
}

WndHandle SimDesktop::OpenGameWindow(const GameWindowOptions& options)
{
    Window& window = AddWindow(options.parent, options.title, options.visible);
    window.game = std::make_unique<WinmineGame>(options.level, options.seed);
    // The game may be opened at any simulated time. It gets the clock before the first Paint,
    // which reads its timer; FeedClocks would reach it only at the next advance.
    window.game->SetClock(nowMs_);
    if (options.hasMenu) {
        window.menuBar = nextHandle_;
        window.firstMenu = nextHandle_ + 1;
        nextHandle_ += 0x10;
    }
    Paint(window); // a window paints itself when it first shows
    return window.handle;
}

WndHandle SimDesktop::OpenWindow(const WindowOptions& options)
{
    Window& window = AddWindow(options.parent, options.title, options.visible);
    window.clientWidth = options.clientWidth;
    window.clientHeight = options.clientHeight;
    window.fill = options.fill;
    Paint(window);
    return window.handle;
}

void SimDesktop::RegisterProgram(const std::string& name, Program program)
{
    // The name is stored in lower case to match what ProgramName returns. When a name is
    // registered twice, CreateProcessA finds the first entry.
    programs_.emplace_back(Lower(name), std::move(program));
}

void SimDesktop::SetScreenMillimetres(int horizontal, int vertical)
{
    horizontalMm_ = horizontal;
    verticalMm_ = vertical;
}

void SimDesktop::SetWindowsDirectory(std::string directory)
{
    windowsDirectory_ = std::move(directory);
}

void SimDesktop::SetTickCount(std::uint32_t tick)
{
    // Stores the tick that belongs to time 0, in wrapping 32-bit arithmetic. With tick 100 at 5000
    // ms it is 4294962396, and GetTickCount adds 5000 and cuts the sum to 32 bits: 100 again.
    tickAtZero_ = tick - static_cast<std::uint32_t>(nowMs_);
}

// ---- breaking things --------------------------------------------------------

void SimDesktop::CloseWindow(WndHandle handle)
{
    Window* window = Find(handle);
    if (window == nullptr) return;
    // The window is marked closed before its children are visited, and nothing is erased from
    // windows_, so the nested calls can walk the same list. A second call for the same handle
    // stops at Find.
    window->open = false;
    window->game.reset();
    if (focus_ == handle) focus_ = 0;
    for (const auto& other : windows_)
        if (other->open && other->parent == handle) CloseWindow(other->handle);
}

void SimDesktop::CloseAfterMessages(WndHandle handle, int count)
{
    if (Window* window = Find(handle)) {
        // The count covers every message sent to the window, also those a game ignores. The window
        // closes after the last one was handled: with a count of 1 the next message still takes
        // effect. A count of 0 or less closes it now.
        if (count <= 0)
            CloseWindow(handle);
        else
            window->messagesUntilClose = count;
    }
}

void SimDesktop::CoverWindow(WndHandle handle, WinRect clientRect, bool coverIsTopmost)
{
    if (Window* window = Find(handle)) window->covers.push_back({clientRect, coverIsTopmost});
}

void SimDesktop::Uncover(WndHandle handle)
{
    if (Window* window = Find(handle)) window->covers.clear();
}

void SimDesktop::Minimise(WndHandle handle, bool restorable)
{
    if (Window* window = Find(handle)) {
        window->minimised = true;
        window->restorable = restorable;
    }
}

void SimDesktop::At(std::uint64_t delayMs, std::function<void()> action)
{
    // The delay runs from the present simulated time. Nothing runs here, even with a delay of 0:
    // the action waits for the next AdvanceTo. The growing order number keeps actions due at the
    // same time in the order they were added.
    timed_.push_back({nowMs_ + delayMs, timedOrder_++, std::move(action)});
}

// ---- looking at it ------------------------------------------------------------

SimDesktop::Window* SimDesktop::Find(WndHandle handle)
{
    // Handles are unique, so the search ends at the first match, and a closed window answers null
    // just like an unknown handle.
    for (const auto& window : windows_)
        if (window->handle == handle) return window->open ? window.get() : nullptr;
    return nullptr;
}

const SimDesktop::Window* SimDesktop::Find(WndHandle handle) const
{
    // The cast only shares the search: the other overload changes nothing.
    return const_cast<SimDesktop*>(this)->Find(handle);
}

WinmineGame* SimDesktop::GameOf(WndHandle handle)
{
    Window* window = Find(handle);
    if (window == nullptr) return nullptr;
    // Counted on every call, even if the caller only looks, so the next Paint draws again. Fetch
    // the pointer anew for each change: one made after a later Paint through an old pointer is not
    // counted. The pointer dies with the window.
    ++window->gameVersion; // the caller may change the game
    return window->game.get();
}

const PixelBuffer* SimDesktop::PaintedPixels(WndHandle handle) const
{
    const Window* window = Find(handle);
    // The buffer as last painted, whether or not the window is covered, hidden or minimised;
    // GetPixel applies those limits.
    return window != nullptr ? &window->painted : nullptr;
}

bool SimDesktop::IsTopmost(WndHandle handle) const
{
    const Window* window = Find(handle);
    return window != nullptr && window->topmost;
}

int SimDesktop::PaintCount(WndHandle handle) const
{
    const Window* window = Find(handle);
    return window != nullptr ? window->paintCount : 0;
}

std::vector<WndHandle> SimDesktop::OpenWindows() const
{
    std::vector<WndHandle> handles;
    for (const auto& window : windows_)
        if (window->open) handles.push_back(window->handle);
    return handles;
}

void SimDesktop::ClearRecords()
{
    // Only the lists of calls and their truncation mark are reset. The windows, the clock and the
    // counters pixelReads_ and captures_ carry on.
    messages_.clear();
    windowPosCalls_.clear();
    focusCalls_.clear();
    launches_.clear();
    sleeps_.clear();
    executionStateCalls_.clear();
    recordsTruncated_ = false;
}

// ---- windows ---------------------------------------------------------------

WndHandle SimDesktop::GetDesktopWindow()
{
    return 0x10000;
}

void SimDesktop::EnumerateBelow(WndHandle parent, std::vector<WndHandle>& out) const
{
    // Depth first, siblings in the order they were opened: with windows A and B and then a child C
    // of A, the order is A, C, B.
    for (const auto& window : windows_)
        if (window->open && window->parent == parent) {
            out.push_back(window->handle);
            EnumerateBelow(window->handle, out);
        }
}

WinBool SimDesktop::EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param)
{
    if (proc == nullptr) return kTrue;
    // The handles are collected before the first callback, because a callback may open or close
    // windows. Windows opened meanwhile are not visited; an unknown parent leaves the list empty
    // and the answer is kTrue.
    std::vector<WndHandle> order;
    if (parent == GetDesktopWindow() || parent == 0)
        EnumerateBelow(0, order);
    else if (Find(parent) != nullptr)
        EnumerateBelow(parent, order);
    for (WndHandle handle : order) {
        // A window closed by an earlier callback is skipped, as Windows does.
        if (Find(handle) == nullptr) continue;
        if (proc(handle, param) == kFalse) return kFalse;
    }
    return kTrue;
}

int SimDesktop::GetWindowTextA(WndHandle handle, char* buffer, int maxCount)
{
    if (buffer == nullptr || maxCount <= 0) return 0;
    buffer[0] = '\0';
    const Window* window = Find(handle);
    if (window == nullptr) return 0;
    // maxCount includes the closing zero: a title of 11 characters with maxCount 5 is cut to 4,
    // and 4 is returned.
    const auto count = std::min(window->title.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, window->title.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

WinBool SimDesktop::IsWindowVisible(WndHandle handle)
{
    // Visible only when the window and every window above it are shown.
    for (const Window* window = Find(handle); window != nullptr;
         window = window->parent != 0 ? Find(window->parent) : nullptr) {
        if (!window->visible) return kFalse;
        if (window->parent == 0) return kTrue;
    }
    // Reached when the handle, or a parent on the way up, is unknown or closed.
    return kFalse;
}

WinBool SimDesktop::IsWindow(WndHandle handle)
{
    return handle == GetDesktopWindow() || Find(handle) != nullptr ? kTrue : kFalse;
}

WinBool SimDesktop::SetWindowPos(WndHandle handle, WndHandle insertAfter, int x, int y, int cx, int cy,
                                 std::uint32_t flags)
{
    // Recorded before the lookup, so calls on closed or unknown windows show up as well.
    Record(windowPosCalls_, WindowPosCall{handle, insertAfter, x, y, cx, cy, flags});
    Window* window = Find(handle);
    if (window == nullptr) return kFalse;
    if ((flags & SWP_NOMOVE) == 0) {
        window->x = x;
        window->y = y;
    }
    // The client area is the game's to choose: a requested size is not applied.
    if ((flags & SWP_SHOWWINDOW) != 0) window->visible = true;
    if ((flags & SWP_HIDEWINDOW) != 0) window->visible = false;
    // HWND_TOP clears ordinary covers without making the window topmost. HWND_NOTOPMOST only drops
    // the topmost flag and leaves the covers alone.
    if ((flags & SWP_NOZORDER) == 0) {
        if (insertAfter == HWND_TOPMOST) window->topmost = true;
        if (insertAfter == HWND_NOTOPMOST) window->topmost = false;
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_TOP) {
            // Brought above every ordinary window: only top-most ones still cover it.
            std::erase_if(window->covers, [](const Cover& cover) { return !cover.topmost; });
        }
    }
    return kTrue;
}

WndHandle SimDesktop::SetFocus(WndHandle handle)
{
    Record(focusCalls_, handle);
    // A handle that names no open window leaves the focus where it was. Handle 0 is accepted and
    // takes the focus from every window.
    if (handle != 0 && Find(handle) == nullptr) return 0;
    return std::exchange(focus_, handle);
}

WinBool SimDesktop::GetClientRect(WndHandle handle, WinRect* rect)
{
    if (rect == nullptr) return kFalse;
    if (handle == GetDesktopWindow()) {
        *rect = {0, 0, kScreenWidth, kScreenHeight};
        return kTrue;
    }
    // Hidden and minimised windows keep answering their full client size; only closed or unknown
    // ones fail.
    const Window* window = Find(handle);
    if (window == nullptr) return kFalse;
    *rect = {0, 0, window->ClientWidth(), window->ClientHeight()};
    return kTrue;
}

WinBool SimDesktop::IsIconic(WndHandle handle)
{
    const Window* window = Find(handle);
    return window != nullptr && window->minimised ? kTrue : kFalse;
}

std::int32_t SimDesktop::GetWindowLongA(WndHandle handle, int index)
{
    if (index != GWL_EXSTYLE) return 0;
    // The topmost bit is the only style modelled; an unknown window answers 0, the same as an
    // ordinary one.
    return IsTopmost(handle) ? WS_EX_TOPMOST : 0;
}

WinBool SimDesktop::ShowWindow(WndHandle handle, int command)
{
    Window* window = Find(handle);
    if (window == nullptr) return kFalse;
    // Read before the command acts, since the answer is the earlier visibility, parents included.
    // Of the commands only SW_RESTORE changes anything.
    const WinBool wasVisible = IsWindowVisible(handle);
    if (command == SW_RESTORE) {
        window->visible = true;
        if (window->restorable) window->minimised = false;
    }
    return wasVisible;
}

// ---- painting --------------------------------------------------------------

// Every repaint counts, but pixels are drawn only when they would change:
// a reader repaints before each square it reads, and redrawing an unchanged
// expert board each time would cost far more than the reading itself.
void SimDesktop::Paint(Window& window)
{
    if (window.game) {
        const int timer = window.game->TimerSeconds();
        // The timer is compared apart from the version because the clock moves it without touching
        // gameVersion. A window painted at version 4 with the timer at 12 only counts another
        // repaint; once the timer shows 13, or a message makes it version 5, it is drawn.
        if (window.paintCount == 0 || window.paintedVersion != window.gameVersion || window.paintedTimer != timer) {
            // The memo describes what this very buffer shows, so the two must be passed and kept
            // together: a buffer changed elsewhere would miss pixels the memo holds for drawn.
            window.game->PaintChanges(window.painted, window.paintMemo);
            window.paintedVersion = window.gameVersion;
            window.paintedTimer = timer;
        }
    } else {
        window.painted.Resize(window.clientWidth, window.clientHeight, window.fill);
    }
    window.invalid = false;
    ++window.paintCount;
}

WinBool SimDesktop::InvalidateRect(WndHandle handle, const WinRect* /*rect*/, WinBool /*erase*/)
{
    // The whole client area is repainted whatever part was invalidated: the
    // game always paints all of it.
    if (handle == 0) {
        // Handle 0 stands for every window, as in Windows.
        for (const auto& window : windows_)
            if (window->open) window->invalid = true;
        return kTrue;
    }
    Window* window = Find(handle);
    if (window == nullptr) return kFalse;
    window->invalid = true;
    return kTrue;
}

WinBool SimDesktop::UpdateWindow(WndHandle handle)
{
    Window* window = Find(handle);
    if (window == nullptr) return kFalse;
    // Without a preceding invalidation nothing is painted and paintCount stays the same; several
    // invalidations before this call make one repaint.
    if (window->invalid) Paint(*window);
    return kTrue;
}

// ---- device contexts and pixels ------------------------------------------------

DcHandle SimDesktop::GetDC(WndHandle handle)
{
    // Handle 0 asks for the screen's context. GetDeviceCaps answers through it, while GetPixel
    // reads nothing from it.
    if (handle != 0 && Find(handle) == nullptr) return 0;
    const DcHandle dc = nextHandle_;
    nextHandle_ += 0x10;
    // Every call adds an entry, also for a window that already has one, and it stays until
    // ReleaseDC removes it.
    dcs_.push_back({dc, handle});
    return dc;
}

int SimDesktop::ReleaseDC(WndHandle handle, DcHandle dc)
{
    // Both the context and its window must match; a context released with another window's handle
    // stays in the list and 0 is returned.
    const auto entry =
        std::find_if(dcs_.begin(), dcs_.end(), [&](const DcEntry& e) { return e.dc == dc && e.window == handle; });
    if (entry == dcs_.end()) return 0;
    dcs_.erase(entry);
    return 1;
}

ColorRef SimDesktop::GetPixel(DcHandle dc, int x, int y)
{
    // Counted before any check, so reads that end in CLR_INVALID count too.
    ++pixelReads_;
    const auto entry = std::find_if(dcs_.begin(), dcs_.end(), [&](const DcEntry& e) { return e.dc == dc; });
    // The screen's own pixels are not modelled; only windows are read.
    if (entry == dcs_.end() || entry->window == 0 || screenLocked_) return CLR_INVALID;
    // The window is looked up at each read, so a context outlives its window but then answers
    // CLR_INVALID.
    const Window* window = Find(entry->window);
    if (window == nullptr || IsWindowVisible(entry->window) == kFalse || window->minimised) return CLR_INVALID;
    if (x < 0 || y < 0 || x >= window->ClientWidth() || y >= window->ClientHeight()) return CLR_INVALID;
    // The right and bottom edges are exclusive: a cover from 0 to 16 hides x = 0 to 15 and leaves
    // 16 readable.
    for (const Cover& cover : window->covers)
        if (x >= cover.rect.left && x < cover.rect.right && y >= cover.rect.top && y < cover.rect.bottom)
            return CLR_INVALID;
    // The client size comes from the game as it is now, the buffer from the last Paint. A point
    // inside the first but outside the second has no pixel to answer with.
    if (!window->painted.Contains(x, y)) return CLR_INVALID;
    return window->painted.At(x, y);
}

// Repaints the window and copies its client area in one step, without a device context. The result
// says whether the repaint worked, not whether pixels could be read, so callers must look at the
// image for hidden parts.
bool SimDesktop::CaptureClient(WndHandle handle, ClientImage& image)
{
    Window* window = Find(handle);
    if (window == nullptr) {
        image.Reset(0, 0);
        return false;
    }
    ++captures_;
    if (!repaintsFail_) {
        // The repaint is done whether or not the window was invalid, so each capture raises
        // paintCount. When repaints are set to fail, the pixels of the last Paint are copied
        // instead and the result is false.
        window->invalid = true;
        Paint(*window);
    }
    image.Reset(window->ClientWidth(), window->ClientHeight());
    // With a locked screen, or a hidden or minimised window, the image keeps its size but receives
    // no pixels, while a repaint that worked still answers true.
    if (screenLocked_ || IsWindowVisible(handle) == kFalse || window->minimised) return !repaintsFail_;
    const PixelBuffer& painted = window->painted;
    // After a failed repaint the buffer may differ in size from the client area, so only the part
    // common to both is copied. Rows are copied one by one because each side has its own width.
    const int columns = std::min(image.width, painted.width);
    for (int y = 0; y < std::min(image.height, painted.height); ++y)
        std::copy_n(painted.pixels.begin() + static_cast<std::ptrdiff_t>(y) * painted.width, columns, image.Row(y));
    for (const Cover& cover : window->covers)
        image.Hide(cover.rect.left, cover.rect.top, cover.rect.right, cover.rect.bottom);
    return !repaintsFail_;
}

int SimDesktop::GetDeviceCaps(DcHandle dc, int index)
{
    // Any context still held will do, whichever window it belongs to; a released one answers 0, as
    // does an index not listed here.
    const bool known = std::any_of(dcs_.begin(), dcs_.end(), [&](const DcEntry& e) { return e.dc == dc; });
    if (!known) return 0;
    if (index == HORZSIZE) return horizontalMm_;
    if (index == VERTSIZE) return verticalMm_;
    if (index == BITSPIXEL) return bitsPerPixel_;
    return 0;
}

// ---- menus and messages --------------------------------------------------------

MenuHandle SimDesktop::GetMenu(WndHandle handle)
{
    const Window* window = Find(handle);
    return window != nullptr ? window->menuBar : 0;
}

MenuHandle SimDesktop::GetSubMenu(MenuHandle menu, int position)
{
    // Menu 0 must be refused before the search: windows without a menu have menuBar 0 and would
    // match it. Only the first menu of the bar is modelled, hence position 0.
    if (menu == 0 || position != 0) return 0;
    for (const auto& window : windows_)
        if (window->open && window->menuBar == menu) return window->firstMenu;
    return 0;
}

std::uint32_t SimDesktop::GetMenuItemID(MenuHandle menu, int position)
{
    // As in GetSubMenu, 0 would match the firstMenu of a window without a menu.
    if (menu == 0) return MENU_ITEM_NONE;
    for (const auto& window : windows_) {
        if (!window->open || window->firstMenu != menu) continue;
        const auto& items = WinmineGame::FirstMenu();
        if (position < 0 || static_cast<std::size_t>(position) >= items.size()) return MENU_ITEM_NONE;
        const std::uint32_t id = items[static_cast<std::size_t>(position)].id;
        // An id of 0 marks a separator in the game's list. It is turned into MENU_ITEM_NONE so
        // that a caller comparing identifiers never takes it for a command.
        return id != 0 ? id : MENU_ITEM_NONE; // a separator carries no command
    }
    // The menu bar's items open menus: no command either.
    return MENU_ITEM_NONE;
}

// The caller must have checked that the window has a game. Mouse messages carry client coordinates
// in lParam, x in the low word and y in the high one: 0x0037000C is x = 12, y = 55.
void SimDesktop::DeliverToGame(Window& window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    WinmineGame& game = *window.game;
    const auto bits = static_cast<std::uintptr_t>(lParam);
    const int x = SignedWord(LOWORD(bits));
    const int y = SignedWord(HIWORD(bits));
    bool keepOpen = true;
    switch (message) {
    case WM_LBUTTONDOWN: game.OnMouseButton(MouseButton::Left, true, x, y); break;
    case WM_LBUTTONUP: game.OnMouseButton(MouseButton::Left, false, x, y); break;
    case WM_RBUTTONDOWN: game.OnMouseButton(MouseButton::Right, true, x, y); break;
    case WM_RBUTTONUP: game.OnMouseButton(MouseButton::Right, false, x, y); break;
    // The command's answer is kept and acted on at the end, since closing the window here would
    // destroy the game while it is still in use.
    case WM_COMMAND: keepOpen = game.OnCommand(LOWORD(wParam)); break;
    default: return; // other messages leave the game as it is
    }
    // The game asks for a repaint of what changed; it happens on UpdateWindow.
    window.invalid = true;
    // Without the new version Paint would take the buffer for current and skip the drawing until
    // the timer changed.
    ++window.gameVersion;
    // Must stay last: CloseWindow destroys the game that `game` refers to.
    if (!keepOpen) CloseWindow(window.handle);
}

WinBool SimDesktop::SendNotifyMessageA(WndHandle handle, std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam)
{
    Window* window = Find(handle);
    // The last field tells whether the window was open when the message came, so messages sent too
    // late can be told from delivered ones.
    Record(messages_, SentMessage{handle, message, wParam, lParam, window != nullptr});
    if (window == nullptr) return kFalse;
    // The game handles the message before this call returns, so its new state can be painted at
    // once by UpdateWindow.
    if (window->game) DeliverToGame(*window, message, wParam, lParam);
    // DeliverToGame may have closed the window; look it up again.
    if (Window* still = Find(handle); still != nullptr && still->messagesUntilClose > 0)
        if (--still->messagesUntilClose == 0) CloseWindow(handle);
    return kTrue;
}

// ---- processes ---------------------------------------------------------------

WinBool SimDesktop::CreateProcessA(const char* applicationName, const char* commandLine, WinBool /*inheritHandles*/,
                                   std::uint32_t /*creationFlags*/, const char* currentDirectory,
                                   ProcessInformation* processInformation)
{
    if (applicationName == nullptr && commandLine == nullptr) return kFalse;
    const std::string name = ProgramName(applicationName, commandLine);
    const auto program =
        std::find_if(programs_.begin(), programs_.end(), [&](const auto& entry) { return entry.first == name; });
    const bool found = program != programs_.end();
    // Failed launches are recorded too, with found false. The command line is preferred for the
    // record, although the program is looked up by the application name when there is one.
    Record(launches_, Launch{commandLine != nullptr ? commandLine : applicationName,
                             currentDirectory != nullptr ? std::optional<std::string>(currentDirectory) : std::nullopt,
                             found, nowMs_});
    lastError_ = found ? 0 : ERROR_FILE_NOT_FOUND;
    if (!found) return kFalse;
    if (processInformation != nullptr) {
        // The process and thread handles are neighbours in one step of 0x10. Both are entered in
        // sysHandles_ and must each be closed through CloseHandle.
        processInformation->hProcess = nextHandle_;
        processInformation->hThread = nextHandle_ + 1;
        processInformation->dwProcessId = nextProcessId_++;
        processInformation->dwThreadId = nextProcessId_++;
        sysHandles_.push_back(nextHandle_);
        sysHandles_.push_back(nextHandle_ + 1);
        nextHandle_ += 0x10;
    }
    if (const auto& onStart = program->second.onStart) {
        // Without a delay the program starts before this call returns, so its window can already
        // be found. Otherwise a copy of onStart is scheduled, and the window appears only once
        // Sleep has moved the clock far enough.
        if (program->second.startDelayMs == 0)
            onStart(*this);
        else
            At(program->second.startDelayMs, [this, onStart] { onStart(*this); });
    }
    return kTrue;
}

WinBool SimDesktop::CloseHandle(SysHandle handle)
{
    // Closing a handle takes it off the list, so a second close of the same handle fails, and the
    // handles left there are the ones still open.
    const auto entry = std::find(sysHandles_.begin(), sysHandles_.end(), handle);
    if (entry == sysHandles_.end()) return kFalse;
    sysHandles_.erase(entry);
    return kTrue;
}

std::uint32_t SimDesktop::GetWindowsDirectoryA(char* buffer, std::uint32_t size)
{
    if (windowsDirectory_.empty()) return 0;
    const auto length = static_cast<std::uint32_t>(windowsDirectory_.size());
    // Too small a buffer is left untouched and the answer is the size needed, closing zero
    // included; success answers the length without it. For a directory of 10 characters, size 10
    // gives 11 and size 11 gives 10.
    if (buffer == nullptr || size < length + 1) return length + 1;
    std::memcpy(buffer, windowsDirectory_.c_str(), length + 1);
    return length;
}

// ---- time ----------------------------------------------------------------------

void SimDesktop::FeedClocks()
{
    // Each game keeps its own clock, so this must follow every change of nowMs_; otherwise timers
    // would stand still.
    for (const auto& window : windows_)
        if (window->open && window->game) window->game->SetClock(nowMs_);
}

// Moves the clock to targetMs, running every timed action due on the way at
// its own time.
void SimDesktop::AdvanceTo(std::uint64_t targetMs)
{
    for (;;) {
        // The earliest action is searched anew each time, since the one just run may have
        // scheduled others. Those due by targetMs still run in this same advance.
        const auto due = std::min_element(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) {
            return a.atMs != b.atMs ? a.atMs < b.atMs : a.order < b.order;
        });
        if (due == timed_.end() || due->atMs > targetMs) break;
        // The clock never goes back: an action may itself sleep past the time of the next one,
        // which then runs late at the present time.
        nowMs_ = std::max(nowMs_, due->atMs);
        FeedClocks();
        // The action is moved out and its entry erased before it runs, because it may call At or
        // Sleep, which change timed_ and would invalidate `due`.
        const std::function<void()> action = std::move(due->action);
        timed_.erase(due);
        action();
    }
    // An action may have slept beyond the target. Going from 0 to 100 with an action at 50 that
    // sleeps 200, the clock stands at 250 and stays there.
    nowMs_ = std::max(nowMs_, targetMs);
    FeedClocks();
}

void SimDesktop::Sleep(std::uint32_t milliseconds)
{
    Record(sleeps_, milliseconds);
    // No real time passes: only the simulated clock moves, and the actions due are run inside this
    // call. Sleep(0) still runs those already due.
    AdvanceTo(nowMs_ + milliseconds);
}

std::uint32_t SimDesktop::GetTickCount()
{
    // The count wraps to 0 after 2^32 ms, about 49.7 days, as the Windows one does; differences
    // must be taken in unsigned 32-bit arithmetic.
    return static_cast<std::uint32_t>(tickAtZero_ + nowMs_);
}

std::uint32_t SimDesktop::SetThreadExecutionState(std::uint32_t flags)
{
    Record(executionStateCalls_, flags);
    // The state before the call is the answer, so a caller can put it back later.
    const std::uint32_t before = executionState_;
    // Without ES_CONTINUOUS the call only resets the idle time once.
    if ((flags & ES_CONTINUOUS) != 0) executionState_ = flags;
    return before;
}

bool SimDesktop::ClaimPlayer()
{
    // One claim is held at a time: a second call fails, even from the same caller, until
    // ReleasePlayer.
    if (playerClaimed_) return false;
    playerClaimed_ = true;
    return true;
}

void SimDesktop::ReleasePlayer()
{
    playerClaimed_ = false;
}
