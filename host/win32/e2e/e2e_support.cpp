/*
 * Drives another process from outside: launches it, finds its windows by process ID and title,
 * sends input through the system's queue and judges the outcome by reading pixels back from the
 * screen. The waiting functions poll through WaitUntil, so a condition that stays false ends in
 * null, false or STILL_ACTIVE instead of a hang. Input and captures share one desktop: keys go to
 * the active window, and a capture holds whatever covers the window, so the window under test has
 * to be in front. Settings and schedules are those of the user account that runs the tests,
 * changed in place.
 */
#include "e2e_support.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>

namespace e2e {

namespace {

constexpr const wchar_t* personalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

std::wstring Environment(const wchar_t* name) {
    // This call counts the terminating null and the one that fills the buffer does not, so the
    // resize drops it: for a value of 4 characters, 5 and then 4. An unset variable gives 0 here
    // and comes back as an empty string.
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// Passed through EnumWindows as its LPARAM: the first two fields say what to look for, and `found`
// stays null until a window matches.
struct ProcessWindow {
    DWORD processId;
    std::wstring title;
    HWND found;
};

BOOL CALLBACK FindProgramWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<ProcessWindow*>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // Holds 63 characters and the null. A longer title is cut and so cannot equal the one searched
    // for.
    wchar_t title[64] = {};
    ::GetWindowTextW(window, title, 64);
    if (owner == search.processId && ::IsWindowVisible(window) != FALSE && search.title == title) {
        search.found = window;
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

INPUT KeyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

} // namespace

std::wstring InstalledFolder() {
    return Environment(L"VANTREL_E2E_PROGRAM_FOLDER");
}

std::string ReadFixture(const wchar_t* variable) {
    return ReadFile(Environment(variable));
}

std::string ReadFile(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    // Stays null unless the call sets it. The buffer belongs to the caller even when the call
    // fails, hence the free outside the `if`; CoTaskMemFree accepts null.
    wchar_t* folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &folder))) {
        path = folder;
    }
    ::CoTaskMemFree(folder);
    return path;
}

std::wstring SchedulesFile() {
    return KnownFolder(FOLDERID_RoamingAppData) + L"\\Brellix\\vantrel\\Schedules.json";
}

void ForgetSchedules() {
    std::error_code ignored;
    // Removes the parent of the folder that SchedulesFile() lies in, with everything below it. A
    // folder that does not exist is no error.
    std::filesystem::remove_all(KnownFolder(FOLDERID_RoamingAppData) + L"\\Brellix", ignored);
}

void WriteSchedules(const std::string& bytes) {
    const std::filesystem::path file(SchedulesFile());
    std::error_code ignored;
    // The folders may be gone after ForgetSchedules(), and opening a file for writing does not
    // create them.
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Binary mode keeps line ends as given. The temporary stream closes at the end of this
    // statement, so the bytes are written out before a program is started to read them.
    std::ofstream(file, std::ios::binary) << bytes;
}

bool CopyFolder(const std::wstring& from, const std::wstring& to) {
    std::error_code error;
    // Without an overwrite option, a file that already exists in `to` is an error and the result
    // is false.
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

std::wstring TemporaryFolder() {
    wchar_t base[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    // The process ID keeps concurrent test runs apart and the counter keeps calls within one run
    // apart: the second call in process 1234 gives "vantrel-e2e-1234-2".
    const std::wstring folder = std::wstring(base) + L"vantrel-e2e-" +
                                std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                std::to_wstring(++counter);
    std::error_code ignored;
    // Process IDs are reused, so a folder of an earlier run may have the same name; it is emptied
    // first.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

void SetAppsUseLightTheme(std::optional<DWORD> value) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, personalizeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    if (value) {
        const DWORD data = *value;
        ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&data), sizeof(data));
    } else {
        ::RegDeleteValueW(key, L"AppsUseLightTheme");
    }
    ::RegCloseKey(key);
}

void BroadcastColorSettingChange() {
    // Receives the reply, which is not used. The message is sent rather than posted because it
    // carries a pointer to a string; the timeout keeps a window that does not respond from
    // blocking the test.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                          reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 5000,
                          &ignored);
}

Program::Program(const std::wstring& folder) {
    _errorsPath = TemporaryFolder() + L"\\stderr.txt";
    // TRUE makes the file handle inheritable. The child gets it only because CreateProcessW is
    // also told to inherit handles.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE errors = ::CreateFileW(_errorsPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    // Standard output shares the file with standard error, so Errors() returns both.
    startup.hStdOutput = errors;
    startup.hStdError = errors;
    const std::wstring program = folder + L"\\vantrel.exe";
    // Quoted because the path may contain spaces, and not const because CreateProcessW may write
    // to the command line buffer.
    std::wstring commandLine = L"\"" + program + L"\"";
    PROCESS_INFORMATION process{};
    // From another folder than its own: the program must find its parts beside itself.
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         nullptr, &startup, &process) != FALSE) {
        _process = process.hProcess;
        _processId = process.dwProcessId;
        ::CloseHandle(process.hThread);
    }
    ::CloseHandle(errors);
}

Program::~Program() {
    if (_process == nullptr) {
        return;
    }
    // A wait of 0 ms only asks whether the process has ended. Termination completes
    // asynchronously, so the second wait gives the process up to 10 seconds to be gone before its
    // handle is closed.
    if (::WaitForSingleObject(_process, 0) != WAIT_OBJECT_0) {
        ::TerminateProcess(_process, 99);
        ::WaitForSingleObject(_process, 10000);
    }
    ::CloseHandle(_process);
}

HWND Program::WaitForWindow(const std::wstring& title) {
    ProcessWindow search{_processId, title, nullptr};
    WaitUntil([&] {
        // A process that never started or has already ended will show no window, so the wait stops
        // at once and the result is null rather than running to the deadline.
        if (_process == nullptr || ::WaitForSingleObject(_process, 0) == WAIT_OBJECT_0) {
            return true;
        }
        ::EnumWindows(FindProgramWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

DWORD Program::WaitForExit() {
    if (_process == nullptr ||
        !WaitUntil([&] { return ::WaitForSingleObject(_process, 0) == WAIT_OBJECT_0; })) {
        // The same value stands for a process that never started and for one that outlasts the
        // wait.
        return STILL_ACTIVE;
    }
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(_process, &code);
    return code;
}

std::string Program::Errors() const {
    return ReadFile(_errorsPath);
}

std::chrono::nanoseconds Program::ProcessorTime() const {
    // Summed over the process's threads: Wine answers GetProcessTimes for another process with
    // the caller's own times, but reads each thread's times from the system.
    const auto units = [](const FILETIME& time) {
        // Joins the two 32-bit halves into one count: high 1 and low 0 make 4294967296 units,
        // about 429 seconds.
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32U) | time.dwLowDateTime;
    };
    std::uint64_t total = 0;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return {};
    }
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Thread32First(snapshot, &entry); more != FALSE;
         more = ::Thread32Next(snapshot, &entry)) {
        // The snapshot lists the threads of the whole system, whatever process ID it is given.
        if (entry.th32OwnerProcessID != _processId) {
            continue;
        }
        HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        // A thread may end between the snapshot and this call; it is then skipped.
        if (thread == nullptr) {
            continue;
        }
        FILETIME created{};
        FILETIME exited{};
        FILETIME kernel{};
        FILETIME user{};
        if (::GetThreadTimes(thread, &created, &exited, &kernel, &user) != FALSE) {
            // In units of 100 ns.
            total += units(kernel) + units(user);
        }
        ::CloseHandle(thread);
    }
    ::CloseHandle(snapshot);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(total) * 100);
}

int Capture::Colours(int limit) const {
    std::set<std::uint32_t> seen;
    for (const std::uint32_t pixel : pixels) {
        seen.insert(pixel);
        // Stops as soon as the answer is settled, which spares a full pass over a large capture. A
        // result equal to `limit` means at least that many.
        if (static_cast<int>(seen.size()) >= limit) {
            break;
        }
    }
    return static_cast<int>(seen.size());
}

Capture CaptureClient(HWND window) {
    Capture capture;
    RECT client{};
    ::GetClientRect(window, &client);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    capture.width = client.right;
    capture.height = client.bottom;
    if (capture.width <= 0 || capture.height <= 0) {
        return {};
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = capture.width;
    info.bmiHeader.biHeight = -capture.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Kept so that it can be selected back before the cleanup: a bitmap must not be deleted while
    // a device context holds it.
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, capture.width, capture.height, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    // GDI may batch its drawing, so the flush has to come before the bits are read directly. Rows
    // of 32-bit pixels have no padding, so the image is one unbroken run.
    const auto* first = static_cast<const std::uint32_t*>(bits);
    capture.pixels.assign(first, first + static_cast<std::size_t>(capture.width) *
                                             static_cast<std::size_t>(capture.height));
    for (std::uint32_t& pixel : capture.pixels) {
        // The top byte carries no colour; clearing it lets captures be compared by value.
        pixel &= 0x00FFFFFFU;
    }
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return capture;
}

bool ChangesFrom(HWND window, const Capture& before) {
    return WaitUntil([&] { return CaptureClient(window).pixels != before.pixels; });
}

bool Settles(HWND window) {
    // Replaced on each turn, so a capture is compared with the one before it and not with the
    // first. Movement with pauses longer than the 200 ms between captures can count as settled.
    Capture last = CaptureClient(window);
    return WaitUntil([&] {
        ::Sleep(200);
        Capture now = CaptureClient(window);
        const bool same = now.pixels == last.pixels;
        last = std::move(now);
        return same;
    });
}

int Lightness(std::uint32_t colour) {
    const int red = static_cast<int>((colour >> 16) & 0xFF);
    const int green = static_cast<int>((colour >> 8) & 0xFF);
    const int blue = static_cast<int>(colour & 0xFF);
    // The weights add up to 1000, so white gives 255; pure green gives 149685 / 1000, cut to 149.
    return (red * 299 + green * 587 + blue * 114) / 1000;
}

int Physical(int logical) {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    // At 96 DPI the value is unchanged; at 144 DPI, 100 becomes 150. MulDiv rounds to the nearest
    // whole number.
    return ::MulDiv(logical, dpi, 96);
}

RECT OuterBounds(HWND window) {
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    return bounds;
}

bool IsTopmost(HWND window) {
    return (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

HWND FocusOf(HWND window) {
    // GetFocus would answer only for the calling thread's own message queue, whereas this query
    // works on another process's thread.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) == FALSE) {
        return nullptr;
    }
    return info.hwndFocus;
}

void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        inputs.push_back(KeyInput(key, false));
    }
    // Released in reverse, so a modifier is held around the key: Control, S gives Control down, S
    // down, S up, Control up. One SendInput call keeps other input from slipping in between.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        inputs.push_back(KeyInput(*key, true));
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void TypeText(const std::wstring& text) {
    for (const wchar_t character : text) {
        const SHORT key = ::VkKeyScanW(character);
        // The low byte is the virtual key and bit 0 of the high byte means Shift: on a US layout
        // 'A' gives 0x0141, so Shift and 0x41.
        const WORD virtualKey = LOBYTE(key);
        if ((HIBYTE(key) & 1) != 0) {
            PressKeys({VK_SHIFT, virtualKey});
        } else {
            PressKeys({virtualKey});
        }
    }
}

void Click(HWND window, int x, int y) {
    // Scaled before the conversion to screen coordinates, because the window's position on the
    // screen is already in physical pixels.
    POINT point{Physical(x), Physical(y)};
    ::ClientToScreen(window, &point);
    ClickScreen(point.x, point.y);
}

void ClickScreen(int x, int y) {
    ::SetCursorPos(x, y);
    // The events carry no position and act where the cursor is, so the cursor has to be moved
    // first.
    INPUT inputs[2]{};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

// Posted, so it returns before the window has reacted; use WaitForExit() to learn when the process
// has ended.
void RequestClose(HWND window) {
    ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

} // namespace e2e
