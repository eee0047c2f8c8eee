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
#include <QSaveFile>

#include "json_text.h"
#include "schedules_file.h"

namespace {

std::string displayPath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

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

// A write that failed, in words the user can act on: the file named once, the system's reason and
// what to do about it. The reason for refusing a read-only file names the file again; it is put in
// words of its own instead.
Error writeFailure(const std::string& name, const QString& path, const QFileDevice& output) {
    const QString reason = output.errorString();
    if (reason.contains(path) || reason.contains(QDir::toNativeSeparators(path))) {
        return Error{name + " cannot be written: the file is read-only. Check that the file " +
                     "and its folder can be written."};
    }
    return Error{name + " cannot be written: " + reason.toStdString() +
                 ". Free some space, or check that the folder can be written."};
}

} // namespace

bool sameTitle(std::string_view a, std::string_view b) {
    return a == b || toQString(a).toLower() == toQString(b).toLower();
}

const QString ScheduleRepo::fileName = QStringLiteral("Schedules.json");

ScheduleRepo::ScheduleRepo(FolderProvider folder, const Clock& clock)
    : _folder(std::move(folder))
    , _clock(&clock) {}

ScheduleRepo::~ScheduleRepo() = default;

void ScheduleRepo::setBeforeCommitForTesting(std::function<void(QSaveFile&)> hook) {
    _beforeCommit = std::move(hook);
}

Pending<bool> ScheduleRepo::saveSchedule(const Schedule& schedule) {
    return _enqueue<bool>([this, title = schedule.title(),
                           timers = schedule.timers()]() -> Result<bool> {
        Result<ScheduleData> loaded = _loadSchedules();
        if (!loaded) {
            return loaded.error();
        }
        ScheduleData& data = loaded.value();

        const auto stored =
            std::find_if(data.schedules.begin(), data.schedules.end(),
                         [&](const Schedule& entry) { return sameTitle(entry.title(), title); });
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

        if (Result<Done> saved = _saveSchedules(data); !saved) {
            return saved.error();
        }
        return added;
    });
}

Pending<std::vector<std::string>> ScheduleRepo::getScheduleNames() {
    return _enqueue<std::vector<std::string>>([this]() -> Result<std::vector<std::string>> {
        Result<ScheduleData> loaded = _loadSchedules();
        if (!loaded) {
            return loaded.error();
        }
        std::vector<std::string> titles;
        titles.reserve(loaded.value().schedules.size());
        for (const Schedule& schedule : loaded.value().schedules) {
            titles.push_back(schedule.title());
        }
        return titles;
    });
}

Pending<std::shared_ptr<Schedule>> ScheduleRepo::loadSchedule(std::string title) {
    return _enqueue<std::shared_ptr<Schedule>>(
        [this, title = std::move(title)]() -> Result<std::shared_ptr<Schedule>> {
            Result<ScheduleData> loaded = _loadSchedules();
            if (!loaded) {
                return loaded.error();
            }
            ScheduleData& data = loaded.value();
            const auto found =
                std::find_if(data.schedules.begin(), data.schedules.end(),
                             [&](const Schedule& entry) { return entry.title() == title; });
            if (found == data.schedules.end()) {
                return std::shared_ptr<Schedule>();
            }
            // Even when it already is the default, the file is written again.
            data.defaultTitle = title;
            if (Result<Done> saved = _saveSchedules(data); !saved) {
                return saved.error();
            }
            return std::make_shared<Schedule>(std::move(*found));
        });
}

Pending<std::shared_ptr<Schedule>> ScheduleRepo::loadDefaultSchedule() {
    return _enqueue<std::shared_ptr<Schedule>>([this]() -> Result<std::shared_ptr<Schedule>> {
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
        [this, title = std::move(title)]() -> Result<std::shared_ptr<Schedule>> {
            Result<ScheduleData> loaded = _loadSchedules();
            if (!loaded) {
                return loaded.error();
            }
            std::vector<Schedule>& schedules = loaded.value().schedules;
            const auto found =
                std::find_if(schedules.begin(), schedules.end(), [&](const Schedule& entry) {
                    return sameTitle(entry.title(), title);
                });
            if (found == schedules.end()) {
                return std::shared_ptr<Schedule>();
            }
            return std::make_shared<Schedule>(std::move(*found));
        });
}

Result<QString> ScheduleRepo::_filePath() {
    Result<QString> folder = _folder();
    if (!folder) {
        return folder.error();
    }
    if (folder.value().isEmpty()) {
        return Error{"The application-support folder of this user is not known"};
    }
    if (!QDir().mkpath(folder.value())) {
        return Error{"The folder " + displayPath(folder.value()) + " cannot be created"};
    }
    return QDir(folder.value()).filePath(fileName);
}

template <typename T>
Result<T> ScheduleRepo::_readFile(T absent,
                                  const std::function<Result<T>(std::string_view)>& decode) {
    Result<QString> path = _filePath();
    if (!path) {
        return path.error();
    }
    if (!QFileInfo::exists(path.value())) {
        // Reading never creates the file.
        return absent;
    }
    const std::string name = displayPath(path.value());
    QFile input(path.value());
    if (!input.open(QIODevice::ReadOnly)) {
        return Error{name + " cannot be read: " + input.errorString().toStdString()};
    }
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError) {
        return Error{name + " cannot be read: " + input.errorString().toStdString()};
    }
    Result<T> data = decode(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!data) {
        return Error{name + ", " + data.error().message};
    }
    return data;
}

Result<ScheduleData> ScheduleRepo::_loadSchedules() {
    return _readFile<ScheduleData>(
        ScheduleData{}, [this](std::string_view text) { return readSchedulesText(text, *_clock); });
}

Result<std::optional<Schedule>> ScheduleRepo::_loadDefaultSchedule() {
    return _readFile<std::optional<Schedule>>(std::nullopt, [this](std::string_view text) {
        return readDefaultScheduleText(text, *_clock);
    });
}

Result<Done> ScheduleRepo::_saveSchedules(const ScheduleData& data) {
    Result<QString> path = _filePath();
    if (!path) {
        return path.error();
    }
    const std::string text = writeSchedulesText(data);

    // The text goes to a new file beside the old one, which then takes the old one's place in one
    // step: a save that fails or is cut short leaves the old file as it was.
    const std::string name = displayPath(path.value());
    QSaveFile output(path.value());
    if (!output.open(QIODevice::WriteOnly)) {
        return writeFailure(name, path.value(), output);
    }
    // A disk that fills up takes part of a write without a word; only the next write says why,
    // so the rest is written until all is written or the system tells what went wrong. Flushed
    // before the commit too, which would lose the system's reason.
    const auto size = static_cast<qint64>(text.size());
    for (qint64 written = 0; written < size;) {
        const qint64 step = output.write(text.data() + written, size - written);
        if (step <= 0) {
            return writeFailure(name, path.value(), output);
        }
        written += step;
    }
    if (!output.flush()) {
        return writeFailure(name, path.value(), output);
    }
    if (_beforeCommit) {
        _beforeCommit(output);
    }
    if (!output.commit()) {
        return writeFailure(name, path.value(), output);
    }
    removeSaveLeftovers(path.value());
    return Done{};
}

template <typename T> Pending<T> ScheduleRepo::_enqueue(std::function<Result<T>()> operation) {
    Pending<T> pending;
    _queue.push_back(
        [pending, operation = std::move(operation)] { pending.complete(operation()); });
    if (!_scheduled) {
        _scheduled = true;
        QMetaObject::invokeMethod(
            &_context, [this] { _runNext(); }, Qt::QueuedConnection);
    }
    return pending;
}

// One operation per turn of the event loop, so that other events get their turn in between.
void ScheduleRepo::_runNext() {
    _scheduled = false;
    if (_queue.empty()) {
        return;
    }
    std::function<void()> operation = std::move(_queue.front());
    _queue.pop_front();
    operation();
    if (!_queue.empty() && !_scheduled) {
        _scheduled = true;
        QMetaObject::invokeMethod(
            &_context, [this] { _runNext(); }, Qt::QueuedConnection);
    }
}
