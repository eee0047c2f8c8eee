// End-to-end tests of the installed program as a Windows program: its view is a child window of
// its own window, every dialog is owned by that window, which is disabled while the dialog is
// open, and the keys keep working after every way the activation moves (each dialog, the segment
// editor's sheet, the menus, a click, compact mode, another program).

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "e2e_support.h"
#include "harness.h"

namespace {

using e2e::ChangesFrom;
using e2e::Program;
using e2e::Settles;

// Places on the page, in logical pixels of the client area (at 96 DPI, where these tests run).
constexpr POINT timerTab{198, 80};
constexpr POINT scheduleTab{80, 80};
constexpr POINT rowMenuButton{364, 140};
constexpr POINT compactButton{49, 652};
constexpr RECT startStopButton{230, 630, 360, 665};
// A point of the list, which the segment editor's sheet covers while it is open.
constexpr POINT underTheSheet{200, 400};

std::vector<std::uint32_t> Part(HWND window, const RECT& part) {
    const e2e::Capture capture = e2e::CaptureClient(window);
    std::vector<std::uint32_t> pixels;
    for (int y = e2e::Physical(part.top); y < e2e::Physical(part.bottom) && y < capture.height;
         ++y) {
        for (int x = e2e::Physical(part.left); x < e2e::Physical(part.right) && x < capture.width;
             ++x) {
            pixels.push_back(capture.At(x, y));
        }
    }
    return pixels;
}

std::uint32_t PixelAt(HWND window, POINT point) {
    const e2e::Capture capture = e2e::CaptureClient(window);
    const int x = e2e::Physical(point.x);
    const int y = e2e::Physical(point.y);
    return x < capture.width && y < capture.height ? capture.At(x, y) : 0xFFFFFFFFU;
}

// Clicks a place of the page and waits for the page to show what the click did.
bool ClickAndSettle(HWND window, POINT point) {
    const e2e::Capture before = e2e::CaptureClient(window);
    e2e::Click(window, point.x, point.y);
    return ChangesFrom(window, before) && Settles(window);
}

HWND ViewOf(HWND window) {
    return ::GetWindow(window, GW_CHILD);
}

// The program started over a schedule "Week" of one segment, "Intro", 5:30, its page drawn.
struct WithWeek {
    WithWeek() {
        e2e::ForgetSchedules();
        e2e::WriteSchedules(e2e::ReadFixture(L"VANTREL_E2E_SCHEDULES_FIXTURE"));
        window = program.WaitForWindow();
        shown = window != nullptr &&
                e2e::WaitUntil([&] { return e2e::CaptureClient(window).Colours() >= 8; }) &&
                e2e::WaitUntil([&] { return ::GetForegroundWindow() == window; }) &&
                Settles(window);
    }
    ~WithWeek() {
        if (window != nullptr) {
            e2e::RequestClose(window);
            HOST_CHECK_EQ(program.WaitForExit(), DWORD{0});
        }
    }
    WithWeek(const WithWeek&) = delete;
    WithWeek& operator=(const WithWeek&) = delete;
    WithWeek(WithWeek&&) = delete;
    WithWeek& operator=(WithWeek&&) = delete;

    Program program{e2e::InstalledFolder()};
    HWND window = nullptr;
    bool shown = false;
};

// The window is active and enabled, with the keyboard in the view: where the keys go.
bool HasTheKeyboard(HWND window) {
    return ::GetForegroundWindow() == window && ::IsWindowEnabled(window) != FALSE &&
           e2e::FocusOf(window) == ViewOf(window);
}

// What Windows reports of an open dialog of the program: a window of its own, owned by the
// program's window, which it disables, and the active one. Escape closes it; then the program's
// window is enabled and active again, with the keyboard in the view.
void ExpectAnOwnedDialogThatGivesTheKeyboardBack(Program& program, HWND window,
                                                 const std::wstring& title) {
    HWND dialog = program.WaitForWindow(title);
    HOST_REQUIRE(dialog != nullptr);
    HOST_CHECK(::GetWindow(dialog, GW_OWNER) == window);
    HOST_CHECK(::IsWindowEnabled(window) == FALSE);
    HOST_CHECK(e2e::WaitUntil([&] { return ::GetForegroundWindow() == dialog; }));
    e2e::PressKeys({VK_ESCAPE});
    HOST_CHECK(e2e::WaitUntil([&] { return ::IsWindowVisible(dialog) == FALSE; }));
    HOST_CHECK(e2e::WaitUntil([&] { return HasTheKeyboard(window); }));
}

// On the Timer tab: Space starts or pauses the schedule and Enter starts it or, on its only
// segment, pauses it; each turns the start and stop button's label.
bool SpaceAndEnterDriveTheSchedule(HWND window) {
    for (const WORD key : {WORD{VK_SPACE}, WORD{VK_RETURN}}) {
        const std::vector<std::uint32_t> before = Part(window, startStopButton);
        e2e::PressKeys({key});
        if (!e2e::WaitUntil([&] { return Part(window, startStopButton) != before; })) {
            return false;
        }
    }
    return true;
}

// On the Schedule tab: Control+A opens the segment editor's sheet over the list, and Escape
// closes it again.
bool ControlAOpensTheEditor(HWND window) {
    const std::uint32_t list = PixelAt(window, underTheSheet);
    e2e::PressKeys({VK_CONTROL, 'A'});
    if (!e2e::WaitUntil([&] { return PixelAt(window, underTheSheet) != list; })) {
        return false;
    }
    e2e::PressKeys({VK_ESCAPE});
    return e2e::WaitUntil([&] { return PixelAt(window, underTheSheet) == list; }) &&
           Settles(window);
}

} // namespace

HOST_TEST(DialogsAreOwnedByTheWindowWhichTheyDisableAndTheKeysWorkAfterEach) {
    WithWeek week;
    HOST_REQUIRE(week.shown);
    HWND window = week.window;
    HWND view = ViewOf(window);
    HOST_REQUIRE(view != nullptr);
    // The view is a child window, not a pop-up moved into the window.
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(view, GWL_STYLE));
    HOST_CHECK_EQ(style & static_cast<DWORD>(WS_CHILD | WS_POPUP), static_cast<DWORD>(WS_CHILD));
    HOST_CHECK(::GetParent(view) == window);
    HOST_CHECK(HasTheKeyboard(window));

    HOST_REQUIRE(ClickAndSettle(window, timerTab));
    HOST_REQUIRE(SpaceAndEnterDriveTheSchedule(window));

    struct Row {
        const char* name;
        std::initializer_list<WORD> keys;
        const wchar_t* title;
    };
    // The menu's About through F10, the last entry; every other one by its Control key.
    const Row rows[] = {
        {"About", {VK_F10}, L"About Vantrel"},
        {"Save", {VK_CONTROL, 'S'}, L"Save schedule"},
        {"Load", {VK_CONTROL, 'O'}, L"Load schedule"},
        {"New", {VK_CONTROL, 'N'}, L"Confirm"},
        {"Reset", {VK_CONTROL, 'R'}, L"Confirm"},
    };
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        e2e::PressKeys(row.keys);
        if (row.keys.size() == 1) {
            // The menu opens on its first entry; Up goes round to the last one.
            HOST_REQUIRE(Settles(window));
            e2e::PressKeys({VK_UP});
            e2e::PressKeys({VK_RETURN});
        }
        ExpectAnOwnedDialogThatGivesTheKeyboardBack(week.program, window, row.title);
        HOST_CHECK(SpaceAndEnterDriveTheSchedule(window));
    }

    // A save that fails says so in a dialog of its own: the schedules file has become a folder.
    std::error_code ignored;
    std::filesystem::remove(e2e::SchedulesFile(), ignored);
    std::filesystem::create_directory(e2e::SchedulesFile(), ignored);
    e2e::PressKeys({VK_CONTROL, 'S'});
    HOST_REQUIRE(week.program.WaitForWindow(L"Save schedule") != nullptr);
    e2e::PressKeys({VK_RETURN});
    {
        const harness::Case scope("Not saved");
        ExpectAnOwnedDialogThatGivesTheKeyboardBack(week.program, window, L"Not saved");
        HOST_CHECK(SpaceAndEnterDriveTheSchedule(window));
    }
    std::filesystem::remove_all(e2e::SchedulesFile(), ignored);
}

HOST_TEST(KeysWorkAfterTheSheetTheMenusAClickAndCompactMode) {
    WithWeek week;
    HOST_REQUIRE(week.shown);
    HWND window = week.window;

    {
        const harness::Case scope("the segment editor's sheet");
        HOST_CHECK(ControlAOpensTheEditor(window));
        HOST_CHECK(HasTheKeyboard(window));
        HOST_CHECK(ControlAOpensTheEditor(window));
    }
    {
        const harness::Case scope("the main menu");
        e2e::PressKeys({VK_F10});
        HOST_REQUIRE(Settles(window));
        e2e::PressKeys({VK_ESCAPE});
        HOST_REQUIRE(Settles(window));
        HOST_CHECK(HasTheKeyboard(window));
        HOST_CHECK(ControlAOpensTheEditor(window));
    }
    {
        const harness::Case scope("the row menu");
        HOST_REQUIRE(ClickAndSettle(window, rowMenuButton));
        e2e::PressKeys({VK_ESCAPE});
        HOST_REQUIRE(Settles(window));
        HOST_CHECK(HasTheKeyboard(window));
        HOST_CHECK(ControlAOpensTheEditor(window));
    }
    {
        // The row menu's second entry, Remove, asks first; Escape says no.
        const harness::Case scope("the row menu's Remove");
        HOST_REQUIRE(ClickAndSettle(window, rowMenuButton));
        e2e::PressKeys({VK_DOWN});
        e2e::PressKeys({VK_DOWN});
        e2e::PressKeys({VK_RETURN});
        ExpectAnOwnedDialogThatGivesTheKeyboardBack(week.program, window, L"Confirm");
        HOST_CHECK(ControlAOpensTheEditor(window));
    }
    {
        const harness::Case scope("a click on a tab");
        HOST_REQUIRE(ClickAndSettle(window, timerTab));
        HOST_CHECK(HasTheKeyboard(window));
        HOST_CHECK(SpaceAndEnterDriveTheSchedule(window));
    }
    {
        // Into compact mode with a click, and out of it with its Control key.
        const harness::Case scope("compact mode and back");
        const RECT full = e2e::OuterBounds(window);
        e2e::Click(window, compactButton.x, compactButton.y);
        HOST_REQUIRE(e2e::WaitUntil([&] {
            const RECT now = e2e::OuterBounds(window);
            return now.bottom - now.top < full.bottom - full.top;
        }));
        HOST_REQUIRE(Settles(window));
        HOST_CHECK(HasTheKeyboard(window));
        // Space starts the countdown, the one thing the compact window shows.
        const e2e::Capture compact = e2e::CaptureClient(window);
        e2e::PressKeys({VK_SPACE});
        HOST_CHECK(ChangesFrom(window, compact));
        e2e::PressKeys({VK_SPACE});
        e2e::PressKeys({VK_CONTROL, VK_SHIFT, 'M'});
        HOST_REQUIRE(e2e::WaitUntil([&] { return e2e::OuterBounds(window) == full; }));
        HOST_REQUIRE(Settles(window));
        HOST_CHECK(HasTheKeyboard(window));
        HOST_CHECK(SpaceAndEnterDriveTheSchedule(window));
    }
    {
        const harness::Case scope("back on the Schedule tab");
        HOST_REQUIRE(ClickAndSettle(window, scheduleTab));
        HOST_CHECK(ControlAOpensTheEditor(window));
    }
}

HOST_TEST(KeysWorkAgainOnceAnotherProgramHadTheKeyboard) {
    WithWeek week;
    HOST_REQUIRE(week.shown);
    HWND window = week.window;

    // Another program's window (this test program's) becomes the active one.
    HWND other =
        ::CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 800,
                          100, 400, 300, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    HOST_REQUIRE(other != nullptr);
    ::SetForegroundWindow(other);
    HOST_CHECK(e2e::WaitUntil([&] { return ::GetForegroundWindow() == other; }));
    // Control+A now reaches the other window, not the program.
    const std::uint32_t list = PixelAt(window, underTheSheet);
    e2e::PressKeys({VK_CONTROL, 'A'});
    HOST_REQUIRE(Settles(window));
    HOST_CHECK_EQ(PixelAt(window, underTheSheet), list);

    // A click on the program's title bar makes it the active window again, with its keys.
    const RECT bounds = e2e::OuterBounds(window);
    RECT client{};
    ::GetClientRect(window, &client);
    POINT clientOrigin{0, 0};
    ::ClientToScreen(window, &clientOrigin);
    e2e::ClickScreen((bounds.left + bounds.right) / 2, (bounds.top + clientOrigin.y) / 2);
    HOST_CHECK(e2e::WaitUntil([&] { return HasTheKeyboard(window); }));
    HOST_CHECK(ControlAOpensTheEditor(window));
    ::DestroyWindow(other);
}
