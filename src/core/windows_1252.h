// SPDX-License-Identifier: MIT
// Text in the Windows-1252 code page: window titles as the interactor
// compares them, and the log's 8-bit lines. The code page's table lives
// here alone; every conversion to or from it goes through this file.
#pragma once

#include <string>
#include <string_view>

// Every byte has a character, bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) included: they map to the C1 control of the same
// number, so nothing is lost.
std::string Windows1252ToUtf8(std::string_view bytes);

// Titles given as UTF-8 (X11's _NET_WM_NAME, UTF8_STRING) or Latin-1
// (WM_NAME, STRING), as Windows-1252 bytes: '?' for every character that
// Windows-1252 cannot hold and for every malformed UTF-8 sequence. C1
// controls count as characters it cannot hold, those of the undefined
// bytes too: a title never gets a control byte that a reader would take
// for one of the code page's printable characters.
std::string Utf8ToWindows1252(std::string_view utf8);
std::string Latin1ToWindows1252(std::string_view latin1);
// The other way, for publishing a title given in UTF-8 as a Latin-1
// WM_NAME: '?' for what Latin-1 cannot hold.
std::string Utf8ToLatin1(std::string_view utf8);
