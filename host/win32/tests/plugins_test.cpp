/*
 * Calls the two host plug-ins through the test engine, by channel, method and JSON arguments, and
 * checks both the answer and the effect on the native window. Every test builds an OpenWindow and
 * requires its opened flag before it calls a plug-in, since the plug-ins are registered while the
 * window opens. Tests with Dpi in their names choose their expected numbers by ExpectedDpi, so the
 * same code serves sessions at 96, 144 and 168 DPI.
 */
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine_window.h"
#include "harness.h"
#include "test_engine_control.h"
#include "window_manager_cases.h"

namespace {

struct Answer {
    bool success;
    std::string text;
};

// The buffer starts out zeroed, so an answer that writes nothing reads as empty text. Its size
// goes along with the call and limits the length of an answer.
Answer Call(const char* channel, const char* method, const char* arguments) {
    char text[4096] = {};
    const bool success = VtTestEngineCallPlugin(channel, method, arguments, text, sizeof(text));
    return Answer{success, text};
}

// An opened engine window with both plug-ins registered.
struct OpenWindow {
    // Building the EngineWindow member does not start the engine, only Open does, so configuring
    // it here is early enough. The result is kept in a field because a constructor cannot return
    // it.
    OpenWindow() {
        VtTestEngineConfig config{};
        VtTestEngineConfigure(&config);
        opened = window.Open(L"Vantrel", {10, 10}, {400, 720});
    }
    EngineWindow window{EngineProject::FromDataFolder(L"data")};
    bool opened = false;
};

SIZE OuterSize(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Reads the style of the window itself, so the check does not depend on what the plug-in answers.
bool Topmost(HWND window) {
    return (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

} // namespace

HOST_TEST(DpiWindowManagerSetsTheOuterSizeInLogicalPixelsInsideTheWorkArea) {
    OpenWindow open;
    HOST_REQUIRE(open.opened);
    HWND handle = open.window.GetHandle();
    // The rows are written for the test session's screen, which has no taskbar.
    HOST_REQUIRE(harness::WorkArea() == (RECT{0, 0, 1920, 1080}));

    struct Row {
        const char* name;
        // Where the window is put first, in physical pixels, if anywhere.
        std::optional<POINT> from;
        const char* arguments;
        // Expected outer rectangles in physical pixels, one for each DPI. A size of 400 x 250
        // becomes 600 x 375 at 144 (times 1.5) and 700 x 437 at 168 (times 1.75, fraction
        // dropped).
        RECT at96;
        RECT at144;
        RECT at168;
    };
    // Order matters: the first two rows start from wherever the window already is. At 144 DPI the
    // opening height of 720 is 1080 pixels, the whole screen, hence a top of 0 there even for the
    // compact size. At 168 it would be 1260 and is cut to 1080. Starting from 700, a height of 437
    // would end at 1137, so the top moves up to 1080 - 437 = 643.
    const Row rows[] = {
        {"compact",
         std::nullopt,
         R"({"width": 400, "height": 250})",
         {10, 10, 410, 260},
         {15, 0, 615, 375},
         {17, 0, 717, 437}},
        {"full, as tall as the screen where it is taller",
         std::nullopt,
         R"({"width": 400, "height": 720})",
         {10, 10, 410, 730},
         {15, 0, 615, 1080},
         {17, 0, 717, 1080}},
        {"compact low on the screen stays where it fits",
         POINT{10, 700},
         R"({"width": 400, "height": 250})",
         {10, 700, 410, 950},
         {10, 700, 610, 1075},
         {10, 643, 710, 1080}},
        {"full low on the screen moves up",
         POINT{10, 700},
         R"({"width": 400, "height": 720})",
         {10, 360, 410, 1080},
         {10, 0, 610, 1080},
         {10, 0, 710, 1080}},
    };
    const unsigned dpi = harness::ExpectedDpi();
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        if (row.from) {
            ::SetWindowPos(handle, nullptr, row.from->x, row.from->y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        const Answer answer = Call("window_manager", "setSize", row.arguments);
        HOST_CHECK(answer.success);
        // A method without a result answers with the JSON value null, not with empty text.
        HOST_CHECK_EQ(answer.text, std::string("null"));
        RECT after{};
        ::GetWindowRect(handle, &after);
        // Any DPI other than 96 and 144 is compared with the column for 168.
        HOST_CHECK_EQ(after, dpi == 96 ? row.at96 : (dpi == 144 ? row.at144 : row.at168));
    }
}

HOST_TEST(WindowManagerHoldsTheWindowOnTopAndLetsItGo) {
    OpenWindow open;
    HOST_REQUIRE(open.opened);
    HWND handle = open.window.GetHandle();
    HOST_CHECK(Call("window_manager", "ensureInitialized", "{}").success);
    // Initialising must not raise the window by itself; this also gives the next check a known
    // starting state.
    HOST_CHECK_FALSE(Topmost(handle));
    HOST_CHECK(Call("window_manager", "setAlwaysOnTop", R"({"alwaysOnTop": true})").success);
    HOST_CHECK(Topmost(handle));
    HOST_CHECK(Call("window_manager", "setAlwaysOnTop", R"({"alwaysOnTop": false})").success);
    HOST_CHECK_FALSE(Topmost(handle));
}

HOST_TEST(WindowManagerAnswersAsEveryPlatformDoes) {
    OpenWindow open;
    HOST_REQUIRE(open.opened);
    HWND handle = open.window.GetHandle();
    // Measured once, before the loop: no row may resize the window or put it on top, whether its
    // call succeeds or fails.
    const SIZE before = OuterSize(handle);

    for (const WindowManagerCase& row : windowManagerCases) {
        const harness::Case scope(row.label);
        const Answer answer = Call("window_manager", row.method, row.arguments);
        HOST_CHECK_EQ(answer.success, row.ok);
        HOST_CHECK_EQ(answer.text, std::string(row.answer));
        const SIZE after = OuterSize(handle);
        HOST_CHECK_EQ(after.cx, before.cx);
        HOST_CHECK_EQ(after.cy, before.cy);
        HOST_CHECK_FALSE(Topmost(handle));
    }
}

HOST_TEST(DpiScreenInfoListsTheScreenInLogicalPixels) {
    OpenWindow open;
    HOST_REQUIRE(open.opened);
    const Answer answer = Call("screen_info", "getScreens", "{}");
    HOST_REQUIRE(answer.success);
    // With exceptions switched off, malformed text gives a value that is not an array, so the next
    // line ends the test before anything is indexed.
    const nlohmann::json screens = nlohmann::json::parse(answer.text, nullptr, false);
    HOST_REQUIRE(screens.is_array() && screens.size() == 1);
    const nlohmann::json& screen = screens[0];

    // The virtual screen is 1920 x 1080 physical pixels.
    const unsigned dpi = harness::ExpectedDpi();
    // Logical size is physical size divided by the scale: 1920 / 1.5 = 1280 and 1080 / 1.5 = 720
    // at 144 DPI; 1920 / 1.75 = 1097.1 and 1080 / 1.75 = 617.1 at 168, expected as 1097 and 617.
    HOST_CHECK_EQ(screen.value("width", 0), dpi == 96 ? 1920 : (dpi == 144 ? 1280 : 1097));
    HOST_CHECK_EQ(screen.value("height", 0), dpi == 96 ? 1080 : (dpi == 144 ? 720 : 617));
    // The fallback is -1 because 0 is the right answer here; a missing key would otherwise pass.
    HOST_CHECK_EQ(screen.value("x", -1), 0);
    HOST_CHECK_EQ(screen.value("y", -1), 0);
    // Exact comparison works, as 1, 1.5 and 1.75 have exact binary forms.
    HOST_CHECK_EQ(screen.value("scaleFactor", 0.0), dpi / 96.0);
    HOST_CHECK_EQ(screen.value("primary", false), true);
    HOST_CHECK_FALSE(screen.value("name", std::string()).empty());

    // A method name that the plug-in does not serve must come back as a failure.
    HOST_CHECK_FALSE(Call("screen_info", "getWindows", "{}").success);
}
