// End-to-end tests of the installed Windows program: vantrel.exe with the real engine, Qt and the
// application code, started as a user starts it and watched from outside through its window, its
// pixels, the keys it is sent and the files it writes.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "harness.h"

namespace {

using e2e::ChangesFrom;
using e2e::Program;
using e2e::Settles;

// A point of the home page's empty list, in logical pixels of the client area.
constexpr int listX = 200;
constexpr int listY = 400;

// Logical pixels to physical ones at the screen's DPI, truncated as the host scales its window.
int Scaled(int logical) {
    return static_cast<int>(static_cast<unsigned>(logical) * harness::ExpectedDpi() / 96U);
}

RECT ExpectedBounds(int width, int height) {
    return RECT{Scaled(10), Scaled(10), Scaled(10) + Scaled(width), Scaled(10) + Scaled(height)};
}

// Where the window opens on the test session's 1920 x 1080 screen (without a taskbar): at the
// scaled origin and size where they fit, and as tall as the screen at 150 % and 175 %.
RECT StartBounds() {
    switch (harness::ExpectedDpi()) {
    case 144:
        return RECT{15, 0, 615, 1080};
    case 168:
        return RECT{17, 0, 717, 1080};
    default:
        return ExpectedBounds(400, 720);
    }
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The page has been drawn: backgrounds, text and icons, not one flat colour.
bool ShowsAPage(HWND window) {
    return e2e::CaptureClient(window).Colours() >= 8;
}

int ListLightness(HWND window) {
    const e2e::Capture capture = e2e::CaptureClient(window);
    if (capture.width <= Scaled(listX) || capture.height <= Scaled(listY)) {
        return -1;
    }
    return e2e::Lightness(capture.At(Scaled(listX), Scaled(listY)));
}

// Closes the window and expects the process to end with 0.
void CloseAndExpectZero(Program& program, HWND window) {
    e2e::RequestClose(window);
    HOST_CHECK_EQ(program.WaitForExit(), DWORD{0});
}

// Asks the window of a schedule that was never saved to close, and waits for the question that
// comes first; it takes the keys as it opens.
HWND RequestCloseAndAwaitTheQuestion(Program& program, HWND window) {
    e2e::RequestClose(window);
    HWND question = program.WaitForWindow(L"Save this schedule before closing?");
    if (question != nullptr &&
        !e2e::WaitUntil([&] { return ::GetForegroundWindow() == question; })) {
        return nullptr;
    }
    return question;
}

// Closes the window of a schedule that was never saved, answering "Don't Save" (the second
// button: Tab twice, then Space), and expects the process to end with 0.
void CloseWithoutSavingAndExpectZero(Program& program, HWND window) {
    HOST_REQUIRE(RequestCloseAndAwaitTheQuestion(program, window) != nullptr);
    e2e::PressKeys({VK_TAB});
    e2e::PressKeys({VK_TAB});
    e2e::PressKeys({VK_SPACE});
    HOST_CHECK_EQ(program.WaitForExit(), DWORD{0});
}

} // namespace

HOST_TEST(DpiWindowOpensAtItsPlaceInsideTheWorkAreaWithTheHomePageDrawn) {
    e2e::ForgetSchedules();
    Program program(e2e::InstalledFolder());
    HOST_REQUIRE(program.Started());
    HWND window = program.WaitForWindow();
    HOST_REQUIRE(window != nullptr);
    HOST_CHECK_EQ(e2e::OuterBounds(window), StartBounds());
    HOST_CHECK(Inside(e2e::OuterBounds(window), e2e::WorkAreaOf(window)));
    HOST_CHECK(e2e::WaitUntil([&] { return ShowsAPage(window); }));
    // Nothing is cut: the page is laid out in the client area it has, down to the add button in
    // its bottom right corner (a round button with a plus on it, on the page).
    HOST_CHECK(e2e::WaitUntil([&] {
        const e2e::Capture capture = e2e::CaptureClient(window);
        if (capture.width < Scaled(68) || capture.height < Scaled(68)) {
            return false;
        }
        e2e::Capture corner;
        corner.width = Scaled(48);
        corner.height = Scaled(48);
        for (int y = 0; y < corner.height; ++y) {
            for (int x = 0; x < corner.width; ++x) {
                corner.pixels.push_back(
                    capture.At(capture.width - Scaled(68) + x, capture.height - Scaled(68) + y));
            }
        }
        return corner.Colours() >= 3;
    }));
    CloseAndExpectZero(program, window);
    HOST_CHECK_EQ(program.Errors(), std::string());
}

HOST_TEST(WithoutTheApplicationCodeTheProgramEndsWithOne) {
    const std::wstring folder = e2e::TemporaryFolder() + L"\\vantrel";
    HOST_REQUIRE(e2e::CopyFolder(e2e::InstalledFolder(), folder));
    HOST_REQUIRE(::DeleteFileW((folder + L"\\data\\app.so").c_str()) != FALSE);
    Program program(folder);
    HOST_REQUIRE(program.Started());
    HOST_CHECK_EQ(program.WaitForExit(), DWORD{1});
    // The standard error stream is a text stream: its line ends are Windows ones.
    HOST_CHECK_EQ(program.Errors(), std::string("Failed to create view controller.\r\n"));
}

HOST_TEST(ThemeFollowsTheAppsSettingFromTheFirstFrame) {
    e2e::ForgetSchedules();
    e2e::SetAppsUseLightTheme(0);
    Program program(e2e::InstalledFolder());
    HWND window = program.WaitForWindow();
    HOST_REQUIRE(window != nullptr);
    HOST_REQUIRE(e2e::WaitUntil([&] { return ShowsAPage(window); }));
    // Dark from the first frame on: nothing light is ever drawn first.
    HOST_CHECK(ListLightness(window) < 80);

    e2e::SetAppsUseLightTheme(1);
    e2e::BroadcastColorSettingChange();
    HOST_CHECK(e2e::WaitUntil([&] { return ListLightness(window) > 200; }));

    e2e::SetAppsUseLightTheme(0);
    e2e::BroadcastColorSettingChange();
    HOST_CHECK(e2e::WaitUntil([&] { return ListLightness(window) < 80; }));

    e2e::SetAppsUseLightTheme(std::nullopt);
    CloseAndExpectZero(program, window);
}

// The program started over the schedules file of the Linux program, with one segment, "Intro",
// 5:30, in the schedule "Week".
class WithWeek {
public:
    WithWeek() {
        e2e::ForgetSchedules();
        e2e::WriteSchedules(e2e::ReadFixture(L"VANTREL_E2E_SCHEDULES_FIXTURE"));
        window = program.WaitForWindow();
        shown = window != nullptr && e2e::WaitUntil([&] { return ShowsAPage(window); });
    }

    Program program{e2e::InstalledFolder()};
    HWND window = nullptr;
    bool shown = false;
};

// Parts of the timer page, in logical pixels of the client area.
constexpr RECT timerClock{100, 170, 300, 215};
constexpr RECT startStopButton{230, 630, 360, 665};
// The inside of the segment editor's name field, above its underline.
constexpr RECT nameField{20, 356, 360, 384};

std::vector<std::uint32_t> Part(const e2e::Capture& capture, const RECT& part) {
    std::vector<std::uint32_t> pixels;
    for (int y = Scaled(part.top); y < Scaled(part.bottom) && y < capture.height; ++y) {
        for (int x = Scaled(part.left); x < Scaled(part.right) && x < capture.width; ++x) {
            pixels.push_back(capture.At(x, y));
        }
    }
    return pixels;
}

std::vector<std::uint32_t> Part(HWND window, const RECT& part) {
    return Part(e2e::CaptureClient(window), part);
}

// How many pixel columns of the part hold something dark: in the light theme, text, where a
// blinking text cursor is one or two.
int DarkColumns(HWND window, const RECT& part) {
    const e2e::Capture capture = e2e::CaptureClient(window);
    int columns = 0;
    for (int x = Scaled(part.left); x < Scaled(part.right) && x < capture.width; ++x) {
        for (int y = Scaled(part.top); y < Scaled(part.bottom) && y < capture.height; ++y) {
            if (e2e::Lightness(capture.At(x, y)) < 100) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// The list shows a segment's row, name and length, where the empty list is one flat colour.
bool ShowsARow(HWND window) {
    const e2e::Capture capture = e2e::CaptureClient(window);
    if (capture.width <= Scaled(100) || capture.height <= Scaled(165)) {
        return false;
    }
    int changes = 0;
    std::uint32_t last = capture.At(Scaled(16), Scaled(125));
    for (int x = Scaled(16); x < Scaled(100); ++x) {
        for (int y = Scaled(125); y < Scaled(165); ++y) {
            if (capture.At(x, y) != last) {
                ++changes;
                last = capture.At(x, y);
            }
        }
    }
    return changes > 20;
}

// Adds the segment "Intro", 5:30, with the keys alone: Control+A opens the editor on the name
// field, which shows the name as it is typed; Enter goes on to the next field, Tab from the last
// one reaches "Add" and Space presses it. True once the editor has gone and the list shows the
// row.
bool AddIntroWithTheKeys(HWND window) {
    const e2e::Capture before = e2e::CaptureClient(window);
    e2e::PressKeys({VK_CONTROL, 'A'});
    if (!ChangesFrom(window, before) || !Settles(window) || DarkColumns(window, nameField) > 3) {
        return false;
    }
    e2e::TypeText(L"Intro");
    if (!e2e::WaitUntil([&] { return DarkColumns(window, nameField) > 20; })) {
        return false;
    }
    e2e::PressKeys({VK_RETURN});
    e2e::TypeText(L"5");
    e2e::PressKeys({VK_RETURN});
    e2e::TypeText(L"30");
    e2e::PressKeys({VK_TAB});
    e2e::PressKeys({VK_SPACE});
    return e2e::WaitUntil([&] { return ShowsARow(window); }) && Settles(window);
}

HOST_TEST(SchedulesFileUnderAppDataOpensAtTheStart) {
    WithWeek week;
    HOST_REQUIRE(week.shown);
    // The file is read after the first frame, so the row may come a moment later.
    HOST_CHECK(e2e::WaitUntil([&] { return ShowsARow(week.window); }));
    // Reading leaves the file as it was.
    HOST_CHECK_EQ(e2e::ReadFile(e2e::SchedulesFile()),
                  e2e::ReadFixture(L"VANTREL_E2E_SCHEDULES_FIXTURE"));
    CloseAndExpectZero(week.program, week.window);
}

HOST_TEST(KeysWorkWithoutAClick) {
    e2e::ForgetSchedules();
    Program program(e2e::InstalledFolder());
    HWND window = program.WaitForWindow();
    HOST_REQUIRE(window != nullptr);
    HOST_REQUIRE(e2e::WaitUntil([&] { return ShowsAPage(window); }));
    // The window takes the keys as it opens.
    HOST_REQUIRE(e2e::WaitUntil([&] { return ::GetForegroundWindow() == window; }));
    const e2e::Capture empty = e2e::CaptureClient(window);

    // Escape closes the editor that Control+A opened, and the scrim over the list goes with it.
    e2e::PressKeys({VK_CONTROL, 'A'});
    HOST_REQUIRE(ChangesFrom(window, empty));
    e2e::PressKeys({VK_ESCAPE});
    HOST_CHECK(e2e::WaitUntil([&] {
        return e2e::CaptureClient(window).At(Scaled(listX), Scaled(listY)) ==
               empty.At(Scaled(listX), Scaled(listY));
    }));

    HOST_REQUIRE(AddIntroWithTheKeys(window));

    // Space starts the segment: on the timer page (looked at through its tab) the clock counts
    // down and the button says "Stop". Enter advances past the only segment: the button says
    // "Start" again.
    e2e::PressKeys({VK_SPACE});
    const e2e::Capture schedule = e2e::CaptureClient(window);
    e2e::Click(window, 198, 80);
    HOST_REQUIRE(ChangesFrom(window, schedule));
    HOST_REQUIRE(Settles(window));
    const std::vector<std::uint32_t> clock = Part(window, timerClock);
    HOST_REQUIRE(e2e::WaitUntil([&] { return Part(window, timerClock) != clock; }));
    const std::vector<std::uint32_t> stop = Part(window, startStopButton);
    e2e::PressKeys({VK_RETURN});
    HOST_CHECK(e2e::WaitUntil([&] { return Part(window, startStopButton) != stop; }));
    CloseWithoutSavingAndExpectZero(program, window);
}

HOST_TEST(ClosingAScheduleThatWasNeverSavedAsksFirst) {
    e2e::ForgetSchedules();
    Program program(e2e::InstalledFolder());
    HWND window = program.WaitForWindow();
    HOST_REQUIRE(window != nullptr);
    HOST_REQUIRE(e2e::WaitUntil([&] { return ShowsAPage(window); }));
    HOST_REQUIRE(e2e::WaitUntil([&] { return ::GetForegroundWindow() == window; }));
    HOST_REQUIRE(AddIntroWithTheKeys(window));

    // Escape is "Cancel": the question goes, and the window with its schedule stays.
    HWND question = RequestCloseAndAwaitTheQuestion(program, window);
    HOST_REQUIRE(question != nullptr);
    e2e::PressKeys({VK_ESCAPE});
    HOST_CHECK(e2e::WaitUntil([&] { return ::IsWindowVisible(question) == FALSE; }));
    HOST_CHECK(::IsWindowVisible(window) != FALSE);
    HOST_CHECK(ShowsARow(window));

    // "Don't Save" lets the window go, and nothing is written.
    CloseWithoutSavingAndExpectZero(program, window);
    HOST_CHECK_EQ(::GetFileAttributesW(e2e::SchedulesFile().c_str()), INVALID_FILE_ATTRIBUTES);
    HOST_CHECK_EQ(program.Errors(), std::string());
}

HOST_TEST(ASegmentTypedAndSavedIsStoredAndOpensAtTheNextStart) {
    e2e::ForgetSchedules();
    {
        Program program(e2e::InstalledFolder());
        HWND window = program.WaitForWindow();
        HOST_REQUIRE(window != nullptr);
        HOST_REQUIRE(e2e::WaitUntil([&] { return ShowsAPage(window); }));
        HOST_REQUIRE(AddIntroWithTheKeys(window));

        // The menu at the top right; its third entry, "Save Schedule", opens the dialog, whose
        // title field Tab reaches and whose Enter saves.
        const e2e::Capture list = e2e::CaptureClient(window);
        e2e::Click(window, 368, 28);
        HOST_REQUIRE(ChangesFrom(window, list));
        HOST_REQUIRE(Settles(window));
        e2e::PressKeys({VK_DOWN});
        e2e::PressKeys({VK_DOWN});
        e2e::PressKeys({VK_DOWN});
        e2e::PressKeys({VK_RETURN});
        HOST_REQUIRE(Settles(window));
        e2e::PressKeys({VK_TAB});
        e2e::TypeText(L"Week");
        e2e::PressKeys({VK_RETURN});

        // The same bytes as the Linux program writes for this schedule.
        const std::string expected = e2e::ReadFixture(L"VANTREL_E2E_SCHEDULES_FIXTURE");
        std::string saved;
        e2e::WaitUntil([&] {
            saved = e2e::ReadFile(e2e::SchedulesFile());
            return saved == expected;
        });
        HOST_CHECK_EQ(saved, expected);
        CloseAndExpectZero(program, window);
    }

    Program again(e2e::InstalledFolder());
    HWND window = again.WaitForWindow();
    HOST_REQUIRE(window != nullptr);
    HOST_CHECK(e2e::WaitUntil([&] { return ShowsARow(window); }));
    CloseAndExpectZero(again, window);
}

HOST_TEST(CompactModeShrinksTheWindowAboveAllOthersAndBack) {
    WithWeek week;
    HOST_REQUIRE(week.shown);
    HWND window = week.window;
    HOST_CHECK_FALSE(e2e::IsTopmost(window));
    // The Timer tab, then the compact-mode button at the bottom left of the timer page.
    const e2e::Capture schedule = e2e::CaptureClient(window);
    e2e::Click(window, 198, 80);
    HOST_REQUIRE(ChangesFrom(window, schedule));
    HOST_REQUIRE(Settles(window));
    e2e::Click(window, 49, 652);
    HOST_REQUIRE(
        e2e::WaitUntil([&] { return e2e::OuterBounds(window) == ExpectedBounds(400, 250); }));
    HOST_CHECK(e2e::WaitUntil([&] { return e2e::IsTopmost(window); }));

    // In the compact window the button sits at the bottom left as well.
    e2e::Click(window, 45, 190);
    HOST_CHECK(
        e2e::WaitUntil([&] { return e2e::OuterBounds(window) == ExpectedBounds(400, 720); }));
    HOST_CHECK(e2e::WaitUntil([&] { return !e2e::IsTopmost(window); }));
    CloseAndExpectZero(week.program, window);
}

namespace {

using namespace std::chrono_literals;

// The schedules file with a default schedule of `segments` segments of five minutes each.
std::string ScheduleOf(int segments) {
    std::string timers;
    for (int i = 0; i < segments; ++i) {
        timers += (i == 0 ? "" : ", ") + std::string(R"({"name": "Segment )") +
                  std::to_string(i + 1) + R"(", "minutes": 5, "seconds": 0})";
    }
    return R"({"default": "Agenda", "schedules": [{"title": "Agenda", "timers": [)" + timers +
           "]}]}";
}

// The processor time the program uses over the next `interval`.
std::chrono::nanoseconds ProcessorTimeOver(const Program& program,
                                           std::chrono::milliseconds interval) {
    const std::chrono::nanoseconds before = program.ProcessorTime();
    ::Sleep(static_cast<DWORD>(interval.count()));
    return program.ProcessorTime() - before;
}

std::string Milliseconds(std::chrono::nanoseconds time) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(time).count()) +
           " ms";
}

} // namespace

// Every length of schedule from none to twelve segments in the usual window: once shown, the
// program answers its window's messages at once and waits, using no processor time. Its page
// once laid itself out without end where the rows fit the list but not with the room kept below
// them for the add button, with seven and eight segments here.
HOST_TEST(DpiProgramRestsOnceShownWithEveryLengthOfSchedule) {
    for (int segments = 0; segments <= 12; ++segments) {
        const harness::Case length(std::to_string(segments) + " segments");
        e2e::ForgetSchedules();
        e2e::WriteSchedules(ScheduleOf(segments));
        Program program(e2e::InstalledFolder());
        HWND window = program.WaitForWindow();
        HOST_REQUIRE(window != nullptr);
        HOST_REQUIRE(e2e::WaitUntil([&] { return ShowsAPage(window); }));

        DWORD_PTR answer = 0;
        HOST_CHECK(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer) !=
                   0);
        std::chrono::nanoseconds used{0};
        const bool rested = e2e::WaitUntil(
            [&] {
                used = ProcessorTimeOver(program, 250ms);
                return used <= 10ms;
            },
            20s);
        if (!rested) {
            harness::Fail(__FILE__, __LINE__, "still busy: " + Milliseconds(used) + " in 250 ms");
        } else if (used = ProcessorTimeOver(program, 1000ms); used >= 50ms) {
            harness::Fail(__FILE__, __LINE__, Milliseconds(used) + " in a second at rest");
        }
        CloseAndExpectZero(program, window);
    }
}

namespace {

// Puts `text` on the clipboard, as a program that copies text does; false when the clipboard
// could not be had.
bool SetClipboardText(const std::wstring& text) {
    if (::OpenClipboard(nullptr) == 0) {
        return false;
    }
    ::EmptyClipboard();
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool put = false;
    if (memory != nullptr) {
        std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
        ::GlobalUnlock(memory);
        put = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!put) {
            ::GlobalFree(memory);
        }
    }
    ::CloseClipboard();
    return put;
}

// The bytes the clipboard holds in `format`, or none.
std::optional<std::string> ClipboardBytes(UINT format) {
    if (::OpenClipboard(nullptr) == 0) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (HANDLE data = ::GetClipboardData(format); data != nullptr) {
        if (const void* at = ::GlobalLock(data); at != nullptr) {
            bytes.emplace(static_cast<const char*>(at), ::GlobalSize(data));
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return bytes;
}

// The clipboard's text, up to its terminating zero, or none.
std::optional<std::wstring> ClipboardText() {
    const std::optional<std::string> bytes = ClipboardBytes(CF_UNICODETEXT);
    if (!bytes) {
        return std::nullopt;
    }
    std::wstring text(bytes->size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes->data(), text.size() * sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

// Waits until the clipboard holds `expected` as text; fails naming what it holds otherwise.
void ExpectClipboardText(const std::wstring& expected, int line) {
    std::optional<std::wstring> held;
    if (!e2e::WaitUntil([&] { return (held = ClipboardText()) == expected; })) {
        harness::Fail(__FILE__, line,
                      "the clipboard holds " + (held ? harness::Text(*held) : "no text") +
                          ", expected " + harness::Text(expected));
    }
}

} // namespace

// The schedule copies out one segment a line and the summary as a table, and rows copied from a
// spreadsheet become segments after the question, all through the system's clipboard.
HOST_TEST(AgendaCopiedOutAndPastedInThroughTheClipboard) {
    WithWeek week;
    HOST_REQUIRE(week.shown);
    HWND window = week.window;
    HOST_REQUIRE(e2e::WaitUntil([&] { return ShowsARow(window); }));
    HOST_REQUIRE(e2e::WaitUntil([&] { return ::GetForegroundWindow() == window; }));

    // Control+C on the Schedule tab: one segment a line, its name, a tab and its length.
    e2e::PressKeys({VK_CONTROL, 'C'});
    ExpectClipboardText(L"Intro\t5:30\r\n", __LINE__);

    // On the Summary tab (the third tab, at the top right), the summary as text and as HTML.
    const e2e::Capture schedule = e2e::CaptureClient(window);
    e2e::Click(window, 333, 80);
    HOST_REQUIRE(ChangesFrom(window, schedule));
    HOST_REQUIRE(Settles(window));
    e2e::PressKeys({VK_CONTROL, 'C'});
    ExpectClipboardText(L"Segment\tPlanned\tSpent\tDifference\r\n"
                        L"Intro\t05:30\t00:00\t-05:30\r\n"
                        L"Total\t05:30\t00:00\t-05:30\r\n",
                        __LINE__);
    const std::optional<std::string> html =
        ClipboardBytes(::RegisterClipboardFormatW(L"HTML Format"));
    HOST_REQUIRE(html.has_value());
    HOST_CHECK(html->find("<td>Intro</td><td align=\"right\">05:30</td>") != std::string::npos);

    // Back on the Schedule tab, Control+V asks first; Tab goes from "No" to "Yes", and Enter
    // says it.
    const e2e::Capture summary = e2e::CaptureClient(window);
    e2e::Click(window, 66, 80);
    HOST_REQUIRE(ChangesFrom(window, summary));
    HOST_REQUIRE(Settles(window));
    HOST_REQUIRE(
        e2e::WaitUntil([] { return SetClipboardText(L"Welcome\t2:00\r\nQ&A\t10\t30\r\n"); }));
    const e2e::Capture list = e2e::CaptureClient(window);
    e2e::PressKeys({VK_CONTROL, 'V'});
    HOST_REQUIRE(ChangesFrom(window, list));
    HOST_REQUIRE(Settles(window));
    e2e::PressKeys({VK_TAB});
    e2e::PressKeys({VK_RETURN});
    HOST_REQUIRE(Settles(window));

    // The menu's sixth entry, "Copy schedule", gives the segments back with the pasted ones.
    e2e::Click(window, 368, 28);
    HOST_REQUIRE(Settles(window));
    for (int entry = 0; entry < 5; ++entry) {
        e2e::PressKeys({VK_DOWN});
    }
    e2e::PressKeys({VK_RETURN});
    ExpectClipboardText(L"Intro\t5:30\r\nWelcome\t2:00\r\nQ&A\t10:30\r\n", __LINE__);
    // Nothing is saved: the program ends with the test.
}

int harness::LaunchHost(bool /*underDebugger*/) {
    // Only the host's own tests start a helper process.
    return 2;
}
