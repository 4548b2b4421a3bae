// SPDX-License-Identifier: MIT
#include "app/window_font.h"

#include <QFontDatabase>

namespace {

// The window's design font first, then its TrueType twin, then families
// with the same narrow widths (the Helvetica and Arial metrics): the
// captions were measured for them, and wider faces overrun the controls.
const char* const kFamilies[] = {
    "MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "Helvetica",
};

} // namespace

QFont WindowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const char* family : kFamilies) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            font = QFont(QString::fromLatin1(family));
            break;
        }
    }
    font.setPointSize(8);
    // Explicit, so that a control inside a bold group box stays regular.
    font.setBold(false);
    font.setItalic(false);
    return font;
}
