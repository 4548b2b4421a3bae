// SPDX-License-Identifier: MIT
#include "win32/wide_text.h"

#include <windows.h>

// Converts text between UTF-8 and UTF-16 with two system calls each way: the first, given no
// buffer, answers the length needed, and the second fills a string of that size. Empty input or a
// failed measurement gives an empty string.
std::wstring WideFromUtf8(const std::string& text)
{
    if (text.empty()) return {};
    const int inLength = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, nullptr, 0);
    if (length <= 0) return {};
    // The input length was passed explicitly, so length counts no terminating null: "é" is two
    // bytes in and one unit here.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), inLength, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(const std::wstring& text)
{
    if (text.empty()) return {};
    const int inLength = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), inLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), inLength, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
