/*
 * Turns pasted agenda text into segment plans and writes a schedule back in the same form.
 * parseAgenda drives a RowReader, which splits the text into cells and keeps count of the lines,
 * and hands each row that is not blank to row(), which chooses a reading by the number of cells
 * left. The helpers return either a value or a LineError that has no position; parseAgenda alone
 * knows the line and puts its number in front. The first error ends the reading, so the result
 * holds all the segments or none.
 */
#include "model/agenda_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>

#include "model/integer_text.h"
#include "schedule.h"

namespace {

// `quoted` records that the text came out of quotes; row() needs it to tell a lone table cell from
// a typed line.
struct Cell {
    std::string text;
    bool quoted = false;
};

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Reads the rows of cells of a text one at a time, each through its line end. `line` is the
// number of the line the next row begins on, counting the line ends inside quoted cells too.
class RowReader {
public:
    explicit RowReader(std::string_view text)
        : _text(text) {}

    bool atEnd() const { return _at >= _text.size(); }
    std::size_t line() const { return _line; }

    // Not at the end, a call consumes at least one character, which is what lets parseAgenda's
    // loop finish. A tab promises another cell, so "Break\t" gives two cells, the second empty.
    std::vector<Cell> row() {
        std::vector<Cell> cells;
        while (true) {
            cells.push_back(_cell());
            if (atEnd()) {
                break;
            }
            if (_text[_at] == '\t') {
                ++_at;
                continue;
            }
            // Both ways of reading a cell stop at a tab, a line end or the end of the text, and
            // the first and last are dealt with above.
            _skipLineEnd();
            break;
        }
        return cells;
    }

private:
    Cell _cell() {
        // A failed quoted reading leaves `_at` and `_line` untouched, so the plain reading starts
        // again from the same quote.
        if (std::optional<Cell> quoted = _quotedCell()) {
            return std::move(*quoted);
        }
        const std::size_t start = _at;
        while (!atEnd() && _text[_at] != '\t' && !isLineEnd(_text[_at])) {
            ++_at;
        }
        return {std::string(_text.substr(start, _at - start)), false};
    }

    // A cell in quotes, closed by a quote at the end of the cell; anything else that begins with
    // a quote ("Intro" talk, or a quote never closed) is a plain cell that holds the quote.
    std::optional<Cell> _quotedCell() {
        if (atEnd() || _text[_at] != '"') {
            return std::nullopt;
        }
        // Content and line ends are gathered in locals and take effect only once the closing quote
        // is found. Otherwise an unclosed quote would move the line count past lines that are
        // still to be read.
        std::string content;
        std::size_t lineEnds = 0;
        for (std::size_t at = _at + 1; at < _text.size(); ++at) {
            const char c = _text[at];
            if (c != '"') {
                // "\r\n" is one line end.
                if (c == '\n' || (c == '\r' && (at + 1 >= _text.size() || _text[at + 1] != '\n'))) {
                    ++lineEnds;
                }
                content += c;
                continue;
            }
            // Two quotes in a row stand for one and do not close the cell: "a""b" in quotes reads
            // as a"b.
            if (at + 1 < _text.size() && _text[at + 1] == '"') {
                content += '"';
                ++at;
                continue;
            }
            const std::size_t after = at + 1;
            if (after < _text.size() && _text[after] != '\t' && !isLineEnd(_text[after])) {
                return std::nullopt;
            }
            _at = after;
            _line += lineEnds;
            return Cell{std::move(content), true};
        }
        return std::nullopt;
    }

    // `_at` must stand on a line end. "\r\n" moves it by two characters but adds one line.
    void _skipLineEnd() {
        if (_text[_at] == '\r' && _at + 1 < _text.size() && _text[_at + 1] == '\n') {
            ++_at;
        }
        ++_at;
        ++_line;
    }

    std::string_view _text;
    std::size_t _at = 0;
    std::size_t _line = 1;
};

bool isBlank(const Cell& cell) {
    return trimSpaces(cell.text).empty();
}

// Separates a missing length from a malformed one: "Break ten" has no length, while "Break 5m" has
// minutes that are not a whole number.
bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `text` has the form of a whole number, however large: a sign, then decimal digits or
// "0x" and hexadecimal ones.
bool looksWhole(std::string_view text) {
    text = trimSpaces(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    bool hex = false;
    // A bare "0x" keeps its prefix here, and its "x" then fails the decimal test below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), [hex](char c) {
        return (c >= '0' && c <= '9') ||
               (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    });
}

// A failure to read part of a line, before the line's number is put in front.
struct LineError {
    std::string why;
};

// `T` must not be LineError itself, because the callers pick the alternative by its type.
template <typename T> using LineResult = std::variant<T, LineError>;

// parseInteger gives no reason when it refuses, so the form of the text decides the message:
// "99999999999999999999" is out of range, "5m" is not a whole number. `what` is a plural noun, to
// fit the wording.
LineResult<std::int64_t> wholeNumber(std::string_view text, const char* what) {
    if (const std::optional<std::int64_t> value = parseInteger(text)) {
        return *value;
    }
    if (looksWhole(text)) {
        return LineError{std::string("the ") + what + " are out of range"};
    }
    return LineError{std::string("the ") + what + " are not a whole number"};
}

struct Length {
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
};

// "m:ss" or whole minutes.
LineResult<Length> length(std::string_view text) {
    if (!hasDigit(text)) {
        return LineError{"no length found"};
    }
    // Only the first colon divides. "1:02:03" gives the minutes "1" and the seconds "02:03", which
    // fail as not whole; ":30" fails on its empty minutes.
    const std::size_t colon = text.find(':');
    const LineResult<std::int64_t> minutes =
        wholeNumber(colon == std::string_view::npos ? text : text.substr(0, colon), "minutes");
    if (const auto* error = std::get_if<LineError>(&minutes)) {
        return *error;
    }
    if (colon == std::string_view::npos) {
        return Length{std::get<std::int64_t>(minutes), 0};
    }
    const LineResult<std::int64_t> seconds = wholeNumber(text.substr(colon + 1), "seconds");
    if (const auto* error = std::get_if<LineError>(&seconds)) {
        return *error;
    }
    return Length{std::get<std::int64_t>(minutes), std::get<std::int64_t>(seconds)};
}

// The length's error comes before the name's, so a line that lacks both reports the length.
LineResult<PlannedSegment> segment(std::string name, const LineResult<Length>& read) {
    if (const auto* error = std::get_if<LineError>(&read)) {
        return *error;
    }
    if (name.empty()) {
        return LineError{"no name found"};
    }
    const Length& plan = std::get<Length>(read);
    return PlannedSegment{std::move(name), plan.minutes, plan.seconds};
}

// A typed line: the name, then the length as the last word.
LineResult<PlannedSegment> typedLine(std::string_view line) {
    line = trimSpaces(line);
    std::size_t wordStart = line.size();
    // Steps back until a white space character ends at `wordStart`. In "Opening remarks 5:00" it
    // stops at 16, leaving "5:00" as the word. A line of one word stops at 0 and has an empty
    // name, which segment() refuses.
    while (wordStart > 0 && spaceAtBack(line.substr(0, wordStart)) == 0) {
        --wordStart;
    }
    const std::string_view word = line.substr(wordStart);
    if (!hasDigit(word)) {
        return LineError{"no length found"};
    }
    return segment(std::string(trimSpaces(line.substr(0, wordStart))), length(word));
}

// Expects at least one cell that is not blank, as parseAgenda ensures. Only blank cells at the end
// are dropped: "Intro\t5\t" is read as two cells, but "Intro\t\t30" stays three and fails on its
// minutes.
LineResult<PlannedSegment> row(std::vector<Cell> cells) {
    while (!cells.empty() && isBlank(cells.back())) {
        cells.pop_back();
    }
    switch (cells.size()) {
    case 1:
        // A quoted cell is a whole name, so "Break 10" in quotes is not split into a name and a
        // length.
        if (cells[0].quoted) {
            return LineError{"no length found"};
        }
        return typedLine(cells[0].text);
    case 2:
        // The move and the reading touch different cells, so the order in which the arguments are
        // evaluated does not matter.
        return segment(std::move(cells[0].text), length(cells[1].text));
    case 3: {
        const LineResult<std::int64_t> minutes = wholeNumber(cells[1].text, "minutes");
        if (const auto* error = std::get_if<LineError>(&minutes)) {
            return *error;
        }
        const LineResult<std::int64_t> seconds = wholeNumber(cells[2].text, "seconds");
        if (const auto* error = std::get_if<LineError>(&seconds)) {
            return *error;
        }
        return segment(std::move(cells[0].text),
                       Length{std::get<std::int64_t>(minutes), std::get<std::int64_t>(seconds)});
    }
    default:
        return LineError{"more cells than a name, minutes and seconds"};
    }
}

} // namespace

Result<std::vector<PlannedSegment>> parseAgenda(std::string_view text) {
    // A byte order mark that came along with the text is not part of the first name.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    std::vector<PlannedSegment> segments;
    RowReader reader(text);
    while (!reader.atEnd()) {
        // Taken before row() moves on: a quoted cell may span several lines, and an error names
        // the one where the row begins.
        const std::size_t line = reader.line();
        std::vector<Cell> cells = reader.row();
        if (std::all_of(cells.begin(), cells.end(), isBlank)) {
            continue;
        }
        LineResult<PlannedSegment> read = row(std::move(cells));
        if (auto* error = std::get_if<LineError>(&read)) {
            return Error{"Line " + std::to_string(line) + ": " + error->why};
        }
        segments.push_back(std::get<PlannedSegment>(std::move(read)));
    }
    return segments;
}

// Names go through tableCell so that a tab or line break inside one cannot split its row when
// parseAgenda reads it.
std::string agendaText(const Schedule& schedule) {
    std::string text;
    for (const TimerPtr& timer : schedule.timers()) {
        text += tableCell(timer->name());
        text += '\t';
        text += timer->timeString();
        text += '\n';
    }
    return text;
}

// The counterpart of RowReader::_quotedCell. A quote anywhere in the text is enough to have it
// quoted: say "hi" becomes "say ""hi""".
std::string tableCell(std::string_view text) {
    if (text.find_first_of("\t\r\n\"") == std::string_view::npos) {
        return std::string(text);
    }
    std::string cell = "\"";
    for (const char c : text) {
        if (c == '"') {
            cell += '"';
        }
        cell += c;
    }
    cell += '"';
    return cell;
}
