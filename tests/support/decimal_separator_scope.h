// SPDX-License-Identifier: MIT
// Sets the process-wide decimal separator of the log lines for one test
// and puts the previous one back, so that no test leaves it changed for
// the next.
#pragma once

#include "core/log_format.h"

class DecimalSeparatorScope {
public:
    explicit DecimalSeparatorScope(char separator) : saved_(LogDecimalSeparator())
    {
        SetLogDecimalSeparator(separator);
    }
    ~DecimalSeparatorScope() { SetLogDecimalSeparator(saved_); }
    DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
    DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

private:
    char saved_;
};
