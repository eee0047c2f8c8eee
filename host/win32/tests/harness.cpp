/*
 * Runs the tests that HOST_TEST registers, one after another on the main thread, and prints a
 * result for each. Registration happens while static objects are built, so the list is complete
 * when main starts. Fail reports through one shared flag, which main clears before a test and
 * reads after it, and adds the names that live Case objects have put on a stack. None of this
 * state is locked, so checks belong on the thread that runs the tests.
 */
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "utils.h"

namespace harness {
namespace {

struct Test {
    const char* name;
    TestFunction run;
};

// A static inside a function exists from its first use. Registrars in other source files may run
// before this file's own globals are built, so a plain global list could be used too early.
std::vector<Test>& Tests() {
    static std::vector<Test> tests;
    return tests;
}

std::vector<std::string>& Cases() {
    static std::vector<std::string> cases;
    return cases;
}

bool currentFailed = false;

} // namespace

Registrar::Registrar(const char* name, TestFunction run) {
    Tests().push_back(Test{name, run});
}

// Only records the failure; leaving the test is up to HOST_REQUIRE. Inside a case the line reads
// like "engine_window_test.cpp:345: [500 x 500] expected ...", with nested cases listed from the
// outermost in.
void Fail(const char* file, int line, const std::string& message) {
    currentFailed = true;
    std::string where;
    for (const std::string& name : Cases()) {
        where += " [" + name + "]";
    }
    const char* base = std::strrchr(file, '/');
    std::printf("  %s:%d:%s %s\n", base != nullptr ? base + 1 : file, line, where.c_str(),
                message.c_str());
    std::fflush(stdout);
}

Case::Case(std::string name) {
    Cases().push_back(std::move(name));
}

// Removes the newest name, which is this one as long as cases end in reverse order, as scoped
// objects do.
Case::~Case() {
    Cases().pop_back();
}

std::string Text(const std::wstring& value) {
    return Text(ToUtf8(value.c_str()));
}
std::string Text(const wchar_t* value) {
    return value == nullptr ? "null" : Text(std::wstring(value));
}
// The quotes make empty strings and outer spaces visible, and tell the text "null" from a null
// pointer, which prints without quotes.
std::string Text(const std::string& value) {
    std::string quoted(1, '"');
    quoted.append(value).push_back('"');
    return quoted;
}
std::string Text(const char* value) {
    return value == nullptr ? "null" : Text(std::string(value));
}
std::string Text(const RECT& value) {
    std::ostringstream out;
    out << '(' << value.left << ", " << value.top << ", " << value.right << ", " << value.bottom
        << ')';
    return out.str();
}
std::string Text(bool value) {
    return value ? "true" : "false";
}

std::string Text(const std::vector<std::string>& value) {
    std::string out(1, '{');
    for (const std::string& item : value) {
        // Longer than the opening brace means an item is already there, as even an empty string
        // adds two quotes: a, an empty string and b give {"a", "", "b"}.
        if (out.size() > 1) {
            out.append(", ");
        }
        out.append(Text(item));
    }
    out.push_back('}');
    return out;
}

unsigned ExpectedDpi() {
    const char* value = std::getenv("VANTREL_TEST_EXPECTED_DPI");
    return value == nullptr ? 96U : static_cast<unsigned>(std::strtoul(value, nullptr, 10));
}

RECT WorkArea() {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is filled in beforehand.
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
    path.resize(length);
    return path.substr(0, path.find_last_of(L"\\/"));
}

void Pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// The condition is tested before the deadline, so one that came true during the last round still
// counts. The wait ends early when a message arrives and otherwise after 10 ms, so changes that
// come without a message are noticed too.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        Pump();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

} // namespace harness

// Declared outside the namespace, beside RECT itself, so that HOST_CHECK_EQ finds it wherever it
// is used.
bool operator==(const RECT& left, const RECT& right) {
    return left.left == right.left && left.top == right.top && left.right == right.right &&
           left.bottom == right.bottom;
}

// Runs every test whose name contains one of the arguments, or every test without arguments.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--launch-host") == 0) {
        return harness::LaunchHost(std::strcmp(argv[2], "debug") == 0);
    }
    int passed = 0;
    int failed = 0;
    for (const harness::Test& test : harness::Tests()) {
        // Several arguments widen the selection: a test runs if its name contains at least one of
        // them, so "Dpi" picks the tests with that in their names.
        bool selected = argc < 2;
        for (int i = 1; i < argc; ++i) {
            selected = selected || std::strstr(test.name, argv[i]) != nullptr;
        }
        if (!selected) {
            continue;
        }
        std::printf("[ RUN  ] %s\n", test.name);
        // Flushed before the test starts, so its name is already out if it crashes or hangs.
        std::fflush(stdout);
        harness::currentFailed = false;
        const auto start = std::chrono::steady_clock::now();
        try {
            test.run();
        } catch (const std::exception& error) {
            harness::Fail(__FILE__, __LINE__, std::string("exception: ") + error.what());
        }
        // Messages left over are dispatched here, so the next test does not receive them; a
        // failure they cause still counts against this test.
        harness::Pump();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("[ %s ] %s (%lld ms)\n", harness::currentFailed ? "FAIL" : " OK ", test.name,
                    static_cast<long long>(elapsed.count()));
        (harness::currentFailed ? failed : passed) += 1;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // A run in which nothing passed also fails, so a filter that matches no test does not look
    // like success.
    return failed == 0 && passed > 0 ? 0 : 1;
}
