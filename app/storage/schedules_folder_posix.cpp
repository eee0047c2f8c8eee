#include "storage/schedules_folder.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

std::string reason(int error) {
    return std::generic_category().message(error);
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// Closes a descriptor when it goes out of scope.
class Descriptor final {
public:
    explicit Descriptor(int fd)
        : _fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

std::int64_t nanoseconds(const timespec& time) {
    constexpr std::int64_t perSecond = 1'000'000'000;
    return std::int64_t{time.tv_sec} * perSecond + time.tv_nsec;
}

FileStamp stampOf(const struct stat& status) {
    return FileStamp{
        .device = static_cast<std::uint64_t>(status.st_dev),
        .file = static_cast<std::uint64_t>(status.st_ino),
        .size = std::int64_t{status.st_size},
        .modified = nanoseconds(status.st_mtim),
        .changed = nanoseconds(status.st_ctim),
        .owner = status.st_uid,
        .group = status.st_gid,
        .mode = status.st_mode,
    };
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a regular file";
}

// The error for a path that leads to something other than a regular file.
Error notAFile(const QByteArray& native, const std::string& name, mode_t mode) {
    struct stat link {};
    if (::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return Error{name + " is a link to " + kindOf(mode) + ", not to a file"};
    }
    return Error{name + " is " + kindOf(mode) + ", not a file"};
}

Result<std::optional<FileStamp>> currentStamp(const QByteArray& native, const std::string& name) {
    struct stat status {};
    if (::stat(native.constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            return std::optional<FileStamp>();
        }
        return Error{name + " cannot be read: " + reason(error)};
    }
    return std::optional<FileStamp>(stampOf(status));
}

// The new file in `fd` takes the owner, group and mode of the file it replaces. Changing the
// owner is for root only and the group is kept only for a member of it; what the system refuses
// stays as it is. The mode is the old one's permission bits, except that when the group could not
// be kept, the new group gets no more than everyone else had: a save never opens the file to
// anyone who could not open it before.
void keepOwnership(int fd, const FileStamp& old) {
    if (::fchown(fd, old.owner, old.group) != 0) {
        ignoreResult(::fchown(fd, static_cast<uid_t>(-1), old.group));
    }
    mode_t mode = old.mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    struct stat now {};
    if (::fstat(fd, &now) != 0 || now.st_gid != old.group) {
        const mode_t others = mode & S_IRWXO;
        mode = (mode & ~S_IRWXG) | ((others << 3U) & (mode & S_IRWXG));
    }
    ignoreResult(::fchmod(fd, mode));
}

// Syncs the folder that holds `path`, so that a rename into it is on the disk.
Result<Done> syncFolderOf(const QString& path, const std::string& name) {
    // A link is replaced where it leads, so that is the folder the rename changed.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(canonical.isEmpty() ? path : canonical).absolutePath();
    const Descriptor fd(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || (::fsync(fd.get()) != 0 && errno != EINVAL)) {
        const int error = errno;
        return Error{name +
                     " was replaced but may not be on the disk yet: its folder cannot be "
                     "synced: " +
                     reason(error)};
    }
    return Done{};
}

} // namespace

Result<Done> makeFolder(const QString& folder) {
    if (QDir().mkpath(folder)) {
        return Done{};
    }
    // A folder that is there but out of reach is not one that cannot be made.
    struct stat status {};
    if (::stat(nativePath(folder).constData(), &status) != 0 && errno == EACCES) {
        return Error{"The folder " + displayPath(folder) + " cannot be reached: " + reason(EACCES)};
    }
    return Error{"The folder " + displayPath(folder) + " cannot be created"};
}

Result<std::optional<SchedulesLock>> SchedulesLock::tryTake(const QString& folder) {
    Descriptor fd(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        return Error{"The folder " + displayPath(folder) + " cannot be opened: " + reason(error)};
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK || error == EINTR) {
            return std::optional<SchedulesLock>();
        }
        // No locks on this file system: the check before the rename is all there is.
        return std::optional<SchedulesLock>(SchedulesLock(-1));
    }
    return std::optional<SchedulesLock>(SchedulesLock(fd.release()));
}

SchedulesLock::SchedulesLock(SchedulesLock&& other) noexcept
    : _handle(std::exchange(other._handle, -1)) {}

SchedulesLock& SchedulesLock::operator=(SchedulesLock&& other) noexcept {
    if (this != &other) {
        _release();
        _handle = std::exchange(other._handle, -1);
    }
    return *this;
}

SchedulesLock::~SchedulesLock() {
    _release();
}

void SchedulesLock::_release() {
    // Closing the folder's only descriptor of this lock releases it.
    if (_handle >= 0) {
        ::close(static_cast<int>(std::exchange(_handle, -1)));
    }
}

Result<std::optional<FileContents>> readWholeFile(const QString& path) {
    const QByteArray native = nativePath(path);
    const std::string name = displayPath(path);

    // Looked at before it is opened, since opening a device or a pipe may do something.
    struct stat status {};
    if (::stat(native.constData(), &status) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(native.constData(), &link) == 0) {
            const QString target = QFileInfo(path).symLinkTarget();
            return Error{name + " is a link to " + displayPath(target) + ", which does not exist"};
        }
        if (error == ENOENT) {
            return std::optional<FileContents>();
        }
        return Error{name + " cannot be read: " + reason(error)};
    }
    if (!S_ISREG(status.st_mode)) {
        return notAFile(native, name, status.st_mode);
    }
    if (status.st_size > largestSchedulesFile) {
        return tooLargeFailure(name, status.st_size);
    }

    // Without blocking, in case it became a pipe in between; checked again once open.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return std::optional<FileContents>();
        }
        return Error{name + " cannot be read: " + reason(error)};
    }
    if (::fstat(fd.get(), &status) != 0) {
        const int error = errno;
        return Error{name + " cannot be read: " + reason(error)};
    }
    if (!S_ISREG(status.st_mode)) {
        return notAFile(native, name, status.st_mode);
    }
    if (status.st_size > largestSchedulesFile) {
        return tooLargeFailure(name, status.st_size);
    }

    Result<QByteArray> bytes =
        readToEnd(name, status.st_size, [&](char* into, qsizetype room) -> Result<qsizetype> {
            while (true) {
                const ssize_t step = ::read(fd.get(), into, static_cast<std::size_t>(room));
                if (step >= 0) {
                    return static_cast<qsizetype>(step);
                }
                const int error = errno;
                if (error != EINTR) {
                    return Error{name + " cannot be read: " + reason(error)};
                }
            }
        });
    if (!bytes) {
        return bytes.error();
    }
    return std::optional<FileContents>(FileContents{std::move(bytes).value(), stampOf(status)});
}

Result<Replaced> replaceFile(const QString& path, std::string_view bytes,
                             const std::optional<FileStamp>& replaced,
                             const std::function<Result<Done>()>& beforeReplace) {
    const std::string name = displayPath(path);
    const auto failed = [&name](const std::string& why) {
        return writeFailure(name, why);
    };

    QSaveFile output(path);
    if (!output.open(QIODevice::WriteOnly)) {
        // The reason for refusing a read-only file names the file again: it is put in words of
        // its own instead.
        const QString why = output.errorString();
        if (why.contains(path) || why.contains(QDir::toNativeSeparators(path))) {
            return readOnlyFailure(name);
        }
        return failed(why.toStdString());
    }
    if (replaced) {
        keepOwnership(output.handle(), *replaced);
    }
    // A disk that fills up takes part of a write without a word; only the next write says why,
    // so the rest is written until all is written or the system tells what went wrong.
    const auto size = static_cast<qint64>(bytes.size());
    for (qint64 written = 0; written < size;) {
        const qint64 step = output.write(bytes.data() + written, size - written);
        if (step <= 0) {
            return failed(output.errorString().toStdString());
        }
        written += step;
    }
    // Flushed and synced here rather than by the commit, which would lose the system's reason.
    if (!output.flush()) {
        return failed(output.errorString().toStdString());
    }
    if (::fdatasync(output.handle()) != 0) {
        return failed(reason(errno));
    }
    if (beforeReplace) {
        if (Result<Done> ready = beforeReplace(); !ready) {
            return failed(ready.error().message);
        }
    }
    // Another program may have written the file since it was read (a hand edit): replacing it now
    // would lose that.
    Result<std::optional<FileStamp>> now = currentStamp(nativePath(path), name);
    if (!now) {
        return now.error();
    }
    if (now.value() != replaced) {
        output.cancelWriting();
        return Replaced::FileChanged;
    }
    if (!output.commit()) {
        return failed(output.errorString().toStdString());
    }
    if (Result<Done> synced = syncFolderOf(path, name); !synced) {
        return synced.error();
    }
    return Replaced::Done;
}
