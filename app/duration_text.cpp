#include "duration_text.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

using namespace std::chrono_literals;

std::string minutesSeconds(Duration duration) {
    // The casts truncate towards zero, so the parts keep the duration's sign: take their size.
    // No step can overflow, whatever the duration.
    const std::int64_t minutes =
        std::abs(std::chrono::duration_cast<std::chrono::minutes>(duration).count() % 60);
    const std::int64_t seconds =
        std::abs(std::chrono::duration_cast<std::chrono::seconds>(duration).count() % 60);
    const auto digit = [](std::int64_t value) {
        return static_cast<char>('0' + value);
    };
    return {digit(minutes / 10), digit(minutes % 10), ':', digit(seconds / 10),
            digit(seconds % 10)};
}

std::string signedMinutesSeconds(Duration duration) {
    return duration <= -1s ? '-' + minutesSeconds(duration) : minutesSeconds(duration);
}
