// SPDX-License-Identifier: MIT
// The window's layout as plain data: its controls with their names, kinds,
// parents, places, sizes, captions, start settings, tab order and weights.
// Both fronts of the window, Qt and Win32, build their controls from this
// table, and their tests check the controls against it, so the two windows
// cannot drift apart. No toolkit here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ControlKind {
    GroupBox,    // a frame with a caption that holds other controls
    RadioGroup,  // a group box holding one radio button per item
    Label,       // a caption that sizes itself to its text
    Edit,        // a one-line edit field
    SpinEdit,    // a number field with up and down arrows
    CheckBox,    //
    PushButton,  //
    ProgressBar, //
    Bevel,       // an engraved line along the bottom edge of its place
    ListBox,     // lines of text, at most one selected
};

enum class Dock {
    None,   // at its place
    Top,    // full width, stacked below the top-docked controls before it
    Bottom, // full width, at the bottom edge
};

// Width and height of a label: sized to its caption by the front.
inline constexpr int kAutoSize = -1;
// Tab order of a control that is not in its parent's tab order.
inline constexpr int kNoTab = -1;

struct ControlLayout {
    const char* name;
    ControlKind kind;
    const char* parent; // "Form1" for the window itself
    int left = 0;       // relative to the parent's client area; docked: ignored
    int top = 0;
    int width = kAutoSize; // docked: ignored, the parent's client width
    int height = kAutoSize;
    Dock dock = Dock::None;
    int tabOrder = kNoTab;               // place in the parent's tab order
    const char* caption = "";            // UTF-8: caption, text, or the radio group's title
    std::vector<const char*> items = {}; // radio group: its items, UTF-8
    // A group box or label in bold; a bold group box has a bold caption only,
    // its controls stay regular.
    bool bold = false;
    // Start settings, by kind: the checked item of a radio group (-1: none);
    // the range, step and value of a spin edit; the range and position of a
    // progress bar; whether a check box is checked; a list box's line height.
    int itemIndex = -1;
    int minimum = 0;
    int maximum = 0;
    int step = 0;
    int value = 0;
    bool checked = false;
    int itemHeight = 0;
};

struct WindowLayout {
    const char* name; // "Form1", also its title
    int left;         // the outer frame's top-left corner on the screen
    int top;
    int clientWidth; // the client area the controls are placed in
    int clientHeight;
    int outerWidth; // with a classic frame (4 pixels, 23 at the top)
    int outerHeight;
    const char* fontFamily; // the design font, regular
    int fontPointSize;
    int fontPixelHeight; // the same at 96 dots per inch
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

const WindowLayout& FormWindow();

// The controls, top to bottom; a parent comes before its controls.
const std::vector<ControlLayout>& FormControls();

// The two buttons that open the player's view and the coach, in the
// "Action" box right of "Jouer !": controls added to the twenty, placed
// where they cross none of them. Only the Qt window has them.
const std::vector<ControlLayout>& ViewButtons();

// The control of that name; nullptr for a name that is none of them.
const ControlLayout* FindControl(std::string_view name);

// Where the control stands in its parent's client area when the window's
// client area is clientWidth x clientHeight: docked controls follow the
// edges; the others keep their place. A label's width and height stay
// kAutoSize.
Rect PlaceOf(const ControlLayout& control, int clientWidth, int clientHeight);

// Whether the control takes the keyboard focus (a radio group through its
// items); containers, labels, the line and the progress bar do not.
bool TakesFocus(ControlKind kind);

// The controls that take the focus, in the order Tab visits them: the
// window's controls in its tab order, a container's controls in its own
// where the container stands.
std::vector<const ControlLayout*> FocusChain();

// The number a spin edit's text settles to: a whole number (blanks around
// it allowed, a sign in front) outside minimum..maximum becomes the nearer
// limit; a text that is no whole number, or one too long for 64 bits,
// becomes the minimum.
int SettledSpinValue(std::string_view text, int minimum, int maximum);

// Where item index of a radio group stands in the group's client area: the
// items share the height below the caption in equal rows, each one centred
// in its row, at most itemHeight high, from 8 pixels at the left to 4 from
// the right.
Rect RadioItemPlace(int groupWidth, int groupHeight, int captionHeight, int itemHeight, int count, int index);
