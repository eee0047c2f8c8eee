#include "storage/schedules_folder.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

std::wstring wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// The system's text for an error code, without its final full stop and line break.
std::string reason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length))
                                 : QStringLiteral("error %1").arg(error);
    ::LocalFree(text);
    message = message.trimmed();
    if (message.endsWith(QLatin1Char('.'))) {
        message.chop(1);
    }
    return message.toStdString();
}

// Closes a handle when it goes out of scope.
class Handle final {
public:
    explicit Handle(HANDLE handle)
        : _handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    HANDLE get() const { return _handle; }
    bool valid() const { return _handle != INVALID_HANDLE_VALUE && _handle != nullptr; }
    bool close() {
        const bool closed = !valid() || ::CloseHandle(_handle) != FALSE;
        _handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE _handle;
};

std::int64_t ticks(const FILETIME& time) {
    return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32U) |
                                     time.dwLowDateTime);
}

FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return FileStamp{
        .device = information.dwVolumeSerialNumber,
        .file = (std::uint64_t{information.nFileIndexHigh} << 32U) | information.nFileIndexLow,
        .size = static_cast<std::int64_t>((std::uint64_t{information.nFileSizeHigh} << 32U) |
                                          information.nFileSizeLow),
        .modified = ticks(information.ftLastWriteTime),
        .changed = ticks(information.ftCreationTime),
    };
}

// Opens the file at `path` for `access`, sharing it with every other reader and writer; a folder
// opens too, so that it can be told from a file.
HANDLE openShared(const std::wstring& path, DWORD access) {
    return ::CreateFileW(path.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

Result<std::optional<FileStamp>> currentStamp(const std::wstring& path, const std::string& name) {
    const Handle file(openShared(path, FILE_READ_ATTRIBUTES));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.valid() || ::GetFileInformationByHandle(file.get(), &information) == FALSE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return std::optional<FileStamp>();
        }
        return Error{name + " cannot be read: " + reason(error)};
    }
    return std::optional<FileStamp>(stampOf(information));
}

// A name beside the file for the new text: the file's name and six letters or digits.
std::wstring newFileName(const QString& path) {
    static const char characters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = path + QLatin1Char('.');
    for (int i = 0; i < 6; ++i) {
        name += QLatin1Char(characters[QRandomGenerator::global()->bounded(62)]);
    }
    return wide(name);
}

} // namespace

Result<Done> makeFolder(const QString& folder) {
    if (QDir().mkpath(folder)) {
        return Done{};
    }
    if (::GetFileAttributesW(wide(folder).c_str()) == INVALID_FILE_ATTRIBUTES &&
        ::GetLastError() == ERROR_ACCESS_DENIED) {
        return Error{"The folder " + displayPath(folder) +
                     " cannot be reached: " + reason(ERROR_ACCESS_DENIED)};
    }
    return Error{"The folder " + displayPath(folder) + " cannot be created"};
}

Result<std::optional<SchedulesLock>> SchedulesLock::tryTake(const QString& folder) {
    // A mutex of the session, named after the file's full path in one case (a path may be longer
    // than a name, and may not hold a backslash): every program of this user in this session that
    // saves into the file asks for the same one. The system releases it, abandoned, when its
    // owner ends without releasing it.
    const QString file = QDir::toNativeSeparators(
        QFileInfo(QDir(folder).filePath(QStringLiteral("Schedules.json"))).absoluteFilePath());
    const QByteArray key =
        QCryptographicHash::hash(file.toCaseFolded().toUtf8(), QCryptographicHash::Sha256).toHex();
    const std::wstring name =
        L"Local\\Vantrel.Schedules." + QString::fromLatin1(key).toStdWString();
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        return Error{"The lock on " + displayPath(file) +
                     " cannot be made: " + reason(::GetLastError())};
    }
    switch (::WaitForSingleObject(mutex, 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
        // An abandoned lock left a whole file: the old one or the new one, never a part.
        return std::optional<SchedulesLock>(SchedulesLock(reinterpret_cast<std::intptr_t>(mutex)));
    case WAIT_TIMEOUT:
        ::CloseHandle(mutex);
        return std::optional<SchedulesLock>();
    default: {
        const DWORD error = ::GetLastError();
        ::CloseHandle(mutex);
        return Error{"The lock on " + displayPath(file) + " cannot be taken: " + reason(error)};
    }
    }
}

SchedulesLock::SchedulesLock(SchedulesLock&& other) noexcept
    : _handle(std::exchange(other._handle, 0)) {}

SchedulesLock& SchedulesLock::operator=(SchedulesLock&& other) noexcept {
    if (this != &other) {
        _release();
        _handle = std::exchange(other._handle, 0);
    }
    return *this;
}

SchedulesLock::~SchedulesLock() {
    _release();
}

void SchedulesLock::_release() {
    if (_handle != 0) {
        auto* mutex = reinterpret_cast<HANDLE>(std::exchange(_handle, 0));
        ::ReleaseMutex(mutex);
        ::CloseHandle(mutex);
    }
}

Result<std::optional<FileContents>> readWholeFile(const QString& path) {
    const std::wstring native = wide(path);
    const std::string name = displayPath(path);
    const Handle file(openShared(native, GENERIC_READ));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return std::optional<FileContents>();
        }
        return Error{name + " cannot be read: " + reason(error)};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(file.get(), &information) == FALSE) {
        return Error{name + " cannot be read: " + reason(::GetLastError())};
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Error{name + " is a folder, not a file"};
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return Error{name + " is a device, not a file"};
    }
    const FileStamp stamp = stampOf(information);
    if (stamp.size > largestSchedulesFile) {
        return tooLargeFailure(name, stamp.size);
    }

    Result<QByteArray> bytes =
        readToEnd(name, stamp.size, [&](char* into, qsizetype room) -> Result<qsizetype> {
            DWORD step = 0;
            if (::ReadFile(file.get(), into, static_cast<DWORD>(room), &step, nullptr) == FALSE) {
                return Error{name + " cannot be read: " + reason(::GetLastError())};
            }
            return static_cast<qsizetype>(step);
        });
    if (!bytes) {
        return bytes.error();
    }
    return std::optional<FileContents>(FileContents{std::move(bytes).value(), stamp});
}

Result<Replaced> replaceFile(const QString& path, std::string_view bytes,
                             const std::optional<FileStamp>& replaced,
                             const std::function<Result<Done>()>& beforeReplace) {
    const std::wstring native = wide(path);
    const std::string name = displayPath(path);
    const auto failed = [&name](const std::string& why) {
        return writeFailure(name, why);
    };
    // A read-only file stays as it is: the rename would replace it regardless.
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return readOnlyFailure(name);
    }

    std::wstring temporary;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = newFileName(path);
        created = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
            return failed(reason(::GetLastError()));
        }
    }
    Handle output(created);
    if (!output.valid()) {
        return failed(reason(::GetLastError()));
    }
    // Whatever ends the save early takes the new file with it.
    struct RemoveUnlessMoved {
        const std::wstring& path;
        bool moved = false;
        ~RemoveUnlessMoved() {
            if (!moved) {
                ::DeleteFileW(path.c_str());
            }
        }
    } cleanup{temporary};

    for (std::size_t written = 0; written < bytes.size();) {
        DWORD step = 0;
        const auto chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1U << 30U));
        if (::WriteFile(output.get(), bytes.data() + written, chunk, &step, nullptr) == FALSE) {
            const DWORD error = ::GetLastError();
            output.close();
            return failed(reason(error));
        }
        written += step;
    }
    if (::FlushFileBuffers(output.get()) == FALSE || !output.close()) {
        const DWORD error = ::GetLastError();
        output.close();
        return failed(reason(error));
    }
    if (beforeReplace) {
        if (Result<Done> ready = beforeReplace(); !ready) {
            return failed(ready.error().message);
        }
    }
    // Another program may have written the file since it was read (a hand edit): replacing it now
    // would lose that.
    Result<std::optional<FileStamp>> now = currentStamp(native, name);
    if (!now) {
        return now.error();
    }
    if (now.value() != replaced) {
        return Replaced::FileChanged;
    }
    // Write-through: the move is on the disk, not only in the cache, when it returns.
    if (::MoveFileExW(temporary.c_str(), native.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
        return failed(reason(::GetLastError()));
    }
    cleanup.moved = true;
    return Replaced::Done;
}
