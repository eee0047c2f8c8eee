#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>

#include "model/result.h"

// The system's own calls on the folder that holds the schedules file and on the file in it: the
// lock that keeps two writers apart, a read that takes only a regular file of sane size, and a
// replace that is atomic, durable and keeps the old file's owner, group and mode. One
// implementation per platform: schedules_folder_posix.cpp and schedules_folder_win32.cpp.
//
// Every error names the file or folder as the user knows it and says what is wrong, ready to show
// after "ERROR: ".

// The largest schedules file that is read. A segment takes about 150 bytes in the file, so this
// holds several hundred thousand of them; anything larger is not a file the program wrote, and
// reading it would cost as much memory again.
inline constexpr std::int64_t largestSchedulesFile = std::int64_t{64} * 1024 * 1024;

// What tells one version of a file from another without reading it: where it lies, its size and
// its times. Two stamps of the same path differ when something replaced or changed the file in
// between. The owner, group and mode are those of the file on POSIX systems, zero elsewhere.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;

    bool operator==(const FileStamp&) const = default;
};

struct FileContents {
    QByteArray bytes;
    FileStamp stamp;
};

// The path as the user knows it, with the platform's separators.
std::string displayPath(const QString& path);

// A write of `name` that failed, in words the user can act on: the file named once, the system's
// reason and what to do about it.
inline Error writeFailure(const std::string& name, const std::string& why) {
    return Error{name + " cannot be written: " + why +
                 ". Free some space, or check that the folder can be written."};
}

// A file that is there and may not be replaced.
inline Error readOnlyFailure(const std::string& name) {
    return Error{name + " cannot be written: the file is read-only. Check that the file and its " +
                 "folder can be written."};
}

// A file of `size` bytes, more than largestSchedulesFile.
Error tooLargeFailure(const std::string& name, std::int64_t size);

// What one read of a file gave: how many bytes it put in the buffer (0 at the end of the file),
// or the error that stopped it.
using ReadSome = std::function<Result<qsizetype>(char* into, qsizetype room)>;

// Reads `name` to its end with `readSome`, starting with room for `expectedSize` bytes. It reads
// up to one byte past largestSchedulesFile, so that a file that grew since its size was taken is
// still caught as too large.
Result<QByteArray> readToEnd(const std::string& name, std::int64_t expectedSize,
                             const ReadSome& readSome);

// Makes `folder` with its missing parents; an existing folder is no error.
Result<Done> makeFolder(const QString& folder);

// An exclusive lock between processes on the schedules file in one folder, held as long as this
// object lives. It is never left behind: the system releases it when its process ends, however
// it ends. On POSIX it is an advisory lock on the folder itself, which outlives every file renamed
// into it; on Windows a named mutex of the session, keyed by the file's full path in one case.
class SchedulesLock final {
public:
    // Takes the lock when no one holds it: the lock, none when another holds it, or the error
    // that keeps it from being taken. On a file system that has no locks (some network file
    // systems) the lock is given without being held: writers there are kept apart only by
    // replaceFile's check that the file is still the one read.
    static Result<std::optional<SchedulesLock>> tryTake(const QString& folder);

    SchedulesLock(SchedulesLock&& other) noexcept;
    SchedulesLock& operator=(SchedulesLock&& other) noexcept;
    SchedulesLock(const SchedulesLock&) = delete;
    SchedulesLock& operator=(const SchedulesLock&) = delete;
    ~SchedulesLock();

private:
    explicit SchedulesLock(std::intptr_t handle)
        : _handle(handle) {}
    void _release();

    std::intptr_t _handle;
};

// Reads the whole file at `path`: its bytes and its stamp, or none when there is no file there.
// Only a regular file of at most largestSchedulesFile bytes is read, and opening it never waits:
// a named pipe, a device, a folder, a socket, a link to one of them or to nothing, and a file too
// large are errors, and so is a file or folder that exists but cannot be reached.
Result<std::optional<FileContents>> readWholeFile(const QString& path);

// How a replace ended when nothing went wrong.
enum class Replaced {
    // The new text is in place and on the disk.
    Done,
    // The file is no longer the one that was read (another program wrote it meanwhile): nothing
    // was written, and the caller may read it again and start over.
    FileChanged,
};

// Replaces the file at `path` with `bytes` in one step: the text goes to a new file beside it,
// which is synced to the disk, checked to be replacing the file stamped `replaced` (none: no file
// at all), renamed over it, and the folder synced, so the new text survives a power cut once this
// returns `done`. The new file takes the old one's owner and group where the system lets us and
// its mode, never a wider one. `beforeReplace`, when given, runs just before the rename; an error
// from it ends the save as a write that failed, leaving the old file as it was.
Result<Replaced> replaceFile(const QString& path, std::string_view bytes,
                             const std::optional<FileStamp>& replaced,
                             const std::function<Result<Done>()>& beforeReplace);
