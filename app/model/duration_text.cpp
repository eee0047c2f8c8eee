#include "model/duration_text.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

using namespace std::chrono_literals;

std::string minutesSeconds(Duration duration) {
    // The casts truncate towards zero, so the parts keep the duration's sign: take their size.
    // Whole minutes of any 64-bit count of microseconds are far from the limits, so neither the
    // size nor the digits below can overflow.
    const std::int64_t minutes =
        std::abs(std::chrono::duration_cast<std::chrono::minutes>(duration).count());
    const std::int64_t seconds =
        std::abs(std::chrono::duration_cast<std::chrono::seconds>(duration).count() % 60);
    const auto digit = [](std::int64_t value) {
        return static_cast<char>('0' + value);
    };
    std::string text = std::to_string(minutes);
    if (text.size() < 2) {
        text.insert(0, 1, '0');
    }
    text += ':';
    text += digit(seconds / 10);
    text += digit(seconds % 10);
    return text;
}

std::string signedMinutesSeconds(Duration duration) {
    return duration <= -1s ? '-' + minutesSeconds(duration) : minutesSeconds(duration);
}
