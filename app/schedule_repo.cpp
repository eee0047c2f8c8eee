#include "schedule_repo.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "storage/json/utf8.h"
#include "storage/schedules_file.h"

namespace {

// Titles as Qt text, for comparing them without regard to case. A lone surrogate half read from
// the file is held in its three-byte form, which Qt's UTF-8 decoder would turn into replacement
// characters; it becomes the UTF-16 code unit it stands for instead, so that two different ones
// never compare equal.
QString toQString(std::string_view text) {
    QString out;
    std::size_t runStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (const std::optional<char16_t> unit = heldSurrogateAt(text, at)) {
            out += QString::fromUtf8(text.data() + runStart, qsizetype(at - runStart));
            out += QChar(*unit);
            at += 3;
            runStart = at;
        } else {
            ++at;
        }
    }
    out += QString::fromUtf8(text.data() + runStart, qsizetype(text.size() - runStart));
    return out;
}

// A save writes its text to a file named after the schedules file and six more characters
// ("Schedules.json.a1B2c3") and then renames it into place. A save killed between the two leaves
// that file behind, whole. One this old belongs to no save still running: a save writes and
// renames within moments of making the file.
constexpr qint64 leftoverAgeSeconds = 60;

bool isSaveLeftoverName(const QString& name, const QString& fileName) {
    constexpr qsizetype suffixLength = 6;
    if (name.size() != fileName.size() + 1 + suffixLength || !name.startsWith(fileName) ||
        name[fileName.size()] != QLatin1Char('.')) {
        return false;
    }
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i) {
        if (!name[i].isLetterOrNumber() || name[i].unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// Removes what interrupted saves left beside the file at `path`. Best effort: a leftover that
// cannot be removed now is tried again at the next save.
void removeSaveLeftovers(const QString& path) {
    const QFileInfo file(path);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-leftoverAgeSeconds);
    QDirIterator entries(file.absolutePath(), {file.fileName() + QStringLiteral(".*")},
                         QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (isSaveLeftoverName(entry.fileName(), file.fileName()) &&
            entry.lastModified() < before) {
            QFile::remove(entry.filePath());
        }
    }
}

// How often an operation waiting for the lock tries again. A save holds the lock for a few
// milliseconds on a fast disk and a few hundred on a slow one.
constexpr std::chrono::milliseconds lockRetry{10};

// A file that another program keeps changing between our read and our write: after this many
// reads the operation gives up rather than try for ever.
constexpr int readsBeforeGivingUp = 5;

} // namespace

bool sameTitle(std::string_view a, std::string_view b) {
    return a == b || toQString(a).toLower() == toQString(b).toLower();
}

namespace {

// The first of `schedules` whose segments a save under `title` replaces, or the end.
std::vector<Schedule>::iterator savedAs(std::vector<Schedule>& schedules, std::string_view title) {
    return std::find_if(schedules.begin(), schedules.end(),
                        [&](const Schedule& entry) { return sameTitle(entry.title(), title); });
}

} // namespace

const QString ScheduleRepo::fileName = QStringLiteral("Schedules.json");

ScheduleRepo::ScheduleRepo(FolderProvider folder, const Clock& clock)
    : _folder(std::move(folder))
    , _clock(&clock) {}

ScheduleRepo::~ScheduleRepo() = default;

void ScheduleRepo::setBeforeReplaceForTesting(std::function<Result<Done>()> hook) {
    _beforeReplace = std::move(hook);
}

void ScheduleRepo::setLockWaitForTesting(std::chrono::milliseconds wait) {
    _lockWait = wait;
}

Pending<bool> ScheduleRepo::saveSchedule(const Schedule& schedule) {
    return _enqueue<bool>(
        true,
        [this, title = schedule.title(),
         timers = schedule.timers()](const Result<Done>& lock) -> Result<bool> {
            if (!lock) {
                // A file that cannot be read says so first: that is what the user can mend.
                if (Result<Loaded> loaded = _loadSchedules(); !loaded) {
                    return loaded.error();
                }
                return lock.error();
            }
            for (int read = 1;; ++read) {
                Result<Loaded> loaded = _loadSchedules();
                if (!loaded) {
                    return loaded.error();
                }
                ScheduleData& data = loaded.value().data;
                const auto stored = savedAs(data.schedules, title);
                const bool added = stored == data.schedules.end();
                if (added) {
                    Schedule entry(*_clock);
                    entry.setTitle(title);
                    entry.replaceAll(timers);
                    data.schedules.push_back(std::move(entry));
                } else {
                    // The stored title keeps its own case.
                    stored->replaceAll(timers);
                }
                if (!data.defaultTitle || data.defaultTitle->empty()) {
                    data.defaultTitle = title;
                }

                Result<Replaced> saved = _saveSchedules(data, loaded.value().stamp);
                if (!saved) {
                    return saved.error();
                }
                if (saved.value() == Replaced::Done) {
                    return added;
                }
                if (read == readsBeforeGivingUp) {
                    return Error{
                        displayPath(loaded.value().path) +
                        " keeps being changed by another program while it is saved; nothing "
                        "was saved"};
                }
            }
        });
}

Pending<std::vector<std::string>> ScheduleRepo::getScheduleNames() {
    return _enqueue<std::vector<std::string>>(
        false, [this](const Result<Done>& /*lock*/) -> Result<std::vector<std::string>> {
            Result<Loaded> loaded = _loadSchedules();
            if (!loaded) {
                return loaded.error();
            }
            std::vector<std::string> titles;
            titles.reserve(loaded.value().data.schedules.size());
            for (const Schedule& schedule : loaded.value().data.schedules) {
                titles.push_back(schedule.title());
            }
            return titles;
        });
}

Pending<std::shared_ptr<Schedule>> ScheduleRepo::loadSchedule(std::string title) {
    return _enqueue<std::shared_ptr<Schedule>>(
        true,
        [this,
         title = std::move(title)](const Result<Done>& lock) -> Result<std::shared_ptr<Schedule>> {
            for (int read = 1;; ++read) {
                Result<Loaded> loaded = _loadSchedules();
                if (!loaded) {
                    return loaded.error();
                }
                ScheduleData& data = loaded.value().data;
                const auto found =
                    std::find_if(data.schedules.begin(), data.schedules.end(),
                                 [&](const Schedule& entry) { return entry.title() == title; });
                if (found == data.schedules.end()) {
                    return std::shared_ptr<Schedule>();
                }
                // Even when it already is the default, the file is written again. Only the
                // default is at stake: the schedule is loaded whether or not it can be stored.
                data.defaultTitle = title;
                const Result<Replaced> saved = lock ? _saveSchedules(data, loaded.value().stamp)
                                                    : Result<Replaced>(lock.error());
                if (!saved || saved.value() == Replaced::Done || read == readsBeforeGivingUp) {
                    return std::make_shared<Schedule>(std::move(*found));
                }
            }
        });
}

Pending<std::shared_ptr<Schedule>> ScheduleRepo::loadDefaultSchedule() {
    return _enqueue<std::shared_ptr<Schedule>>(
        false, [this](const Result<Done>& /*lock*/) -> Result<std::shared_ptr<Schedule>> {
            Result<std::optional<Schedule>> loaded = _loadDefaultSchedule();
            if (!loaded) {
                return loaded.error();
            }
            if (std::optional<Schedule>& found = loaded.value()) {
                return std::make_shared<Schedule>(std::move(*found));
            }
            return std::make_shared<Schedule>(*_clock);
        });
}

Pending<std::shared_ptr<Schedule>> ScheduleRepo::scheduleSavedAs(std::string title) {
    return _enqueue<std::shared_ptr<Schedule>>(
        false,
        [this, title = std::move(title)](
            const Result<Done>& /*lock*/) -> Result<std::shared_ptr<Schedule>> {
            Result<Loaded> loaded = _loadSchedules();
            if (!loaded) {
                return loaded.error();
            }
            std::vector<Schedule>& schedules = loaded.value().data.schedules;
            const auto found = savedAs(schedules, title);
            if (found == schedules.end()) {
                return std::shared_ptr<Schedule>();
            }
            return std::make_shared<Schedule>(std::move(*found));
        });
}

Result<QString> ScheduleRepo::_folderPath() {
    Result<QString> folder = _folder();
    if (!folder) {
        return folder.error();
    }
    if (folder.value().isEmpty()) {
        return Error{"The application-support folder of this user is not known"};
    }
    if (Result<Done> made = makeFolder(folder.value()); !made) {
        return made.error();
    }
    return folder;
}

Result<QString> ScheduleRepo::_filePath() {
    Result<QString> folder = _folderPath();
    if (!folder) {
        return folder.error();
    }
    return QDir(folder.value()).filePath(fileName);
}

template <typename T>
Result<T> ScheduleRepo::_readFile(
    const std::function<Result<T>(const QString& path, const std::optional<FileContents>&)>&
        decode) {
    Result<QString> path = _filePath();
    if (!path) {
        return path.error();
    }
    Result<std::optional<FileContents>> contents = readWholeFile(path.value());
    if (!contents) {
        return contents.error();
    }
    // Reading never creates the file.
    Result<T> data = decode(path.value(), contents.value());
    if (!data) {
        Error error = data.error();
        error.addContext(displayPath(path.value()));
        return error;
    }
    return data;
}

Result<ScheduleRepo::Loaded> ScheduleRepo::_loadSchedules() {
    return _readFile<Loaded>(
        [this](const QString& path, const std::optional<FileContents>& contents) -> Result<Loaded> {
            if (!contents) {
                return Loaded{path, ScheduleData{}, std::nullopt};
            }
            const QByteArray& bytes = contents->bytes;
            Result<ScheduleData> data = readSchedulesText(
                std::string_view(bytes.constData(), std::size_t(bytes.size())), *_clock);
            if (!data) {
                return data.error();
            }
            return Loaded{path, std::move(data).value(), contents->stamp};
        });
}

Result<std::optional<Schedule>> ScheduleRepo::_loadDefaultSchedule() {
    return _readFile<std::optional<Schedule>>(
        [this](const QString& /*path*/,
               const std::optional<FileContents>& contents) -> Result<std::optional<Schedule>> {
            if (!contents) {
                return std::optional<Schedule>();
            }
            const QByteArray& bytes = contents->bytes;
            return readDefaultScheduleText(
                std::string_view(bytes.constData(), std::size_t(bytes.size())), *_clock);
        });
}

Result<Replaced> ScheduleRepo::_saveSchedules(const ScheduleData& data,
                                              const std::optional<FileStamp>& stamp) {
    Result<QString> path = _filePath();
    if (!path) {
        return path.error();
    }
    Result<Replaced> replaced =
        replaceFile(path.value(), writeSchedulesText(data), stamp, _beforeReplace);
    if (replaced && replaced.value() == Replaced::Done) {
        removeSaveLeftovers(path.value());
    }
    return replaced;
}

template <typename T>
Pending<T> ScheduleRepo::_enqueue(bool changesFile,
                                  std::function<Result<T>(const Result<Done>& lock)> operation) {
    Pending<T> pending;
    _queue.push_back(Operation{
        .changesFile = changesFile,
        .run = [pending, operation = std::move(operation)](
                   const Result<Done>& lock) { pending.complete(operation(lock)); },
        .lockDeadline = std::nullopt,
    });
    if (!_scheduled) {
        _scheduleRun(std::chrono::milliseconds(0));
    }
    return pending;
}

void ScheduleRepo::_scheduleRun(std::chrono::milliseconds after) {
    _scheduled = true;
    QTimer::singleShot(after, &_context, [this] { _runNext(); });
}

// One operation per turn of the event loop, so that other events get their turn in between. An
// operation that changes the file first takes the lock between processes; while another process
// holds it, the operation stays first in the queue and is tried again a little later, until its
// wait is over. The lock is never held across a turn of the event loop.
void ScheduleRepo::_runNext() {
    _scheduled = false;
    if (_queue.empty()) {
        return;
    }
    Result<Done> locked = Done{};
    std::optional<SchedulesLock> lock;
    if (Operation& next = _queue.front(); next.changesFile) {
        Result<QString> folder = _folderPath();
        Result<std::optional<SchedulesLock>> taken =
            folder ? SchedulesLock::tryTake(folder.value())
                   : Result<std::optional<SchedulesLock>>(folder.error());
        if (!taken) {
            locked = taken.error();
        } else if (taken.value()) {
            lock = std::move(taken.value());
        } else {
            if (!next.lockDeadline) {
                next.lockDeadline = QDeadlineTimer(_lockWait);
            }
            if (!next.lockDeadline->hasExpired()) {
                _scheduleRun(lockRetry);
                return;
            }
            locked = Error{"Another Vantrel is saving " +
                           displayPath(QDir(folder.value()).filePath(fileName)) +
                           " and has not finished; try again in a moment"};
        }
    }
    Operation operation = std::move(_queue.front());
    _queue.pop_front();
    operation.run(locked);
    lock.reset();
    if (!_queue.empty() && !_scheduled) {
        _scheduleRun(std::chrono::milliseconds(0));
    }
}
