#include "model/result.h"

namespace {

// The path as error texts give it: schedules[2].timers[0].minutes, or "the top level". Built by
// appending, piece by piece: GCC 12 at -O3 takes `"[" + std::to_string(i)` for an overlapping copy.
std::string describePath(const ValuePath& path) {
    if (path.empty()) {
        return "the top level";
    }
    std::string text;
    for (const ValueStep& step : path) {
        if (const std::size_t* index = std::get_if<std::size_t>(&step)) {
            text += '[';
            text += std::to_string(*index);
            text += ']';
        } else {
            if (!text.empty()) {
                text += '.';
            }
            text += std::get<std::string>(step);
        }
    }
    return text;
}

} // namespace

Error Error::about(ValuePath path, std::string_view what) {
    std::string message = "at ";
    message += describePath(path);
    message += ": ";
    message += what;
    return Error{std::move(message), std::move(path)};
}

void Error::place(TextPosition where) {
    position = where;
    std::string placed = "line ";
    placed += std::to_string(where.line);
    placed += ", column ";
    placed += std::to_string(where.column);
    placed += ": ";
    message.insert(0, placed);
}

void Error::addContext(std::string_view context) {
    std::string text(context);
    text += ", ";
    message.insert(0, text);
}
