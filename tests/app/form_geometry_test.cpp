// SPDX-License-Identifier: MIT
// The window's geometry for a resolution and a style: the layout scaled,
// controls moved below captions that take more room than the layout's, the
// smallest size, and the room beyond it given to the log.
#include <gtest/gtest.h>

#include <string>

#include "app/form_geometry.h"

namespace {

FormMetrics AllBoxesStartAt(int contentsTop, double scale)
{
    FormMetrics metrics;
    metrics.scale = scale;
    for (const ControlLayout& c : FormControls())
        if (c.kind == ControlKind::GroupBox || c.kind == ControlKind::RadioGroup)
            metrics.contentsTop[c.name] = contentsTop;
    return metrics;
}

Rect Times(const Rect& r, int factor)
{
    const auto scaled = [&](int v) { return v == kAutoSize ? kAutoSize : v * factor; };
    return {r.left * factor, r.top * factor, scaled(r.width), scaled(r.height)};
}

// With captions that fit the layout (contents at or above 15 pixels), the
// places are the layout's, times the scale.
TEST(FormGeometryTest, ACaptionThatFitsTheLayoutKeepsItsPlacesScaled)
{
    const WindowLayout& window = FormWindow();
    for (const int scale : {1, 2}) {
        for (const int contentsTop : {0, 10, 15 * scale}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", contents at " << contentsTop);
            const FormGeometry g = LayOutForm(AllBoxesStartAt(contentsTop, scale), 0, 0);
            EXPECT_EQ(g.minimumWidth, window.clientWidth * scale);
            EXPECT_EQ(g.minimumHeight, window.clientHeight * scale);
            for (const ControlLayout& c : FormControls())
                EXPECT_EQ(g.places.at(c.name), Times(PlaceOf(c, window.clientWidth, window.clientHeight), scale))
                    << c.name;
        }
    }
}

// Contents 3 pixels lower than the layout's in every box: each box's
// controls move down 3, and what lies below a box moves as far as its
// bottom moved.
TEST(FormGeometryTest, ALowerCaptionMovesTheBoxsControlsAndAllBelowIt)
{
    const FormGeometry g = LayOutForm(AllBoxesStartAt(18, 1), 0, 0);
    struct Case {
        const char* name;
        Rect place;
    };
    const Case cases[] = {
        {"GroupBox1", {0, 0, 409, 167}},  {"Edit1", {208, 19, 181, 21}},     {"RGNiveau", {14, 43, 185, 76}},
        {"SpinEdit1", {48, 126, 48, 22}}, {"GroupBox3", {0, 167, 409, 115}}, {"Button1", {152, 18, 73, 25}},
        {"Bevel1", {24, 335, 361, 3}},    {"GroupBox2", {0, 350, 409, 171}}, {"log", {8, 27, 393, 97}},
        {"Button2", {112, 139, 145, 25}},
    };
    for (const Case& c : cases) EXPECT_EQ(g.places.at(c.name), c.place) << c.name;
    EXPECT_EQ(g.minimumWidth, 409);
    EXPECT_EQ(g.minimumHeight, 509 + 12);
}

TEST(FormGeometryTest, TheLogTakesTheRoomAndASmallerAreaIsTheSmallest)
{
    const FormMetrics metrics = AllBoxesStartAt(18, 1);
    const FormGeometry natural = LayOutForm(metrics, 0, 0);
    struct Case {
        int width, height;
        int roomRight, roomDown;
    };
    const Case cases[] = {
        {200, 150, 0, 0}, {409, 521, 0, 0}, {700, 521, 291, 0}, {409, 900, 0, 379}, {600, 800, 191, 279}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const FormGeometry g = LayOutForm(metrics, c.width, c.height);
        const Rect& log = natural.places.at("log");
        EXPECT_EQ(g.places.at("log"), (Rect{log.left, log.top, log.width + c.roomRight, log.height + c.roomDown}));
        const Rect& reset = natural.places.at("Button2");
        EXPECT_EQ(g.places.at("Button2"), (Rect{reset.left, reset.top + c.roomDown, reset.width, reset.height}));
        const Rect& scores = natural.places.at("GroupBox2");
        EXPECT_EQ(g.places.at("GroupBox2"),
                  (Rect{0, scores.top, scores.width + c.roomRight, scores.height + c.roomDown}));
        EXPECT_EQ(g.places.at("GroupBox1").width, 409 + c.roomRight);
        for (const char* still : {"Label6", "Bevel1", "progressControl", "Button1", "RGNiveau"})
            EXPECT_EQ(g.places.at(still), natural.places.at(still)) << still;
    }
}

TEST(FormGeometryTest, ScaledRoundsToTheNearestPixel)
{
    EXPECT_EQ(Scaled(13, 1.0), 13);
    EXPECT_EQ(Scaled(13, 1.25), 16);
    EXPECT_EQ(Scaled(409, 1.5), 614);
    EXPECT_EQ(Scaled(13, 2.0), 26);
}

} // namespace
