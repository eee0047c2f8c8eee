/*
 * Turns path text into a painter path in one forward pass. The loop in read() takes a command
 * letter, or keeps the last one, then pulls the numbers that command needs through _point() and
 * _number(), which share the cursor `_at`. Positions are kept absolute, so relative commands
 * differ only in the origin added to their numbers. The first failure ends the reading: helpers
 * record what went wrong and where, and _failure() turns that into the error, so a half-built path
 * is not returned.
 */
#include "style/path_data.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace {

// The character classes in ASCII alone: <cctype> answers by the process's locale.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isLetter(char c) {
    return isLower(c) || (c >= 'A' && c <= 'Z');
}
char toUpper(char c) {
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

class PathDataReader final {
public:
    explicit PathDataReader(std::string_view data)
        : _data(data) {}

    // Meant for one call per reader, since `_at` is not rewound. Text that is empty or all
    // separators gives an empty path, not an error.
    Result<QPainterPath> read();

private:
    // Each reads what it names or fails, leaving `_problem` and `_problemAt` to say why.
    std::optional<double> _number();
    std::optional<QPointF> _point();
    Error _failure() const;
    Error _failure(std::size_t offset, std::string what);
    void _skipSeparators();

    // A view, not a copy: the caller's text must outlive the reader.
    std::string_view _data;
    std::size_t _at = 0;
    std::string _problem;
    std::size_t _problemAt = 0;
};

Result<QPainterPath> PathDataReader::read() {
    QPainterPath path;
    // Inner contours are holes, whichever way they run.
    path.setFillRule(Qt::OddEvenFill);
    char command = 0;
    QPointF current;
    QPointF start;
    QPointF lastControl;
    bool moved = false;
    _skipSeparators();
    while (_at < _data.size()) {
        // Start of this step for error messages: the letter itself, or the first byte of a
        // repeated set.
        const std::size_t commandAt = _at;
        if (isLetter(_data[_at])) {
            command = _data[_at++];
        } else if (command == 0 || toUpper(command) == 'Z') {
            // Only a command that takes numbers repeats; anything else here is not path data.
            return _failure(_at, "expected a command");
        }
        const char kind = toUpper(command);
        if (!moved && kind != 'M') {
            return _failure(commandAt, "expected a move to begin the path");
        }
        const bool relative = isLower(command);
        // Absolute commands add a zero origin. A relative move at the start works as an absolute
        // one, because `current` is still (0, 0).
        const QPointF origin = relative ? current : QPointF();
        switch (kind) {
        case 'M': {
            const std::optional<QPointF> to = _point();
            if (!to) {
                return _failure();
            }
            current = origin + *to;
            start = current;
            path.moveTo(current);
            moved = true;
            // Further sets after a move are lines.
            command = relative ? 'l' : 'L';
            break;
        }
        case 'L': {
            const std::optional<QPointF> to = _point();
            if (!to) {
                return _failure();
            }
            current = origin + *to;
            path.lineTo(current);
            break;
        }
        case 'H':
        case 'V': {
            const std::optional<double> to = _number();
            if (!to) {
                return _failure();
            }
            // Only one coordinate changes; the other stays as the previous command left it.
            if (kind == 'H') {
                current.setX(origin.x() + *to);
            } else {
                current.setY(origin.y() + *to);
            }
            path.lineTo(current);
            break;
        }
        case 'C': {
            const std::optional<QPointF> first = _point();
            // Each point is read only if the one before succeeded, so the recorded problem is the
            // first one, not a later one that overwrote it.
            const std::optional<QPointF> second = first ? _point() : std::nullopt;
            const std::optional<QPointF> to = second ? _point() : std::nullopt;
            if (!to) {
                return _failure();
            }
            lastControl = origin + *second;
            path.cubicTo(origin + *first, lastControl, origin + *to);
            current = origin + *to;
            break;
        }
        case 'S': {
            // The first control point mirrors the last one of the curve before.
            const QPointF first = 2 * current - lastControl;
            const std::optional<QPointF> second = _point();
            const std::optional<QPointF> to = second ? _point() : std::nullopt;
            if (!to) {
                return _failure();
            }
            lastControl = origin + *second;
            path.cubicTo(first, lastControl, origin + *to);
            current = origin + *to;
            break;
        }
        case 'Z':
            path.closeSubpath();
            // `moved` stays set, so a drawing command may follow without a new move and starts
            // from this point.
            current = start;
            break;
        default:
            return _failure(commandAt, std::string("unknown command ") + command);
        }
        // After anything but a curve, a following S has nothing to mirror: its first control point
        // then falls on the current point.
        if (kind != 'C' && kind != 'S') {
            lastControl = current;
        }
        // Without this, trailing white space would enter the loop as another step and fail.
        _skipSeparators();
    }
    return path;
}

std::optional<double> PathDataReader::_number() {
    _skipSeparators();
    // An optional sign, then a digit, or a full stop and a digit. from_chars alone would also
    // take "inf" and "nan", and takes no "+".
    const std::size_t size = _data.size();
    std::size_t body = _at;
    if (body < size && (_data[body] == '+' || _data[body] == '-')) {
        ++body;
    }
    const bool startsNumber =
        body < size && (isDigit(_data[body]) ||
                        (_data[body] == '.' && body + 1 < size && isDigit(_data[body + 1])));
    if (!startsNumber) {
        _problem = "expected a number";
        _problemAt = _at;
        return std::nullopt;
    }
    // A plus sign is stepped over, while a minus is left for from_chars to read.
    const std::size_t first = _data[_at] == '+' ? body : _at;
    double value = 0;
    const auto [stop, error] = std::from_chars(_data.data() + first, _data.data() + size, value);
    if (error != std::errc()) {
        _problem = "the number is out of range";
        _problemAt = _at;
        return std::nullopt;
    }
    // Parsing stops at the first byte that cannot belong to the number, so "3.89.07" leaves `_at`
    // on the second full stop and the next call reads .07.
    _at = static_cast<std::size_t>(stop - _data.data());
    return value;
}

std::optional<QPointF> PathDataReader::_point() {
    const std::optional<double> x = _number();
    const std::optional<double> y = x ? _number() : std::nullopt;
    if (!y) {
        return std::nullopt;
    }
    return QPointF(*x, *y);
}

Error PathDataReader::_failure() const {
    return Error{"offset " + std::to_string(_problemAt) + ": " + _problem};
}

Error PathDataReader::_failure(std::size_t offset, std::string what) {
    _problemAt = offset;
    _problem = std::move(what);
    return _failure();
}

void PathDataReader::_skipSeparators() {
    while (_at < _data.size() && isSeparator(_data[_at])) {
        ++_at;
    }
}

} // namespace

Result<QPainterPath> readPathData(std::string_view data) {
    return PathDataReader(data).read();
}
