// SPDX-License-Identifier: MIT
// UTF-8 <-> UTF-16 for the Win32 "W" calls: our texts are UTF-8, Windows
// speaks UTF-16. Converting here, rather than through the ANSI calls, keeps a
// title such as "Démineur" intact whatever the process's ANSI code page.
#pragma once

#include <string>

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
