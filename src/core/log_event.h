// SPDX-License-Identifier: MIT
// The log sink: one call writes one line; an empty text writes an empty line.
#pragma once

#include <functional>
#include <string>

using TLogEvent = std::function<void(const std::string& text)>;
