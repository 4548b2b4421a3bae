// SPDX-License-Identifier: MIT
// printf-style templates for log lines and captions.
//
// Supported: %u %d %s %f %g, an optional width ("%3u") and precision
// ("%.1f", "%.3f", "%.4f"), and "%%". "%f" without a precision has two
// decimals; "%g" has up to 15 significant digits. Fixed-point output has no
// thousands separator; its decimal separator is given explicitly or taken
// from the process-wide setting below. The C library's locale plays no part,
// so a toolkit that calls setlocale() cannot change a log line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

class LogArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    LogArg(T value) : kind_(Kind::Signed), signed_(value)
    {
    }
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T>, int> = 0>
    LogArg(T value) : kind_(Kind::Unsigned), unsigned_(value)
    {
    }
    LogArg(double value) : kind_(Kind::Real), real_(value) {}
    LogArg(const char* text) : kind_(Kind::Text), text_(text) {}
    LogArg(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}

    std::int64_t asSigned() const;
    std::uint64_t asUnsigned() const;
    double asReal() const;
    std::string asText() const;

private:
    Kind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double real_ = 0.0;
    std::string text_;
};

// Fills the template with the arguments in order. A directive without an
// argument writes nothing; an unknown directive is copied as it stands.
std::string FormatLine(char decimalSeparator, std::string_view templ, std::initializer_list<LogArg> args);

// The same with the process-wide decimal separator.
std::string FormatLine(std::string_view templ, std::initializer_list<LogArg> args);

// The process-wide decimal separator ('.' until set). The front ends set it
// from the user's regional settings at start and when they change.
char LogDecimalSeparator();
void SetLogDecimalSeparator(char separator);
