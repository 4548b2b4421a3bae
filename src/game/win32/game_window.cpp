// SPDX-License-Identifier: MIT
#include "game/win32/game_window.h"

#include <windowsx.h>

#include <vector>

#include "game/pixel_buffer.h"
#include "game/winmine_game.h"
#include "win32/published_menu.h"
#include "win32/wide_text.h"
#include "win32/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"DemineurStandInGame";
// A fixed-size window: the client area follows the level, never the user.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriodMs = 250;

class GameWindow {
public:
    GameWindow(const WinmineOptions& options, std::uint64_t seed)
        : game_(options.level, seed), hasMenu_(options.publishMenu)
    {
    }

    bool Create(HINSTANCE instance, const std::string& title);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    HMENU BuildMenuBar();
    void PublishMenu(bool publish);
    void FitClientArea();
    void ShowLevelInMenu();
    void Paint();
    void Tick();
    void AfterInput();

    WinmineGame game_;
    bool hasMenu_;
    HWND window_ = nullptr;
    HMENU firstMenu_ = nullptr;
    PixelBuffer frame_;
    std::vector<std::uint32_t> dib_;
    int shownSeconds_ = -1;
};

bool GameWindow::Create(HINSTANCE instance, const std::string& title)
{
    // No background brush: Paint covers the whole client area.
    if (!RegisterWindowClass(instance, kClassName, &GameWindow::WindowProc)) return false;

    HMENU menuBar = hasMenu_ ? BuildMenuBar() : nullptr;
    RECT frame{0, 0, game_.ClientWidth(), game_.ClientHeight()};
    ::AdjustWindowRect(&frame, kStyle, menuBar != nullptr);
    const std::wstring wideTitle = WideFromUtf8(title);
    window_ = ::CreateWindowExW(0, kClassName, wideTitle.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, menuBar, instance, this);
    if (window_ == nullptr) {
        if (menuBar != nullptr) ::DestroyMenu(menuBar);
        return false;
    }
    ShowLevelInMenu();
    PublishMenu(true);
    FitClientArea();
    ::SetTimer(window_, kTimerId, kTimerPeriodMs, nullptr);
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::UpdateWindow(window_);
    return true;
}

// The first menu of the bar holds the game's own items in the game's order:
// new game at 0, a separator at 1, the three levels at 2, 3 and 4.
HMENU GameWindow::BuildMenuBar()
{
    HMENU bar = ::CreateMenu();
    firstMenu_ = ::CreatePopupMenu();
    for (const GameMenuItem& item : WinmineGame::FirstMenu()) {
        if (item.id == 0) {
            ::AppendMenuW(firstMenu_, MF_SEPARATOR, 0, nullptr);
        } else {
            const std::wstring text = WideFromUtf8(item.text);
            ::AppendMenuW(firstMenu_, MF_STRING, item.id, text.c_str());
        }
    }
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(firstMenu_), L"&Game");
    return bar;
}

// Beside the menu, its command identifiers as window properties
// (win32/published_menu.h), for programs that cannot read another
// process's menu; removed again when the window is destroyed.
void GameWindow::PublishMenu(bool publish)
{
    if (firstMenu_ == nullptr) return;
    const std::vector<GameMenuItem>& items = WinmineGame::FirstMenu();
    for (std::size_t position = 0; position < items.size() && position < published_menu::kPropertyNames.size();
         ++position) {
        if (items[position].id == 0) continue; // a separator
        const char* name = published_menu::kPropertyNames[position];
        if (publish)
            ::SetPropA(window_, name, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(items[position].id)));
        else
            ::RemovePropA(window_, name);
    }
}

void GameWindow::ShowLevelInMenu()
{
    if (firstMenu_ == nullptr) return;
    UINT current = WinmineGame::kCmdBeginner;
    if (game_.level() == GameLevel::Intermediate) current = WinmineGame::kCmdIntermediate;
    if (game_.level() == GameLevel::Expert) current = WinmineGame::kCmdExpert;
    ::CheckMenuRadioItem(firstMenu_, WinmineGame::kCmdBeginner, WinmineGame::kCmdExpert, current, MF_BYCOMMAND);
}

// Sizes the window so that its client area is exactly the game's. The
// frame comes from AdjustWindowRect; a menu bar that wraps onto a second
// line takes more height than that allows, so the result is measured and
// corrected once.
void GameWindow::FitClientArea()
{
    const int width = game_.ClientWidth();
    const int height = game_.ClientHeight();
    for (int attempt = 0; attempt < 2; ++attempt) {
        RECT client{};
        RECT outer{};
        ::GetClientRect(window_, &client);
        ::GetWindowRect(window_, &outer);
        const int dw = width - (client.right - client.left);
        const int dh = height - (client.bottom - client.top);
        if (dw == 0 && dh == 0) return;
        ::SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The game's pixels are COLORREF values, 0x00BBGGRR; a 32-bit DIB holds
// each pixel as the bytes B, G, R, unused, that is 0x00RRGGBB as a
// little-endian word. Red and blue swap places, so that GetPixel on the
// window answers exactly the game's colour.
void GameWindow::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(window_, &paint);
    game_.SetClock(::GetTickCount64());
    game_.Paint(frame_);
    shownSeconds_ = game_.TimerSeconds();

    dib_.resize(frame_.pixels.size());
    for (std::size_t i = 0; i < frame_.pixels.size(); ++i) {
        const std::uint32_t c = frame_.pixels[i];
        dib_[i] = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame_.width;
    info.bmiHeader.biHeight = -frame_.height; // rows top to bottom, as the buffer holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame_.width), static_cast<DWORD>(frame_.height), 0, 0, 0,
                        static_cast<UINT>(frame_.height), dib_.data(), &info, DIB_RGB_COLORS);
    ::EndPaint(window_, &paint);
    // Show the new pixels before a program that asked for this paint
    // (UpdateWindow) reads them. Windows has them on the screen by now;
    // Wine keeps a window's paint in the process and puts it on the X
    // display when the thread next waits, which a wait of no time does.
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

// The timer display changes once a second; repaint only then.
void GameWindow::Tick()
{
    game_.SetClock(::GetTickCount64());
    if (game_.TimerSeconds() != shownSeconds_) ::InvalidateRect(window_, nullptr, FALSE);
}

// Any input may change the board, the face or the level.
void GameWindow::AfterInput()
{
    ShowLevelInMenu();
    FitClientArea();
    ::InvalidateRect(window_, nullptr, FALSE);
}

LRESULT CALLBACK GameWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<GameWindow*>(create->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<GameWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT GameWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: return 1; // the paint covers the whole client area
    case WM_TIMER:
        if (wParam == kTimerId) Tick();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
        const bool pressed = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
        // Capture, so that a button released outside the window still ends
        // the press the game is holding.
        if (pressed)
            ::SetCapture(window_);
        else
            ::ReleaseCapture();
        game_.SetClock(::GetTickCount64());
        game_.OnMouseButton(left ? MouseButton::Left : MouseButton::Right, pressed, x, y);
        AfterInput();
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_F2) {
            game_.OnKey(WinmineGame::Key::F2);
            AfterInput();
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == L'1' || wParam == L'2' || wParam == L'3') {
            game_.OnKey(wParam == L'1'   ? WinmineGame::Key::Level1
                        : wParam == L'2' ? WinmineGame::Key::Level2
                                         : WinmineGame::Key::Level3);
            AfterInput();
            return 0;
        }
        break;
    case WM_COMMAND:
        // The identifier in the low word, whatever the high word and lParam
        // hold: a menu, an accelerator or another program's message.
        game_.SetClock(::GetTickCount64());
        if (!game_.OnCommand(LOWORD(wParam))) {
            ::DestroyWindow(window_);
            return 0;
        }
        AfterInput();
        return 0;
    case WM_DESTROY:
        ::KillTimer(window_, kTimerId);
        PublishMenu(false);
        ::PostQuitMessage(0);
        return 0;
    default: break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace

int RunGameWindow(HINSTANCE instance, const WinmineOptions& options, std::uint64_t seed)
{
    GameWindow gameWindow(options, seed);
    if (!gameWindow.Create(instance, options.title)) return 1;
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
