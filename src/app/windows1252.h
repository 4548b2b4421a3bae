// SPDX-License-Identifier: MIT
// Log lines and captions are 8-bit text in the Windows-1252 code page, as
// the solver and the batch runner write them; the window shows Unicode.
#pragma once

#include <QString>

#include <string_view>

// Converts Windows-1252 bytes to a QString through core's code page
// table: bytes 0xA0-0xFF and 0x00-0x7F are the Latin-1 characters of the
// same value; 0x80-0x9F carry the code page's own characters (euro sign,
// typographic quotes, ...). The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control character of the same
// value, as Windows converts them, so that no byte is lost.
QString QStringFromWindows1252(std::string_view bytes);
