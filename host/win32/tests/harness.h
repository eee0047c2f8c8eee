#pragma once

// A small test runner for the Windows host's tests: tests register themselves by name, checks
// record failures with their place and carry on, and the run ends with "N passed, N failed".

#include <windows.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace harness {

using TestFunction = void (*)();

struct Registrar {
    Registrar(const char* name, TestFunction run);
};

void Fail(const char* file, int line, const std::string& message);

// Names the case of a table that the checks below it belong to, for as long as it lives.
class Case {
public:
    explicit Case(std::string name);
    ~Case();
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;
    Case(Case&&) = delete;
    Case& operator=(Case&&) = delete;
};

std::string Text(const std::wstring& value);
std::string Text(const wchar_t* value);
std::string Text(const std::string& value);
std::string Text(const char* value);
std::string Text(const RECT& value);
std::string Text(bool value);
std::string Text(const std::vector<std::string>& value);
template <typename T> std::string Text(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The DPI that this run of the tests was set up with (the screen's setting in the Wine prefix):
// 96 unless VANTREL_TEST_EXPECTED_DPI says otherwise.
unsigned ExpectedDpi();

// The work area of the primary monitor (what the taskbar leaves free), in physical pixels.
RECT WorkArea();

// The folder of the test program, which holds vantrel.exe and the DLLs beside it.
std::wstring ProgramFolder();

// The test program's helper mode, "--launch-host plain|debug": started by a test without a console,
// it starts vantrel.exe in turn, under its own debugger for "debug", and returns its exit code.
int LaunchHost(bool underDebugger);

// Dispatches this thread's messages until `done` holds or `timeout` has passed; true if it held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Dispatches the messages that are waiting now.
void Pump();

} // namespace harness

bool operator==(const RECT& left, const RECT& right);

#define HOST_TEST(name)                                                                            \
    static void name();                                                                            \
    static const harness::Registrar name##Registrar(#name, name);                                  \
    static void name()

// The checks have names of their own, so that none reads as another runner's macro of the same
// name: HOST_CHECK, HOST_CHECK_FALSE and HOST_CHECK_EQ (actual first) record a failure and carry
// on; HOST_REQUIRE records it and returns from the function it is in, a test or a void helper.
#define HOST_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            harness::Fail(__FILE__, __LINE__, "expected " #condition);                             \
        }                                                                                          \
    } while (false)

#define HOST_CHECK_FALSE(condition) HOST_CHECK(!(condition))

#define HOST_CHECK_EQ(actual, expected)                                                            \
    do {                                                                                           \
        const auto& actualValue = (actual);                                                        \
        const auto& expectedValue = (expected);                                                    \
        if (!(actualValue == expectedValue)) {                                                     \
            harness::Fail(__FILE__, __LINE__,                                                      \
                          #actual " is " + harness::Text(actualValue) + ", expected " +            \
                              harness::Text(expectedValue));                                       \
        }                                                                                          \
    } while (false)

#define HOST_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            harness::Fail(__FILE__, __LINE__, "expected " #condition);                             \
            return;                                                                                \
        }                                                                                          \
    } while (false)
