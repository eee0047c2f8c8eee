#pragma once

#include <string>
#include <utility>
#include <variant>

// The outcome of an operation that can fail: a value, or an error text that names what failed
// and where ("Schedules.json, line 3, column 14: ..."), ready to show after "ERROR: ".
struct Error {
    std::string message;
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
