/*
 * Drives the window_manager and screen_info plug-ins through the test engine against a real engine
 * window. A test builds an OpenWindow, which configures the engine and then opens the window, and
 * sends its method calls with Call. The reply comes back as an Answer, while effects on the window
 * are read from Windows itself through OuterSize and Topmost, so a plug-in that only claims
 * success still fails. Expected sizes come in two sets, chosen by harness::ExpectedDpi.
 */
#include <windows.h>

#include <cstdint>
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

// The buffer starts zeroed, so a call that writes nothing yields an empty text; a reply has to fit
// in 4096 bytes with its terminator.
Answer Call(const char* channel, const char* method, const char* arguments) {
    char text[4096] = {};
    const bool success = VtTestEngineCallPlugin(channel, method, arguments, text, sizeof(text));
    return Answer{success, text};
}

// An opened engine window with both plug-ins registered.
struct OpenWindow {
    // The outcome is kept in `opened` because ASSERT_TRUE can only leave the function it stands
    // in; each test has to assert it before using the window.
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

bool Topmost(HWND window) {
    return (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

} // namespace

HOST_TEST(DpiWindowManagerSetsTheOuterSizeInLogicalPixels) {
    OpenWindow open;
    ASSERT_TRUE(open.opened);
    HWND handle = open.window.GetHandle();
    RECT before{};
    ::GetWindowRect(handle, &before);

    struct Row {
        const char* name;
        const char* arguments;
        SIZE at96;
        SIZE at168;
    };
    // 168 DPI is a scale of 1.75: 400 becomes 700 and 720 becomes 1260, while 250 gives 437.5 and
    // is expected rounded down to 437.
    const Row rows[] = {
        {"compact", R"({"width": 400, "height": 250})", {400, 250}, {700, 437}},
        {"full", R"({"width": 400, "height": 720})", {400, 720}, {700, 1260}},
    };
    // A DPI other than 96 is compared with the numbers for 168.
    const bool at96 = harness::ExpectedDpi() == 96;
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        const Answer answer = Call("window_manager", "setSize", row.arguments);
        EXPECT_TRUE(answer.success);
        EXPECT_EQ(answer.text, std::string("null"));
        const SIZE size = OuterSize(handle);
        const SIZE expected = at96 ? row.at96 : row.at168;
        EXPECT_EQ(size.cx, expected.cx);
        EXPECT_EQ(size.cy, expected.cy);
        RECT after{};
        ::GetWindowRect(handle, &after);
        // `before` was taken ahead of the loop, so neither resize may move the top left corner.
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
    }
}

HOST_TEST(WindowManagerHoldsTheWindowOnTopAndLetsItGo) {
    OpenWindow open;
    ASSERT_TRUE(open.opened);
    HWND handle = open.window.GetHandle();
    EXPECT_TRUE(Call("window_manager", "ensureInitialized", "{}").success);
    EXPECT_FALSE(Topmost(handle));
    EXPECT_TRUE(Call("window_manager", "setAlwaysOnTop", R"({"alwaysOnTop": true})").success);
    EXPECT_TRUE(Topmost(handle));
    EXPECT_TRUE(Call("window_manager", "setAlwaysOnTop", R"({"alwaysOnTop": false})").success);
    EXPECT_FALSE(Topmost(handle));
}

HOST_TEST(WindowManagerAnswersAsEveryPlatformDoes) {
    OpenWindow open;
    ASSERT_TRUE(open.opened);
    HWND handle = open.window.GetHandle();
    const SIZE before = OuterSize(handle);

    // The rows share one window and one `before`, so a size change in one row also fails the rows
    // after it.
    for (const WindowManagerCase& row : windowManagerCases) {
        const harness::Case scope(row.label);
        const Answer answer = Call("window_manager", row.method, row.arguments);
        EXPECT_EQ(answer.success, row.ok);
        EXPECT_EQ(answer.text, std::string(row.answer));
        const SIZE after = OuterSize(handle);
        EXPECT_EQ(after.cx, before.cx);
        EXPECT_EQ(after.cy, before.cy);
        EXPECT_FALSE(Topmost(handle));
    }
}

HOST_TEST(DpiScreenInfoListsTheScreenInLogicalPixels) {
    OpenWindow open;
    ASSERT_TRUE(open.opened);
    const Answer answer = Call("screen_info", "getScreens", "{}");
    ASSERT_TRUE(answer.success);
    // With exceptions off, malformed text gives a discarded value, which is_array() below rejects.
    const nlohmann::json screens = nlohmann::json::parse(answer.text, nullptr, false);
    ASSERT_TRUE(screens.is_array() && screens.size() == 1);
    const nlohmann::json& screen = screens[0];

    // The virtual screen is 1920 x 1440 physical pixels.
    const bool at96 = harness::ExpectedDpi() == 96;
    // At 1.75 the width is 1097.14 and the height 822.86, expected as 1097 and 823: rounded to
    // nearest, unlike the 437 of setSize.
    EXPECT_EQ(screen.value("width", 0), at96 ? 1920 : 1097);
    EXPECT_EQ(screen.value("height", 0), at96 ? 1440 : 823);
    // The default of -1 makes a missing coordinate differ from a genuine 0.
    EXPECT_EQ(screen.value("x", -1), 0);
    EXPECT_EQ(screen.value("y", -1), 0);
    EXPECT_EQ(screen.value("scaleFactor", 0.0), at96 ? 1.0 : 1.75);
    EXPECT_EQ(screen.value("primary", false), true);
    EXPECT_FALSE(screen.value("name", std::string()).empty());

    EXPECT_FALSE(Call("screen_info", "getWindows", "{}").success);
}
