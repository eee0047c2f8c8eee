#include "model/result.h"

namespace {

// The path as error texts give it: schedules[2].timers[0].minutes, or "the top level".
std::string describePath(const ValuePath& path) {
    if (path.empty()) {
        return "the top level";
    }
    std::string text;
    for (const ValueStep& step : path) {
        if (const std::size_t* index = std::get_if<std::size_t>(&step)) {
            text += "[" + std::to_string(*index) + "]";
        } else {
            text += (text.empty() ? "" : ".") + std::get<std::string>(step);
        }
    }
    return text;
}

} // namespace

Error Error::about(ValuePath path, std::string_view what) {
    std::string message = "at " + describePath(path) + ": ";
    message += what;
    return Error{std::move(message), std::move(path)};
}

void Error::place(TextPosition where) {
    position = where;
    message = "line " + std::to_string(where.line) + ", column " + std::to_string(where.column) +
              ": " + message;
}

void Error::addContext(std::string_view context) {
    message = std::string(context) + ", " + message;
}
