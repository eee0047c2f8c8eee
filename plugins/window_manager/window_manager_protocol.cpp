/*
 * Turns a method name and its JSON text into a call whose values a platform handler can use
 * without checking them again. The name is settled first, then the text is parsed, then the fields
 * that method needs are read, so an unknown method is reported as such whatever its arguments. The
 * first failed step fills in the error and ends the reading; on success the error is left
 * untouched.
 */
#include "window_manager/window_manager_protocol.h"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace window_manager {

namespace {

using Json = nlohmann::json;

// A whole number written without fraction or exponent, from 1 to maximumLength.
std::optional<int> readLength(const Json& arguments, const char* key) {
    const auto found = arguments.find(key);
    // The reader holds an integer that is not negative as unsigned: a negative one, a number with
    // a fraction or an exponent, and one beyond 64 bits are held otherwise.
    if (found == arguments.end() || !found->is_number_unsigned()) {
        return std::nullopt;
    }
    const auto value = found->get<std::uint64_t>();
    // The range is checked while the value still has 64 bits: cast first, 4294967297 would shrink
    // to 1 and pass.
    if (value < 1 || value > static_cast<std::uint64_t>(maximumLength)) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace

std::optional<Call> readCall(const char* method, const char* argumentsJson, std::string& error) {
    const std::string name = method == nullptr ? "" : method;
    Call call;
    if (name == "ensureInitialized") {
        call.method = Call::Method::EnsureInitialized;
    } else if (name == "setSize") {
        call.method = Call::Method::SetSize;
    } else if (name == "setAlwaysOnTop") {
        call.method = Call::Method::SetAlwaysOnTop;
    } else {
        error = "The window manager has no method \"" + name + "\".";
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // catches. An absent text is enough for ensureInitialized, but the other two methods then fail
    // for lack of their fields.
    const Json arguments =
        Json::parse(argumentsJson == nullptr ? "{}" : argumentsJson, nullptr, false);
    if (arguments.is_discarded() || !arguments.is_object()) {
        error = "The arguments of " + name + " are not a JSON object.";
        return std::nullopt;
    }
    switch (call.method) {
    case Call::Method::EnsureInitialized:
        break;
    case Call::Method::SetSize: {
        const std::optional<int> width = readLength(arguments, "width");
        const std::optional<int> height = readLength(arguments, "height");
        if (!width || !height) {
            error = "setSize needs a whole \"width\" and \"height\" from 1 to " +
                    std::to_string(maximumLength) + ".";
            return std::nullopt;
        }
        call.width = *width;
        call.height = *height;
        break;
    }
    case Call::Method::SetAlwaysOnTop: {
        const auto found = arguments.find("alwaysOnTop");
        // The type must match exactly: 1 or "true" is refused, not converted.
        if (found == arguments.end() || !found->is_boolean()) {
            error = "setAlwaysOnTop needs a true or false \"alwaysOnTop\".";
            return std::nullopt;
        }
        call.alwaysOnTop = found->get<bool>();
        break;
    }
    }
    return call;
}

} // namespace window_manager
