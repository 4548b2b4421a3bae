// SPDX-License-Identifier: MIT
#include "app/windows1252.h"

#include <string>

#include "core/windows_1252.h"

// Converts by way of UTF-8, passing the size so that a zero byte does not end the text.
QString QStringFromWindows1252(std::string_view bytes)
{
    const std::string utf8 = Windows1252ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
