#include "schedule_repo.h"

#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "manual_clock.h"
#include "process_locale.h"

using namespace std::chrono_literals;

namespace {

using Names = std::vector<std::string>;

// Runs the event loop until `pending` is finished; a result that never comes fails the test
// instead of hanging it. The limit is for a fault only: an operation may wait for the lock.
template <typename T> Result<T> await(const Pending<T>& pending) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 60000))
        << "the operation never completed";
    return pending.isFinished() ? pending.result() : Result<T>(Error{"never completed"});
}

// The value of a result that must have succeeded.
template <typename T> T valueOf(const Pending<T>& pending) {
    Result<T> result = await(pending);
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? result.value() : T{};
}

std::string errorOf(const auto& pending) {
    const auto result = await(pending);
    EXPECT_FALSE(result.ok());
    return result.ok() ? std::string("(no error)") : result.error().message;
}

class ScheduleRepoTest : public testing::Test {
protected:
    ScheduleRepoTest() { EXPECT_TRUE(dir.isValid()); }

    // A schedule with segments named by letters of `names`, each a minute longer than the last.
    Schedule schedule(const std::string& title, const std::string& names = "") {
        Schedule result(clock);
        result.setTitle(title);
        std::int64_t minutes = 0;
        for (char name : names) {
            result.append(std::make_shared<Timer>(std::string(1, name), ++minutes, 0, clock));
        }
        return result;
    }

    static std::string segmentNames(const Schedule& schedule) {
        std::string out;
        for (const TimerPtr& timer : schedule.timers()) {
            out += timer->name();
        }
        return out;
    }

    void writeFile(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    QByteArray readFile() const {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(no file)");
    }

    // Moves the file's modification time an hour back, so that any rewrite shows.
    void ageFile() {
        QFile aged(file);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }

    QDateTime modified() const { return QFileInfo(file).lastModified(); }

    QTemporaryDir dir;
    // Two missing levels: the repository makes the folder with its parents.
    QString folder = dir.path() + "/share/Brellix/vantrel";
    QString file = folder + "/Schedules.json";
    std::string path = QDir::toNativeSeparators(file).toStdString();
    ManualClock clock;
    ScheduleRepo repo{[this] { return Result<QString>(folder); }, clock};
};

TEST_F(ScheduleRepoTest, WithoutAFileListsNothingAndOpensAnEmptyScheduleWritingNothing) {
    EXPECT_EQ(valueOf(repo.getScheduleNames()), Names{});
    const std::shared_ptr<Schedule> opened = valueOf(repo.loadDefaultSchedule());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->title(), "");
    EXPECT_TRUE(opened->timers().empty());
    EXPECT_FALSE(opened->running());
    EXPECT_EQ(valueOf(repo.loadSchedule("")), nullptr);

    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(ScheduleRepoTest, FirstSaveCreatesTheFileWithTheScheduleAsDefault) {
    Schedule live = schedule("Weekly review");
    live.append(std::make_shared<Timer>("Opening", 5, 0, clock));
    live.append(std::make_shared<Timer>("Updates", 12, 30, clock));
    const std::vector<TimerPtr> segments = live.timers();
    live.start();
    clock.advance(90s);

    EXPECT_TRUE(valueOf(repo.saveSchedule(live)));
    EXPECT_EQ(readFile().toStdString(), R"({
    "default": "Weekly review",
    "schedules": [
        {
            "title": "Weekly review",
            "timers": [
                {
                    "name": "Opening",
                    "minutes": 5,
                    "seconds": 0
                },
                {
                    "name": "Updates",
                    "minutes": 12,
                    "seconds": 30
                }
            ]
        }
    ]
})");
    // The live schedule goes on as it was, with its own segments.
    EXPECT_EQ(live.title(), "Weekly review");
    EXPECT_EQ(live.timers(), segments);
    EXPECT_TRUE(live.running());
    EXPECT_EQ(live.timers()[0]->elapsed(), 90s);
}

TEST_F(ScheduleRepoTest, SavingTheSameTitleInOtherCaseReplacesTheSegmentsAndKeepsTheStoredTitle) {
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Weekly Review", "AB"))));
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Spare", "S"))));
    EXPECT_FALSE(valueOf(repo.saveSchedule(schedule("weekly review", "XYZ"))));

    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"Weekly Review", "Spare"}));
    const std::shared_ptr<Schedule> stored = valueOf(repo.loadSchedule("Weekly Review"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(segmentNames(*stored), "XYZ");
    EXPECT_EQ(segmentNames(*valueOf(repo.loadSchedule("Spare"))), "S");
}

struct TitleCase {
    const char* name;
    const char* stored;
    const char* saved;
    bool added;
};

// Under a Turkish locale, both the C library's and the toolkit's, whose own lower case of I is
// the dotless ı and of İ the plain i: titles are matched the same way in every locale, or a save
// under one locale would add a second entry for a title that another matched.
class ScheduleRepoTitleTest : public ScheduleRepoTest,
                              public testing::WithParamInterface<TitleCase> {
public:
    ScheduleRepoTitleTest() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    ~ScheduleRepoTitleTest() override { QLocale::setDefault(_before); }
    ScheduleRepoTitleTest(const ScheduleRepoTitleTest&) = delete;
    ScheduleRepoTitleTest& operator=(const ScheduleRepoTitleTest&) = delete;

protected:
    void SetUp() override {
        ASSERT_TRUE(_locale.active()) << ProcessLocale::missing("tr_TR.UTF-8");
    }

private:
    QLocale _before;
    ProcessLocale _locale{"tr_TR.UTF-8"};
};

TEST_P(ScheduleRepoTitleTest, MatchesTitlesByTheirLowerCaseOnly) {
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule(GetParam().stored, "A"))));
    EXPECT_EQ(valueOf(repo.saveSchedule(schedule(GetParam().saved, "B"))), GetParam().added);
    const Names expected =
        GetParam().added ? Names{GetParam().stored, GetParam().saved} : Names{GetParam().stored};
    EXPECT_EQ(valueOf(repo.getScheduleNames()), expected);
}

const TitleCase titleCases[] = {
    {"Same", "Agenda", "Agenda", false},
    {"Capitals", "AGENDA", "agenda", false},
    {"NonAsciiCapitals", "ÄRGER ÜBER ÉTÉ", "ärger über été", false},
    {"Greek", "ΣΟΦΙΑ", "σοφια", false},
    {"Cyrillic", "Повестка", "пОВЕСТКА", false},
    // The Unicode lower case, without a language's own: I is i, and İ is i with a dot above.
    {"CapitalIIsI", "TITLE", "title", false},
    {"DotlessIIsNotI", "ılık", "ILIK", true},
    {"DottedCapitalIIsNotI", "İzmir", "izmir", true},
    {"DottedCapitalIIsIWithADot", "İzmir", "i\xCC\x87zmir", false},
    {"NoTrimming", "Agenda", "Agenda ", true},
    {"NoNormalisation", "\xEF\xAC\x81le", "FILE", true},
    {"Empty", "", "", false},
    {"DifferentLoneSurrogates", "\xED\xA0\x80", "\xED\xAF\xBF", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleRepoTitleTest, testing::ValuesIn(titleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScheduleRepoTest, SaveSetsTheDefaultOnlyWhenThereIsNone) {
    // An empty default counts as none; the saved title becomes the default with its own case,
    // which no stored title equals exactly, so the next start opens a new empty schedule.
    writeFile(R"({"default": "", "schedules": [{"title": "Weekly Review", "timers": []}]})");
    EXPECT_FALSE(valueOf(repo.saveSchedule(schedule("weekly review", "A"))));
    EXPECT_TRUE(readFile().startsWith("{\n    \"default\": \"weekly review\",\n"));
    const std::shared_ptr<Schedule> opened = valueOf(repo.loadDefaultSchedule());
    EXPECT_EQ(opened->title(), "");
    EXPECT_TRUE(opened->timers().empty());

    // A default that is set stays.
    EXPECT_TRUE(valueOf(repo.saveSchedule(schedule("Other", "B"))));
    EXPECT_TRUE(readFile().startsWith("{\n    \"default\": \"weekly review\",\n"));

    // So does a null one get replaced.
    writeFile(R"({"default": null, "schedules": []})");
    EXPECT_TRUE(valueOf(repo.saveSchedule(schedule("Fresh", "C"))));
    EXPECT_EQ(segmentNames(*valueOf(repo.loadDefaultSchedule())), "C");
}

TEST_F(ScheduleRepoTest, LoadMatchesExactlyAndWritesNothingWhenNothingMatches) {
    writeFile(R"({"default":"Agenda","schedules":[{"title":"Agenda","timers":[]}]})");
    ageFile();
    const QByteArray before = readFile();
    const QDateTime time = modified();

    EXPECT_EQ(valueOf(repo.loadSchedule("agenda")), nullptr);
    EXPECT_EQ(valueOf(repo.loadSchedule("Agenda ")), nullptr);
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(modified(), time);
}

TEST_F(ScheduleRepoTest, LoadMakesTheScheduleTheDefaultAndRewritesTheFile) {
    // Hand-written in another layout, with the default already set to the title loaded.
    writeFile(R"({"schedules":[{"title":"A","timers":[{"name":"x","minutes":1,"seconds":75}]},)"
              R"({"title":"B","timers":[]}],"default":"A","note":"hand-edited"})");
    const std::shared_ptr<Schedule> a = valueOf(repo.loadSchedule("A"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title(), "A");
    ASSERT_EQ(a->timers().size(), 1u);
    EXPECT_EQ(a->timers()[0]->seconds(), 75);
    EXPECT_EQ(readFile().toStdString(), R"({
    "default": "A",
    "schedules": [
        {
            "title": "A",
            "timers": [
                {
                    "name": "x",
                    "minutes": 1,
                    "seconds": 75
                }
            ]
        },
        {
            "title": "B",
            "timers": []
        }
    ]
})");

    EXPECT_TRUE(valueOf(repo.loadSchedule("B")));
    EXPECT_TRUE(readFile().startsWith("{\n    \"default\": \"B\",\n"));
    EXPECT_EQ(valueOf(repo.loadDefaultSchedule())->title(), "B");

    // What is loaded runs on the repository's clock, from zero.
    a->start();
    clock.advance(7s);
    EXPECT_EQ(a->timeLeftCurrentSegment(), 135s - 7s);
}

TEST_F(ScheduleRepoTest, AnEmptyTitleIsStoredAndOpensAtStart) {
    EXPECT_TRUE(valueOf(repo.saveSchedule(schedule("", "AB"))));
    EXPECT_TRUE(readFile().contains("\"default\": \"\",\n    \"schedules\": [\n        {\n"
                                    "            \"title\": \"\","));
    EXPECT_EQ(segmentNames(*valueOf(repo.loadDefaultSchedule())), "AB");
}

TEST_F(ScheduleRepoTest, OpensTheDefaultFromAmongTheOthersOnTheRepositorysClock) {
    writeFile(R"({"default": "B", "schedules": [
        {"title": "A", "timers": [{"name": "a", "minutes": 1, "seconds": 0}]},
        {"title": "B", "timers": [{"name": "b", "minutes": 2, "seconds": 0}]},
        {"title": "C", "timers": []}]})");
    const std::shared_ptr<Schedule> opened = valueOf(repo.loadDefaultSchedule());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->title(), "B");
    EXPECT_EQ(segmentNames(*opened), "b");
    EXPECT_FALSE(opened->running());

    opened->start();
    clock.advance(7s);
    EXPECT_EQ(opened->timeLeftCurrentSegment(), 120s - 7s);
}

TEST_F(ScheduleRepoTest, DuplicateTitlesAreListedAndTheFirstWinsEveryLookUp) {
    writeFile(R"({"default": "A", "schedules": [
        {"title": "A", "timers": [{"name": "1", "minutes": 1, "seconds": 0}]},
        {"title": "A", "timers": [{"name": "2", "minutes": 2, "seconds": 0}]}]})");
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"A", "A"}));
    EXPECT_EQ(segmentNames(*valueOf(repo.loadDefaultSchedule())), "1");
    EXPECT_EQ(segmentNames(*valueOf(repo.loadSchedule("A"))), "1");

    EXPECT_FALSE(valueOf(repo.saveSchedule(schedule("a", "N"))));
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"A", "A"}));
    EXPECT_EQ(segmentNames(*valueOf(repo.loadSchedule("A"))), "N");
    EXPECT_TRUE(readFile().contains("\"name\": \"2\""));
}

TEST_F(ScheduleRepoTest, LoneSurrogatesInTheFileSurviveASave) {
    writeFile(R"({"default": "\ud800", "schedules": [{"title": "\ud800", "timers": [
        {"name": "\uDC00\ud83d\ude00", "minutes": 1, "seconds": 2}]}]})");
    EXPECT_TRUE(valueOf(repo.saveSchedule(schedule("\xED\xAF\xBF", "X"))));
    const std::string text = readFile().toStdString();
    EXPECT_NE(text.find(R"("default": "\ud800",)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("title": "\ud800",)"), std::string::npos) << text;
    EXPECT_NE(text.find("\"name\": \"\\udc00\xF0\x9F\x98\x80\","), std::string::npos) << text;
    EXPECT_NE(text.find(R"("title": "\udbff",)"), std::string::npos) << text;
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"\xED\xA0\x80", "\xED\xAF\xBF"}));
}

// Operations complete later, in the order they were called, each seeing what the ones before it
// wrote.
TEST_F(ScheduleRepoTest, OperationsCompleteLaterAndInCallOrder) {
    std::vector<std::string> completed;
    QObject context;
    const auto note = [&](const std::string& what) {
        return [&completed, what](const auto&) {
            completed.push_back(what);
        };
    };

    Schedule live = schedule("A", "xy");
    const Pending<bool> saveA = repo.saveSchedule(live);
    // Taken at the call: what happens to the live schedule afterwards is not saved.
    live.setTitle("changed");
    live.replaceAll({});
    const Pending<Names> names = repo.getScheduleNames();
    const Pending<bool> saveB = repo.saveSchedule(schedule("B"));
    const Pending<std::shared_ptr<Schedule>> loadA = repo.loadSchedule("A");
    const Pending<std::shared_ptr<Schedule>> opened = repo.loadDefaultSchedule();
    const Pending<Names> namesAfter = repo.getScheduleNames();
    for (const auto& pending : {saveA, saveB}) {
        pending.then(&context, note("save"));
    }
    names.then(&context, note("names"));
    loadA.then(&context, note("load"));
    opened.then(&context, note("default"));

    EXPECT_FALSE(saveA.isFinished());
    EXPECT_FALSE(names.isFinished());
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing runs inside the call";

    EXPECT_EQ(valueOf(namesAfter), (Names{"A", "B"}));
    EXPECT_TRUE(valueOf(saveA));
    EXPECT_EQ(valueOf(names), Names{"A"});
    EXPECT_TRUE(valueOf(saveB));
    EXPECT_EQ(segmentNames(*valueOf(loadA)), "xy");
    EXPECT_EQ(valueOf(opened)->title(), "A");
    EXPECT_TRUE(QTest::qWaitFor([&] { return completed.size() == 5; }));
    EXPECT_EQ(completed, (std::vector<std::string>{"save", "names", "save", "load", "default"}));
}

struct DamagedCase {
    const char* name;
    const char* text;
    const char* problem;
    // Where in the file the problem is.
    TextPosition position;
};

class ScheduleRepoDamagedTest : public ScheduleRepoTest,
                                public testing::WithParamInterface<DamagedCase> {};

// A file that cannot be read makes every operation fail with a text that names the file and what
// is wrong where, and is never written.
TEST_P(ScheduleRepoDamagedTest, EveryOperationFailsAndTheFileIsUntouched) {
    writeFile(GetParam().text);
    ageFile();
    const QByteArray before = readFile();
    const QDateTime time = modified();
    const std::string expected = path + ", " + GetParam().problem;

    EXPECT_EQ(errorOf(repo.loadDefaultSchedule()), expected);
    // The name of the file goes before the message; the place in the file stays as it was.
    const Result<Names> names = await(repo.getScheduleNames());
    ASSERT_FALSE(names.ok());
    EXPECT_EQ(names.error().message, expected);
    EXPECT_EQ(names.error().position, GetParam().position);
    EXPECT_EQ(errorOf(repo.saveSchedule(schedule("A", "x"))), expected);
    EXPECT_EQ(errorOf(repo.loadSchedule("A")), expected);

    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(modified(), time);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Schedules.json"});
}

const DamagedCase damagedCases[] = {
    {"NotJson",
     "{\n    \"default\": \"A\",\n    \"schedules\": [\n        {\"title\": \"A\" }},\n",
     "line 4, column 24: expected ',' or ']' after an array element, found '}'",
     {4, 24}},
    {"Empty", "", "line 1, column 1: expected a value, found the end of the text", {1, 1}},
    {"Truncated",
     "{\n    \"default\": \"A\",\n    \"sched",
     "line 3, column 11: the text ends inside a string",
     {3, 11}},
    {"NotUtf8",
     "{\"default\": \"Caf\xE9\", \"schedules\": []}",
     "line 1, column 17: the byte 0xE9 does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text",
     {1, 17}},
    {"TopLevelArray",
     "[]",
     "line 1, column 1: at the top level: expected an object, found an array",
     {1, 1}},
    {"WrongShape",
     R"({"default": "A", "schedules": [{"title": "A", "timers": []},
        {"title": "B", "timers": [{"name": "x", "minutes": 5.0, "seconds": 0}]}]})",
     "line 2, column 60: at schedules[1].timers[0].minutes: expected an integer without fraction "
     "or exponent, found the number 5.0",
     {2, 60}},
    {"NoSchedules",
     R"({"default": "A"})",
     R"(line 1, column 1: at the top level: the member "schedules" is missing)",
     {1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleRepoDamagedTest, testing::ValuesIn(damagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScheduleRepoTest, ReportsAFolderThatCannotBeMade) {
    // A file where a folder should be.
    QFile blocker(dir.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QString below = dir.path() + "/blocker/vantrel";
    ScheduleRepo blocked([&] { return Result<QString>(below); }, clock);
    EXPECT_EQ(errorOf(blocked.loadDefaultSchedule()),
              "The folder " + QDir::toNativeSeparators(below).toStdString() + " cannot be created");

    ScheduleRepo lost([] { return Result<QString>(Error{"No folder for you"}); }, clock);
    EXPECT_EQ(errorOf(lost.saveSchedule(schedule("A"))), "No folder for you");
}

// What lies at a path, without following a link: enough to tell that nothing was written there.
struct PlaceStamp {
    dev_t device = 0;
    ino_t node = 0;
    mode_t mode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const PlaceStamp&) const = default;
};

PlaceStamp placeAt(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    constexpr std::int64_t perSecond = 1'000'000'000;
    return PlaceStamp{status.st_dev,
                      status.st_ino,
                      status.st_mode,
                      status.st_size,
                      status.st_mtim.tv_sec * perSecond + status.st_mtim.tv_nsec,
                      status.st_ctim.tv_sec * perSecond + status.st_ctim.tv_nsec};
}

struct OddPlaceCase {
    const char* name;
    // Puts the odd thing where the file should be, in `folder`.
    void (*make)(const QString& folder, const QString& file);
    // What every operation says, after the file's own path.
    const char* problem;
};

class ScheduleRepoOddPlaceTest : public ScheduleRepoTest,
                                 public testing::WithParamInterface<OddPlaceCase> {};

// Something other than a regular file of sane size where the file should be: every operation says
// what is there, at once (a pipe does not block, a device is not read), and nothing is written.
TEST_P(ScheduleRepoOddPlaceTest, IsReportedAndLeftAsItIs) {
    ASSERT_TRUE(QDir().mkpath(folder));
    GetParam().make(folder, file);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    const PlaceStamp before = placeAt(file);
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System);
    std::string expected = path + GetParam().problem;
    if (const std::size_t at = expected.find("<folder>"); at != std::string::npos) {
        expected.replace(at, 8, QDir::toNativeSeparators(folder).toStdString());
    }

    EXPECT_EQ(errorOf(repo.loadDefaultSchedule()), expected);
    EXPECT_EQ(errorOf(repo.getScheduleNames()), expected);
    EXPECT_EQ(errorOf(repo.saveSchedule(schedule("A", "x"))), expected);
    EXPECT_EQ(errorOf(repo.loadSchedule("A")), expected);

    EXPECT_EQ(placeAt(file), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                     QDir::System),
              entries);
}

const OddPlaceCase oddPlaceCases[] = {
    {"Folder", [](const QString&, const QString& file) { ASSERT_TRUE(QDir().mkpath(file)); },
     " is a folder, not a file"},
    {"NamedPipe",
     [](const QString&, const QString& file) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
     },
     " is a named pipe, not a file"},
    {"Device",
     [](const QString&, const QString& file) {
         // The null device's numbers; only root may make a device node.
         if (::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
             GTEST_SKIP() << "a device node cannot be made here";
         }
     },
     " is a device, not a file"},
    {"LinkToADevice",
     [](const QString&, const QString& file) {
         ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
     },
     " is a link to a device, not to a file"},
    {"LinkToNothing",
     [](const QString& folder, const QString& file) {
         ASSERT_TRUE(QFile::link(folder + "/gone.json", file));
     },
     " is a link to <folder>/gone.json, which does not exist"},
    {"TooLarge",
     [](const QString&, const QString& file) {
         // Sparse: it takes no room on the disk and no time to make.
         QFile large(file);
         ASSERT_TRUE(large.open(QIODevice::WriteOnly));
         ASSERT_TRUE(large.resize(std::int64_t{100} * 1024 * 1024));
     },
     " is too large for a schedules file: 100.0 MiB, where the largest read is 64.0 MiB"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleRepoOddPlaceTest, testing::ValuesIn(oddPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of the largest size read is read, and the first byte more is refused.
TEST_F(ScheduleRepoTest, ReadsAFileUpToTheLargestSize) {
    writeFile(R"({"default": "A", "schedules": [{"title": "A", "timers": []}]})");
    QFile padded(file);
    ASSERT_TRUE(padded.open(QIODevice::ReadWrite));
    const QByteArray start = padded.readAll();
    // White space after the object is valid JSON.
    ASSERT_TRUE(padded.resize(largestSchedulesFile));
    ASSERT_TRUE(padded.seek(start.size()));
    ASSERT_EQ(padded.write(QByteArray(largestSchedulesFile - start.size(), ' ')),
              largestSchedulesFile - start.size());
    padded.close();
    EXPECT_EQ(valueOf(repo.getScheduleNames()), Names{"A"});

    ASSERT_TRUE(padded.open(QIODevice::Append));
    ASSERT_EQ(padded.write(" "), 1);
    padded.close();
    EXPECT_EQ(errorOf(repo.getScheduleNames()),
              path + " is too large for a schedules file: 64.0 MiB, where the largest read is "
                     "64.0 MiB");
}

TEST_F(ScheduleRepoTest, ASaveThatFailsLeavesTheOldFile) {
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Old", "ab"))));
    const QByteArray before = readFile();

    repo.setBeforeReplaceForTesting([] { return Result<Done>(Error{"cancelled"}); });
    EXPECT_EQ(errorOf(repo.saveSchedule(schedule("New", "cd"))),
              path + " cannot be written: cancelled. Free some space, or check that the folder "
                     "can be written.");
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Schedules.json"});
}

// A disk too full for the new text: the save says so in the system's words, and the old file
// stays. Needs a small file system of its own, which only root can mount.
TEST_F(ScheduleRepoTest, ASaveOntoAFullDiskSaysSoAndLeavesTheOldFile) {
    const QString disk = dir.path() + "/disk";
    ASSERT_TRUE(QDir().mkpath(disk));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0) {
        GTEST_SKIP() << "a small tmpfs cannot be mounted here";
    }
    struct Unmount {
        QString disk;
        ~Unmount() { QProcess::execute("umount", {disk}); }
    } unmount{disk};
    ScheduleRepo onDisk([disk] { return Result<QString>(disk); }, clock);
    ASSERT_TRUE(valueOf(onDisk.saveSchedule(schedule("Old", "ab"))));
    QFile small(disk + "/Schedules.json");
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    const QByteArray before = small.readAll();
    small.close();

    Schedule large = schedule("Large");
    for (int i = 0; i < 2000; ++i) {
        large.append(std::make_shared<Timer>("segment", i, i, clock));
    }
    const std::string error = errorOf(onDisk.saveSchedule(large));
    const std::string file = QDir::toNativeSeparators(disk + "/Schedules.json").toStdString();
    EXPECT_EQ(error, file +
                         " cannot be written: No space left on device. Free some space, or check "
                         "that the folder can be written.");
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    EXPECT_EQ(small.readAll(), before);
    EXPECT_EQ(valueOf(onDisk.getScheduleNames()), Names{"Old"});
}

// A read-only disk (a mounted or synced folder): the message names the file once and says what to
// check, whether the file is there already or not; nothing is written. Root writes to read-only
// files, but not to a read-only file system, which only root can mount.
TEST_F(ScheduleRepoTest, ASaveOntoAReadOnlyDiskNamesTheFileOnceAndSaysWhatToCheck) {
    const QString disk = dir.path() + "/disk";
    ASSERT_TRUE(QDir().mkpath(disk));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0) {
        GTEST_SKIP() << "a small tmpfs cannot be mounted here";
    }
    struct Unmount {
        QString disk;
        ~Unmount() { QProcess::execute("umount", {disk}); }
    } unmount{disk};
    const QString withFile = disk + "/with";
    const QString withoutFile = disk + "/without";
    ASSERT_TRUE(QDir().mkpath(withFile) && QDir().mkpath(withoutFile));
    ScheduleRepo with([withFile] { return Result<QString>(withFile); }, clock);
    ScheduleRepo without([withoutFile] { return Result<QString>(withoutFile); }, clock);
    ASSERT_TRUE(valueOf(with.saveSchedule(schedule("Old", "ab"))));
    ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,ro", disk}), 0);

    const auto count = [](const std::string& text, const std::string& part) {
        int found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    };
    const std::string existing =
        QDir::toNativeSeparators(withFile + "/Schedules.json").toStdString();
    const std::string error = errorOf(with.saveSchedule(schedule("New", "cd")));
    EXPECT_EQ(error, existing + " cannot be written: the file is read-only. Check that the file "
                                "and its folder can be written.");
    EXPECT_EQ(valueOf(with.getScheduleNames()), Names{"Old"});

    const std::string absent =
        QDir::toNativeSeparators(withoutFile + "/Schedules.json").toStdString();
    const std::string newFile = errorOf(without.saveSchedule(schedule("New", "cd")));
    EXPECT_EQ(newFile.rfind(absent + " cannot be written: ", 0), 0u) << newFile;
    EXPECT_EQ(count(newFile, "Schedules.json"), 1) << newFile;
    EXPECT_TRUE(newFile.ends_with(". Free some space, or check that the folder can be written."))
        << newFile;
    EXPECT_FALSE(QFileInfo::exists(withoutFile + "/Schedules.json"));
}

// The process dies between writing the new text and putting it in place: the old file is still
// there, whole, and the next run reads it.
TEST_F(ScheduleRepoTest, AProcessKilledDuringASaveLeavesTheOldFile) {
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Old", "ab"))));
    const QByteArray before = readFile();

    Schedule large = schedule("New");
    for (int i = 0; i < 5000; ++i) {
        large.append(std::make_shared<Timer>("segment", i, i, clock));
    }
    testing::GTEST_FLAG(death_test_style) = "fast";
    EXPECT_EXIT(
        {
            // Dies with the new text written in full and on the disk, just before the rename.
            repo.setBeforeReplaceForTesting([]() -> Result<Done> {
                std::raise(SIGKILL);
                std::_Exit(3);
            });
            // Killed before the result comes.
            ignoreResult(await(repo.saveSchedule(large)));
            std::_Exit(4);
        },
        testing::KilledBySignal(SIGKILL), "");

    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Schedules.json"});

    ScheduleRepo next([this] { return Result<QString>(folder); }, clock);
    EXPECT_EQ(valueOf(next.getScheduleNames()), Names{"Old"});
    EXPECT_TRUE(valueOf(next.saveSchedule(schedule("Later"))));
    EXPECT_EQ(valueOf(next.getScheduleNames()), (Names{"Old", "Later"}));
}

// Run by the tests below in a child process: one save, whose result it writes on its standard
// output once it has come. Killed as it renames the new file into place, it writes nothing.
TEST(ScheduleRepoChild, DISABLED_SavesIntoTheFolderItIsGiven) {
    const QString folder = qEnvironmentVariable("VANTREL_TEST_SAVE_FOLDER");
    ASSERT_FALSE(folder.isEmpty());
    ScheduleRepo child([folder] { return Result<QString>(folder); });
    Schedule schedule;
    schedule.setTitle("Killed");
    const Result<bool> saved = await(child.saveSchedule(schedule));
    const std::string line = saved ? "result: saved\n" : "result: " + saved.error().message + "\n";
    ASSERT_EQ(::write(STDOUT_FILENO, line.data(), line.size()), ssize_t(line.size()));
}

TEST_F(ScheduleRepoTest, TheNextSaveRemovesWhatSavesKilledAtTheRenameLeftBehind) {
    if (QStandardPaths::findExecutable("strace").isEmpty()) {
        GTEST_SKIP() << "strace is needed to kill a save at its rename";
    }
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Old", "ab"))));
    const QByteArray before = readFile();
    const QStringList leftoverPattern{"Schedules.json.??????"};

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTREL_TEST_SAVE_FOLDER", folder);
    child.setProcessEnvironment(environment);
    for (int run = 0; run < 3; ++run) {
        child.start("strace",
                    {"-f", "-qq", "-o", "/dev/null", "-e",
                     "inject=rename,renameat,renameat2:signal=KILL",
                     QCoreApplication::applicationFilePath(),
                     "--gtest_filter=ScheduleRepoChild.DISABLED_SavesIntoTheFolderItIsGiven",
                     "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(child.waitForFinished(-1));
    }
    const QStringList leftovers = QDir(folder).entryList(leftoverPattern, QDir::Files);
    ASSERT_EQ(leftovers.size(), 3) << leftovers.join(' ').toStdString();
    EXPECT_EQ(readFile(), before);

    // A leftover this fresh may be the file of a save still writing: it stays.
    for (const QString& name : leftovers) {
        QFile aged(folder + "/" + name);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-61),
                                     QFileDevice::FileModificationTime));
    }
    QFile writing(folder + "/Schedules.json.Wr1tes");
    ASSERT_TRUE(writing.open(QIODevice::WriteOnly));
    writing.close();
    QFile unrelated(folder + "/Schedules.json.bak");
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
    ASSERT_TRUE(unrelated.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                      QFileDevice::FileModificationTime));
    unrelated.close();

    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Good", "c"))));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Schedules.json", "Schedules.json.Wr1tes", "Schedules.json.bak"}));
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"Old", "Good"}));
}

// Another process holds the lock for longer than a save waits: the save fails and says why,
// a load still loads (without storing its default), and what only reads goes on as ever.
TEST_F(ScheduleRepoTest, ALockHeldTooLongFailsTheSaveButNotTheLoad) {
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Old", "ab"))));
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Other", "c"))));
    const QByteArray before = readFile();
    Result<std::optional<SchedulesLock>> held = SchedulesLock::tryTake(folder);
    ASSERT_TRUE(held && held.value());
    repo.setLockWaitForTesting(200ms);

    EXPECT_EQ(errorOf(repo.saveSchedule(schedule("New", "x"))),
              "Another Vantrel is saving " + path + " and has not finished; try again in a moment");
    const std::shared_ptr<Schedule> loaded = valueOf(repo.loadSchedule("Other"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(segmentNames(*loaded), "c");
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"Old", "Other"}));
    EXPECT_EQ(readFile(), before);

    held.value().reset();
    EXPECT_TRUE(valueOf(repo.saveSchedule(schedule("New", "x"))));
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"Old", "Other", "New"}));
}

// A save waits its turn while another holds the lock, without holding up the event loop, and
// saves once the other is done; the operations queued after it wait behind it.
TEST_F(ScheduleRepoTest, ASaveWaitsForTheLockAndThenSaves) {
    ASSERT_TRUE(QDir().mkpath(folder));
    Result<std::optional<SchedulesLock>> held = SchedulesLock::tryTake(folder);
    ASSERT_TRUE(held && held.value());
    const Pending<bool> saved = repo.saveSchedule(schedule("A", "x"));
    const Pending<Names> names = repo.getScheduleNames();
    bool finishedBeforeRelease = true;
    int turns = 0;
    QTimer turning;
    QObject::connect(&turning, &QTimer::timeout, [&] { ++turns; });
    turning.start(1ms);
    QTimer::singleShot(300ms, [&] {
        finishedBeforeRelease = saved.isFinished() || names.isFinished();
        held.value().reset();
    });
    EXPECT_TRUE(valueOf(saved));
    EXPECT_FALSE(finishedBeforeRelease);
    EXPECT_GT(turns, 10) << "the event loop was held up while the save waited";
    EXPECT_EQ(valueOf(names), Names{"A"});
}

// A hand edit lands between a save's read and its write: the save reads the file again and
// keeps the edit. One that keeps landing makes the save give up, with the last edit in place.
TEST_F(ScheduleRepoTest, AFileChangedDuringASaveIsReadAgainAndKept) {
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Old", "ab"))));
    int edits = 0;
    repo.setBeforeReplaceForTesting([&]() -> Result<Done> {
        if (++edits == 1) {
            writeFile(R"({"default": "Old", "schedules": [{"title": "Old", "timers": []},
                {"title": "Hand", "timers": [{"name": "h", "minutes": 1, "seconds": 0}]}]})");
        }
        return Done{};
    });
    EXPECT_TRUE(valueOf(repo.saveSchedule(schedule("New", "n"))));
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"Old", "Hand", "New"}));
    const std::shared_ptr<Schedule> hand = valueOf(repo.loadSchedule("Hand"));
    ASSERT_TRUE(hand);
    EXPECT_EQ(segmentNames(*hand), "h");

    const QByteArray edited = R"({"default": "Old", "schedules": []})";
    repo.setBeforeReplaceForTesting([&]() -> Result<Done> {
        // Each edit a new file, as an editor that saves atomically makes it.
        QFile::remove(file);
        writeFile(edited);
        return Done{};
    });
    EXPECT_EQ(errorOf(repo.saveSchedule(schedule("Lost", "l"))),
              path + " keeps being changed by another program while it is saved; nothing was "
                     "saved");
    EXPECT_EQ(readFile(), edited);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Schedules.json"});
}

struct Ownership {
    const char* name;
    mode_t mode;
    // Of the file before the save; the saver is the test, as whoever runs it.
    bool byAnother;
    bool groupOfAnother;
};

class ScheduleRepoOwnershipTest : public ScheduleRepoTest,
                                  public testing::WithParamInterface<Ownership> {};

// A save keeps the file's owner, group and mode: a file shared through its group stays the
// group's, one of another user stays theirs when root saves it, and a read-only one stays
// read-only. Only root can give a file to another user, so those cases need root.
TEST_P(ScheduleRepoOwnershipTest, ASaveKeepsTheFilesOwnerGroupAndMode) {
    const Ownership& wanted = GetParam();
    if ((wanted.byAnother || wanted.groupOfAnother || (wanted.mode & S_IWUSR) == 0) &&
        ::geteuid() != 0) {
        GTEST_SKIP() << "only root can save a file of another user or one without write access";
    }
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Old", "ab"))));
    const QByteArray native = QFile::encodeName(file);
    const uid_t owner = wanted.byAnother ? 65534 : ::geteuid();
    const gid_t group = wanted.groupOfAnother ? 65534 : ::getegid();
    ASSERT_EQ(::chown(native.constData(), owner, group), 0);
    ASSERT_EQ(::chmod(native.constData(), wanted.mode), 0);

    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("New", "c"))));
    struct stat after {};
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(after.st_mode & 07777, wanted.mode);
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"Old", "New"}));
}

const Ownership ownershipCases[] = {
    {"Private", 0600, false, false},
    {"ReadByTheGroup", 0640, false, false},
    {"SharedThroughItsGroup", 0660, false, true},
    {"OfAnotherUser", 0644, true, true},
    {"ReadOnly", 0444, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleRepoOwnershipTest, testing::ValuesIn(ownershipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a child process running every operation printed: for each of "names", "default", "load"
// and "save", "ok" and what it gave, or "error" and the error.
using ChildAnswers = std::map<std::string, std::string>;

// Run by the tests below in a child process, often as another user: every operation on the
// folder it is given, each answer on a line of its own.
TEST(ScheduleRepoChild, DISABLED_TriesEveryOperation) {
    const QString folder = qEnvironmentVariable("VANTREL_TEST_SAVE_FOLDER");
    ASSERT_FALSE(folder.isEmpty());
    ScheduleRepo child([folder] { return Result<QString>(folder); });
    const auto answer = [](const char* name, const auto& result, const auto& shown) {
        const std::string line =
            std::string("answer ") + name + "=" +
            (result ? "ok " + shown(result.value()) : "error " + result.error().message) + "\n";
        ASSERT_EQ(::write(STDOUT_FILENO, line.data(), line.size()), ssize_t(line.size()));
    };
    const auto segments = [](const std::shared_ptr<Schedule>& schedule) {
        std::string out = schedule ? schedule->title() + ":" : std::string("none");
        for (const TimerPtr& timer : schedule ? schedule->timers() : std::vector<TimerPtr>{}) {
            out += timer->name();
        }
        return out;
    };
    answer("names", await(child.getScheduleNames()), [](const Names& names) {
        std::string out;
        for (const std::string& name : names) {
            out += (out.empty() ? "" : ",") + name;
        }
        return out;
    });
    answer("default", await(child.loadDefaultSchedule()), segments);
    answer("load", await(child.loadSchedule("Other")), segments);
    Schedule saved;
    saved.setTitle("Child");
    answer("save", await(child.saveSchedule(saved)),
           [](bool added) { return std::string(added ? "added" : "replaced"); });
}

// Runs DISABLED_TriesEveryOperation on `folder` as a user whom the folder's modes bind: the user
// nobody when the tests run as root, whom no mode stops, and the one running them otherwise.
ChildAnswers tryEveryOperationAsAUser(const QString& folder) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTREL_TEST_SAVE_FOLDER", folder);
    child.setProcessEnvironment(environment);
    QStringList command{QCoreApplication::applicationFilePath(),
                        "--gtest_filter=ScheduleRepoChild.DISABLED_TriesEveryOperation",
                        "--gtest_also_run_disabled_tests"};
    if (::geteuid() == 0) {
        command = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command;
        command.prepend("setpriv");
    }
    child.start(command.takeFirst(), command);
    EXPECT_TRUE(child.waitForFinished(60000)) << "the child did not end";
    ChildAnswers answers;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith("answer ") && equals > 0) {
            answers[line.mid(7, equals - 7).toStdString()] = line.mid(equals + 1).toStdString();
        }
    }
    EXPECT_EQ(answers.size(), 4u) << child.readAllStandardError().toStdString();
    return answers;
}

class ScheduleRepoAsAUserTest : public ScheduleRepoTest {
protected:
    void SetUp() override {
        if (::geteuid() == 0 && QStandardPaths::findExecutable("setpriv").isEmpty()) {
            GTEST_SKIP() << "setpriv is needed to run a child as a user whom modes bind";
        }
        writeFile(R"({"default": "Old", "schedules": [{"title": "Old", "timers": []},
            {"title": "Other", "timers": [{"name": "o", "minutes": 1, "seconds": 0}]}]})");
        // The child, maybe another user, reaches the folder through every level above it.
        for (QString level = folder; level.startsWith(dir.path());
             level = QFileInfo(level).path()) {
            QFile::setPermissions(level, QFile::permissions(level) | QFile::ExeOther |
                                             QFile::ReadOther | QFile::ExeGroup | QFile::ReadGroup);
        }
        ageFile();
        before = readFile();
        time = modified();
    }
    void TearDown() override {
        for (const QString& level : {folder, QFileInfo(folder).path()}) {
            QFile::setPermissions(level, QFile::permissions(level) | QFile::ReadOwner |
                                             QFile::WriteOwner | QFile::ExeOwner);
        }
        if (!before.isEmpty()) {
            EXPECT_EQ(readFile(), before);
            EXPECT_EQ(modified(), time);
        }
    }
    void chmod(const QString& path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    QByteArray before;
    QDateTime time;
};

// A folder the user cannot search: the file in it cannot be reached, which is no empty file.
TEST_F(ScheduleRepoAsAUserTest, AFolderThatCannotBeSearchedIsAnErrorNotNoSchedules) {
    chmod(folder, 0700 & ~S_IXUSR);
    if (::geteuid() == 0) {
        chmod(folder, 0700);
    }
    const ChildAnswers answers = tryEveryOperationAsAUser(folder);
    const std::string error = "error " + path + " cannot be read: Permission denied";
    EXPECT_EQ(
        answers,
        (ChildAnswers{{"names", error}, {"default", error}, {"load", error}, {"save", error}}));
}

// The same one level up: the folder itself cannot be reached.
TEST_F(ScheduleRepoAsAUserTest, AFolderAboveThatCannotBeSearchedIsAnErrorToo) {
    const QString above = QFileInfo(folder).path();
    chmod(above, ::geteuid() == 0 ? 0700 : 0600);
    const ChildAnswers answers = tryEveryOperationAsAUser(folder);
    const std::string error = "error The folder " + QDir::toNativeSeparators(folder).toStdString() +
                              " cannot be reached: Permission denied";
    EXPECT_EQ(
        answers,
        (ChildAnswers{{"names", error}, {"default", error}, {"load", error}, {"save", error}}));
}

// A folder that can be read but not written (a synced or mounted one): everything that reads
// works, a load loads without storing its default, and a save says it cannot write.
TEST_F(ScheduleRepoAsAUserTest, AReadOnlyFolderStillLoads) {
    chmod(folder, 0555);
    const ChildAnswers answers = tryEveryOperationAsAUser(folder);
    EXPECT_EQ(answers.at("names"), "ok Old,Other");
    EXPECT_EQ(answers.at("default"), "ok Old:");
    EXPECT_EQ(answers.at("load"), "ok Other:o");
    EXPECT_EQ(answers.at("save").rfind("error " + path + " cannot be written: ", 0), 0u)
        << answers.at("save");
}

// Run by the test below in two child processes at once: saves the titles "<prefix> 1" to
// "<prefix> <count>" one after the other, each into the file as the other process left it, and
// says on its standard output how each went.
TEST(ScheduleRepoChild, DISABLED_SavesManyTitles) {
    const QString folder = qEnvironmentVariable("VANTREL_TEST_SAVE_FOLDER");
    const std::string prefix = qEnvironmentVariable("VANTREL_TEST_SAVE_PREFIX").toStdString();
    const int count = qEnvironmentVariableIntValue("VANTREL_TEST_SAVE_COUNT");
    ASSERT_FALSE(folder.isEmpty());
    ScheduleRepo child([folder] { return Result<QString>(folder); });
    for (int i = 1; i <= count; ++i) {
        Schedule schedule;
        schedule.setTitle(prefix + " " + std::to_string(i));
        const Result<bool> saved = await(child.saveSchedule(schedule));
        const std::string line = (saved ? "saved " : "failed ") + schedule.title() +
                                 (saved ? "" : ": " + saved.error().message) + "\n";
        ASSERT_EQ(::write(STDOUT_FILENO, line.data(), line.size()), ssize_t(line.size()));
    }
}

// Two processes save into one file at the same time, 300 new titles each: not one save is lost,
// and every save reported done is in the file.
TEST_F(ScheduleRepoTest, TwoProcessesSavingAtOnceLoseNothing) {
    constexpr int count = 300;
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess first;
    QProcess second;
    for (const auto& [child, prefix] : {std::pair{&first, "First"}, std::pair{&second, "Second"}}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VANTREL_TEST_SAVE_FOLDER", folder);
        environment.insert("VANTREL_TEST_SAVE_PREFIX", prefix);
        environment.insert("VANTREL_TEST_SAVE_COUNT", QString::number(count));
        child->setProcessEnvironment(environment);
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=ScheduleRepoChild.DISABLED_SavesManyTitles",
                      "--gtest_also_run_disabled_tests"});
    }
    std::vector<std::string> saved;
    std::vector<std::string> failed;
    for (QProcess* child : {&first, &second}) {
        ASSERT_TRUE(child->waitForFinished(300000)) << "a child did not end";
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        for (const QByteArray& line : child->readAllStandardOutput().split('\n')) {
            if (line.startsWith("saved ")) {
                saved.push_back(line.mid(6).toStdString());
            } else if (line.startsWith("failed ")) {
                failed.push_back(line.mid(7).toStdString());
            }
        }
    }
    EXPECT_EQ(failed, std::vector<std::string>{});
    EXPECT_EQ(saved.size() + failed.size(), 2 * std::size_t{count});

    Names stored = valueOf(repo.getScheduleNames());
    std::sort(stored.begin(), stored.end());
    std::sort(saved.begin(), saved.end());
    std::vector<std::string> lost;
    std::set_difference(saved.begin(), saved.end(), stored.begin(), stored.end(),
                        std::back_inserter(lost));
    EXPECT_EQ(lost, std::vector<std::string>{}) << lost.size() << " saves reported done are lost";
    EXPECT_EQ(stored.size(), saved.size());
}

// The order of a save's system calls, as strace sees them: the new file synced to the disk,
// renamed over the old one, the folder synced, and only then the result.
TEST_F(ScheduleRepoTest, ASaveIsOnTheDiskBeforeItIsReportedDone) {
    if (QStandardPaths::findExecutable("strace").isEmpty()) {
        GTEST_SKIP() << "strace is needed to see a save's system calls";
    }
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Old", "ab"))));
    const QString trace = dir.path() + "/trace";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTREL_TEST_SAVE_FOLDER", folder);
    child.setProcessEnvironment(environment);
    child.start("strace", {"-f", "-qq", "-y", "-o", trace, "-e",
                           "trace=fsync,fdatasync,sync_file_range,rename,renameat,renameat2,write",
                           QCoreApplication::applicationFilePath(),
                           "--gtest_filter=ScheduleRepoChild.DISABLED_SavesIntoTheFolderItIsGiven",
                           "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_TRUE(child.readAllStandardOutput().contains("result: saved"));

    QFile log(trace);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // What happened, in order, to the files of the folder and to the result.
    std::vector<std::string> steps;
    const QByteArray inFolder = QFile::encodeName(folder) + "/";
    const QByteArray theFolder = QFile::encodeName(folder) + ">";
    for (const QByteArray& line : log.readAll().split('\n')) {
        const bool sync = line.contains(" fsync(") || line.contains(" fdatasync(");
        if (sync && line.contains(theFolder)) {
            steps.emplace_back("folder synced");
        } else if (sync && line.contains(inFolder)) {
            steps.emplace_back("new file synced");
        } else if (line.contains(" rename") && line.contains(inFolder + "Schedules.json\"")) {
            steps.emplace_back("renamed over the file");
        } else if (line.contains("write(1") && line.contains("result: saved")) {
            steps.emplace_back("result");
        }
    }
    // The save may sync its new file more than once before the rename.
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    EXPECT_EQ(steps, (std::vector<std::string>{"new file synced", "renamed over the file",
                                               "folder synced", "result"}));
}

// Run by the test below in a child process: takes the lock, says so, and holds it until killed.
TEST(ScheduleRepoChild, DISABLED_HoldsTheLock) {
    Result<std::optional<SchedulesLock>> lock =
        SchedulesLock::tryTake(qEnvironmentVariable("VANTREL_TEST_SAVE_FOLDER"));
    const std::string line = lock && lock.value() ? "held\n" : "not held\n";
    ASSERT_EQ(::write(STDOUT_FILENO, line.data(), line.size()), ssize_t(line.size()));
    while (true) {
        ::pause();
    }
}

// A process that dies holding the lock leaves nothing behind to wait for: the next save goes
// through at once.
TEST_F(ScheduleRepoTest, ALockIsGoneWithTheProcessThatHeldIt) {
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTREL_TEST_SAVE_FOLDER", folder);
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=ScheduleRepoChild.DISABLED_HoldsTheLock",
                  "--gtest_also_run_disabled_tests"});
    QByteArray said;
    while (!said.contains("held\n") && holder.waitForReadyRead(60000)) {
        said += holder.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("held\n") && !said.contains("not held")) << said.toStdString();
    repo.setLockWaitForTesting(0ms);
    EXPECT_EQ(errorOf(repo.saveSchedule(schedule("A"))),
              "Another Vantrel is saving " + path + " and has not finished; try again in a moment");

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_TRUE(valueOf(repo.saveSchedule(schedule("A"))));
}

} // namespace
