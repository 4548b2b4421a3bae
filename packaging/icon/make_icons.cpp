// SPDX-License-Identifier: MIT
// Draws the programs' icons with the game's own painter, at build time:
//   make_icons OUTPUT_FOLDER
// writes OUTPUT_FOLDER/SIZE/apps/NAME.png for each size of the icon theme
// layout: demineur (the face in sunglasses, the player who wins) and
// demineur-winmine (the game's smiling face).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/painter.h"
#include "png_writer.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    struct Icon {
        const char* name;
        FaceLook face;
    };
    const Icon icons[] = {{"demineur", FaceLook::Won}, {"demineur-winmine", FaceLook::Playing}};
    for (const Icon& icon : icons) {
        PixelBuffer face;
        face.Resize(layout::kFaceSize, layout::kFaceSize, palette::kLightGrey);
        PaintFace(face, 0, 0, icon.face);
        for (const int scale : {1, 2, 4}) {
            const int size = layout::kFaceSize * scale;
            const std::filesystem::path folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            const std::filesystem::path file = folder / (std::string(icon.name) + ".png");
            if (error || !WritePng(file.string(), face, scale)) {
                std::fprintf(stderr, "make_icons: cannot write %s\n", file.string().c_str());
                return 1;
            }
        }
    }
    return 0;
}
