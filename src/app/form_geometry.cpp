// SPDX-License-Identifier: MIT
#include "app/form_geometry.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

bool IsBox(const ControlLayout& c)
{
    return c.kind == ControlKind::GroupBox || c.kind == ControlKind::RadioGroup;
}

// How much lower than the layout says the style starts the box's contents.
int ExtraTop(const FormMetrics& metrics, const ControlLayout& box)
{
    const auto found = metrics.contentsTop.find(box.name);
    if (!IsBox(box) || found == metrics.contentsTop.end()) return 0;
    return std::max(0, found->second - Scaled(kDesignContentsTop, metrics.scale));
}

struct Shifts {
    std::map<std::string, int> down; // how far each control moves down
    std::map<std::string, int> grow; // how much taller each box grows
};

int Bottom(const Rect& place)
{
    return place.top + std::max(place.height, 0);
}

// The shifts of the parent's controls, and the parent's own growth: a
// control moves down by its parent's extra top, or, when a box above it
// (wholly above, in the layout) moved and grew, by as much as that box's
// bottom moved. A box grows by as much as its lowest content moved.
int ShiftChildren(const FormMetrics& metrics, std::string_view parent, int parentExtra, Shifts& shifts)
{
    const WindowLayout& window = FormWindow();
    std::vector<std::pair<const ControlLayout*, Rect>> children;
    for (const ControlLayout& c : FormControls())
        if (parent == c.parent) children.emplace_back(&c, PlaceOf(c, window.clientWidth, window.clientHeight));
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a.second.top < b.second.top; });
    int growth = parentExtra;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto& [c, place] = children[i];
        int down = parentExtra;
        for (std::size_t j = 0; j < i; ++j) {
            const auto& [above, abovePlace] = children[j];
            if (Bottom(abovePlace) <= place.top)
                down = std::max(down, shifts.down[above->name] + shifts.grow[above->name]);
        }
        shifts.down[c->name] = down;
        int grow = 0;
        if (c->kind == ControlKind::GroupBox)
            grow = ShiftChildren(metrics, c->name, ExtraTop(metrics, *c), shifts);
        else if (c->kind == ControlKind::RadioGroup)
            grow = ExtraTop(metrics, *c); // its items share its height below the caption
        shifts.grow[c->name] = grow;
        growth = std::max(growth, down + grow);
    }
    return growth;
}

} // namespace

int Scaled(int designPixels, double scale)
{
    return static_cast<int>(std::lround(designPixels * scale));
}

FormGeometry LayOutForm(const FormMetrics& metrics, int clientWidth, int clientHeight)
{
    const WindowLayout& window = FormWindow();
    const double s = metrics.scale;
    Shifts shifts;
    const int windowGrowth = ShiftChildren(metrics, window.name, 0, shifts);

    FormGeometry geometry;
    geometry.minimumWidth = Scaled(window.clientWidth, s);
    geometry.minimumHeight = Scaled(window.clientHeight, s) + windowGrowth;
    const int width = std::max(clientWidth, geometry.minimumWidth);
    const int height = std::max(clientHeight, geometry.minimumHeight);
    const int roomRight = width - geometry.minimumWidth;
    const int roomDown = height - geometry.minimumHeight;

    // The log's parent takes the room down; below the log its controls
    // follow the bottom edge.
    const ControlLayout* log = nullptr;
    for (const ControlLayout& c : FormControls())
        if (c.kind == ControlKind::ListBox) log = &c;
    const Rect logDesign = log != nullptr ? PlaceOf(*log, window.clientWidth, window.clientHeight) : Rect{};

    for (const ControlLayout& c : FormControls()) {
        const Rect design = PlaceOf(c, window.clientWidth, window.clientHeight);
        const int down = shifts.down[c.name];
        const int grow = shifts.grow[c.name];
        Rect place{Scaled(design.left, s), Scaled(design.top, s) + down, kAutoSize, kAutoSize};
        if (design.width != kAutoSize) {
            place.width = Scaled(design.width, s);
            place.height = Scaled(design.height, s) + grow;
        }
        switch (c.dock) {
        case Dock::Top:
            place.left = 0;
            place.width = width;
            break;
        case Dock::Bottom:
            place.left = 0;
            place.width = width;
            if (log != nullptr && c.name == std::string_view(log->parent)) place.height += roomDown;
            place.top = height - place.height;
            break;
        case Dock::None:
            if (&c == log) {
                place.width += roomRight;
                place.height += roomDown;
            } else if (log != nullptr && c.parent == std::string_view(log->parent) && design.top >= Bottom(logDesign)) {
                place.top += roomDown;
            }
            break;
        }
        geometry.places[c.name] = place;
    }
    return geometry;
}
