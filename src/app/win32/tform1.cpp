// SPDX-License-Identifier: MIT
#include "app/win32/tform1.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/form_layout.h"
#include "app/win32/control_ids.h"
#include "app/window_place.h"
#include "core/log_format.h"
#include "core/windows_1252.h"
#include "win32/wide_text.h"
#include "win32/window_class.h"

namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kOldProcProperty[] = L"DemineurOldWindowProc";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kSpinArrowsWidth = 15;
constexpr int kSpinTextMargin = 1;
constexpr int kLogTextMargin = 6; // a list box's text indent, both sides

// Posted by the batch's thread: the reports wait for the window's thread.
constexpr UINT kDeliverReports = WM_APP + 1;
// A window closed during a batch waits this long for the batch to stop at
// its next turn; a turn that takes longer (the game does not answer) is
// not waited for: the program ends without it.
constexpr std::chrono::milliseconds kCloseWait{800};

// The commands of the log's context menu.
constexpr UINT kCopyLine = 1;
constexpr UINT kCopyAll = 2;

// Replaces a control's window procedure by ours, keeping the old one to
// pass on what ours does not handle.
void Subclass(HWND control, WNDPROC procedure)
{
    const LONG_PTR old = ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    ::SetPropW(control, kOldProcProperty, reinterpret_cast<HANDLE>(old));
}

LRESULT CallOldProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto old = reinterpret_cast<WNDPROC>(::GetPropW(control, kOldProcProperty));
    return ::CallWindowProcW(old, control, message, wParam, lParam);
}

// A group box holds controls of its own: what they tell their parent
// (clicks, focus changes, colours, drawing) goes on to the window, as it
// does for the controls that the window holds itself.
LRESULT CALLBACK GroupBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: return ::SendMessageW(::GetParent(box), message, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(box, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    default: return CallOldProc(box, message, wParam, lParam);
    }
}

// Ctrl+A selects the whole text of a field, as in the fields of newer
// systems; a plain edit control takes its character (0x01) for nothing.
bool SelectAllOnCtrlA(HWND edit, UINT message, WPARAM wParam)
{
    if (message != WM_CHAR || wParam != 0x01) return false;
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    return true;
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SelectAllOnCtrlA(edit, message, wParam)) return 0;
    return CallOldProc(edit, message, wParam, lParam);
}

// The number field takes the keystrokes a number is made of (digits, a
// sign, blanks, the decimal separator) and every control key; what is typed
// is settled when the field loses the focus or is read.
LRESULT CALLBACK SpinEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SelectAllOnCtrlA(edit, message, wParam)) return 0;
    if (message == WM_CHAR) {
        const wchar_t c = static_cast<wchar_t>(wParam);
        wchar_t separator[4] = {};
        ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4);
        const bool numeric = (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L' ' || c == separator[0];
        if (!numeric && c >= L' ') {
            ::MessageBeep(MB_OK);
            return 0;
        }
    }
    return CallOldProc(edit, message, wParam, lParam);
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A label is as wide as its caption and as high as a line of its font,
// measured on its own device context.
void SizeLabelToCaption(HWND label)
{
    HDC dc = ::GetDC(label);
    if (dc == nullptr) return;
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    const std::wstring caption = WindowText(label);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    ::SetWindowPos(label, nullptr, 0, 0, size.cx, metrics.tmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A label follows its caption and its font, whoever changes them. The
// control has drawn its new caption at its old width (cut, or wrapped out
// of sight) before it is resized, and a resize repaints only the strip it
// adds: the whole label is drawn again, or the old drawing stays beside a
// sliver of the new one.
LRESULT CALLBACK LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallOldProc(label, message, wParam, lParam);
    if (message == WM_SETTEXT || message == WM_SETFONT) {
        SizeLabelToCaption(label);
        ::InvalidateRect(label, nullptr, TRUE);
    }
    return result;
}

std::wstring ListBoxLine(HWND list, int index)
{
    const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

void CopyToClipboard(HWND owner, const std::wstring& text)
{
    if (!::OpenClipboard(owner)) return;
    ::EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = ::GlobalLock(memory)) {
            std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(target));
            ::GlobalUnlock(memory);
            if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) ::GlobalFree(memory);
        } else {
            ::GlobalFree(memory);
        }
    }
    ::CloseClipboard();
}

// Every line of the log, one per text line.
std::wstring WholeLog(HWND list)
{
    std::wstring text;
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        text += ListBoxLine(list, i);
        text += L"\r\n";
    }
    return text;
}

void CopySelectedLine(HWND list)
{
    const LRESULT selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected != LB_ERR) CopyToClipboard(list, ListBoxLine(list, static_cast<int>(selected)));
}

// The log copies: Ctrl+C its selected line, its context menu that line or
// the whole log.
LRESULT CALLBACK LogProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (message == WM_KEYDOWN && wParam == 'C' && control) {
        CopySelectedLine(list);
        return 0;
    }
    if (message == WM_CHAR && wParam == 0x03) return 0; // the Ctrl+C just handled
    if (message == WM_CONTEXTMENU) {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (at.x == -1 && at.y == -1) { // from the keyboard: at the list box's corner
            RECT place{};
            ::GetWindowRect(list, &place);
            at = {place.left + 8, place.top + 8};
        }
        const bool lineSelected = ::SendMessageW(list, LB_GETCURSEL, 0, 0) != LB_ERR;
        const bool anyLine = ::SendMessageW(list, LB_GETCOUNT, 0, 0) > 0;
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenuW(menu, MF_STRING | (lineSelected ? 0 : MF_GRAYED), kCopyLine, L"Copier la ligne\tCtrl+C");
        ::AppendMenuW(menu, MF_STRING | (anyLine ? 0 : MF_GRAYED), kCopyAll, L"Copier tout le journal");
        const UINT command = static_cast<UINT>(
            ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, list, nullptr));
        ::DestroyMenu(menu);
        if (command == kCopyLine) CopySelectedLine(list);
        if (command == kCopyAll) CopyToClipboard(list, WholeLog(list));
        return 0;
    }
    return CallOldProc(list, message, wParam, lParam);
}

HFONT MakeFont(bool bold)
{
    const WindowLayout& window = FormWindow();
    const std::wstring family = WideFromUtf8(window.fontFamily);
    return ::CreateFontW(-window.fontPixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, family.c_str());
}

} // namespace

TForm1::TForm1(Desktop& desktop, BatchEngine engine) : presenter_(desktop, *this), startEngine_(engine) {}

TForm1::~TForm1()
{
    presenter_.StopAndWait(kCloseWait);
    if (window_ != nullptr) ::DestroyWindow(window_);
    if (measureDc_ != nullptr) ::DeleteDC(measureDc_);
    if (regularFont_ != nullptr) ::DeleteObject(regularFont_);
    if (boldFont_ != nullptr) ::DeleteObject(boldFont_);
}

bool TForm1::Create(HINSTANCE instance)
{
    if (!RegisterWindowClass(instance, kFormClass, &TForm1::WindowProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;

    regularFont_ = MakeFont(false);
    boldFont_ = MakeFont(true);
    measureDc_ = ::CreateCompatibleDC(nullptr);
    if (regularFont_ == nullptr || boldFont_ == nullptr || measureDc_ == nullptr) return false;
    ::SelectObject(measureDc_, regularFont_);

    // The client area is the one the controls were placed in; the frame
    // around it is the system's.
    const WindowLayout& layout = FormWindow();
    RECT outer{0, 0, layout.clientWidth, layout.clientHeight};
    ::AdjustWindowRectEx(&outer, kFormStyle, FALSE, WS_EX_CONTROLPARENT);
    const std::wstring title = WideFromUtf8(layout.name);
    window_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, title.c_str(), kFormStyle, layout.left, layout.top,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, this);
    if (window_ == nullptr) return false;
    ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(regularFont_), FALSE);

    const std::vector<ControlLayout>& controls = FormControls();
    controls_.assign(controls.size(), nullptr);
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (CreateControl(controls[i], static_cast<int>(i)) == nullptr) return false;
    GroupBox1 = WindowOf("GroupBox1");
    RadioGroup1 = WindowOf("RadioGroup1");
    Edit1 = WindowOf("Edit1");
    CheckBox1 = WindowOf("CheckBox1");
    CheckBox2 = WindowOf("CheckBox2");
    ::SendMessageW(CheckBox2, BM_SETCHECK, startEngine_ == BatchEngine::Strong ? BST_CHECKED : BST_UNCHECKED, 0);
    GroupBox2 = WindowOf("GroupBox2");
    RGNiveau = WindowOf("RGNiveau");
    SpinEdit1 = WindowOf("SpinEdit1");
    Label1 = WindowOf("Label1");
    Label2 = WindowOf("Label2");
    Label3 = WindowOf("Label3");
    GroupBox3 = WindowOf("GroupBox3");
    Button1 = WindowOf("Button1");
    Label4 = WindowOf("Label4");
    Label5 = WindowOf("Label5");
    Label6 = WindowOf("Label6");
    Label7 = WindowOf("Label7");
    Button2 = WindowOf("Button2");
    Bevel1 = WindowOf("Bevel1");
    progressControl = WindowOf("progressControl");
    log = WindowOf("log");
    OrderForTab();
    DockGroupBoxes();
    ReadRegionalSettings();
    return true;
}

HWND TForm1::CreateControl(const ControlLayout& c, int index)
{
    // A parent comes before its controls in the table.
    const HWND parent = WindowOf(c.parent);
    if (parent == nullptr) return nullptr;

    const wchar_t* windowClass = WC_BUTTONW;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    switch (c.kind) {
    case ControlKind::GroupBox:
    case ControlKind::RadioGroup:
        style |= BS_GROUPBOX | WS_CLIPCHILDREN;
        exStyle |= WS_EX_CONTROLPARENT;
        break;
    case ControlKind::Label:
        windowClass = WC_STATICW;
        style |= SS_LEFT | SS_NOPREFIX;
        break;
    case ControlKind::Edit:
        windowClass = WC_EDITW;
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    case ControlKind::SpinEdit:
        windowClass = WC_EDITW;
        style |= WS_TABSTOP | ES_AUTOHSCROLL | WS_CLIPCHILDREN;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    case ControlKind::CheckBox: style |= WS_TABSTOP | BS_AUTOCHECKBOX; break;
    case ControlKind::PushButton: style |= WS_TABSTOP | BS_PUSHBUTTON; break;
    case ControlKind::ProgressBar: windowClass = PROGRESS_CLASSW; break;
    case ControlKind::Bevel:
        windowClass = WC_STATICW;
        style |= SS_OWNERDRAW;
        break;
    case ControlKind::ListBox:
        windowClass = WC_LISTBOXW;
        style |= WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    }

    const Rect place = PlaceOf(c, FormWindow().clientWidth, FormWindow().clientHeight);
    const std::wstring caption = WideFromUtf8(c.kind == ControlKind::SpinEdit ? std::to_string(c.value) : c.caption);
    HWND control = ::CreateWindowExW(exStyle, windowClass, caption.c_str(), style, place.left, place.top,
                                     std::max(place.width, 0), std::max(place.height, 0), parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(index))), nullptr, nullptr);
    if (control == nullptr) return nullptr;
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(c.bold ? boldFont_ : regularFont_), FALSE);

    switch (c.kind) {
    case ControlKind::GroupBox: Subclass(control, GroupBoxProc); break;
    case ControlKind::RadioGroup:
        Subclass(control, GroupBoxProc);
        CreateRadioItems(c, index, control);
        break;
    case ControlKind::Label:
        Subclass(control, LabelProc);
        SizeLabelToCaption(control);
        break;
    case ControlKind::Edit: Subclass(control, EditProc); break;
    case ControlKind::SpinEdit:
        Subclass(control, SpinEditProc);
        CreateSpinArrows(c, control);
        break;
    case ControlKind::CheckBox: ::SendMessageW(control, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0); break;
    case ControlKind::ProgressBar:
        ::SendMessageW(control, PBM_SETRANGE, 0, MAKELPARAM(c.minimum, c.maximum));
        ::SendMessageW(control, PBM_SETPOS, static_cast<WPARAM>(c.value), 0);
        break;
    case ControlKind::ListBox:
        ::SendMessageW(control, LB_SETITEMHEIGHT, 0, c.itemHeight);
        Subclass(control, LogProc);
        break;
    default: break;
    }

    controls_[static_cast<std::size_t>(index)] = control;
    return control;
}

void TForm1::CreateRadioItems(const ControlLayout& c, int index, HWND group)
{
    std::vector<HWND>& items = std::string_view(c.name) == "RGNiveau" ? RGNiveauItems : RadioGroup1Items;
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(measureDc_, &metrics);
    const int count = static_cast<int>(c.items.size());
    for (int k = 0; k < count; ++k) {
        // The first item starts the group of radio buttons and is where Tab
        // enters it.
        const DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP | WS_TABSTOP : 0);
        const Rect place = RadioItemPlace(c.width, c.height, metrics.tmHeight, 17, count, k);
        const std::wstring text = WideFromUtf8(c.items[static_cast<std::size_t>(k)]);
        HWND item = ::CreateWindowExW(
            0, WC_BUTTONW, text.c_str(), style, place.left, place.top, place.width, place.height, group,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(RadioItemId(index, k))), nullptr, nullptr);
        ::SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(regularFont_), FALSE);
        ::SendMessageW(item, BM_SETCHECK, k == c.itemIndex ? BST_CHECKED : BST_UNCHECKED, 0);
        items.push_back(item);
    }
}

// The arrows sit inside the field at its right edge, so the field keeps its
// width in the layout; the field's text stops short of them. The field is
// narrow: its text starts next to its left edge (the margin a font asks for
// would leave the largest number, 1000, no room for the caret, and the
// field would scroll it out of sight under the arrows).
void TForm1::CreateSpinArrows(const ControlLayout& c, HWND edit)
{
    RECT client{};
    ::GetClientRect(edit, &client);
    spinArrows_ = ::CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                    WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ARROWKEYS,
                                    client.right - kSpinArrowsWidth, 0, kSpinArrowsWidth, client.bottom, edit,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSpinArrowsId)), nullptr, nullptr);
    ::SendMessageW(spinArrows_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    ::SendMessageW(spinArrows_, UDM_SETRANGE32, static_cast<WPARAM>(c.minimum), c.maximum);
    UDACCEL accel{0, static_cast<UINT>(c.step)};
    ::SendMessageW(spinArrows_, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    ::SendMessageW(spinArrows_, UDM_SETPOS32, 0, c.value);
    ::SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kSpinTextMargin, kSpinArrowsWidth));
    ::SetWindowTextW(edit, std::to_wstring(c.value).c_str());
}

// Tab and the arrow keys follow the order of the windows among their
// siblings: each parent's controls are put in its tab order, those outside
// it after them.
void TForm1::OrderForTab()
{
    const std::vector<ControlLayout>& controls = FormControls();
    std::vector<std::string_view> parents = {FormWindow().name};
    for (const ControlLayout& c : controls)
        if (c.kind == ControlKind::GroupBox) parents.emplace_back(c.name);
    const auto rank = [&](std::size_t i) { return controls[i].tabOrder == kNoTab ? 1000 : controls[i].tabOrder; };
    for (const std::string_view parent : parents) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i].parent == parent) order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
        HWND after = HWND_TOP;
        for (const std::size_t i : order) {
            ::SetWindowPos(controls_[i], after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = controls_[i];
        }
    }
}

void TForm1::DockGroupBoxes()
{
    RECT client{};
    ::GetClientRect(window_, &client);
    const std::vector<ControlLayout>& controls = FormControls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].dock == Dock::None) continue;
        const Rect place = PlaceOf(controls[i], client.right, client.bottom);
        ::SetWindowPos(controls_[i], nullptr, place.left, place.top, place.width, place.height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND TForm1::WindowOf(std::string_view name) const
{
    if (name == FormWindow().name) return window_;
    const ControlLayout* control = FindControl(name);
    if (control == nullptr) return nullptr;
    return controls_[static_cast<std::size_t>(control - FormControls().data())];
}

void TForm1::SettleSpinEdit()
{
    const ControlLayout& layout = *FindControl("SpinEdit1");
    const std::wstring text = WindowText(SpinEdit1);
    const int value = SettledSpinValue(Utf8FromWide(text), layout.minimum, layout.maximum);
    const std::wstring settled = std::to_wstring(value);
    if (text != settled) ::SetWindowTextW(SpinEdit1, settled.c_str());
    ::SendMessageW(spinArrows_, UDM_SETPOS32, 0, value);
}

int TForm1::SpinValue() const
{
    const ControlLayout& layout = *FindControl("SpinEdit1");
    return SettledSpinValue(Utf8FromWide(WindowText(SpinEdit1)), layout.minimum, layout.maximum);
}

int TForm1::LevelIndex() const
{
    for (std::size_t k = 0; k < RGNiveauItems.size(); ++k)
        if (::SendMessageW(RGNiveauItems[k], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(k);
    return -1;
}

// The log's decimal separator is the one of the user's regional settings.
// One that 8-bit text cannot hold (outside Latin-1, a control character, or
// several characters) gives '.', so that a figure still reads as a number.
void TForm1::ReadRegionalSettings()
{
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    const wchar_t unit = separator[0];
    const bool oneLatin1 = length == 2 && unit >= 0x20 && unit <= 0xFF && !(unit >= 0x80 && unit <= 0x9F);
    SetLogDecimalSeparator(oneLatin1 ? static_cast<char>(static_cast<unsigned char>(unit)) : '.');
}

// A line wider than the list box can be scrolled to.
void TForm1::WidenLogFor(const std::wstring& line)
{
    SIZE size{};
    ::GetTextExtentPoint32W(measureDc_, line.c_str(), static_cast<int>(line.size()), &size);
    const int needed = size.cx + kLogTextMargin;
    if (needed <= logExtent_) return;
    logExtent_ = needed;
    ::SendMessageW(log, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(logExtent_), 0);
}

// An engraved line along the bottom edge: a shadow line above a light one.
void TForm1::DrawBevel(const DRAWITEMSTRUCT& item)
{
    RECT place = item.rcItem;
    ::FillRect(item.hDC, &place, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawEdge(item.hDC, &place, EDGE_ETCHED, BF_BOTTOM);
}

int TForm1::AddLog(const std::string& text)
{
    if (log == nullptr) return -1;
    const std::wstring line = WideFromUtf8(Windows1252ToUtf8(text));
    const auto index = static_cast<int>(::SendMessageW(log, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())));
    // Selected and scrolled into view; a negative index selects none.
    ::SendMessageW(log, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (index >= 0) WidenLogFor(line);
    return index;
}

void TForm1::Button1Click()
{
    // A number typed into the field is settled before it is read, also when
    // the click did not take the focus away from the field.
    SettleSpinEdit();
    if (presenter_.Start(SpinValue(), LevelIndex(), Engine())) GameCount = presenter_.GameCount();
}

BatchEngine TForm1::Engine() const
{
    return ::SendMessageW(CheckBox2, BM_GETCHECK, 0, 0) == BST_CHECKED ? BatchEngine::Strong : BatchEngine::Classic;
}

void TForm1::WakeUp()
{
    ::PostMessageW(window_, kDeliverReports, 0, 0);
}

// A batch's report brings many lines at once (an expert turn writes dozens).
// A list box repaints and scrolls for every line added and selected, which
// under Wine cost up to 0.3 s a line: the lines go in without drawing, the
// last one is selected, and the box is drawn once.
void TForm1::AddLogLines(const std::vector<std::string>& lines)
{
    if (log == nullptr || lines.empty()) return;
    if (lines.size() == 1) {
        AddLog(lines.front());
        return;
    }
    ::SendMessageW(log, WM_SETREDRAW, FALSE, 0);
    int last = -1;
    for (const std::string& text : lines) {
        const std::wstring line = WideFromUtf8(Windows1252ToUtf8(text));
        const auto index =
            static_cast<int>(::SendMessageW(log, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())));
        if (index >= 0) {
            last = index;
            WidenLogFor(line);
        }
    }
    ::SendMessageW(log, LB_SETCURSEL, static_cast<WPARAM>(last), 0);
    ::SendMessageW(log, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(log, nullptr, TRUE);
}

// Older lines were let go: the box is filled again, drawn once. Its
// horizontal extent stays that of the widest line it showed.
void TForm1::ShowWholeLog(const BatchLog& whole)
{
    if (log == nullptr) return;
    ::SendMessageW(log, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(log, LB_RESETCONTENT, 0, 0);
    ::SendMessageW(log, LB_INITSTORAGE, static_cast<WPARAM>(whole.Size()),
                   static_cast<LPARAM>(2 * (whole.TextBytes() + whole.Size())));
    int last = -1;
    for (std::size_t i = 0; i < whole.Size(); ++i) {
        const std::wstring line = WideFromUtf8(Windows1252ToUtf8(whole.Row(i)));
        const auto index =
            static_cast<int>(::SendMessageW(log, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())));
        if (index >= 0) last = index;
    }
    ::SendMessageW(log, LB_SETCURSEL, static_cast<WPARAM>(last), 0);
    ::SendMessageW(log, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(log, nullptr, TRUE);
}

bool TForm1::LogRowFits(const std::string& row) const
{
    if (log == nullptr) return true;
    const std::wstring line = WideFromUtf8(Windows1252ToUtf8(row));
    SIZE size{};
    ::GetTextExtentPoint32W(measureDc_, line.c_str(), static_cast<int>(line.size()), &size);
    // Measured with the vertical scroll bar in place: a log that holds few
    // lines still has none, and gets it within a few more.
    RECT client{};
    ::GetClientRect(log, &client);
    const bool scrollBarShown = (::GetWindowLongW(log, GWL_STYLE) & WS_VSCROLL) != 0;
    const int room = client.right - (scrollBarShown ? 0 : ::GetSystemMetrics(SM_CXVSCROLL));
    return size.cx + kLogTextMargin <= room;
}

void TForm1::ShowProgress(int position, int maximum)
{
    ::SendMessageW(progressControl, PBM_SETRANGE, 0, MAKELPARAM(0, maximum));
    ::SendMessageW(progressControl, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

// The label widens or narrows itself to the caption (LabelProc).
void TForm1::ShowCaption(const std::string& caption)
{
    ::SetWindowTextW(Label5, WideFromUtf8(Windows1252ToUtf8(caption)).c_str());
}

void TForm1::PlaceBesideGame(int horizontalMm, int verticalMm)
{
    RECT work{};
    if (horizontalMm <= 0 || verticalMm <= 0 || !::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return;
    RECT frame{};
    if (!::GetWindowRect(window_, &frame)) return;
    const WindowLayout& layout = FormWindow();
    const ScreenArea place =
        PlaceWindow({work.left, work.top, work.right - work.left, work.bottom - work.top}, frame.right - frame.left,
                    frame.bottom - frame.top, layout.left, layout.top, GameArea(horizontalMm, verticalMm));
    ::SetWindowPos(window_, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->window_ != window) return ::DefWindowProcW(window, message, wParam, lParam);
    return form->Handle(message, wParam, lParam);
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const auto control = reinterpret_cast<HWND>(lParam);
        if (control != nullptr && control == Button1 && HIWORD(wParam) == BN_CLICKED) Button1Click();
        // Esc, which the dialog keys turn into IDCANCEL: the batch stops.
        if (control == nullptr && LOWORD(wParam) == IDCANCEL) presenter_.RequestStop();
        if (control != nullptr && control == SpinEdit1 && HIWORD(wParam) == EN_KILLFOCUS) SettleSpinEdit();
        return 0;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->hwndItem != Bevel1) break;
        DrawBevel(*item);
        return TRUE;
    }
    case WM_SIZE: DockGroupBoxes(); return 0;
    case WM_SETTINGCHANGE: ReadRegionalSettings(); break;
    case kDeliverReports: presenter_.Deliver(); return 0;
    case WM_CLOSE:
        if (presenter_.Running() && !presenter_.StopAndWait(kCloseWait)) {
            // The batch is inside a turn that does not end (the game
            // stopped answering): the program ends without waiting for it.
            std::fflush(nullptr);
            std::_Exit(0);
        }
        break; // destroyed by the default handling
    case WM_DESTROY: ::PostQuitMessage(0); return 0;
    default: break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}
