// SPDX-License-Identifier: MIT
#include "app/form_layout.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// Holds the form as data and answers questions about it: where a control stands, which controls
// take the focus and in what order, what a typed number settles to and where a radio item sits.
// Controls name their parent by string, and their order in the list matters, because docked
// controls of one parent stack in that order. FormControls builds the list once and hands out the
// same objects each time; PlaceOf recognises a docked control by its address there, and
// FindControl and FocusChain return pointers into it.
constexpr WindowLayout kWindow{
    .name = "Form1",
    .left = 236,
    .top = 119,
    .clientWidth = 409,
    .clientHeight = 509,
    .outerWidth = 417,
    .outerHeight = 536,
    .fontFamily = "MS Sans Serif",
    .fontPointSize = 8,
    .fontPixelHeight = 11,
};

// Left and top count from the parent's corner. Docked boxes give only a height, since PlaceOf
// derives the rest from the client area and the boxes listed before them. Designated initializers
// must keep the order in which ControlLayout declares its fields.
std::vector<ControlLayout> MakeControls()
{
    using K = ControlKind;
    return {
        // "Configuration": the settings of a batch.
        {.name = "GroupBox1",
         .kind = K::GroupBox,
         .parent = "Form1",
         .height = 161,
         .dock = Dock::Top,
         .tabOrder = 0,
         .caption = "Configuration",
         .bold = true},
        {.name = "Label3",
         .kind = K::Label,
         .parent = "GroupBox1",
         .left = 56,
         .top = 20,
         .caption = "Nom à entrer en cas de gain : "},
        {.name = "Edit1",
         .kind = K::Edit,
         .parent = "GroupBox1",
         .left = 208,
         .top = 16,
         .width = 181,
         .height = 21,
         .tabOrder = 1,
         .caption = "Edit1"},
        {.name = "RGNiveau",
         .kind = K::RadioGroup,
         .parent = "GroupBox1",
         .left = 14,
         .top = 40,
         .width = 185,
         .height = 73,
         .tabOrder = 3,
         .caption = "Niveau",
         .items = {"Débutant", "Intermediaire", "Expert"},
         .itemIndex = 0},
        {.name = "RadioGroup1",
         .kind = K::RadioGroup,
         .parent = "GroupBox1",
         .left = 206,
         .top = 40,
         .width = 185,
         .height = 73,
         .tabOrder = 0,
         .caption = "Mode Triche",
         .items = {"Non (Joue pour de vrai !)", "Oui (Gagne à tout les coups)"},
         .itemIndex = -1},
        {.name = "Label1", .kind = K::Label, .parent = "GroupBox1", .left = 16, .top = 124, .caption = "Jouer"},
        {.name = "SpinEdit1",
         .kind = K::SpinEdit,
         .parent = "GroupBox1",
         .left = 48,
         .top = 120,
         .width = 48,
         .height = 22,
         .tabOrder = 4,
         .minimum = 1,
         .maximum = 1000,
         .step = 1,
         .value = 100},
        {.name = "Label2",
         .kind = K::Label,
         .parent = "GroupBox1",
         .left = 98,
         .top = 124,
         .caption = "Parties D'affilée."},
        {.name = "CheckBox1",
         .kind = K::CheckBox,
         .parent = "GroupBox1",
         .left = 214,
         .top = 124,
         .width = 153,
         .height = 17,
         .tabOrder = 2,
         .caption = "Statistiques (Efface scores)",
         .checked = false},
        // The engine of the next batch: the classic one unless checked. In
        // the strip below the number of games, where it crosses nothing.
        {.name = "CheckBox2",
         .kind = K::CheckBox,
         .parent = "GroupBox1",
         .left = 16,
         .top = 143,
         .width = 120,
         .height = 16,
         .tabOrder = 5,
         .caption = "Moteur fort",
         .checked = false},
        // "Action": the start button and the progress.
        {.name = "GroupBox3",
         .kind = K::GroupBox,
         .parent = "Form1",
         .height = 112,
         .dock = Dock::Top,
         .tabOrder = 2,
         .caption = "Action",
         .bold = true},
        {.name = "Button1",
         .kind = K::PushButton,
         .parent = "GroupBox3",
         .left = 152,
         .top = 15,
         .width = 73,
         .height = 25,
         .tabOrder = 0,
         .caption = "Jouer !"},
        {.name = "Label4",
         .kind = K::Label,
         .parent = "GroupBox3",
         .left = 8,
         .top = 40,
         .caption = "Etat du jeu : Gagné !"},
        {.name = "Label5", .kind = K::Label, .parent = "GroupBox3", .left = 8, .top = 60, .caption = "Partie 7/7"},
        {.name = "progressControl",
         .kind = K::ProgressBar,
         .parent = "GroupBox3",
         .left = 8,
         .top = 80,
         .width = 393,
         .height = 17,
         .tabOrder = 1,
         .minimum = 0,
         .maximum = 100,
         .value = 0},
        // The note asking the user to wait for the end of a batch.
        {.name = "Label6",
         .kind = K::Label,
         .parent = "Form1",
         .left = 40,
         .top = 284,
         .caption = "NB : Laissez le temps au logiciel pour vous rendre la main",
         .bold = true},
        {.name = "Label7",
         .kind = K::Label,
         .parent = "Form1",
         .left = 72,
         .top = 300,
         .caption = "après qu'il ait fini de jouer...",
         .bold = true},
        {.name = "Bevel1", .kind = K::Bevel, .parent = "Form1", .left = 24, .top = 326, .width = 361, .height = 3},
        // "Scores Actuels": the log.
        {.name = "GroupBox2",
         .kind = K::GroupBox,
         .parent = "Form1",
         .height = 168,
         .dock = Dock::Bottom,
         .tabOrder = 1,
         .caption = "Scores Actuels"},
        {.name = "log",
         .kind = K::ListBox,
         .parent = "GroupBox2",
         .left = 8,
         .top = 24,
         .width = 393,
         .height = 97,
         .tabOrder = 1,
         .itemHeight = 13},
        {.name = "Button2",
         .kind = K::PushButton,
         .parent = "GroupBox2",
         .left = 112,
         .top = 136,
         .width = 145,
         .height = 25,
         .tabOrder = 0,
         .caption = "Reset des scores"},
    };
}

// A list apart from FormControls, so FindControl, FocusChain and the docking walk do not meet
// these buttons. They share the row of Button1, which ends at 152 + 73 = 225: ViewButton spans 236
// to 320 and CoachButton 326 to 401, the right edge of the progress bar.
std::vector<ControlLayout> MakeViewButtons()
{
    return {
        {.name = "ViewButton",
         .kind = ControlKind::PushButton,
         .parent = "GroupBox3",
         .left = 236,
         .top = 15,
         .width = 84,
         .height = 25,
         .caption = "Vue du joueur"},
        {.name = "CoachButton",
         .kind = ControlKind::PushButton,
         .parent = "GroupBox3",
         .left = 326,
         .top = 15,
         .width = 75,
         .height = 25,
         .caption = "Conseil"},
    };
}

// The controls of the parent that are in its tab order, in that order.
std::vector<const ControlLayout*> TabOrderOf(std::string_view parent)
{
    std::vector<const ControlLayout*> children;
    for (const ControlLayout& c : FormControls())
        if (parent == c.parent && c.tabOrder != kNoTab) children.push_back(&c);
    // Tab orders count within one parent, so Button1 and Button2 can both have 0. The list order
    // does not decide here: GroupBox3 is listed before GroupBox2 but comes after it, with 2
    // against 1. Stable sorting leaves controls with equal tab orders as listed.
    std::stable_sort(children.begin(), children.end(),
                     [](const ControlLayout* a, const ControlLayout* b) { return a->tabOrder < b->tabOrder; });
    return children;
}

// Walks depth first: a group box takes no focus itself, but its children enter the chain at its
// place. From the form this gives RadioGroup1, Edit1, CheckBox1, RGNiveau, SpinEdit1 and
// CheckBox2, then Button2 and log, then Button1. The progress bar has a tab order but is left out
// by TakesFocus.
void AppendFocusChain(std::string_view parent, std::vector<const ControlLayout*>& chain)
{
    for (const ControlLayout* c : TabOrderOf(parent)) {
        if (TakesFocus(c->kind)) chain.push_back(c);
        if (c->kind == ControlKind::GroupBox) AppendFocusChain(c->name, chain);
    }
}

} // namespace

const WindowLayout& FormWindow()
{
    return kWindow;
}

const std::vector<ControlLayout>& FormControls()
{
    // Built on the first call and not changed afterwards, so pointers to its elements stay valid
    // while the program runs.
    static const std::vector<ControlLayout> controls = MakeControls();
    return controls;
}

const std::vector<ControlLayout>& ViewButtons()
{
    static const std::vector<ControlLayout> buttons = MakeViewButtons();
    return buttons;
}

// Compares whole names, case included. The result is null when none matches, which includes the
// names of the view buttons.
const ControlLayout* FindControl(std::string_view name)
{
    for (const ControlLayout& c : FormControls())
        if (name == c.name) return &c;
    return nullptr;
}

// An undocked control gets its stored place, whatever the client size. A docked one must be the
// element of FormControls itself: the walk stops at its address, so a copy would be stacked past
// every docked control on its side, its own original included.
Rect PlaceOf(const ControlLayout& control, int clientWidth, int clientHeight)
{
    switch (control.dock) {
    case Dock::None: break;
    case Dock::Top: {
        // Below the top-docked controls of the same parent that come first.
        int top = 0;
        for (const ControlLayout& c : FormControls()) {
            if (&c == &control) break;
            if (c.dock == Dock::Top && std::string_view(c.parent) == control.parent) top += c.height;
        }
        // GroupBox1 is 161 high and listed first, so GroupBox3 starts at 161 and ends at 273,
        // above Label6 at 284.
        return {0, top, clientWidth, control.height};
    }
    case Dock::Bottom: {
        // Above the bottom-docked controls of the same parent that come first.
        int bottom = clientHeight;
        for (const ControlLayout& c : FormControls()) {
            if (&c == &control) break;
            if (c.dock == Dock::Bottom && std::string_view(c.parent) == control.parent) bottom -= c.height;
        }
        // In a client area 509 high, GroupBox2 starts at 509 - 168 = 341, below the bevel that
        // ends at 329.
        return {0, bottom - control.height, clientWidth, control.height};
    }
    }
    return {control.left, control.top, control.width, control.height};
}

bool TakesFocus(ControlKind kind)
{
    // Without a default case, a compiler can warn when a new kind is missing from this switch.
    switch (kind) {
    case ControlKind::RadioGroup:
    case ControlKind::Edit:
    case ControlKind::SpinEdit:
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
    case ControlKind::ListBox: return true;
    case ControlKind::GroupBox:
    case ControlKind::Label:
    case ControlKind::ProgressBar:
    case ControlKind::Bevel: return false;
    }
    return false;
}

std::vector<const ControlLayout*> FocusChain()
{
    std::vector<const ControlLayout*> chain;
    AppendFocusChain(FormWindow().name, chain);
    return chain;
}

// Text that is not a whole number settles to the minimum, and a number out of range to the nearer
// limit. For 1 to 1000, " 42 " gives 42, "+7" gives 7, "5000" gives 1000, and "-3", "12a" and
// blank text give 1. The minimum must not exceed the maximum, as std::clamp requires.
int SettledSpinValue(std::string_view text, int minimum, int maximum)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // The sign is read by hand because std::from_chars accepts no plus, and no minus for an
    // unsigned type. A second sign, as in "+-5", therefore makes the parse fail.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, magnitude);
    // from_chars stops at the first character that is no digit, so `last` must have reached the
    // end. The INT64_MAX limit keeps the conversion to a signed number exact; anything larger
    // counts as unreadable and gives the minimum, not the maximum.
    if (text.empty() || error != std::errc() || last != end || magnitude > std::uint64_t{INT64_MAX}) return minimum;
    const std::int64_t number = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    // Clamped while still 64 bits wide: narrowed to a 32-bit int first, 4294967297 would become 1.
    return static_cast<int>(std::clamp<std::int64_t>(number, minimum, maximum));
}

// Shares the height below the caption among `count` rows and centres the item in its own. Count
// must be at least 1 and index run from 0 to count - 1. For a group of 185 by 73 with a caption of
// 13 and three items 17 high, the rows start at 15 and share 54 pixels, 18 each; item 1 gets left
// 8, top 33, width 173 and height 17.
Rect RadioItemPlace(int groupWidth, int groupHeight, int captionHeight, int itemHeight, int count, int index)
{
    constexpr int kItemLeft = 8;
    constexpr int kRightMargin = 4;
    constexpr int kBottomMargin = 4;
    const int top = captionHeight + 2;
    const int rowsHeight = groupHeight - top - kBottomMargin;
    // Multiplying before dividing makes each row end exactly where the next begins and leaves no
    // pixels over: 55 pixels in three rows split into 18, 18 and 19.
    const int rowTop = top + rowsHeight * index / count;
    const int rowBottom = top + rowsHeight * (index + 1) / count;
    // An item taller than its row is cut to the row, so that neighbours do not overlap.
    const int height = std::min(itemHeight, rowBottom - rowTop);
    return {kItemLeft, rowTop + (rowBottom - rowTop - height) / 2, groupWidth - kItemLeft - kRightMargin, height};
}
