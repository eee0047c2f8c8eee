#pragma once

// What the end-to-end tests of the installed Windows program stand on: starting it as a user
// does, finding its window, looking at its pixels, typing and clicking through the system's input
// queue, and the registry and files it reads and writes. Every wait is for a condition, with a
// deadline generous enough for a busy machine.

#include <windows.h>

#include <shlobj.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// How long a condition may take before a test gives up on it.
constexpr std::chrono::seconds patience{60};

// The installed program's folder, from VANTREL_E2E_PROGRAM_FOLDER.
std::wstring InstalledFolder();
// A file of the source tree named by an environment variable, read whole.
std::string ReadFixture(const wchar_t* variable);

std::string ReadFile(const std::wstring& path);
// A known folder of the user the tests run as; empty when the system has none.
std::wstring KnownFolder(REFKNOWNFOLDERID id);
// %APPDATA%\Brellix\vantrel\Schedules.json of the user the tests run as.
std::wstring SchedulesFile();
// Removes the program's folder of stored schedules.
void ForgetSchedules();
// Writes `bytes` as the program's schedules file.
void WriteSchedules(const std::string& bytes);
// Copies `from` with everything in it to `to`.
bool CopyFolder(const std::wstring& from, const std::wstring& to);
// A new, empty folder for one test.
std::wstring TemporaryFolder();

// HKCU\...\Themes\Personalize\AppsUseLightTheme: a number, or removed for nothing.
void SetAppsUseLightTheme(std::optional<DWORD> value);
// Tells every top-level window that the colour setting changed, as Windows does.
void BroadcastColorSettingChange();

// Waits, dispatching this thread's messages, until `done` holds; false after `timeout`.
template <typename Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds timeout = patience) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            ::DispatchMessageW(&message);
        }
    }
    return true;
}

// vantrel.exe of a folder, started as Explorer starts it (its own process, no arguments), with
// its standard error in a file. Ended by force if a test leaves it running.
class Program {
public:
    explicit Program(const std::wstring& folder);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    Program(Program&&) = delete;
    Program& operator=(Program&&) = delete;

    bool Started() const { return _process != nullptr; }
    // The visible top-level window of this process titled `title`, or null when none appears in
    // time.
    HWND WaitForWindow(const std::wstring& title = L"Vantrel");
    // The exit code once the process has ended; STILL_ACTIVE when it does not end in time.
    DWORD WaitForExit();
    // What the process wrote to its standard error so far.
    std::string Errors() const;
    // The processor time the process has used so far, in its own code and the system's for it.
    std::chrono::nanoseconds ProcessorTime() const;

private:
    HANDLE _process = nullptr;
    DWORD _processId = 0;
    std::wstring _errorsPath;
};

// The window's client area as the screen shows it, one 0x00RRGGBB value a pixel.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // How many different colours the area holds, up to `limit`.
    int Colours(int limit = 16) const;
};
Capture CaptureClient(HWND window);
// The capture has changed from `before`: a step of the page has been drawn.
bool ChangesFrom(HWND window, const Capture& before);
// The page has stopped moving: two captures a moment apart are the same.
bool Settles(HWND window);
// Perceived lightness 0-255 of a colour.
int Lightness(std::uint32_t colour);

// The window's DPI scale: client coordinates in logical pixels to physical ones.
int Physical(int logical);
RECT OuterBounds(HWND window);
bool IsTopmost(HWND window);
// The work area (what the taskbar leaves free) of the monitor the window is on.
RECT WorkAreaOf(HWND window);
// The window with the keyboard focus in the thread that owns `window`, as Windows reports it.
HWND FocusOf(HWND window);

// Presses and releases the virtual keys together, in order (a modifier first), through the
// system's input queue.
void PressKeys(std::initializer_list<WORD> keys);

// Types the text key by key as a keyboard does: each character's key, with Shift where the
// layout needs it.
void TypeText(const std::wstring& text);

// A left click at the client point given in logical pixels.
void Click(HWND window, int x, int y);
// A left click at the screen point given in physical pixels.
void ClickScreen(int x, int y);
// Asks the window to close, as its close button does.
void RequestClose(HWND window);

} // namespace e2e
