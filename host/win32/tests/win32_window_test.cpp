#include "win32_window.h"

#include <dwmapi.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "harness.h"
#include "vantrel/engine.h"

// The import slot through which the host calls the desktop window manager. Wine's implementation
// of the dark-mode attribute accepts the call and does nothing, so the tests put a recorder there.
extern "C" void* dwmSetWindowAttributeImport __asm__("__imp_DwmSetWindowAttribute");

namespace {

constexpr const wchar_t* className = L"HOST_RUNNER_WIN32_WINDOW";
constexpr const wchar_t* personalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Asks for the class in the executable's own module. The size field must be set before the call,
// or the call fails.
bool ClassRegistered() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return ::GetClassInfoExW(::GetModuleHandleW(nullptr), className, &info) != FALSE;
}

// A window that records what reaches its hooks.
class RecordingWindow final : public Win32Window {
public:
    std::vector<UINT> messages;
    int created = 0;
    int destroying = 0;
    bool failCreation = false;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam,
                          LPARAM lparam) noexcept override {
        // Recorded before the base class acts, so messages that it triggers in turn come later in
        // the list.
        messages.push_back(message);
        return Win32Window::HandleMessage(window, message, wparam, lparam);
    }
    // The attempt is counted even when it is made to fail; in that case the base class is not
    // called at all.
    bool OnCreated() override {
        ++created;
        return !failCreation && Win32Window::OnCreated();
    }
    void OnDestroying() override { ++destroying; }
};

RECT WindowRect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

// The child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child) {
    // Mapping two points converts both corners of the rectangle at once.
    RECT rect = WindowRect(child);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Starts at 0, 0, so it equals ChildRect exactly when the child fills its parent.
RECT ClientRect(HWND window) {
    RECT rect{};
    ::GetClientRect(window, &rect);
    return rect;
}

// A child window waiting in a hidden holder, the way an engine keeps its view until it is embedded.
HWND MakeChildCandidate() {
    // The holder is created without WS_VISIBLE, so the content stays out of sight although it has
    // the style itself.
    HWND holder = ::CreateWindowExW(0, L"STATIC", L"holder", WS_POPUP, 0, 0, 50, 50, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
    return ::CreateWindowExW(0, L"STATIC", L"content", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, holder,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

// Removes the quit message, so that it cannot be taken for the result of a later case.
std::optional<MSG> TakeQuitMessage() {
    MSG message;
    if (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE) {
        return message;
    }
    return std::nullopt;
}

struct AttributeCall {
    HWND window;
    DWORD attribute;
    DWORD size;
    BOOL value;
};

// RecordAttribute is called through a bare function pointer and has no object to write to, hence
// one list for the process.
std::vector<AttributeCall>& AttributeCalls() {
    static std::vector<AttributeCall> calls;
    return calls;
}

HRESULT WINAPI RecordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    // -1 is neither TRUE nor FALSE, so a missing value or one of the wrong size fails every
    // comparison. The value is copied because the caller's pointer need not outlive the call.
    BOOL flag = -1;
    if (value != nullptr && size == sizeof(BOOL)) {
        flag = *static_cast<const BOOL*>(value);
    }
    AttributeCalls().push_back(AttributeCall{window, attribute, size, flag});
    return S_OK;
}

// Routes the host's DwmSetWindowAttribute calls to RecordAttribute while it lives.
class AttributeRecorder {
public:
    AttributeRecorder() {
        // Starts with an empty list, so calls recorded by an earlier test do not count.
        AttributeCalls().clear();
        _original = Swap(reinterpret_cast<void*>(&RecordAttribute));
    }
    ~AttributeRecorder() { Swap(_original); }
    AttributeRecorder(const AttributeRecorder&) = delete;
    AttributeRecorder& operator=(const AttributeRecorder&) = delete;
    AttributeRecorder(AttributeRecorder&&) = delete;
    AttributeRecorder& operator=(AttributeRecorder&&) = delete;

private:
    static void* Swap(void* replacement) {
        // The import table is normally read-only, so the page is made writable for the one store
        // and then gets its old protection back. The previous pointer is returned for the
        // destructor to put back.
        DWORD protection = 0;
        ::VirtualProtect(&dwmSetWindowAttributeImport, sizeof(void*), PAGE_READWRITE, &protection);
        void* previous = dwmSetWindowAttributeImport;
        dwmSetWindowAttributeImport = replacement;
        ::VirtualProtect(&dwmSetWindowAttributeImport, sizeof(void*), protection, &protection);
        return previous;
    }

    void* _original;
};

// Sets "AppsUseLightTheme" for the current user while it lives, and puts the key back as it was.
class AppsThemeSetting {
public:
    AppsThemeSetting() {
        DWORD size = sizeof(_saved);
        // Remembers whether there was a number as well as the number itself: 0 is a valid setting
        // and cannot stand for "absent".
        _hadValue = ::RegGetValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme",
                                   RRF_RT_REG_DWORD, nullptr, &_saved, &size) == ERROR_SUCCESS;
    }
    ~AppsThemeSetting() {
        if (_hadValue) {
            SetNumber(_saved);
        } else {
            Remove();
        }
    }
    AppsThemeSetting(const AppsThemeSetting&) = delete;
    AppsThemeSetting& operator=(const AppsThemeSetting&) = delete;
    AppsThemeSetting(AppsThemeSetting&&) = delete;
    AppsThemeSetting& operator=(AppsThemeSetting&&) = delete;

    static void SetNumber(DWORD value) {
        ::RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_DWORD,
                          &value, sizeof(value));
    }
    // The size is in bytes and includes the terminator: L"0" takes (1 + 1) * 2 = 4 bytes. That is
    // as many as a DWORD, so only the registry type tells the two apart.
    static void SetText(const wchar_t* value) {
        ::RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_SZ, value,
                          static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t)));
    }
    static void Remove() {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
    }

private:
    DWORD _saved = 0;
    bool _hadValue = false;
};

} // namespace

HOST_TEST(WindowClassIsRegisteredOnceAndGoesWithTheLastWindowObject) {
    HOST_CHECK_FALSE(ClassRegistered());
    {
        RecordingWindow first;
        HOST_REQUIRE(first.Open(L"first", {10, 10}, {400, 300}));
        HOST_CHECK(ClassRegistered());

        WNDCLASSEXW info{};
        info.cbSize = sizeof(info);
        ::GetClassInfoExW(::GetModuleHandleW(nullptr), className, &info);
        HOST_CHECK_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
        HOST_CHECK(info.hIcon != nullptr);
        HOST_CHECK(info.hCursor == ::LoadCursorW(nullptr, IDC_ARROW));
        HOST_CHECK(info.hbrBackground == nullptr);
        HOST_CHECK_EQ(info.cbWndExtra, 0);

        {
            RecordingWindow second;
            HOST_REQUIRE(second.Open(L"second", {20, 20}, {400, 300}));
        }
        HOST_CHECK(ClassRegistered());
        ::SendMessageW(first.GetHandle(), WM_CLOSE, 0, 0);
        HOST_CHECK(first.GetHandle() == nullptr);
        HOST_CHECK(ClassRegistered());
    }
    HOST_CHECK_FALSE(ClassRegistered());

    RecordingWindow again;
    HOST_CHECK(again.Open(L"again", {10, 10}, {400, 300}));
    HOST_CHECK(ClassRegistered());
}

HOST_TEST(OpenCreatesAHiddenWindowBoundToItsObject) {
    RecordingWindow window;
    HOST_REQUIRE(window.Open(L"Bound \u00e9", {10, 10}, {400, 720}));
    HWND handle = window.GetHandle();
    HOST_REQUIRE(handle != nullptr);
    HOST_CHECK(::GetWindowLongPtrW(handle, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(&window));
    HOST_CHECK_FALSE(::IsWindowVisible(handle));
    HOST_CHECK_EQ(window.created, 1);

    const auto style = static_cast<DWORD>(::GetWindowLongW(handle, GWL_STYLE));
    HOST_CHECK_EQ(style & static_cast<DWORD>(WS_OVERLAPPEDWINDOW | WS_VISIBLE),
                  static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    wchar_t title[32] = {};
    ::GetWindowTextW(handle, title, 32);
    HOST_CHECK_EQ(std::wstring(title), std::wstring(L"Bound \u00e9"));

    // The min/max size query comes before the non-client create message and so before the object
    // is bound; the create message comes after.
    const auto& seen = window.messages;
    const auto create = std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_CREATE));
    HOST_CHECK(create != seen.end());
    HOST_CHECK(std::find(seen.begin(), create, static_cast<UINT>(WM_GETMINMAXINFO)) == create);
    HOST_CHECK(std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_NCCREATE)) == seen.end());

    HOST_CHECK_FALSE(window.Show());
    HOST_CHECK(::IsWindowVisible(handle));
    HOST_CHECK(window.Show());
}

HOST_TEST(DpiOpensAtTheScaledOriginAndSizeTruncatedInsideTheWorkArea) {
    struct Row {
        const char* name;
        WindowPoint origin;
        WindowSize size;
        RECT at96;
        RECT at144;
        RECT at168;
    };
    // At 150 % and 175 % the start-up window is taller than the screen: it keeps its width and
    // left edge and fills the screen's height.
    const Row rows[] = {
        {"start-up window",
         {10, 10},
         {400, 720},
         {10, 10, 410, 730},
         {15, 0, 615, 1080},
         {17, 0, 717, 1080}},
        {"fractions truncate",
         {3, 5},
         {401, 251},
         {3, 5, 404, 256},
         {4, 7, 605, 383},
         {5, 8, 706, 447}},
        {"low on the screen it moves up",
         {10, 900},
         {400, 250},
         {10, 830, 410, 1080},
         {15, 705, 615, 1080},
         {17, 643, 717, 1080}},
        {"origin on no monitor lands on the nearest",
         {-5000, -5000},
         {400, 250},
         {0, 0, 400, 250},
         {0, 0, 600, 375},
         {0, 0, 700, 437}},
    };
    const unsigned dpi = harness::ExpectedDpi();
    HOST_CHECK_EQ(VtGetDpiForMonitor(::MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST)),
                  dpi);
    HOST_REQUIRE(dpi == 96 || dpi == 144 || dpi == 168);
    // The rows are written for the test session's screen, which has no taskbar.
    HOST_REQUIRE(harness::WorkArea() == (RECT{0, 0, 1920, 1080}));
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        RecordingWindow window;
        HOST_REQUIRE(window.Open(L"scaled", row.origin, row.size));
        HOST_CHECK_EQ(WindowRect(window.GetHandle()),
                      dpi == 96 ? row.at96 : (dpi == 144 ? row.at144 : row.at168));
    }
}

HOST_TEST(OpeningAgainReplacesTheFirstWindow) {
    RecordingWindow window;
    HOST_REQUIRE(window.Open(L"first", {10, 10}, {400, 300}));
    HWND first = window.GetHandle();
    window.destroying = 0;
    HOST_REQUIRE(window.Open(L"second", {10, 10}, {400, 300}));
    HOST_CHECK_FALSE(::IsWindow(first));
    HOST_CHECK(window.destroying >= 1);
    HOST_CHECK(window.GetHandle() != first);
    HOST_CHECK(::IsWindow(window.GetHandle()));
    HOST_CHECK_EQ(window.created, 2);
    HOST_CHECK_FALSE(TakeQuitMessage().has_value());
}

HOST_TEST(FailedCreationLeavesTheHiddenWindowToTheObject) {
    HWND handle = nullptr;
    {
        RecordingWindow window;
        window.failCreation = true;
        HOST_CHECK_FALSE(window.Open(L"failing", {10, 10}, {400, 300}));
        handle = window.GetHandle();
        HOST_CHECK(::IsWindow(handle));
        HOST_CHECK_FALSE(::IsWindowVisible(handle));
    }
    HOST_CHECK_FALSE(::IsWindow(handle));
}

HOST_TEST(ClosingPostsQuitOnlyWhenAsked) {
    for (const bool quit : {false, true}) {
        const harness::Case scope(quit ? "quit when closed" : "keep running");
        RecordingWindow window;
        HOST_REQUIRE(window.Open(L"closing", {10, 10}, {400, 300}));
        window.SetQuitWhenClosed(quit);
        window.destroying = 0;
        ::SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
        HOST_CHECK(window.GetHandle() == nullptr);
        HOST_CHECK_EQ(window.destroying, 1);
        const std::optional<MSG> message = TakeQuitMessage();
        HOST_CHECK_EQ(message.has_value(), quit);
        if (message) {
            HOST_CHECK_EQ(message->wParam, static_cast<WPARAM>(0));
        }
    }
}

HOST_TEST(EmbeddedChildFillsTheClientAreaAfterEveryResize) {
    RecordingWindow window;
    HOST_REQUIRE(window.Open(L"content", {10, 10}, {400, 300}));
    HWND handle = window.GetHandle();
    HWND child = MakeChildCandidate();
    const RECT before = WindowRect(child);

    // Without an embedded child a resize touches nothing else.
    ::SetWindowPos(handle, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HOST_CHECK_EQ(WindowRect(child), before);

    window.EmbedChild(child);
    HOST_CHECK(::GetParent(child) == handle);
    HOST_CHECK_EQ(ChildRect(child), ClientRect(handle));
    // The hidden window is not activated for the child's sake: the child has the focus once the
    // window is shown.
    HOST_CHECK(::GetActiveWindow() != handle);
    window.Show();
    HOST_CHECK(::GetFocus() == child);

    const SIZE sizes[] = {{640, 480}, {300, 900}, {1200, 200}, {400, 720}};
    for (const SIZE& size : sizes) {
        const harness::Case scope(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        ::SetWindowPos(handle, nullptr, 0, 0, size.cx, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        HOST_CHECK_EQ(ChildRect(child), ClientRect(handle));
    }
}

HOST_TEST(AnEmbeddedPopUpBecomesAChildThatIsNeverActiveOnItsOwn) {
    RecordingWindow window;
    HOST_REQUIRE(window.Open(L"content", {10, 10}, {400, 300}));
    window.Show();
    HWND handle = window.GetHandle();
    // Made without a parent, as a toolkit makes the window it draws into: a frameless pop-up.
    HWND popup =
        ::CreateWindowExW(0, L"STATIC", L"view", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 50,
                          50, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    HOST_REQUIRE(popup != nullptr);
    window.EmbedChild(popup);

    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(popup, GWL_STYLE));
    HOST_CHECK_EQ(style & static_cast<DWORD>(WS_CHILD | WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN),
                  static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
    HOST_CHECK(::GetParent(popup) == handle);
    HOST_CHECK(::GetAncestor(popup, GA_ROOT) == handle);
    HOST_CHECK_EQ(ChildRect(popup), ClientRect(handle));

    // Asked to become the active window, the child leaves that to the window it lives in.
    ::SetActiveWindow(popup);
    HOST_CHECK(::GetActiveWindow() == handle);
    ::SetFocus(popup);
    HOST_CHECK(::GetActiveWindow() == handle);
    HOST_CHECK(::GetFocus() == popup);
}

HOST_TEST(ActivationInEitherDirectionFocusesTheChild) {
    RecordingWindow window;
    HOST_REQUIRE(window.Open(L"focus", {10, 10}, {400, 300}));
    HWND child = MakeChildCandidate();
    window.EmbedChild(child);
    window.Show();
    HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50,
                                   nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    for (const WPARAM state : {WPARAM{WA_ACTIVE}, WPARAM{WA_INACTIVE}}) {
        const harness::Case scope(state == WA_ACTIVE ? "activated" : "deactivated");
        ::SetFocus(other);
        HOST_REQUIRE(::GetFocus() == other);
        HOST_CHECK_EQ(::SendMessageW(window.GetHandle(), WM_ACTIVATE, state, 0), LRESULT{0});
        HOST_CHECK(::GetFocus() == child);
    }
    ::DestroyWindow(other);
}

HOST_TEST(DpiChangeMovesTheWindowToTheSuggestedRectangleInsideTheWorkArea) {
    struct Row {
        const char* name;
        RECT suggested;
        RECT taken;
    };
    // The rows are written for the test session's 1920 x 1080 screen, which has no taskbar.
    const Row rows[] = {
        {"as suggested where it fits", {100, 120, 800, 1000}, {100, 120, 800, 1000}},
        {"taller than the screen is fitted", {100, 120, 800, 1380}, {100, 0, 800, 1080}},
    };
    HOST_REQUIRE(harness::WorkArea() == (RECT{0, 0, 1920, 1080}));
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        RecordingWindow window;
        HOST_REQUIRE(window.Open(L"moving", {10, 10}, {400, 300}));
        RECT suggested = row.suggested;
        HOST_CHECK_EQ(::SendMessageW(window.GetHandle(), WM_DPICHANGED, MAKEWPARAM(168, 168),
                                     reinterpret_cast<LPARAM>(&suggested)),
                      LRESULT{0});
        HOST_CHECK_EQ(WindowRect(window.GetHandle()), row.taken);
        HOST_CHECK_FALSE(::IsWindowVisible(window.GetHandle()));
    }
}

HOST_TEST(TitleBarFollowsTheAppsTheme) {
    enum class Setting { Number, Text, Absent };
    struct Row {
        const char* name;
        Setting setting;
        DWORD number;
        std::optional<BOOL> dark; // none: the title bar is left alone
    };
    const Row rows[] = {
        {"0 asks for dark", Setting::Number, 0, TRUE},
        {"1 asks for light", Setting::Number, 1, FALSE},
        {"any other number is light", Setting::Number, 2, FALSE},
        {"absent leaves it alone", Setting::Absent, 0, std::nullopt},
        {"text leaves it alone", Setting::Text, 0, std::nullopt},
    };
    const AppsThemeSetting restore;
    const AttributeRecorder recorder;
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        switch (row.setting) {
        case Setting::Number:
            AppsThemeSetting::SetNumber(row.number);
            break;
        case Setting::Text:
            AppsThemeSetting::SetText(L"0");
            break;
        case Setting::Absent:
            AppsThemeSetting::Remove();
            break;
        }

        // Once when the window opens, and again whenever the colours change.
        AttributeCalls().clear();
        RecordingWindow window;
        HOST_REQUIRE(window.Open(L"themed", {10, 10}, {400, 300}));
        HOST_CHECK_EQ(::SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0),
                      LRESULT{0});
        const auto& calls = AttributeCalls();
        if (!row.dark) {
            HOST_CHECK_EQ(calls.size(), std::size_t{0});
            continue;
        }
        HOST_CHECK_EQ(calls.size(), std::size_t{2});
        for (const AttributeCall& call : calls) {
            HOST_CHECK(call.window == window.GetHandle());
            HOST_CHECK_EQ(call.attribute, DWORD{20});
            HOST_CHECK_EQ(call.size, DWORD{4});
            HOST_CHECK_EQ(call.value, *row.dark);
        }
    }
}

HOST_TEST(TitleBarSwitchesWhenTheThemeChangesWhileOpen) {
    const AppsThemeSetting restore;
    const AttributeRecorder recorder;
    AppsThemeSetting::SetNumber(1);
    RecordingWindow window;
    HOST_REQUIRE(window.Open(L"switching", {10, 10}, {400, 300}));
    AppsThemeSetting::SetNumber(0);
    ::SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    const auto& calls = AttributeCalls();
    HOST_REQUIRE(calls.size() == 2);
    HOST_CHECK_EQ(calls[0].value, FALSE);
    HOST_CHECK_EQ(calls[1].value, TRUE);
}
