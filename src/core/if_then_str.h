// SPDX-License-Identifier: MIT
// Picks one of two texts by a condition, for building log lines.
#pragma once

#include <string>

inline std::string IfThenStr(bool condition, const std::string& whenTrue, const std::string& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}
