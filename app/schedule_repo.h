#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QString>

#include "pending.h"
#include "result.h"
#include "schedule.h"
#include "schedule_data.h"

class QSaveFile;

// Whether two titles are the same regardless of case, as a save matches a stored title: equal
// once both are lower-cased by the Unicode mapping, with nothing trimmed or normalised.
bool sameTitle(std::string_view a, std::string_view b);

// The only code that touches the schedules file, Schedules.json. Every operation reads the whole
// file afresh into a new ScheduleData, works on that copy and, where it changes something, writes
// the whole file back; nothing is kept between operations. The one exception to the copy is
// loadDefaultSchedule, which runs at start: it checks the whole file as the others do but builds
// only the schedule it gives. Operations complete later on the event loop, one at a time in the
// order they were called, so each one sees the file as the ones before it left it.
//
// A file that cannot be read is never written: an operation that would change it fails instead,
// and keeps failing until the file is repaired or removed. Writes replace the file atomically, so
// an interrupted save leaves the old file as it was; the new text it may leave beside the file
// ("Schedules.json.a1B2c3") is removed by a later successful save once it is a minute old.
class ScheduleRepo final {
public:
    using FolderProvider = std::function<Result<QString>()>;

    // `folder` gives the folder the file lies in; it is asked before every read and every write.
    // Schedules read from the file run on `clock`.
    explicit ScheduleRepo(FolderProvider folder, const Clock& clock = steadyClock());
    ScheduleRepo(const ScheduleRepo&) = delete;
    ScheduleRepo& operator=(const ScheduleRepo&) = delete;
    ~ScheduleRepo();

    // Stores `schedule` under its title. When a stored schedule has the same title regardless of
    // case, the first such one takes the segments of `schedule` and keeps its own title (false);
    // otherwise `schedule` is appended (true). The first save into a file without a default title
    // makes this title the default. The segments and title are taken at the call.
    Pending<bool> saveSchedule(const Schedule& schedule);
    // The titles of all stored schedules in file order, duplicates included.
    Pending<std::vector<std::string>> getScheduleNames();
    // The first stored schedule whose title equals `title` exactly, or null when there is none.
    // A schedule found becomes the default and the file is rewritten.
    Pending<std::shared_ptr<Schedule>> loadSchedule(std::string title);
    // The stored schedule named by the default title, else a new empty one; never null.
    Pending<std::shared_ptr<Schedule>> loadDefaultSchedule();
    // The stored schedule whose segments a save under `title` would replace: the first whose
    // title is the same regardless of case, or null when there is none. Only reads the file.
    Pending<std::shared_ptr<Schedule>> scheduleSavedAs(std::string title);

    // The name of the file inside the folder.
    static const QString fileName;

    // For tests: runs with the save file written in full, just before it replaces the old file.
    void setBeforeCommitForTesting(std::function<void(QSaveFile&)> hook);

private:
    Result<ScheduleData> _loadSchedules();
    // Only the default schedule is built; the others are read only far enough to know that the
    // file is sound.
    Result<std::optional<Schedule>> _loadDefaultSchedule();
    // The text of the file decoded by `decode`, or `absent` when there is no file.
    template <typename T>
    Result<T> _readFile(T absent, const std::function<Result<T>(std::string_view)>& decode);
    Result<Done> _saveSchedules(const ScheduleData& data);
    Result<QString> _filePath();

    // Queues `operation`, which completes `pending`, to run after the ones queued before it.
    template <typename T> Pending<T> _enqueue(std::function<Result<T>()> operation);
    void _runNext();

    FolderProvider _folder;
    const Clock* _clock;
    std::function<void(QSaveFile&)> _beforeCommit;
    std::deque<std::function<void()>> _queue;
    bool _scheduled = false;
    // Queued calls of _runNext go to this object, so none runs after the repository is gone.
    QObject _context;
};
