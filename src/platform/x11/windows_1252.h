// Window titles as the interactor compares them: Windows-1252 bytes.
// X11 titles come as UTF-8 (_NET_WM_NAME, UTF8_STRING) or Latin-1
// (WM_NAME, STRING); both are converted here, with '?' for every character
// that Windows-1252 cannot hold and for every malformed UTF-8 sequence.
#pragma once

#include <string>
#include <string_view>

std::string Utf8ToWindows1252(std::string_view utf8);
std::string Latin1ToWindows1252(std::string_view latin1);
// The other way, for publishing a title given in UTF-8 as a Latin-1
// WM_NAME: '?' for what Latin-1 cannot hold.
std::string Utf8ToLatin1(std::string_view utf8);
