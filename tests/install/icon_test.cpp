// SPDX-License-Identifier: MIT
// The icons drawn at build time are PNG files that another decoder (Qt's)
// reads back as the painter's face, pixel for pixel, at every size.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <ostream>
#include <string>

#include "game/painter.h"

namespace {

// label becomes part of the test's name, name is the icon's file name without its ending, and face
// is the look it must show.
struct IconCase {
    const char* label;
    const char* name;
    FaceLook face;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IconCase. Failures then show the icon's name and not the raw bytes of the struct.
void PrintTo(const IconCase& c, std::ostream* out)
{
    *out << c.name;
}

class BuiltIcon : public testing::TestWithParam<IconCase> {};

TEST_P(BuiltIcon, IsThePaintersFaceAtEachSize)
{
    const IconCase& c = GetParam();
    PixelBuffer face;
    // The grey fill is the expected colour wherever the face itself paints nothing.
    face.Resize(layout::kFaceSize, layout::kFaceSize, palette::kLightGrey);
    PaintFace(face, 0, 0, c.face);
    for (const int scale : {1, 2, 4}) {
        const int size = layout::kFaceSize * scale;
        const std::string path = std::string(ICON_DIR) + "/" + std::to_string(size) + "x" + std::to_string(size) +
                                 "/apps/" + c.name + ".png";
        SCOPED_TRACE(path);
        QImage image;
        // Naming the format keeps Qt from accepting another kind of image under a .png name.
        ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
        ASSERT_EQ(image.width(), size);
        ASSERT_EQ(image.height(), size);
        // Differences are counted, so a wrong icon gives one failure per size and not one per
        // pixel.
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Integer division repeats each face pixel as a scale by scale block: at scale 4,
                // columns 0 to 3 all read face column 0. A smoothed enlargement would fail.
                const std::uint32_t bgr = face.At(x / scale, y / scale);
                // The buffer keeps red in the lowest byte and blue in the third, so 0x0000FF is
                // pure red; qRgb wants red first.
                const QRgb expected = qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                                           static_cast<int>((bgr >> 16) & 0xFF));
                if (image.pixel(x, y) != expected) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The label names the test because a hyphen, as in "demineur-winmine", is not allowed there.
INSTANTIATE_TEST_SUITE_P(Icons, BuiltIcon,
                         testing::Values(IconCase{"player", "demineur", FaceLook::Won},
                                         IconCase{"game", "demineur-winmine", FaceLook::Playing}),
                         [](const testing::TestParamInfo<IconCase>& info) { return std::string(info.param.label); });

} // namespace
