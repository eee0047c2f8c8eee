#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// One step down into a value decoded from JSON text: the member of an object, by its name, or the
// element of an array, by its index.
using ValueStep = std::variant<std::string, std::size_t>;

// Where a value lies inside a value decoded from JSON text: the steps to it from the top-level
// value, none for the top-level value itself.
using ValuePath = std::vector<ValueStep>;

// A place in a text: the line, and the column counted in characters, both from 1.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// What went wrong in an operation that failed. The message names what failed and where
// ("Schedules.json, line 3, column 14: at schedules[0].title: ..."), ready to show after
// "ERROR: ". An error about a value of a text, or about a place in it, carries that place as data
// too, for code that needs to find it there: code never reads a place back out of the message,
// whose words are free to change.
struct Error {
    std::string message;
    // The value the error is about, for an error about a value decoded from JSON text.
    std::optional<ValuePath> path = std::nullopt;
    // Where in its text the error lies: the value it is about, or the byte at which the text
    // could not be read.
    std::optional<TextPosition> position = std::nullopt;

    // An error about the value at `path`: "at schedules[0].title: ", or "at the top level: ",
    // followed by `what`.
    static Error about(ValuePath path, std::string_view what);
    // Places the error at `where` in its text, which the message then begins with:
    // "line 3, column 14: ".
    void place(TextPosition where);
    // Puts `context`, such as the file the error is about, and a comma before the message.
    void addContext(std::string_view context);
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : _state(std::move(value)) {}
    Result(Error error)
        : _state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(_state); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(_state); }
    const T& value() const& { return std::get<T>(_state); }
    T&& value() && { return std::get<T>(std::move(_state)); }
    const Error& error() const { return std::get<Error>(_state); }

private:
    std::variant<T, Error> _state;
};

// A result that carries no value on success.
struct Done {};

// Drops a result the caller has no use for. Results must not be dropped by accident, so every
// call site that lets one go says so with this and why.
template <typename T> void ignoreResult(T&& /*result*/) {}
