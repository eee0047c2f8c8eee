#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include "model/result.h"
#include "model/schedule_data.h"
#include "schedule.h"
#include "storage/pending.h"
#include "storage/schedules_folder.h"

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
// and keeps failing until the file is repaired or removed. Only a regular file of sane size is
// read; a file or folder that is there but out of reach is an error, never "no schedules".
//
// Other processes may use the same file (a second window of the program, a hand edit). An
// operation that changes the file holds a lock between processes from its read to its write, so
// two programs never lose each other's saves; the lock is taken without waiting, and while
// another holds it the operation tries again at later turns of the event loop, for a few seconds
// at most. A write replaces the file atomically and durably (done only once the new text and its
// name are on the disk) and only if the file is still the one read; otherwise the operation starts
// over from the new file. An interrupted save leaves the old file as it was; the new text it may
// leave beside the file ("Schedules.json.a1B2c3") is removed by a later successful save once it is
// a minute old.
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
    // A schedule found becomes the default and the file is rewritten; when the default cannot be
    // stored (a folder or file that cannot be written), the schedule is given all the same and
    // the file keeps its old default.
    Pending<std::shared_ptr<Schedule>> loadSchedule(std::string title);
    // The stored schedule named by the default title, else a new empty one; never null.
    Pending<std::shared_ptr<Schedule>> loadDefaultSchedule();
    // The stored schedule whose segments a save under `title` would replace: the first whose
    // title is the same regardless of case, or null when there is none. Only reads the file.
    Pending<std::shared_ptr<Schedule>> scheduleSavedAs(std::string title);

    // The name of the file inside the folder.
    static const QString fileName;

    // How long an operation that changes the file waits for another process to finish with it.
    static constexpr std::chrono::milliseconds lockWait{5000};

    // For tests: runs with the new file written in full and on the disk, just before it replaces
    // the old one; an error from it fails the write.
    void setBeforeReplaceForTesting(std::function<Result<Done>()> hook);
    // For tests: how long to wait for the lock instead of lockWait.
    void setLockWaitForTesting(std::chrono::milliseconds wait);

private:
    // A read of the whole file for an operation that may write it back.
    struct Loaded {
        QString path;
        ScheduleData data;
        // The file as read, or none when there was no file.
        std::optional<FileStamp> stamp;
    };
    // An operation waiting in the queue.
    struct Operation {
        // Whether it changes the file, and so waits for the lock between processes.
        bool changesFile = false;
        // Runs the operation and completes its result. `lock` tells whether the lock is held, or
        // why not.
        std::function<void(const Result<Done>& lock)> run;
        // Until when it waits for the lock, from its first try.
        std::optional<QDeadlineTimer> lockDeadline;
    };

    Result<Loaded> _loadSchedules();
    // Only the default schedule is built; the others are read only far enough to know that the
    // file is sound.
    Result<std::optional<Schedule>> _loadDefaultSchedule();
    // The file decoded by `decode`, which is given none when there is no file.
    template <typename T>
    Result<T> _readFile(const std::function<Result<T>(const QString& path,
                                                      const std::optional<FileContents>&)>& decode);
    // Writes `data` over the file read as `stamp`.
    Result<Replaced> _saveSchedules(const ScheduleData& data,
                                    const std::optional<FileStamp>& stamp);
    // The folder the file lies in, made if missing.
    Result<QString> _folderPath();
    Result<QString> _filePath();

    // Queues `operation` to run after the ones queued before it; it completes the result given.
    template <typename T>
    Pending<T> _enqueue(bool changesFile,
                        std::function<Result<T>(const Result<Done>& lock)> operation);
    void _runNext();
    void _scheduleRun(std::chrono::milliseconds after);

    FolderProvider _folder;
    const Clock* _clock;
    std::function<Result<Done>()> _beforeReplace;
    std::chrono::milliseconds _lockWait = lockWait;
    std::deque<Operation> _queue;
    bool _scheduled = false;
    // Queued calls of _runNext go to this object, so none runs after the repository is gone.
    QObject _context;
};
