// SPDX-License-Identifier: MIT
// The fonts' resolution a gui test program runs at: 96 dpi, or the one its
// build names (DEMINEUR_TEST_FONT_DPI), set with Qt's own scaling off
// before the test program's QApplication exists.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#ifdef DEMINEUR_TEST_FONT_DPI
inline const bool kFontDpiSet = [] {
    qputenv("QT_FONT_DPI", QByteArray::number(DEMINEUR_TEST_FONT_DPI));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArrayLiteral("0"));
    return true;
}();
inline constexpr int kFontDpi = DEMINEUR_TEST_FONT_DPI;
#else
inline constexpr int kFontDpi = 96;
#endif
