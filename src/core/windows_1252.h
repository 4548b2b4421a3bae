// Text in the Windows-1252 code page: window titles as the interactor
// compares them, and the log's 8-bit lines.
#pragma once

#include <string>
#include <string_view>

// Every byte has a character, bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) included: they map to the C1 control of the same
// number, so nothing is lost.
std::string Windows1252ToUtf8(std::string_view bytes);
