// SPDX-License-Identifier: MIT
// Looks at demineur.exe's window "Form1" from another process, through the
// real Win32 calls, and checks it against the layout table the window is
// built from.
//   form_probe.exe layout        checks every control: class, style, text,
//                                place and size in its parent, start
//                                settings, the order Tab visits them, and
//                                the docking when the window is resized;
//                                exit code 1 on any difference
//   form_probe.exe play GAMES [LEVEL [classic|strong]]
//                                types GAMES into the games field, clicks the
//                                level's radio button (0 beginner, 1
//                                intermediate, 2 expert) when given, sets the
//                                engine's check box ("Moteur fort"), presses
//                                "Jouer !" (BM_CLICK) and waits up to 480 s
//                                for the batch's summary; prints the new log
//                                rows ("log: ..."), the lines they hold, a
//                                wrapped line joined again ("line: ..."),
//                                the widest of the batch's first row and of
//                                its summary rows, then the selected line,
//                                the log's width and horizontal extent,
//                                "field: ...", the caption as "caption
//                                ..." lines (see below), "progress: POS of
//                                MIN..MAX"
//   form_probe.exe decimal SEP   sets the user's decimal separator and
//                                announces it (WM_SETTINGCHANGE "intl")
//   form_probe.exe close TITLE   closes the top-level window of that title
//                                and waits until it is gone
//   form_probe.exe move TITLE X Y  moves that window's top-left corner
//   form_probe.exe client TITLE  prints the client area's place on the
//                                screen: X Y WIDTH HEIGHT
//   form_probe.exe screen NAME   the same for a control of Form1
//   form_probe.exe text NAME     prints the text of a control of Form1
//   form_probe.exe caption NAME TEXT  sets a label's caption (WM_SETTEXT,
//                                as the window sets it) and prints
//                                "caption: TEXT", its place, the text's
//                                width in the window's font and "caption
//                                shown: whole" when the label is that wide
//                                and the screen shows the text whole, as a
//                                full repaint of the label draws it; exit
//                                code 1 if not
//   form_probe.exe field NAME    whether an edit field shows its whole text
//                                (none scrolled out, its text area wider
//                                than the text, clear of the spin arrows);
//                                exit code 1 if not
//   form_probe.exe copied all|selected  checks that the clipboard holds
//                                the whole log (one line per text line) or
//                                the selected line; exit code 1 if not
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_layout.h"
#include "app/win32/control_ids.h"
#include "app/window_place.h"

namespace {

int failures = 0;

std::string Utf8(const std::wstring& text)
{
    if (text.empty()) return {};
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring Wide(std::string_view text)
{
    if (text.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

void Check(bool ok, const std::string& what)
{
    if (ok) return;
    ++failures;
    std::printf("form probe: WRONG: %s\n", what.c_str());
}

// Asked of the control itself: an edit field keeps its text, not the
// window's caption that GetWindowText reads across processes.
std::wstring TextOf(HWND window)
{
    wchar_t text[512] = {};
    ::SendMessageW(window, WM_GETTEXT, 511, reinterpret_cast<LPARAM>(text));
    return text;
}

// The range of a progress bar, asked without a structure (which would
// not cross from one process to the other).
std::string ProgressRange(HWND bar)
{
    const auto low = static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, TRUE, 0));
    const auto high = static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
    return std::to_string(low) + ".." + std::to_string(high);
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    ::GetClassNameW(window, name, 127);
    return name;
}

// The window's place in its parent's client area.
Rect PlaceInParent(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string Show(const Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

HWND FindForm()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (HWND form = ::FindWindowW(L"TForm1", L"Form1"); form != nullptr && ::IsWindowVisible(form)) return form;
        ::Sleep(100);
    }
    return nullptr;
}

// Each control's window, by its place in the layout table.
std::vector<HWND> Controls(HWND form)
{
    std::vector<HWND> windows;
    for (const ControlLayout& c : FormControls()) {
        HWND parent = form;
        if (c.parent != std::string_view(FormWindow().name))
            parent = windows[static_cast<std::size_t>(FindControl(c.parent) - FormControls().data())];
        windows.push_back(::GetDlgItem(parent, ControlId(static_cast<int>(windows.size()))));
    }
    return windows;
}

const wchar_t* ExpectedClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::GroupBox:
    case ControlKind::RadioGroup:
    case ControlKind::CheckBox:
    case ControlKind::PushButton: return L"Button";
    case ControlKind::Label:
    case ControlKind::Bevel: return L"Static";
    case ControlKind::Edit:
    case ControlKind::SpinEdit: return L"Edit";
    case ControlKind::ProgressBar: return L"msctls_progress32";
    case ControlKind::ListBox: return L"ListBox";
    }
    return L"";
}

// A text measured in the window's font (bold or regular), as a label sizes
// itself to its caption: its width, and a line's height.
SIZE TextSize(std::string_view text, bool bold)
{
    const WindowLayout& window = FormWindow();
    HFONT font = ::CreateFontW(-window.fontPixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_SWISS, Wide(window.fontFamily).c_str());
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    const std::wstring wide = Wide(text);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    size.cy = metrics.tmHeight;
    static bool told = false;
    if (!told) {
        wchar_t face[64] = {};
        ::GetTextFaceW(dc, 63, face);
        std::printf("form probe: the font \"%s\" %d px gives the face \"%s\", %ld px high\n", window.fontFamily,
                    window.fontPixelHeight, Utf8(face).c_str(), metrics.tmHeight);
        told = true;
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(font);
    return size;
}

SIZE CaptionSize(const ControlLayout& c)
{
    return TextSize(c.caption, c.bold);
}

void CheckSettings(const ControlLayout& c, HWND control, int index)
{
    const std::string name = c.name;
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    switch (c.kind) {
    case ControlKind::GroupBox: Check((style & BS_TYPEMASK) == BS_GROUPBOX, name + " is a group box"); break;
    case ControlKind::RadioGroup: {
        Check((style & BS_TYPEMASK) == BS_GROUPBOX, name + " is a group box");
        for (std::size_t k = 0; k < c.items.size(); ++k) {
            HWND item = ::GetDlgItem(control, RadioItemId(index, static_cast<int>(k)));
            const std::string what = name + " item " + std::to_string(k);
            Check(item != nullptr, what + " exists");
            if (item == nullptr) continue;
            Check((::GetWindowLongW(item, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON, what + " is a radio button");
            Check(TextOf(item) == Wide(c.items[k]), what + " reads '" + Utf8(TextOf(item)) + "'");
            const bool checked = ::SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
            Check(checked == (static_cast<int>(k) == c.itemIndex), what + (checked ? " is checked" : " is unchecked"));
            const Rect place = PlaceInParent(item);
            Check(place.left >= 0 && place.top >= 0 && place.left + place.width <= c.width &&
                      place.top + place.height <= c.height,
                  what + " lies inside its group: " + Show(place));
        }
        break;
    }
    case ControlKind::SpinEdit: {
        HWND arrows = ::GetDlgItem(control, kSpinArrowsId);
        Check(arrows != nullptr && ClassOf(arrows) == UPDOWN_CLASSW, name + " has its up-down arrows inside it");
        const auto range = static_cast<DWORD>(::SendMessageW(arrows, UDM_GETRANGE, 0, 0));
        const int low = static_cast<short>(HIWORD(range));
        const int high = static_cast<short>(LOWORD(range));
        const auto position = static_cast<int>(::SendMessageW(arrows, UDM_GETPOS32, 0, 0));
        Check(low == c.minimum && high == c.maximum && position == c.value,
              name + " range " + std::to_string(low) + ".." + std::to_string(high) + " at " + std::to_string(position));
        Check(TextOf(control) == std::to_wstring(c.value), name + " shows '" + Utf8(TextOf(control)) + "'");
        break;
    }
    case ControlKind::CheckBox: {
        Check((style & BS_TYPEMASK) == BS_AUTOCHECKBOX, name + " is a check box");
        const bool checked = ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Check(checked == c.checked, name + (checked ? " is checked" : " is unchecked"));
        break;
    }
    case ControlKind::PushButton: Check((style & BS_TYPEMASK) == BS_PUSHBUTTON, name + " is a push button"); break;
    case ControlKind::ProgressBar: {
        const std::string range = ProgressRange(control);
        const auto position = static_cast<int>(::SendMessageW(control, PBM_GETPOS, 0, 0));
        Check(range == std::to_string(c.minimum) + ".." + std::to_string(c.maximum) && position == c.value,
              name + " range " + range + " at " + std::to_string(position));
        break;
    }
    case ControlKind::ListBox: {
        Check((style & LBS_SORT) == 0, name + " is not sorted");
        Check((style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) == 0, name + " selects one line at most");
        const auto height = static_cast<int>(::SendMessageW(control, LB_GETITEMHEIGHT, 0, 0));
        Check(height == c.itemHeight, name + " line height " + std::to_string(height));
        Check(::SendMessageW(control, LB_GETCOUNT, 0, 0) == 0, name + " is empty at start");
        break;
    }
    default: break;
    }
}

// Tab follows the order of each parent's controls: those in its tab order
// come first, in that order.
void CheckTabOrder(HWND form, const std::vector<HWND>& windows)
{
    const std::vector<ControlLayout>& controls = FormControls();
    std::vector<std::string_view> parents = {FormWindow().name};
    for (const ControlLayout& c : controls)
        if (c.kind == ControlKind::GroupBox) parents.emplace_back(c.name);
    for (const std::string_view parent : parents) {
        std::vector<const ControlLayout*> expected;
        for (const ControlLayout& c : controls)
            if (c.parent == parent && c.tabOrder != kNoTab) expected.push_back(&c);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const ControlLayout* a, const ControlLayout* b) { return a->tabOrder < b->tabOrder; });
        HWND parentWindow = parent == FormWindow().name
                                ? form
                                : windows[static_cast<std::size_t>(FindControl(parent) - controls.data())];
        HWND child = ::GetWindow(parentWindow, GW_CHILD);
        std::string order;
        for (const ControlLayout* c : expected) {
            const HWND want = windows[static_cast<std::size_t>(c - controls.data())];
            Check(child == want, std::string("in ") + std::string(parent) + " Tab should visit " + c->name + " next");
            order += std::string(order.empty() ? "" : ", ") + c->name;
            child = ::GetWindow(child, GW_HWNDNEXT);
            const bool stop = (::GetWindowLongW(want, GWL_STYLE) & WS_TABSTOP) != 0;
            if (c->kind != ControlKind::RadioGroup && c->kind != ControlKind::GroupBox)
                Check(stop == TakesFocus(c->kind), std::string(c->name) + (stop ? " is" : " is not") + " a tab stop");
        }
        std::printf("form probe: tab order in %s: %s\n", std::string(parent).c_str(), order.c_str());
    }
}

int CheckLayout()
{
    HWND form = FindForm();
    if (form == nullptr) {
        std::printf("form probe: no window \"Form1\" within 20 s\n");
        return 1;
    }
    const WindowLayout& layout = FormWindow();
    RECT outer{};
    RECT client{};
    ::GetWindowRect(form, &outer);
    ::GetClientRect(form, &client);
    std::printf("form probe: Form1 at %ld,%ld, outer %ld x %ld, client %ld x %ld\n", outer.left, outer.top,
                outer.right - outer.left, outer.bottom - outer.top, client.right, client.bottom);
    // Its own place, unless the game, at the place computed from the
    // screen's millimetres, would cover it there: then beside the game.
    const HDC screen = ::GetDC(nullptr);
    const ScreenArea game = GameArea(::GetDeviceCaps(screen, HORZSIZE), ::GetDeviceCaps(screen, VERTSIZE));
    ::ReleaseDC(nullptr, screen);
    const ScreenArea usual{layout.left, layout.top, outer.right - outer.left, outer.bottom - outer.top};
    const auto covers = [&game](const ScreenArea& a) {
        return std::min(a.right(), game.right()) > std::max(a.left, game.left) &&
               std::min(a.bottom(), game.bottom()) > std::max(a.top, game.top);
    };
    const ScreenArea shown{outer.left, outer.top, usual.width, usual.height};
    if (covers(usual))
        Check(!covers(shown), "the window's place beside the game");
    else
        Check(outer.left == layout.left && outer.top == layout.top, "the window's place");
    Check(client.right == layout.clientWidth && client.bottom == layout.clientHeight, "the client area's size");
    Check(::GetMenu(form) == nullptr, "the window has no menu");

    const std::vector<HWND> windows = Controls(form);
    const std::vector<ControlLayout>& controls = FormControls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlLayout& c = controls[i];
        HWND control = windows[i];
        const std::string name = c.name;
        if (control == nullptr) {
            Check(false, name + " is missing");
            continue;
        }
        const std::wstring className = ClassOf(control);
        const std::wstring text = TextOf(control);
        const Rect place = PlaceInParent(control);
        Rect expected = PlaceOf(c, layout.clientWidth, layout.clientHeight);
        if (expected.width == kAutoSize) {
            const SIZE caption = CaptionSize(c);
            expected.width = caption.cx;
            expected.height = caption.cy;
        }
        std::printf("form probe: %-15s %-17s %-15s '%s'\n", name.c_str(), Utf8(className).c_str(), Show(place).c_str(),
                    Utf8(text).c_str());
        Check(_wcsicmp(className.c_str(), ExpectedClass(c.kind)) == 0, name + " class " + Utf8(className));
        if (c.kind != ControlKind::SpinEdit) Check(text == Wide(c.caption), name + " text '" + Utf8(text) + "'");
        Check(place == expected, name + " at " + Show(place) + ", expected " + Show(expected));
        CheckSettings(c, control, static_cast<int>(i));
    }
    CheckTabOrder(form, windows);

    // Docked group boxes follow the client area; the rest keeps its place.
    const int grow = 120;
    ::SetWindowPos(form, nullptr, 0, 0, outer.right - outer.left + grow, outer.bottom - outer.top + grow,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT bigger{};
    ::GetClientRect(form, &bigger);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].parent != std::string_view(layout.name)) continue;
        Rect expected = PlaceOf(controls[i], bigger.right, bigger.bottom);
        if (expected.width == kAutoSize) continue;
        const Rect place = PlaceInParent(windows[i]);
        Check(place == expected,
              std::string(controls[i].name) + " after a resize at " + Show(place) + ", expected " + Show(expected));
    }
    ::SetWindowPos(form, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    std::printf("form probe: %d difference(s) from the layout\n", failures);
    return failures == 0 ? 0 : 1;
}

std::wstring LogLine(HWND log, int index)
{
    const LRESULT length = ::SendMessageW(log, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(log, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

// A window's client area as it is on the screen (read from the screen, not
// from the window: what a person sees): its pixels, row by row.
std::vector<DWORD> Capture(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    std::vector<DWORD> pixels(static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom));
    if (pixels.empty()) return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP image = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, image);
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(memory, 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    ::GdiFlush();
    std::copy_n(static_cast<const DWORD*>(bits), pixels.size(), pixels.data());
    ::SelectObject(memory, old);
    ::DeleteObject(image);
    ::DeleteDC(memory);
    return pixels;
}

// The window's pixels once its painting has reached the screen: two
// readings 200 ms apart agree (at most 5 s).
std::vector<DWORD> SettledCapture(HWND window)
{
    std::vector<DWORD> last = Capture(window);
    for (int attempt = 0; attempt < 25; ++attempt) {
        ::Sleep(200);
        std::vector<DWORD> now = Capture(window);
        if (now == last) break;
        last = std::move(now);
    }
    return last;
}

// The rightmost column of a label's image that holds a pixel of another
// colour than its background (the colour of most pixels); -1 for none.
int RightmostInk(const std::vector<DWORD>& pixels, int width)
{
    if (width <= 0 || pixels.empty()) return -1;
    std::vector<DWORD> sorted = pixels;
    std::sort(sorted.begin(), sorted.end());
    DWORD background = sorted.front();
    std::size_t best = 0;
    for (std::size_t i = 0, run = 0; i < sorted.size(); ++i) {
        run = i > 0 && sorted[i] == sorted[i - 1] ? run + 1 : 1;
        if (run > best) {
            best = run;
            background = sorted[i];
        }
    }
    int rightmost = -1;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] != background)
            rightmost = std::max(rightmost, static_cast<int>(i % static_cast<std::size_t>(width)));
    return rightmost;
}

// What a label shows of its caption: "caption: TEXT", its place, the
// caption's width in the label's font, and "caption shown: whole" when the
// label is at least that wide, its text reaches into the caption's last
// character, and what is on the screen is what a full repaint of the label
// draws (nothing left over from an earlier caption).
bool ReportCaption(HWND label)
{
    const std::wstring text = TextOf(label);
    const std::string caption = Utf8(text);
    const Rect place = PlaceInParent(label);
    RECT client{};
    ::GetClientRect(label, &client);
    const SIZE extent = TextSize(caption, false);
    const SIZE allButLast = TextSize(Utf8(text.substr(0, text.empty() ? 0 : text.size() - 1)), false);
    std::printf("caption: %s\n", caption.c_str());
    std::printf("caption place: %s\n", Show(place).c_str());
    std::printf("caption extent: %ld\n", extent.cx);
    const std::vector<DWORD> shown = SettledCapture(label);
    ::RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const std::vector<DWORD> repainted = SettledCapture(label);
    const int ink = RightmostInk(shown, client.right);
    std::string wrong;
    if (place.width < extent.cx) wrong += " narrower than its caption;";
    if (ink < allButLast.cx) wrong += " its text stops at x " + std::to_string(ink) + ";";
    if (shown != repainted) wrong += " the screen differs from a full repaint of the label;";
    std::printf("caption shown: %s\n", wrong.empty() ? "whole" : ("WRONG:" + wrong).c_str());
    return wrong.empty();
}

// The widest of the log's rows from `from` to `to`, in pixels of the
// window's regular font, the log's (measured here: a font of another process
// cannot be selected into a DC of this one).
int WidestRow(HWND log, int from, int to)
{
    int widest = 0;
    for (int i = from; i < to; ++i)
        widest = std::max(widest, static_cast<int>(TextSize(Utf8(LogLine(log, i)), false).cx));
    return widest;
}

int Play(const char* games, int level, bool strong)
{
    HWND form = FindForm();
    if (form == nullptr) {
        std::printf("form probe: no window \"Form1\" within 20 s\n");
        return 1;
    }
    const std::vector<HWND> windows = Controls(form);
    const auto at = [&](const char* name) {
        return windows[static_cast<std::size_t>(FindControl(name) - FormControls().data())];
    };
    HWND log = at("log");
    const auto before = static_cast<int>(::SendMessageW(log, LB_GETCOUNT, 0, 0));
    ::SendMessageW(at("SpinEdit1"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(games).c_str()));
    if (level >= 0) {
        // The level's radio button, clicked as a person would.
        const auto index = static_cast<int>(FindControl("RGNiveau") - FormControls().data());
        HWND item = ::GetDlgItem(at("RGNiveau"), RadioItemId(index, level));
        if (item == nullptr) {
            std::printf("form probe: no level item %d\n", level);
            return 1;
        }
        ::SendMessageW(item, BM_CLICK, 0, 0);
    }
    // The engine's check box, clicked as a person would.
    if (strong != (::SendMessageW(at("CheckBox2"), BM_GETCHECK, 0, 0) == BST_CHECKED))
        ::SendMessageW(at("CheckBox2"), BM_CLICK, 0, 0);
    // Posted, as a click is.
    ::PostMessageW(at("Button1"), BM_CLICK, 0, 0);

    // The batch is over when its summary is in the log ("Took ..." is
    // always there); the batch plays on its own thread, and the window
    // answers throughout.
    int count = before;
    int tookAt = -1;
    for (int waited = 0; tookAt < 0 && waited < 480000; waited += 200) {
        DWORD_PTR answer = 0;
        if (::SendMessageTimeoutW(log, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 1000, &answer) != 0) {
            const int now = static_cast<int>(answer);
            for (int i = count; i < now && tookAt < 0; ++i)
                if (LogLine(log, i).rfind(L"Took ", 0) == 0) tookAt = i;
            count = now;
        }
        if (tookAt < 0) ::Sleep(200);
    }
    if (tookAt < 0) {
        std::printf("form probe: no summary in the log within 480 s\n");
        return 1;
    }
    // The rest of the summary follows at once, in the batch's next
    // reports: the log is read once it has stopped growing.
    for (int waited = 0, last = -1; waited < 5000; waited += 250) {
        count = static_cast<int>(::SendMessageW(log, LB_GETCOUNT, 0, 0));
        if (count == last) break;
        last = count;
        ::Sleep(250);
    }
    for (int i = before; i < count; ++i) std::printf("log: %s\n", Utf8(LogLine(log, i)).c_str());
    // The lines as written: a row that goes on a wrapped line (four blanks,
    // where the trace's own indented lines have five) joined to the one
    // before.
    std::wstring line;
    for (int i = before; i < count; ++i) {
        const std::wstring row = LogLine(log, i);
        if (i > before && row.rfind(L"    ", 0) == 0 && row.size() > 4 && row[4] != L' ') {
            line += L" " + row.substr(4);
            continue;
        }
        if (i > before) std::printf("line: %s\n", Utf8(line).c_str());
        line = row;
    }
    if (count > before) std::printf("line: %s\n", Utf8(line).c_str());
    int wonAt = count;
    for (int i = before; i < count; ++i)
        if (LogLine(log, i).rfind(L"Won ", 0) == 0) wonAt = i;
    std::printf("widest first line: %d\n", WidestRow(log, before, before + 1));
    std::printf("widest summary row: %d\n", WidestRow(log, wonAt, count));
    std::printf("selected: %d of %d\n", static_cast<int>(::SendMessageW(log, LB_GETCURSEL, 0, 0)), count);
    RECT logClient{};
    ::GetClientRect(log, &logClient);
    std::printf("log width: %ld, scrolls to %d\n", logClient.right,
                static_cast<int>(::SendMessageW(log, LB_GETHORIZONTALEXTENT, 0, 0)));
    std::printf("field: %s\n", Utf8(TextOf(at("SpinEdit1"))).c_str());
    ReportCaption(at("Label5"));
    HWND progress = at("progressControl");
    std::printf("progress: %d of %s\n", static_cast<int>(::SendMessageW(progress, PBM_GETPOS, 0, 0)),
                ProgressRange(progress).c_str());
    return 0;
}

int SetDecimal(const char* separator)
{
    if (!::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Wide(separator).c_str())) {
        std::printf("form probe: SetLocaleInfo failed (error %lu)\n", ::GetLastError());
        return 1;
    }
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"), SMTO_NORMAL, 5000,
                          &answer);
    return 0;
}

int Close(const char* title)
{
    const std::wstring wide = Wide(title);
    HWND window = ::FindWindowW(nullptr, wide.c_str());
    if (window == nullptr) return 0;
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    for (int attempt = 0; attempt < 100 && ::IsWindow(window); ++attempt) ::Sleep(100);
    return ::IsWindow(window) ? 1 : 0;
}

int Move(const char* title, int x, int y)
{
    HWND window = ::FindWindowW(nullptr, Wide(title).c_str());
    if (window == nullptr) return 1;
    return ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) ? 0 : 1;
}

// A window's client area on the screen: "x y width height".
void PrintScreenPlace(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
}

int Client(const char* title)
{
    HWND window = nullptr;
    for (int attempt = 0; attempt < 200 && window == nullptr; ++attempt) {
        window = ::FindWindowW(nullptr, Wide(title).c_str());
        if (window == nullptr || !::IsWindowVisible(window)) {
            window = nullptr;
            ::Sleep(100);
        }
    }
    ::Sleep(500); // painted
    if (window == nullptr) return 1;
    PrintScreenPlace(window);
    return 0;
}

int ScreenPlace(const char* name)
{
    HWND form = FindForm();
    if (form == nullptr || FindControl(name) == nullptr) return 1;
    PrintScreenPlace(Controls(form)[static_cast<std::size_t>(FindControl(name) - FormControls().data())]);
    return 0;
}

HWND ControlNamed(const char* name)
{
    HWND form = FindForm();
    if (form == nullptr || FindControl(name) == nullptr) return nullptr;
    return Controls(form)[static_cast<std::size_t>(FindControl(name) - FormControls().data())];
}

// Sets a label's caption as the window does (WM_SETTEXT), then reports what
// it shows; exit code 1 unless the whole caption shows.
int Caption(const char* name, const char* text)
{
    HWND label = ControlNamed(name);
    if (label == nullptr) return 1;
    ::SendMessageW(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    return ReportCaption(label) ? 0 : 1;
}

// Whether an edit field shows its whole text: nothing scrolled out at its
// left, its text area wider than the text in the window's font, and the
// up-down arrows (of a spin edit) beside that area rather than over it.
// Exit code 1 if not.
int Field(const char* name)
{
    HWND edit = ControlNamed(name);
    if (edit == nullptr) return 1;
    const std::wstring text = TextOf(edit);
    const auto first = static_cast<int>(::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    RECT area{};
    ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const SIZE extent = TextSize(Utf8(text), false);
    // The arrows' left edge in the field's client area; none: its right edge.
    RECT client{};
    ::GetClientRect(edit, &client);
    LONG arrows = client.right;
    HWND upDown = ::GetDlgItem(edit, kSpinArrowsId);
    if (upDown == nullptr) upDown = ::GetDlgItem(::GetParent(edit), kSpinArrowsId);
    if (upDown != nullptr) {
        RECT r{};
        ::GetWindowRect(upDown, &r);
        ::MapWindowPoints(HWND_DESKTOP, edit, reinterpret_cast<POINT*>(&r), 2);
        arrows = std::min(arrows, r.left);
    }
    const bool whole = first == 0 && area.right <= arrows && area.right - area.left > extent.cx;
    std::printf("form probe: %s shows '%s' from character %d, its text area %ld..%ld, the arrows from %ld, the text "
                "%ld px wide: %s\n",
                name, Utf8(text).c_str(), first, area.left, area.right, arrows, extent.cx,
                whole ? "whole" : "NOT whole");
    return whole ? 0 : 1;
}

// Line ends shown as " | ", for a one-line report.
std::wstring OneLine(std::wstring text)
{
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at))
        text.replace(at, 2, L" | ");
    return text;
}

int Text(const char* name)
{
    HWND form = FindForm();
    if (form == nullptr || FindControl(name) == nullptr) return 1;
    HWND control = Controls(form)[static_cast<std::size_t>(FindControl(name) - FormControls().data())];
    std::printf("%s\n", Utf8(TextOf(control)).c_str());
    return 0;
}

int Copied(std::string_view what)
{
    HWND form = FindForm();
    if (form == nullptr) return 1;
    HWND log = Controls(form)[static_cast<std::size_t>(FindControl("log") - FormControls().data())];
    std::wstring expected;
    const auto count = static_cast<int>(::SendMessageW(log, LB_GETCOUNT, 0, 0));
    if (what == "all")
        for (int i = 0; i < count; ++i) expected += LogLine(log, i) + L"\r\n";
    else
        expected = LogLine(log, static_cast<int>(::SendMessageW(log, LB_GETCURSEL, 0, 0)));
    std::wstring copied;
    for (int attempt = 0; attempt < 50 && copied.empty(); ++attempt) {
        if (::OpenClipboard(nullptr)) {
            if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
                    copied = text;
                    ::GlobalUnlock(data);
                }
            }
            ::CloseClipboard();
        }
        if (copied.empty()) ::Sleep(100);
    }
    std::printf("form probe: the clipboard holds %zu characters, the %s %zu: '%s'\n", copied.size(),
                what == "all" ? "whole log" : "selected line", expected.size(),
                Utf8(OneLine(expected.substr(0, std::min<std::size_t>(expected.size(), 60)))).c_str());
    return !expected.empty() && copied == expected ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc >= 2 ? argv[1] : "";
    if (mode == "layout" && argc == 2) return CheckLayout();
    if (mode == "play" && argc == 3) return Play(argv[2], -1, false);
    if (mode == "play" && argc == 4) return Play(argv[2], std::atoi(argv[3]), false);
    if (mode == "play" && argc == 5) return Play(argv[2], std::atoi(argv[3]), std::string(argv[4]) == "strong");
    if (mode == "decimal" && argc == 3) return SetDecimal(argv[2]);
    if (mode == "close" && argc == 3) return Close(argv[2]);
    if (mode == "move" && argc == 5) return Move(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "client" && argc == 3) return Client(argv[2]);
    if (mode == "screen" && argc == 3) return ScreenPlace(argv[2]);
    if (mode == "copied" && argc == 3) return Copied(argv[2]);
    if (mode == "text" && argc == 3) return Text(argv[2]);
    if (mode == "caption" && argc == 4) return Caption(argv[2], argv[3]);
    if (mode == "field" && argc == 3) return Field(argv[2]);
    std::fprintf(stderr,
                 "usage: form_probe.exe layout | play GAMES [LEVEL 0-2 [classic|strong]] | decimal SEP | close TITLE | "
                 "move TITLE X Y | "
                 "client TITLE | screen NAME | text NAME | caption NAME TEXT | field NAME | copied all|selected\n");
    return 2;
}
