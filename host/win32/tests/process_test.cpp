// Runs vantrel.exe (linked against the test engine) as a whole process and reads what the engine
// saw from its log.

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine_project.h"
#include "harness.h"
#include "utils.h"

namespace {

// What one run of the host left behind. The defaults also describe a process that could not be
// started: finished is false while exitCode is 0, so a test has to require finished before it
// trusts the exit code.
struct Run {
    bool finished = false;
    DWORD exitCode = 0;
    std::vector<std::string> log;
    std::string errors;

    // The position of the first log line that starts with `prefix`, if any.
    std::optional<std::size_t> Find(const std::string& prefix, std::size_t from = 0) const {
        // Searching backwards from position 0 makes rfind a plain starts-with test. The log is
        // appended to as things happen, so comparing two returned positions compares two moments
        // in time.
        for (std::size_t i = from; i < log.size(); ++i) {
            if (log[i].rfind(prefix, 0) == 0) {
                return i;
            }
        }
        return std::nullopt;
    }

    // The rest of the first line that starts with `prefix` and a space.
    std::string Value(const std::string& prefix) const {
        // The added space keeps "arg 1" from matching "arg 10", and substr then skips the prefix
        // and that space: for the line "dpi 144", Value("dpi") gives "144". An absent line yields
        // "(missing)", which stays distinct from a line with an empty value.
        const std::optional<std::size_t> at = Find(prefix + " ");
        return at ? log[*at].substr(prefix.size() + 1) : std::string("(missing)");
    }

    // Without the added space of Value, a prefix can stand for a family of lines: "frame" matches
    // a frame of any number, and "misuse" matches whichever function was misused.
    bool Has(const std::string& prefix) const { return Find(prefix).has_value(); }
};

// A file that cannot be opened reads as an empty string, so a host that wrote no log gives an
// empty log and the tests fail on the lines they miss. Binary mode leaves line ends as they are
// for Lines to deal with.
std::string ReadFile(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Splits at line feeds and drops one carriage return before each: "a\r\nb\n" gives "a" and "b". A
// line feed at the very end adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The process ID keeps test programs running side by side apart, and the counter keeps the runs
// within one program apart. GetTempPathW ends its path with a backslash, so the name can follow
// directly.
std::wstring TemporaryFolder() {
    wchar_t base[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    const std::wstring folder = std::wstring(base) + L"vantrel-host-test-" +
                                std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                std::to_wstring(++counter);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::wstring HostProgram() {
    return harness::ProgramFolder() + L"\\vantrel.exe";
}

// How vantrel.exe is started: by this console program, or by a helper without a console, with or
// without a debugger attached.
enum class Launch { FromConsole, WithoutConsole, WithoutConsoleUnderDebugger };

// Starts vantrel.exe with `arguments` after its name and the test engine's switches in its
// environment, waits for it to end and collects its exit code, its standard error and the log.
Run RunHost(const std::wstring& arguments,
            const std::vector<std::pair<const wchar_t*, const wchar_t*>>& switches,
            Launch launch = Launch::FromConsole) {
    // The test engine opens its log for appending, so a folder of its own for each run is what
    // keeps the lines of two runs from mixing.
    const std::wstring folder = TemporaryFolder();
    const std::wstring logPath = folder + L"\\engine.log";
    const std::wstring errorPath = folder + L"\\stderr.txt";

    // The switches are set in this process, because the child gets a null environment block and so
    // inherits ours; with a helper in between they are inherited twice. The vector holds bare
    // pointers, so logPath has to outlive it.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> environment = switches;
    environment.emplace_back(L"VANTREL_TEST_ENGINE_LOG", logPath.c_str());
    for (const auto& [name, value] : environment) {
        ::SetEnvironmentVariableW(name, value);
    }

    // The handle must be inheritable, and CreateProcessW must be told to inherit handles, or the
    // child could not write to this file.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE errorFile = ::CreateFileW(errorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // With this flag the three handles count as a set, so input and output are passed through
    // explicitly although just the error stream is redirected.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = errorFile;

    std::wstring program = HostProgram();
    std::wstring commandLine = L"\"" + program + L"\"";
    DWORD flags = 0;
    // A child of this program would find its console to attach to. For the other two cases the
    // program therefore starts a second copy of itself detached from any console, and the word
    // after --launch-host tells that copy whether to act as a debugger.
    if (launch != Launch::FromConsole) {
        wchar_t self[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        program = self;
        commandLine = L"\"" + program + L"\" --launch-host " +
                      (launch == Launch::WithoutConsoleUnderDebugger ? L"debug" : L"plain");
        flags = DETACHED_PROCESS;
    }
    // The text is appended as it stands, with no quoting added, so a test decides the exact
    // command line: a "" b reaches the host with its empty argument intact.
    if (!arguments.empty()) {
        commandLine += L" " + arguments;
    }
    PROCESS_INFORMATION process{};
    Run run;
    // CreateProcessW may write into its command line, which is why it gets the string's own buffer
    // and not a constant.
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                         nullptr, nullptr, &startup, &process) != FALSE) {
        // A process still running after 30 seconds is ended with code 99, and finished stays
        // false. Termination is asynchronous, so the second wait gives it time to complete before
        // the exit code is read.
        run.finished = ::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
        if (!run.finished) {
            ::TerminateProcess(process.hProcess, 99);
            ::WaitForSingleObject(process.hProcess, 5000);
        }
        ::GetExitCodeProcess(process.hProcess, &run.exitCode);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(errorFile);
    // A null value removes the variable. Left in place, a switch such as VANTREL_TEST_ENGINE_FAIL
    // would be inherited by the hosts of later tests.
    for (const auto& entry : environment) {
        ::SetEnvironmentVariableW(entry.first, nullptr);
    }

    // Both files are read after the process has ended and before they are deleted; the folder goes
    // last because RemoveDirectoryW refuses one that is not empty.
    run.log = Lines(ReadFile(logPath));
    run.errors = ReadFile(errorPath);
    ::DeleteFileW(logPath.c_str());
    ::DeleteFileW(errorPath.c_str());
    ::RemoveDirectoryW(folder.c_str());
    return run;
}

// The usual run: the window is closed as soon as a frame has shown it.
const Run& ClosedAfterFirstFrame() {
    // The static makes the first caller pay for the run and lets later tests read the same result,
    // in whatever order they execute. It is constant because they share it.
    static const Run run = RunHost(L"", {{L"VANTREL_TEST_ENGINE_CLOSE", L"shown"}});
    return run;
}

std::string Hex(const std::string& text) {
    // Must spell bytes as the test engine does, in lowercase pairs with "-" for an empty text: "a"
    // becomes "61". The loop takes unsigned characters, since a negative byte would index outside
    // the digits.
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 0xf];
    }
    return out.empty() ? "-" : out;
}

// The same layout as the test engine's RectText, so rectangles can be compared as strings.
std::string Rect(const RECT& rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

} // namespace

// The helper's half of RunHost: it starts the host detached and hands back its exit code. 98 means
// the host could not be started, and 99 remains if no exit code could be read.
int harness::LaunchHost(bool underDebugger) {
    const std::wstring program = HostProgram();
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                         DETACHED_PROCESS | (underDebugger ? DEBUG_ONLY_THIS_PROCESS : 0), nullptr,
                         nullptr, &startup, &process) == FALSE) {
        return 98;
    }
    DWORD exitCode = 99;
    // Each debug event halts the program until it is continued, so without this loop the host
    // would never get past its first one. The loop also ends when no event arrives for 30 seconds.
    if (underDebugger) {
        // A debugger that lets the program run: its own exceptions go back to it unhandled.
        bool initialBreakpoint = true;
        DEBUG_EVENT event{};
        while (::WaitForDebugEvent(&event, 30000) != FALSE) {
            DWORD status = DBG_CONTINUE;
            switch (event.dwDebugEventCode) {
            // This event and the DLL one below carry a file handle that belongs to the debugger;
            // unclosed, it would leak for each module loaded.
            case CREATE_PROCESS_DEBUG_EVENT:
                ::CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                ::CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXCEPTION_DEBUG_EVENT:
                // Windows raises one breakpoint in a debugged process as it starts. That one is
                // swallowed, since passing it back unhandled would end the host; a later
                // breakpoint is the program's own and goes back like other exceptions.
                if (initialBreakpoint &&
                    event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
                    initialBreakpoint = false;
                } else {
                    status = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            default:
                break;
            }
            // The exit event has to be continued too, because the process cannot finish ending
            // before that and the wait below depends on it.
            const bool exited = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
            ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
            if (exited) {
                break;
            }
        }
    }
    ::WaitForSingleObject(process.hProcess, 30000);
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

// Whether a console was made is read from the "resync" line, which the test engine writes when the
// host asks it to reopen its output streams.
HOST_TEST(ProcessCreatesAConsoleOnlyUnderADebuggerWithoutOne) {
    struct Row {
        const char* name;
        Launch launch;
        bool console;
    };
    const Row rows[] = {
        {"started from a console: attaches to it", Launch::FromConsole, false},
        {"no console, no debugger: goes without", Launch::WithoutConsole, false},
        {"no console, under a debugger: creates one", Launch::WithoutConsoleUnderDebugger, true},
    };
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        const Run run = RunHost(L"", {{L"VANTREL_TEST_ENGINE_CLOSE", L"shown"}}, row.launch);
        HOST_REQUIRE(run.finished);
        // In the two detached rows this is the helper's exit code, which repeats the host's, so a
        // failed start would show here as 98.
        HOST_CHECK_EQ(run.exitCode, DWORD{0});
        // Creating the console points the engine's output at it.
        HOST_CHECK_EQ(run.Has("resync"), row.console);
    }
}

HOST_TEST(ProcessExitsWithZeroAfterTheWindowIsClosed) {
    const Run& run = ClosedAfterFirstFrame();
    HOST_REQUIRE(run.finished);
    HOST_CHECK_EQ(run.exitCode, DWORD{0});
    HOST_CHECK_EQ(run.errors, std::string());
    // The test engine logs "misuse" when it is handed an engine or controller that is not alive,
    // for example one destroyed twice.
    HOST_CHECK_FALSE(run.Has("misuse"));
    // The whole line is compared, so the spelling of the test engine's log format matters here.
    // With no arguments the host passes a null array, not an empty one.
    HOST_CHECK_EQ(run.Value("engine"), std::string("assets=data\\assets icu=data\\icudtl.dat "
                                                   "app=data\\app.so entry= argc=0 argv=null"));
    // The Start menu shortcut's identity, so that both are one button on the task bar.
    HOST_CHECK_EQ(run.Value("app-id"), std::string(VANTREL_APP_USER_MODEL_ID));

    // The engine goes down inside the destroy message, before the quit message exists.
    const auto begin = run.Find("destroy-begin");
    // The outer two lines come from window hooks that run just before and just after the host
    // handles its destroy message. The middle one is found by its prefix, so a pending quit
    // message fails the full comparison below rather than this search.
    const auto destroyed = run.Find("controller-destroyed");
    const auto end = run.Find("destroy-end");
    HOST_REQUIRE(begin && destroyed && end);
    HOST_CHECK(*begin < *destroyed && *destroyed < *end);
    HOST_CHECK_EQ(run.log[*destroyed], std::string("controller-destroyed quit-pending=0"));
}

HOST_TEST(ProcessShowsTheWindowOnlyAfterTheFirstFrame) {
    const Run& run = ClosedAfterFirstFrame();
    HOST_REQUIRE(run.finished);
    const auto callbackSet = run.Find("callback-set");
    const auto redraw = run.Find("redraw");
    // The trailing space keeps the search from settling on frame 10 or later.
    const auto firstFrame = run.Find("frame 1 ");
    const auto shown = run.Find("shown");
    HOST_REQUIRE(callbackSet && redraw && firstFrame && shown);
    // A forced redraw draws before it returns, so a callback registered after it would miss that
    // frame. "visible=0" then proves that the window was still hidden while the first frame was
    // drawn.
    HOST_CHECK(*callbackSet < *redraw);
    HOST_CHECK_EQ(run.log[*firstFrame], std::string("frame 1 visible=0"));
    HOST_CHECK(*firstFrame < *shown);
    // Shown once, by the callback.
    HOST_CHECK_FALSE(run.Find("shown", *shown + 1).has_value());
    const auto callbackRun = run.Find("callback-run");
    HOST_REQUIRE(callbackRun.has_value());
    HOST_CHECK(*callbackRun < *shown);
}

// In this mode the test engine draws inside the creation of the view, when no callback can be
// registered yet, and posts no frame of its own. The window can then appear only through a further
// frame, which the host's forced redraw supplies.
HOST_TEST(ProcessShowsTheWindowWhenTheFirstFrameCameBeforeTheCallback) {
    const Run run = RunHost(L"", {{L"VANTREL_TEST_ENGINE_FRAMES", L"before-callback"},
                                  {L"VANTREL_TEST_ENGINE_CLOSE", L"shown"}});
    HOST_REQUIRE(run.finished);
    HOST_CHECK_EQ(run.exitCode, DWORD{0});
    const auto firstFrame = run.Find("frame 1 ");
    const auto callbackSet = run.Find("callback-set");
    const auto shown = run.Find("shown");
    HOST_REQUIRE(firstFrame && callbackSet && shown);
    HOST_CHECK(*firstFrame < *callbackSet);
    HOST_CHECK(*callbackSet < *shown);
}

HOST_TEST(ProcessNeverShowsTheWindowWhileNothingIsDrawn) {
    // Closing on "shown" would never trigger here, as that check is made while drawing a frame.
    // The "later" switch closes the window from a timer instead, and the "close" line confirms
    // that the run ended this way.
    const Run run = RunHost(
        L"", {{L"VANTREL_TEST_ENGINE_FRAMES", L"never"}, {L"VANTREL_TEST_ENGINE_CLOSE", L"later"}});
    HOST_REQUIRE(run.finished);
    HOST_CHECK_EQ(run.exitCode, DWORD{0});
    HOST_CHECK(run.Has("close"));
    HOST_CHECK_FALSE(run.Has("shown"));
    HOST_CHECK_FALSE(run.Has("frame"));
}

HOST_TEST(ProcessExitsWithOneWhenTheViewCannotBeMade) {
    for (const wchar_t* failing : {L"view", L"engine"}) {
        const harness::Case scope(ToUtf8(failing));
        // No close switch is given, so the host must end by itself or run into the time limit of
        // RunHost.
        const Run run = RunHost(L"", {{L"VANTREL_TEST_ENGINE_FAIL", failing}});
        HOST_REQUIRE(run.finished);
        HOST_CHECK_EQ(run.exitCode, DWORD{1});
        HOST_CHECK(run.errors.find("Failed to create view controller.") != std::string::npos);
        HOST_CHECK_FALSE(run.Has("shown"));
        HOST_CHECK_FALSE(run.Has("frame"));
        // When the view fails, the test engine has already deleted the engine it was given. A host
        // that then destroyed the engine again would leave a "misuse" line.
        HOST_CHECK_FALSE(run.Has("misuse"));
    }
}

HOST_TEST(ProcessPassesItsArgumentsAsUtf8) {
    struct Row {
        const char* name;
        std::wstring arguments;
        std::vector<std::string> expected;
    };
    // The pair d83d de42 is one character, U+1F642, and becomes the four bytes f0 9f 99 82. The
    // "e" of the first word stands in a literal of its own because a hex escape takes in every hex
    // digit that follows it.
    const Row rows[] = {
        {"none", L"", {}},
        {"an empty one keeps its place", L"a \"\" b", {"a", "", "b"}},
        {"quoted with spaces", L"\"two words\" x", {"two words", "x"}},
        {"non-ASCII",
         L"gr\u00fc\u00dfe \u65e5\u672c \xd83d\xde42",
         {"gr\xc3\xbc\xc3\x9f"
          "e",
          "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x99\x82"}},
        {"an unpaired surrogate empties only its own",
         L"left x\xd800y right",
         {"left", "", "right"}},
    };
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        const Run run = RunHost(row.arguments, {{L"VANTREL_TEST_ENGINE_CLOSE", L"shown"}});
        HOST_REQUIRE(run.finished);
        HOST_CHECK_EQ(run.exitCode, DWORD{0});
        std::vector<std::string> received;
        // Arguments are logged in hex, so spaces and unusual bytes cannot break a line. A missing
        // one reads "(missing)", which no hex text equals.
        for (std::size_t i = 0; i < row.expected.size(); ++i) {
            received.push_back(run.Value("arg " + std::to_string(i)));
        }
        std::vector<std::string> expected;
        for (const std::string& argument : row.expected) {
            expected.push_back(Hex(argument));
        }
        HOST_CHECK_EQ(received, expected);
        // Catches a surplus argument: with three expected, numbered 0 to 2, there must be no line
        // for number 3.
        HOST_CHECK_FALSE(run.Has("arg " + std::to_string(row.expected.size()) + " "));
        HOST_CHECK(run.Value("engine").find(" argc=" + std::to_string(row.expected.size())) !=
                   std::string::npos);
    }
}

HOST_TEST(DpiProcessOpensAtTheScaledOriginWithTheViewFillingTheClientArea) {
    const Run& run = ClosedAfterFirstFrame();
    HOST_REQUIRE(run.finished);
    // The scale comes from the harness, so one test serves several display settings; a value other
    // than 96 and 144 is taken as 168.
    const unsigned dpi = harness::ExpectedDpi();
    HOST_CHECK_EQ(run.Value("dpi"), std::to_string(dpi));
    // On the test session's 1920 x 1080 screen, the window at 150 % and 175 % fills its height.
    const RECT expected = dpi == 96    ? RECT{10, 10, 410, 730}
                          : dpi == 144 ? RECT{15, 0, 615, 1080}
                                       : RECT{17, 0, 717, 1080};
    HOST_CHECK_EQ(run.Value("window"), Rect(expected));

    // The view was made at the client size and fills the client area.
    const std::string client = run.Value("client");
    // The test engine logs the child's rectangle in client coordinates of the host's window, so
    // equal texts mean that the view covers the client area exactly.
    HOST_CHECK_EQ(run.Value("child"), client);
    std::istringstream numbers(client);
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    numbers >> left >> top >> right >> bottom;
    // A client rectangle starts at 0,0, so its right and bottom are the width and height that the
    // view should have been created with.
    HOST_CHECK_EQ(run.Value("view"), std::to_string(right) + " " + std::to_string(bottom));
    // The client area must be smaller than the window both ways, which shows that the expected
    // size above includes the frame and is not the size of the view.
    HOST_CHECK(right < expected.right - expected.left);
    HOST_CHECK(bottom < expected.bottom - expected.top);
}
