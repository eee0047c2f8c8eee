#include "storage/schedules_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "storage/json/json_path.h"
#include "storage/json/json_reader.h"
#include "storage/json/json_writer.h"

namespace {

// Reads a schedules file in which every object has exactly the members that the program writes,
// each once, in any order and any layout, straight into a ScheduleData. Anything else (another
// member, a key given twice, a value of another kind, a number that is not a 64-bit integer, a
// syntax error) makes it give up, and the text is then read the general way, which says what is
// wrong. What it reads is what the general way would read. For start-up it can also read the
// default schedule alone, checking the others the same way without building them.
class DirectReader {
public:
    // Reads `text`, a file's text without its byte-order mark, from the byte at `from` on. A file
    // that it reads without giving up is valid UTF-8: its JsonReader checks what it reads.
    DirectReader(std::string_view text, const Clock& clock, std::size_t from = 0)
        : _text(text)
        , _json(text, from)
        , _clock(clock) {}

    std::optional<ScheduleData> read() {
        ScheduleData data;
        std::size_t titleAt = 0;
        const bool read = _file(data.defaultTitle, [&] {
            return _schedule(&data.schedules.emplace_back(_clock), titleAt);
        });
        if (!read) {
            return std::nullopt;
        }
        return data;
    }

    // Reads the file for its default schedule alone: gives up exactly where read() gives up, and
    // otherwise sets `out` to the first schedule whose title equals the default title, or to none.
    // Every schedule is checked as read() checks it, but only where it lies is kept; the default
    // is then read again from there and is the only one built.
    bool readDefault(std::optional<Schedule>& out) {
        struct Place {
            std::size_t start = 0;
            std::size_t title = 0;
        };
        std::optional<std::string> defaultTitle;
        std::vector<Place> places;
        const bool read = _file(defaultTitle, [&] {
            Place place;
            place.start = _json.offset();
            if (!_schedule(nullptr, place.title)) {
                return false;
            }
            places.push_back(place);
            return true;
        });
        if (!read) {
            return false;
        }
        out.reset();
        if (!defaultTitle) {
            return true;
        }
        std::string buffer;
        for (const Place& place : places) {
            std::string_view title;
            if (!JsonReader(_text, place.title).string(title, buffer) || title != *defaultTitle) {
                continue;
            }
            std::size_t titleAt = 0;
            if (!DirectReader(_text, _clock, place.start)
                     ._schedule(&out.emplace(_clock), titleAt)) {
                // The same bytes passed the same checks a moment ago, so this does not happen;
                // were it to, giving up still leads to the right answer by the general way.
                out.reset();
                return false;
            }
            return true;
        }
        return true;
    }

private:
    // The top-level object, up to the end of the text: the default title goes to `defaultTitle`,
    // and `schedule` reads each element of the schedules.
    template <typename Element>
    bool _file(std::optional<std::string>& defaultTitle, Element schedule) {
        bool sawDefault = false;
        bool sawSchedules = false;
        const bool read = _json.skip('{') && _members([&](std::string_view key) {
                              if (key == "default" && !sawDefault) {
                                  sawDefault = true;
                                  if (_json.peek() == 'n') {
                                      return _json.word("null");
                                  }
                                  return _json.string(defaultTitle.emplace());
                              }
                              if (key == "schedules" && !sawSchedules) {
                                  sawSchedules = true;
                                  return _elements(schedule);
                              }
                              return false;
                          });
        return read && sawSchedules && _json.end();
    }

    // One schedule object, built into `out`; with no `out` it is only checked. `titleAt` gets
    // the offset of its title.
    bool _schedule(Schedule* out, std::size_t& titleAt) {
        std::string title;
        bool sawTitle = false;
        bool sawTimers = false;
        const bool read = _json.skip('{') && _members([&](std::string_view key) {
                              if (key == "title" && !sawTitle) {
                                  sawTitle = true;
                                  titleAt = _json.offset();
                                  return out ? _json.string(title) : _json.skipString();
                              }
                              if (key == "timers" && !sawTimers) {
                                  sawTimers = true;
                                  return _elements([&] { return _segment(out); });
                              }
                              return false;
                          });
        if (!read || !sawTitle || !sawTimers) {
            return false;
        }
        if (out) {
            out->setTitle(std::move(title));
        }
        return true;
    }

    // One segment object, appended to `out`; with no `out` it is only checked.
    bool _segment(Schedule* out) {
        std::string name;
        bool sawName = false;
        std::optional<std::int64_t> minutes;
        std::optional<std::int64_t> seconds;
        const bool read = _json.skip('{') && _members([&](std::string_view key) {
                              if (key == "name" && !sawName) {
                                  sawName = true;
                                  return out ? _json.string(name) : _json.skipString();
                              }
                              if (key == "minutes" && !minutes) {
                                  minutes = _json.integer();
                                  return minutes.has_value();
                              }
                              if (key == "seconds" && !seconds) {
                                  seconds = _json.integer();
                                  return seconds.has_value();
                              }
                              return false;
                          });
        if (!read || !sawName || !minutes || !seconds) {
            return false;
        }
        if (out) {
            out->append(std::make_shared<Timer>(std::move(name), *minutes, *seconds, _clock));
        }
        return true;
    }

    // The members of an object whose '{' has been read: `member` gets each key and reads its value.
    template <typename Member> bool _members(Member member) {
        if (_json.skip('}')) {
            return true;
        }
        do {
            std::string_view key;
            if (!_json.key(key, _keyBuffer) || !member(key)) {
                return false;
            }
        } while (_json.skip(','));
        return _json.skip('}');
    }

    template <typename Element> bool _elements(Element element) {
        if (!_json.skip('[')) {
            return false;
        }
        if (_json.skip(']')) {
            return true;
        }
        do {
            if (!element()) {
                return false;
            }
        } while (_json.skip(','));
        return _json.skip(']');
    }

    std::string_view _text;
    JsonReader _json;
    const Clock& _clock;
    // Where a key with an escape is decoded; a key is mostly looked at where it lies in the text.
    // One buffer serves every object: each `member` is done with its key before it reads the value,
    // which may hold objects of its own.
    std::string _keyBuffer;
};

// The general way of reading the file: `text` decoded to a map, then the map read into schedules.
// `checked` is `text` as checkJsonEncoding gave it back.
Result<ScheduleData> readByMap(std::string_view text, std::string_view checked,
                               const Clock& clock) {
    Result<nlohmann::ordered_json> map = parseJsonText(text);
    if (!map) {
        return map.error();
    }
    Result<ScheduleData> data = ScheduleData::fromMap(map.value(), clock);
    if (data || !data.error().path) {
        return data;
    }
    // The error is about the value at its path: the line and column of the value go before it.
    const std::optional<std::size_t> offset = jsonValueOffset(checked, *data.error().path);
    if (!offset) {
        return data;
    }
    Error error = data.error();
    error.place(textPosition(checked, *offset));
    return error;
}

} // namespace

// Both readers try the direct way first, which needs no check of the encoding before it; the
// general way then checks it first, since the first byte that is not UTF-8 is the error wherever
// it lies.

Result<ScheduleData> readSchedulesText(std::string_view text, const Clock& clock) {
    if (std::optional<ScheduleData> data = DirectReader(withoutByteOrderMark(text), clock).read()) {
        return std::move(*data);
    }
    Result<std::string_view> checked = checkJsonEncoding(text);
    if (!checked) {
        return checked.error();
    }
    return readByMap(text, checked.value(), clock);
}

Result<std::optional<Schedule>> readDefaultScheduleText(std::string_view text, const Clock& clock) {
    if (std::optional<Schedule> found;
        DirectReader(withoutByteOrderMark(text), clock).readDefault(found)) {
        return found;
    }
    Result<std::string_view> checked = checkJsonEncoding(text);
    if (!checked) {
        return checked.error();
    }
    Result<ScheduleData> data = readByMap(text, checked.value(), clock);
    if (!data) {
        return data.error();
    }
    std::vector<Schedule>& schedules = data.value().schedules;
    const std::optional<std::string>& title = data.value().defaultTitle;
    if (title) {
        for (Schedule& schedule : schedules) {
            if (schedule.title() == *title) {
                return std::optional<Schedule>(std::move(schedule));
            }
        }
    }
    return std::optional<Schedule>();
}

std::string writeSchedulesText(const ScheduleData& data) {
    // Room for the whole text: each line's indentation and key, plus the texts themselves.
    std::size_t size = 64 + (data.defaultTitle ? data.defaultTitle->size() : 0);
    for (const Schedule& schedule : data.schedules) {
        size += 96 + schedule.title().size();
        for (const TimerPtr& timer : schedule.timers()) {
            size += 144 + timer->name().size();
        }
    }
    JsonWriter writer;
    writer.reserve(size);
    writer.beginObject();
    writer.key("default");
    writer.string(data.defaultTitle ? std::string_view(*data.defaultTitle) : std::string_view());
    writer.key("schedules");
    writer.beginArray();
    for (const Schedule& schedule : data.schedules) {
        writer.beginObject();
        writer.key("title");
        writer.string(schedule.title());
        writer.key("timers");
        writer.beginArray();
        for (const TimerPtr& timer : schedule.timers()) {
            writer.beginObject();
            writer.key("name");
            writer.string(timer->name());
            writer.key("minutes");
            writer.integer(timer->minutes());
            writer.key("seconds");
            writer.integer(timer->seconds());
            writer.endObject();
        }
        writer.endArray();
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
    return writer.take();
}
