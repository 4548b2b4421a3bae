// SPDX-License-Identifier: MIT
// Reads a fuzz input front to back as little-endian fields. Past the end
// every field reads as zero, so any input, the empty one included, is a
// complete description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    template <typename T>
    T Take()
    {
        static_assert(std::is_integral_v<T>);
        std::make_unsigned_t<T> value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value =
                static_cast<std::make_unsigned_t<T>>(value | (static_cast<std::make_unsigned_t<T>>(Byte()) << (8 * i)));
        return static_cast<T>(value);
    }

    // At most count bytes: fewer when the input ends first.
    std::span<const std::uint8_t> TakeBytes(std::size_t count)
    {
        const std::size_t taken = count < Left() ? count : Left();
        const auto part = bytes_.subspan(position_, taken);
        position_ += taken;
        return part;
    }

    std::span<const std::uint8_t> Rest() { return TakeBytes(Left()); }

private:
    std::size_t Left() const { return bytes_.size() - position_; }
    std::uint8_t Byte() { return position_ < bytes_.size() ? bytes_[position_++] : 0; }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};
