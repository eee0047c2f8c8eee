#pragma once

#include <cstdint>
#include <limits>

// Arithmetic on lengths that come from users and files. A signed 64-bit overflow would be
// undefined behaviour, so sums and products are formed exactly in 128 bits and only the result is
// clamped to the 64-bit limits: a length too large to count in microseconds behaves as the longest
// one there is, and an intermediate overflow that the final result undoes costs nothing.
namespace saturating {

__extension__ using Wide = __int128;

constexpr std::int64_t clamp(Wide value) {
    constexpr Wide high = std::numeric_limits<std::int64_t>::max();
    constexpr Wide low = std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value > high ? high : value < low ? low : value);
}

} // namespace saturating
