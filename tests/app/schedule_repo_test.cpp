/*
 * Runs a schedule repository against real files in a temporary folder and checks what it lists,
 * loads and saves, which titles it takes as equal, and what is on disk after a failure. Loading,
 * listing and saving hand back pending results that the event loop completes, so the tests pass
 * them to helpers that turn the loop and then take out the value or the error text. The fixture
 * gives each test a new folder, a clock moved by hand and a repository using both. An operation
 * has to be awaited before the test looks at the file, since nothing has run when the call
 * returns. The later tests need a small mounted disk, a forked child or strace, and skip when the
 * mount or strace is not to be had.
 */
#include "schedule_repo.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "process_locale.h"

using namespace std::chrono_literals;

namespace {

using Names = std::vector<std::string>;

// Runs the event loop until `pending` is finished; a result that never comes fails the test
// instead of hanging it.
template <typename T> Result<T> await(const Pending<T>& pending) {
    // The limit counts passes of the event loop, not time: processEvents() returns at once when
    // nothing is waiting.
    for (int turn = 0; turn < 1000 && !pending.isFinished(); ++turn) {
        QCoreApplication::processEvents();
    }
    // This does not stop the test, so the line below still has to return something when the result
    // never came.
    EXPECT_TRUE(pending.isFinished()) << "the operation never completed";
    // `result()` is read only once the pending is finished; otherwise an error takes its place,
    // and the callers report it like any failed operation.
    return pending.isFinished() ? pending.result() : Result<T>(Error{"never completed"});
}

// The value of a result that must have succeeded.
template <typename T> T valueOf(const Pending<T>& pending) {
    Result<T> result = await(pending);
    // The streamed message is evaluated only when the check fails, so `error()` is not asked of a
    // result that succeeded.
    EXPECT_TRUE(result.ok()) << result.error().message;
    // After a failure this is false, an empty list or a null pointer. A load that matched nothing
    // also gives a null pointer, and only the check above tells the two apart.
    return result.ok() ? result.value() : T{};
}

// The error text of an operation that must fail, whatever its value type. An unexpected success
// gives "(no error)", so the caller's comparison of texts fails as well and shows why.
std::string errorOf(const auto& pending) {
    const auto result = await(pending);
    EXPECT_FALSE(result.ok());
    return result.ok() ? std::string("(no error)") : result.error().message;
}

// GoogleTest builds a new fixture for each test, so no file, default title or clock time carries
// over from one test to the next.
class ScheduleRepoTest : public testing::Test {
protected:
    // EXPECT and not ASSERT, because the ASSERT macros return from the function and a constructor
    // does not allow that.
    ScheduleRepoTest() { EXPECT_TRUE(dir.isValid()); }

    // A schedule with segments named by letters of `names`, each a minute longer than the last.
    Schedule schedule(const std::string& title, const std::string& names = "") {
        Schedule result(clock);
        result.setTitle(title);
        std::int64_t minutes = 0;
        for (char name : names) {
            // The count goes up before each timer is built: "AB" gives A of 1:00 and B of 2:00. An
            // empty `names` gives a schedule without segments.
            result.append(std::make_shared<Timer>(std::string(1, name), ++minutes, 0, clock));
        }
        return result;
    }

    // Joins the names in order without a separator, so one comparison checks the number, the order
    // and the identity of segments, as long as their names are single letters.
    static std::string segmentNames(const Schedule& schedule) {
        std::string out;
        for (const TimerPtr& timer : schedule.timers()) {
            out += timer->name();
        }
        return out;
    }

    // Puts bytes in place as if written by hand. The folder is made here because no operation may
    // have run yet, and WriteOnly cuts off what an earlier, longer file held. A failed ASSERT
    // leaves only this helper; the test itself goes on.
    void writeFile(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    QByteArray readFile() const {
        QFile in(file);
        // A file that cannot be opened gives a marker text, which differs from an empty file and
        // shows up in a failed comparison.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(no file)");
    }

    // Moves the file's modification time an hour back, so that any rewrite shows.
    void ageFile() {
        QFile aged(file);
        // The time can only be set on an open file, and ReadWrite opens it without emptying it as
        // WriteOnly would.
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }

    // A new QFileInfo for each call, so that the time comes from the disk and not from an earlier
    // look.
    QDateTime modified() const { return QFileInfo(file).lastModified(); }

    // The order of these members matters. Each of `folder`, `file` and `path` is built from one
    // before it, and `clock` must exist before `repo` takes it. They are destroyed in reverse, so
    // the repository is gone before the folder is removed.
    QTemporaryDir dir;
    // Two missing levels: the repository makes the folder with its parents.
    QString folder = dir.path() + "/share/Brellix/vantrel";
    QString file = folder + "/Schedules.json";
    // The form in which the error messages name the file.
    std::string path = QDir::toNativeSeparators(file).toStdString();
    ManualClock clock;
    // The repository gets its folder from a function that may also return an error, which lets a
    // test stand in a folder that cannot be found.
    ScheduleRepo repo{[this] { return Result<QString>(folder); }, clock};
};

TEST_F(ScheduleRepoTest, WithoutAFileListsNothingAndOpensAnEmptyScheduleWritingNothing) {
    EXPECT_EQ(valueOf(repo.getScheduleNames()), Names{});
    const std::shared_ptr<Schedule> opened = valueOf(repo.loadDefaultSchedule());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->title(), "");
    EXPECT_TRUE(opened->timers().empty());
    EXPECT_FALSE(opened->running());
    // The empty schedule opened above was made up for the occasion and not stored, so looking it
    // up by its title finds nothing.
    EXPECT_EQ(valueOf(repo.loadSchedule("")), nullptr);

    // Reading alone already makes the folder, but neither the file nor anything else inside it.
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
    // The schedule is saved in the middle of a run: the text below must hold the planned 5:00 of
    // "Opening", not the 3:30 left of it.
    clock.advance(90s);

    EXPECT_TRUE(valueOf(repo.saveSchedule(live)));
    // Compared byte for byte, so the order of members, the indent of four spaces and the missing
    // newline at the end are all part of what is checked.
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
    // Compares pointers, so the live schedule must still hold the very same timers, not copies
    // with equal values.
    EXPECT_EQ(live.timers(), segments);
    EXPECT_TRUE(live.running());
    EXPECT_EQ(live.timers()[0]->elapsed(), 90s);
}

TEST_F(ScheduleRepoTest, SavingTheSameTitleInOtherCaseReplacesTheSegmentsAndKeepsTheStoredTitle) {
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Weekly Review", "AB"))));
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Spare", "S"))));
    // A save gives true when it added an entry and false when it replaced the segments of an
    // existing one.
    EXPECT_FALSE(valueOf(repo.saveSchedule(schedule("weekly review", "XYZ"))));

    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"Weekly Review", "Spare"}));
    const std::shared_ptr<Schedule> stored = valueOf(repo.loadSchedule("Weekly Review"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(segmentNames(*stored), "XYZ");
    EXPECT_EQ(segmentNames(*valueOf(repo.loadSchedule("Spare"))), "S");
}

// `stored` is saved first and `saved` second; `added` tells whether the second save must make an
// entry of its own.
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
    // Checked here and not in the constructor because a fatal failure in SetUp keeps the test body
    // from running, so no title is compared under the wrong locale.
    void SetUp() override {
        ASSERT_TRUE(_locale.active()) << ProcessLocale::missing("tr_TR.UTF-8");
    }

private:
    // A default-constructed QLocale is a copy of the current default. As a member it is made
    // before the constructor's body sets the Turkish one, so it holds the locale that the
    // destructor puts back.
    QLocale _before;
    ProcessLocale _locale{"tr_TR.UTF-8"};
};

TEST_P(ScheduleRepoTitleTest, MatchesTitlesByTheirLowerCaseOnly) {
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule(GetParam().stored, "A"))));
    EXPECT_EQ(valueOf(repo.saveSchedule(schedule(GetParam().saved, "B"))), GetParam().added);
    // An added title goes after the stored one. A matched title leaves the list as it was, in the
    // case of the first save.
    const Names expected =
        GetParam().added ? Names{GetParam().stored, GetParam().saved} : Names{GetParam().stored};
    EXPECT_EQ(valueOf(repo.getScheduleNames()), expected);
}

// "NoNormalisation" holds the single character ﬁ followed by "le"; its lower case is not the four
// letters "file", so it gets its own entry. "DifferentLoneSurrogates" holds U+D800 and U+DBFF,
// each in three bytes; they would wrongly match if converting the titles turned both into the same
// replacement character.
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

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ScheduleRepoTitleTest, testing::ValuesIn(titleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScheduleRepoTest, SaveSetsTheDefaultOnlyWhenThereIsNone) {
    // An empty default counts as none; the saved title becomes the default with its own case,
    // which no stored title equals exactly, so the next start opens a new empty schedule.
    writeFile(R"({"default": "", "schedules": [{"title": "Weekly Review", "timers": []}]})");
    // Two rules of comparison meet here: the save finds "Weekly Review" without regard to case and
    // so adds nothing, while the default it sets is looked up exactly.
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
    // Two checks against a rewrite: the compact text would change to the indented layout, and even
    // a rewrite with the same bytes would change the aged time.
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
    // 75 seconds stay 75 seconds; they are not carried over into 2 minutes and 15 seconds, here or
    // in the rewritten file.
    EXPECT_EQ(a->timers()[0]->seconds(), 75);
    // The rewrite puts "default" first and drops "note", a member the repository does not keep.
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
    // 1 minute and 75 seconds make 135 seconds, and 7 of them have passed, which leaves 128.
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
    // "B" lasts 2 minutes, so 120 seconds less the 7 that passed leave 113.
    EXPECT_EQ(opened->timeLeftCurrentSegment(), 120s - 7s);
}

TEST_F(ScheduleRepoTest, DuplicateTitlesAreListedAndTheFirstWinsEveryLookUp) {
    writeFile(R"({"default": "A", "schedules": [
        {"title": "A", "timers": [{"name": "1", "minutes": 1, "seconds": 0}]},
        {"title": "A", "timers": [{"name": "2", "minutes": 2, "seconds": 0}]}]})");
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"A", "A"}));
    EXPECT_EQ(segmentNames(*valueOf(repo.loadDefaultSchedule())), "1");
    EXPECT_EQ(segmentNames(*valueOf(repo.loadSchedule("A"))), "1");

    // "a" matches both entries without regard to case, yet only the first one gets the new
    // segment. The second keeps its segment "2", as the last check of this test shows.
    EXPECT_FALSE(valueOf(repo.saveSchedule(schedule("a", "N"))));
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"A", "A"}));
    EXPECT_EQ(segmentNames(*valueOf(repo.loadSchedule("A"))), "N");
    EXPECT_TRUE(readFile().contains("\"name\": \"2\""));
}

TEST_F(ScheduleRepoTest, LoneSurrogatesInTheFileSurviveASave) {
    // In a raw string the backslashes reach the file as they stand, so it is the repository's JSON
    // reader that decodes the escapes.
    writeFile(R"({"default": "\ud800", "schedules": [{"title": "\ud800", "timers": [
        {"name": "\uDC00\ud83d\ude00", "minutes": 1, "seconds": 2}]}]})");
    // The three bytes are U+DBFF, which does not match the stored U+D800, so the save adds a
    // second entry.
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
    // Makes a handler that takes a result of any type and only records its name. The name is
    // copied into the handler because the handler runs after this call has returned.
    const auto note = [&](const std::string& what) {
        return [&completed, what](const auto&) {
            completed.push_back(what);
        };
    };

    Schedule live = schedule("A", "xy");
    const Pending<bool> saveA = repo.saveSchedule(live);
    // Taken at the call: what happens to the live schedule afterwards is not saved.
    live.setTitle("changed");
    // Emptied before the event loop has turned once: a save that read the schedule only when it
    // ran would store no segments and the title "changed".
    live.replaceAll({});
    const Pending<Names> names = repo.getScheduleNames();
    const Pending<bool> saveB = repo.saveSchedule(schedule("B"));
    const Pending<std::shared_ptr<Schedule>> loadA = repo.loadSchedule("A");
    const Pending<std::shared_ptr<Schedule>> opened = repo.loadDefaultSchedule();
    const Pending<Names> namesAfter = repo.getScheduleNames();
    // Only the two saves share a result type and fit in one list; the others get their handlers
    // one by one.
    for (const auto& pending : {saveA, saveB}) {
        pending.then(&context, note("save"));
    }
    names.then(&context, note("names"));
    loadA.then(&context, note("load"));
    opened.then(&context, note("default"));

    EXPECT_FALSE(saveA.isFinished());
    EXPECT_FALSE(names.isFinished());
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing runs inside the call";

    // The last operation is awaited first. As they run in call order, its completion means that
    // the earlier ones are done too.
    EXPECT_EQ(valueOf(namesAfter), (Names{"A", "B"}));
    EXPECT_TRUE(valueOf(saveA));
    EXPECT_EQ(valueOf(names), Names{"A"});
    EXPECT_TRUE(valueOf(saveB));
    EXPECT_EQ(segmentNames(*valueOf(loadA)), "xy");
    EXPECT_EQ(valueOf(opened)->title(), "A");
    // Further turns of the loop, for handlers that have not been called yet when the results are
    // finished.
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
    // Both save handlers were attached before the one for the names, yet the names come between
    // them: the order follows the calls to the repository. `namesAfter` has no handler and so
    // leaves no entry.
    EXPECT_EQ(completed, (std::vector<std::string>{"save", "names", "save", "load", "default"}));
}

// `text` is the whole file; `problem` is what the error must say after the file's path and a
// comma.
struct DamagedCase {
    const char* name;
    const char* text;
    const char* problem;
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
    // One text for all four operations: a save and a load that would write also have to read the
    // file first, and they stop there.
    const std::string expected = path + ", " + GetParam().problem;

    EXPECT_EQ(errorOf(repo.loadDefaultSchedule()), expected);
    EXPECT_EQ(errorOf(repo.getScheduleNames()), expected);
    EXPECT_EQ(errorOf(repo.saveSchedule(schedule("A", "x"))), expected);
    EXPECT_EQ(errorOf(repo.loadSchedule("A")), expected);

    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(modified(), time);
    // The failed save has left no temporary file beside the original either.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Schedules.json"});
}

// Lines and columns count from 1. In "NotJson" eight spaces come before the brace in column 9, the
// first closing brace stands in column 23 and ends the object, and the second, in column 24, is
// the one reported. In "Truncated" the text ends after column 10, so the end is reported as column
// 11.
const DamagedCase damagedCases[] = {
    {"NotJson", "{\n    \"default\": \"A\",\n    \"schedules\": [\n        {\"title\": \"A\" }},\n",
     "line 4, column 24: expected ',' or ']' after an array element, found '}'"},
    {"Empty", "", "line 1, column 1: expected a value, found the end of the text"},
    {"Truncated", "{\n    \"default\": \"A\",\n    \"sched",
     "line 3, column 11: the text ends inside a string"},
    {"NotUtf8", "{\"default\": \"Caf\xE9\", \"schedules\": []}",
     "line 1, column 17: the byte 0xE9 does not begin a valid UTF-8 sequence; the file must be "
     "UTF-8 text"},
    {"TopLevelArray", "[]",
     "line 1, column 1: at the top level: expected an object, found an array"},
    {"WrongShape",
     R"({"default": "A", "schedules": [{"title": "A", "timers": []},
        {"title": "B", "timers": [{"name": "x", "minutes": 5.0, "seconds": 0}]}]})",
     "line 2, column 60: at schedules[1].timers[0].minutes: expected an integer without fraction "
     "or exponent, found the number 5.0"},
    {"NoSchedules", R"({"default": "A"})",
     R"(line 1, column 1: at the top level: the member "schedules" is missing)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleRepoDamagedTest, testing::ValuesIn(damagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScheduleRepoTest, ReportsAFileThatCannotBeReadAndAFolderThatCannotBeMade) {
    // A folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(file));
    const std::string unreadable = errorOf(repo.getScheduleNames());
    // `rfind` from position 0 tests only for the beginning; the rest of the message is not fixed
    // here.
    EXPECT_EQ(unreadable.rfind(path + " cannot be read: ", 0), 0u) << unreadable;
    // A save reads the old content before it writes, so it fails with the same reading error and
    // not with a writing one.
    EXPECT_EQ(errorOf(repo.saveSchedule(schedule("A"))), unreadable);
    EXPECT_TRUE(QFileInfo(file).isDir());

    // A file where a folder should be.
    QFile blocker(dir.path() + "/blocker");
    // Opening creates the empty file, and no folder can be made below a file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QString below = dir.path() + "/blocker/vantrel";
    ScheduleRepo blocked([&] { return Result<QString>(below); }, clock);
    EXPECT_EQ(errorOf(blocked.loadDefaultSchedule()),
              "The folder " + QDir::toNativeSeparators(below).toStdString() + " cannot be created");

    // An error from the folder function comes out of the operation word for word.
    ScheduleRepo lost([] { return Result<QString>(Error{"No folder for you"}); }, clock);
    EXPECT_EQ(errorOf(lost.saveSchedule(schedule("A"))), "No folder for you");
}

TEST_F(ScheduleRepoTest, ASaveThatFailsLeavesTheOldFile) {
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Old", "ab"))));
    const QByteArray before = readFile();

    // The function is called with the output file before it is committed. After cancelWriting()
    // QSaveFile discards the new text and its commit() fails, which leads the save into its error
    // path.
    repo.setBeforeCommitForTesting([](QSaveFile& output) { output.cancelWriting(); });
    const std::string error = errorOf(repo.saveSchedule(schedule("New", "cd")));
    EXPECT_EQ(error.rfind(path + " cannot be written: ", 0), 0u) << error;
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Schedules.json"});
}

// A disk too full for the new text: the save says so in the system's words, and the old file
// stays. Needs a small file system of its own, which only root can mount.
TEST_F(ScheduleRepoTest, ASaveOntoAFullDiskSaysSoAndLeavesTheOldFile) {
    const QString disk = dir.path() + "/disk";
    ASSERT_TRUE(QDir().mkpath(disk));
    // Anything but 0 means no disk: mount refused, for want of root for example, or could not be
    // started at all.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0) {
        GTEST_SKIP() << "a small tmpfs cannot be mounted here";
    }
    // Unmounts on every way out, a failed ASSERT included, and before the fixture removes the
    // temporary folder. The repository and the file are declared after it and so destroyed before
    // it, because a disk with an open file cannot be unmounted.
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
    // Far more than the disk holds: the indentation alone takes 92 bytes for a segment, which
    // makes 184,000 bytes for 2000 of them, against 65,536 on the disk.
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
    // The repository can still be used after the failure and reads the old file.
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
    // Both folders, and the file in one of them, have to be there before the disk turns read-only,
    // as nothing can be created afterwards.
    ASSERT_TRUE(QDir().mkpath(withFile) && QDir().mkpath(withoutFile));
    ScheduleRepo with([withFile] { return Result<QString>(withFile); }, clock);
    ScheduleRepo without([withoutFile] { return Result<QString>(withoutFile); }, clock);
    ASSERT_TRUE(valueOf(with.saveSchedule(schedule("Old", "ab"))));
    // The same disk is mounted again in place, with its content kept, so the file saved above is
    // still there.
    ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,ro", disk}), 0);

    // Counts how often `part` occurs. The system's own error text may name the file as well, and
    // the message must not repeat it.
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
    // Reading needs no write access, so listing goes on working on the read-only disk.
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
    // In the "fast" style the child is forked right here and has the repository, the folder and
    // the large schedule as they are now. The "threadsafe" style would run the test again from its
    // start in a new process.
    testing::GTEST_FLAG(death_test_style) = "fast";
    EXPECT_EXIT(
        {
            // Dies by the signal only once the new text, larger than the old, is all written.
            const qint64 oldSize = before.size();
            repo.setBeforeCommitForTesting([oldSize](QSaveFile& output) {
                // flush() hands the buffered text to the system, so that the size compared is that
                // of the file. A new text no longer than the old would not show that it had been
                // written.
                if (!output.flush() || output.size() <= oldSize) {
                    // Exit codes 3 and 4 show what went wrong when the child was not killed: 3 for
                    // a text not fully written, 4 for a save that ran to its end. `_Exit` runs no
                    // destructors, so the child does not remove the temporary folder its parent
                    // still uses.
                    std::_Exit(3);
                }
                // SIGKILL cannot be caught, so no clean-up code gets to run in the child.
                std::raise(SIGKILL);
            });
            // Killed before the result comes.
            ignoreResult(await(repo.saveSchedule(large)));
            std::_Exit(4);
        },
        testing::KilledBySignal(SIGKILL), "");

    EXPECT_EQ(readFile(), before);
    // Hidden entries are listed as well, so that a temporary file with a leading dot would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Schedules.json"});

    // A second repository on the same folder plays the next run of the program.
    ScheduleRepo next([this] { return Result<QString>(folder); }, clock);
    EXPECT_EQ(valueOf(next.getScheduleNames()), Names{"Old"});
    EXPECT_TRUE(valueOf(next.saveSchedule(schedule("Later"))));
    EXPECT_EQ(valueOf(next.getScheduleNames()), (Names{"Old", "Later"}));
}

// Run by the test below in a child process, which is killed as its save renames the new file
// into place.
TEST(ScheduleRepoChild, DISABLED_SavesIntoTheFolderItIsGiven) {
    // The parent passes the folder in the environment. Without it the test stops before a
    // repository is made, so running the disabled test by hand saves nothing.
    const QString folder = qEnvironmentVariable("VANTREL_TEST_SAVE_FOLDER");
    ASSERT_FALSE(folder.isEmpty());
    ScheduleRepo child([folder] { return Result<QString>(folder); });
    Schedule schedule;
    schedule.setTitle("Killed");
    // Killed before the result comes.
    ignoreResult(await(child.saveSchedule(schedule)));
}

TEST_F(ScheduleRepoTest, TheNextSaveRemovesWhatSavesKilledAtTheRenameLeftBehind) {
    if (QStandardPaths::findExecutable("strace").isEmpty()) {
        GTEST_SKIP() << "strace is needed to kill a save at its rename";
    }
    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Old", "ab"))));
    const QByteArray before = readFile();
    // Each `?` stands for one character: the pattern fits the six random characters that QSaveFile
    // appends to the name, but not ".bak".
    const QStringList leftoverPattern{"Schedules.json.??????"};

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTREL_TEST_SAVE_FOLDER", folder);
    child.setProcessEnvironment(environment);
    for (int run = 0; run < 3; ++run) {
        // strace follows all threads with `-f` and sends the KILL signal when one of them calls a
        // form of rename. At that point the new text is written under its temporary name, and the
        // process has no chance to remove it.
        child.start("strace",
                    {"-f", "-qq", "-o", "/dev/null", "-e",
                     "inject=rename,renameat,renameat2:signal=KILL",
                     QCoreApplication::applicationFilePath(),
                     "--gtest_filter=ScheduleRepoChild.DISABLED_SavesIntoTheFolderItIsGiven",
                     "--gtest_also_run_disabled_tests"});
        // Waits without a time limit. The exit status is not looked at, since the child is meant
        // to die; the count of leftovers below shows that each run got as far as the rename.
        ASSERT_TRUE(child.waitForFinished(-1));
    }
    const QStringList leftovers = QDir(folder).entryList(leftoverPattern, QDir::Files);
    ASSERT_EQ(leftovers.size(), 3) << leftovers.join(' ').toStdString();
    EXPECT_EQ(readFile(), before);

    // A leftover this fresh may be the file of a save still writing: it stays.
    for (const QString& name : leftovers) {
        QFile aged(folder + "/" + name);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        // The three leftovers are made 61 seconds old and have to go, while a file just created
        // has to stay.
        ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-61),
                                     QFileDevice::FileModificationTime));
    }
    // The suffix has six characters like a real leftover, so only its age keeps this file from
    // being removed.
    QFile writing(folder + "/Schedules.json.Wr1tes");
    ASSERT_TRUE(writing.open(QIODevice::WriteOnly));
    writing.close();
    QFile unrelated(folder + "/Schedules.json.bak");
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
    // The opposite case: an hour old, but with a suffix of three characters, so its name has to
    // protect it.
    ASSERT_TRUE(unrelated.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                      QFileDevice::FileModificationTime));
    unrelated.close();

    ASSERT_TRUE(valueOf(repo.saveSchedule(schedule("Good", "c"))));
    // Sorted by name to give a fixed order, in which the capital W comes before the small b.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Schedules.json", "Schedules.json.Wr1tes", "Schedules.json.bak"}));
    // "Killed" is not listed: the content of the leftovers is not taken over into the schedules.
    EXPECT_EQ(valueOf(repo.getScheduleNames()), (Names{"Old", "Good"}));
}

} // namespace
