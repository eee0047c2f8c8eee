// The schedule repository on Windows, run under Wine by scripts/test-win64.sh: two writers at
// once, a lock left by a process that ended, a read-only file and a file another program holds
// open. The runner is the Windows host tests' own; the tests whose names start with Child are
// the other processes that the tests start, and do nothing unless started so.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "harness.h"
#include "schedule_repo.h"

// How the checks show Qt's values.
namespace harness {
std::string Text(const QByteArray& value) {
    return Text(value.toStdString());
}
std::string Text(const QStringList& value) {
    return Text(value.join(QStringLiteral(", ")).toStdString());
}
} // namespace harness

namespace {

using Names = std::vector<std::string>;

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "vantrel_storage_tests";
    static char* argv[] = {name, nullptr};
    static const auto* application = new QCoreApplication(argc, argv);
    static_cast<void>(application);
}

template <typename T> Result<T> Await(const Pending<T>& pending) {
    if (!pending.isFinished()) {
        QEventLoop loop;
        pending.then(&loop, [&loop](const Result<T>&) { loop.quit(); });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pending.isFinished() ? pending.result() : Result<T>(Error{"never completed"});
}

std::string ErrorOf(const auto& pending) {
    const auto result = Await(pending);
    return result.ok() ? std::string("(no error)") : result.error().message;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

Schedule Titled(const std::string& title) {
    Schedule schedule;
    schedule.setTitle(title);
    return schedule;
}

// A folder of its own for the schedules of one test.
struct Place {
    Place() { EnsureApplication(); }
    QByteArray Read() const {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(no file)");
    }
    void Write(const QByteArray& bytes) const {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(bytes);
        }
    }
    QStringList Entries() const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    std::wstring Native() const { return QDir::toNativeSeparators(file).toStdWString(); }

    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/Brellix/vantrel");
    QString file = folder + QStringLiteral("/Schedules.json");
    std::string path = QDir::toNativeSeparators(file).toStdString();
    ScheduleRepo repo{[this] {
        return Result<QString>(folder);
    }};
};

const QByteArray twoSchedules = R"({"default": "Old", "schedules": [
    {"title": "Old", "timers": []},
    {"title": "Other", "timers": [{"name": "o", "minutes": 1, "seconds": 0}]}]})";

// This test program again, running the test `child` in the folder given.
void StartChild(QProcess& process, const char* child, const QString& folder,
                const QString& prefix = {}, int count = 0) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTREL_TEST_SAVE_FOLDER"), folder);
    environment.insert(QStringLiteral("VANTREL_TEST_SAVE_PREFIX"), prefix);
    environment.insert(QStringLiteral("VANTREL_TEST_SAVE_COUNT"), QString::number(count));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(child)});
}

bool IsChild() {
    return !qEnvironmentVariableIsEmpty("VANTREL_TEST_SAVE_FOLDER");
}

} // namespace

// Started by the test below, twice at once: saves "<prefix> 1" to "<prefix> <count>", each
// result on a line of its own.
HOST_TEST(ChildSavesManyTitles) {
    if (!IsChild()) {
        return;
    }
    EnsureApplication();
    const QString folder = qEnvironmentVariable("VANTREL_TEST_SAVE_FOLDER");
    const std::string prefix = qEnvironmentVariable("VANTREL_TEST_SAVE_PREFIX").toStdString();
    ScheduleRepo repo([folder] { return Result<QString>(folder); });
    for (int i = 1; i <= qEnvironmentVariableIntValue("VANTREL_TEST_SAVE_COUNT"); ++i) {
        const std::string title = prefix + " " + std::to_string(i);
        const Result<bool> saved = Await(repo.saveSchedule(Titled(title)));
        std::printf("%s %s%s\n", saved ? "saved" : "failed", title.c_str(),
                    saved ? "" : (": " + saved.error().message).c_str());
    }
    std::fflush(stdout);
}

HOST_TEST(TwoProcessesSavingAtOnceLoseNothing) {
    if (IsChild()) {
        return;
    }
    constexpr int count = 300;
    Place place;
    HOST_REQUIRE(QDir().mkpath(place.folder));
    QProcess first;
    QProcess second;
    StartChild(first, "ChildSavesManyTitles", place.folder, QStringLiteral("First"), count);
    StartChild(second, "ChildSavesManyTitles", place.folder, QStringLiteral("Second"), count);
    Names saved;
    Names failed;
    for (QProcess* child : {&first, &second}) {
        HOST_REQUIRE(child->waitForFinished(600000));
        for (const QByteArray& line : child->readAllStandardOutput().split('\n')) {
            const QByteArray text = line.trimmed();
            if (text.startsWith("saved ")) {
                saved.push_back(text.mid(6).toStdString());
            } else if (text.startsWith("failed ")) {
                failed.push_back(text.mid(7).toStdString());
            }
        }
    }
    HOST_CHECK_EQ(failed, Names{});
    HOST_CHECK_EQ(saved.size(), std::size_t{2 * count});
    const Result<Names> stored = Await(place.repo.getScheduleNames());
    HOST_REQUIRE(stored.ok());
    Names sortedStored = stored.value();
    std::sort(sortedStored.begin(), sortedStored.end());
    std::sort(saved.begin(), saved.end());
    Names lost;
    std::set_difference(saved.begin(), saved.end(), sortedStored.begin(), sortedStored.end(),
                        std::back_inserter(lost));
    HOST_CHECK_EQ(lost.size(), std::size_t{0});
    HOST_CHECK_EQ(sortedStored.size(), saved.size());
}

// Started by the test below: takes the lock and holds it until it is ended.
HOST_TEST(ChildHoldsTheLock) {
    if (!IsChild()) {
        return;
    }
    EnsureApplication();
    Result<std::optional<SchedulesLock>> lock =
        SchedulesLock::tryTake(qEnvironmentVariable("VANTREL_TEST_SAVE_FOLDER"));
    std::printf("%s\n", lock && lock.value() ? "held" : "not held");
    std::fflush(stdout);
    ::Sleep(INFINITE);
}

// Another process holds the lock: a save waits, then says why it could not save, and a load
// still loads. Once that process ends without releasing it, the next save goes through at once.
HOST_TEST(ALockHeldByAnotherProcessAndLeftWhenItEnds) {
    if (IsChild()) {
        return;
    }
    Place place;
    HOST_REQUIRE(QDir().mkpath(place.folder));
    place.Write(twoSchedules);
    QProcess holder;
    StartChild(holder, "ChildHoldsTheLock", place.folder);
    HOST_REQUIRE(holder.waitForStarted(30000));
    QByteArray said;
    HOST_REQUIRE(harness::PumpUntil(
        [&] {
            holder.waitForReadyRead(100);
            said += holder.readAllStandardOutput().replace('\r', "");
            return said.contains("held\n");
        },
        std::chrono::seconds(60)));
    HOST_REQUIRE(!said.contains("not held"));

    place.repo.setLockWaitForTesting(std::chrono::milliseconds(300));
    HOST_CHECK_EQ(ErrorOf(place.repo.saveSchedule(Titled("New"))),
                  "Another Vantrel is saving " + place.path +
                      " and has not finished; try again in a moment");
    const Result<std::shared_ptr<Schedule>> loaded = Await(place.repo.loadSchedule("Other"));
    HOST_CHECK(loaded.ok() && loaded.value() && loaded.value()->timers().size() == 1);
    HOST_CHECK_EQ(place.Read(), twoSchedules);

    holder.kill();
    HOST_REQUIRE(holder.waitForFinished(30000));
    place.repo.setLockWaitForTesting(std::chrono::milliseconds(0));
    const Result<bool> saved = Await(place.repo.saveSchedule(Titled("New")));
    HOST_CHECK(saved.ok() && saved.value());
    const Result<Names> names = Await(place.repo.getScheduleNames());
    HOST_CHECK(names.ok() && names.value() == (Names{"Old", "Other", "New"}));
}

// A read-only file is read but never written: a save says so, a load still loads, and the file
// is as it was.
HOST_TEST(AReadOnlyFileIsReadButNotWritten) {
    if (IsChild()) {
        return;
    }
    Place place;
    HOST_REQUIRE(QDir().mkpath(place.folder));
    place.Write(twoSchedules);
    HOST_REQUIRE(::SetFileAttributesW(place.Native().c_str(), FILE_ATTRIBUTE_READONLY) != FALSE);

    HOST_CHECK_EQ(ErrorOf(place.repo.saveSchedule(Titled("New"))),
                  place.path +
                      " cannot be written: the file is read-only. Check that the file and its "
                      "folder can be written.");
    const Result<std::shared_ptr<Schedule>> loaded = Await(place.repo.loadSchedule("Other"));
    HOST_CHECK(loaded.ok() && loaded.value() && loaded.value()->timers().size() == 1);
    const Result<Names> names = Await(place.repo.getScheduleNames());
    HOST_CHECK(names.ok() && names.value() == (Names{"Old", "Other"}));
    HOST_CHECK_EQ(place.Read(), twoSchedules);
    HOST_CHECK_EQ(place.Entries(), QStringList{QStringLiteral("Schedules.json")});
    ::SetFileAttributesW(place.Native().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program holds the file open: not shared at all, nothing reads it and the error says
// why; shared for reading only (an editor, say), it is read, and a save that cannot replace it
// fails and leaves no new file behind.
HOST_TEST(AFileHeldOpenByAnotherProgram) {
    if (IsChild()) {
        return;
    }
    Place place;
    HOST_REQUIRE(QDir().mkpath(place.folder));
    place.Write(twoSchedules);
    {
        HANDLE exclusive = ::CreateFileW(place.Native().c_str(), GENERIC_READ, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        HOST_REQUIRE(exclusive != INVALID_HANDLE_VALUE);
        const std::string error = ErrorOf(place.repo.getScheduleNames());
        HOST_CHECK(StartsWith(error, place.path + " cannot be read: "));
        HOST_CHECK_EQ(ErrorOf(place.repo.saveSchedule(Titled("New"))), error);
        HOST_CHECK_EQ(ErrorOf(place.repo.loadDefaultSchedule()), error);
        ::CloseHandle(exclusive);
    }
    {
        HANDLE reading = ::CreateFileW(place.Native().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        HOST_REQUIRE(reading != INVALID_HANDLE_VALUE);
        const Result<Names> names = Await(place.repo.getScheduleNames());
        HOST_CHECK(names.ok() && names.value() == (Names{"Old", "Other"}));
        const std::string error = ErrorOf(place.repo.saveSchedule(Titled("New")));
        HOST_CHECK(StartsWith(error, place.path + " cannot be written: "));
        ::CloseHandle(reading);
    }
    HOST_CHECK_EQ(place.Read(), twoSchedules);
    HOST_CHECK_EQ(place.Entries(), QStringList{QStringLiteral("Schedules.json")});

    const Result<bool> saved = Await(place.repo.saveSchedule(Titled("New")));
    HOST_CHECK(saved.ok() && saved.value());
}

// A folder where the file should be, and a file too large: reported, and left as they are.
HOST_TEST(OddThingsWhereTheFileShouldBeAreReported) {
    if (IsChild()) {
        return;
    }
    Place place;
    HOST_REQUIRE(QDir().mkpath(place.file));
    HOST_CHECK_EQ(ErrorOf(place.repo.getScheduleNames()), place.path + " is a folder, not a file");
    HOST_CHECK_EQ(ErrorOf(place.repo.saveSchedule(Titled("New"))),
                  place.path + " is a folder, not a file");
    HOST_CHECK(QFileInfo(place.file).isDir());
    HOST_REQUIRE(QDir(place.file).removeRecursively());

    {
        QFile large(place.file);
        HOST_REQUIRE(large.open(QIODevice::WriteOnly));
        HOST_REQUIRE(large.resize(largestSchedulesFile + 1));
    }
    const std::string tooLarge = place.path +
                                 " is too large for a schedules file: 64.0 MiB, where the largest "
                                 "read is 64.0 MiB";
    HOST_CHECK_EQ(ErrorOf(place.repo.loadDefaultSchedule()), tooLarge);
    HOST_CHECK_EQ(ErrorOf(place.repo.saveSchedule(Titled("New"))), tooLarge);
    HOST_CHECK_EQ(QFileInfo(place.file).size(), largestSchedulesFile + 1);
}

// Saved, replaced and read back, byte for byte in the file's layout.
HOST_TEST(ASaveIsReadBackAndTheNextReplacesIt) {
    if (IsChild()) {
        return;
    }
    Place place;
    const Result<bool> first = Await(place.repo.saveSchedule(Titled("Week")));
    HOST_CHECK(first.ok() && first.value());
    HOST_CHECK_EQ(place.Read(), QByteArray(R"({
    "default": "Week",
    "schedules": [
        {
            "title": "Week",
            "timers": []
        }
    ]
})"));
    const Result<bool> second = Await(place.repo.saveSchedule(Titled("week")));
    HOST_CHECK(second.ok() && !second.value());
    HOST_CHECK_EQ(place.Entries(), QStringList{QStringLiteral("Schedules.json")});
}

int harness::LaunchHost(bool /*underDebugger*/) {
    return 1;
}
