/*
 * Opens EngineWindow objects against a test engine and compares the state of the window with what
 * that engine recorded. Each case configures the engine before it opens the window, because
 * opening is what starts the engine, then sends or pumps messages and reads the record. The
 * expected counts are exact, so each case relies on counting from zero. A table test builds a new
 * window for each row and destroys it before the next row configures the engine again.
 */
#include "engine_window.h"

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "harness.h"
#include "test_engine_control.h"

namespace {

EngineProject TestProject() {
    EngineProject project = EngineProject::FromDataFolder(L"data");
    project.entryPointArguments = {"a", "", "b"};
    return project;
}

// Value-initialised, so both failure flags start out false and handledMessage at 0; a test sets
// only the fields it varies.
VtTestEngineConfig Config(int frames = VtTestFramesNormal) {
    VtTestEngineConfig config{};
    config.frames = frames;
    return config;
}

void Configure(const VtTestEngineConfig& config) {
    VtTestEngineConfigure(&config);
}

// The result is a copy made at the time of the call, so a test that acts on the window afterwards
// has to ask again to see the effect.
VtTestEngineRecord Record() {
    return VtTestEngineGetRecord();
}

// The engine's view window: the one child of the top-level window.
HWND ViewOf(HWND window) {
    return ::GetWindow(window, GW_CHILD);
}

// Left and top of a client rectangle are 0, so right and bottom double as its width and height.
RECT ClientRect(HWND window) {
    RECT rect{};
    ::GetClientRect(window, &rect);
    return rect;
}

// GetWindowRect answers in screen coordinates; mapping both corners into the parent's client area
// makes the result comparable with ClientRect. A child filling a client area of 300 x 200 gives
// (0, 0, 300, 200).
RECT ChildRect(HWND child) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Collects what is written to std::cerr while it lives.
class ErrorCapture {
public:
    ErrorCapture()
        : _previous(std::cerr.rdbuf(_text.rdbuf())) {}
    // The old buffer goes back while _text still exists; otherwise std::cerr would keep writing to
    // a buffer that is gone.
    ~ErrorCapture() { std::cerr.rdbuf(_previous); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    ErrorCapture(ErrorCapture&&) = delete;
    ErrorCapture& operator=(ErrorCapture&&) = delete;

    std::string Text() const { return _text.str(); }

private:
    // Has to stay above _previous: members are built in this order, and the initialiser of
    // _previous already uses this stream's buffer.
    std::ostringstream _text;
    std::streambuf* _previous;
};

} // namespace

HOST_TEST(EngineWindowShowsItselfOnlyOnceTheEngineHasDrawn) {
    struct Row {
        const char* name;
        int frames;
    };
    // In the second row the first frame has gone by before the callback waits for one, so the
    // window appears only because OnCreated forces a redraw after arming it.
    const Row rows[] = {
        {"frames come after the callback is set", VtTestFramesNormal},
        {"first frame comes before the callback is set", VtTestFramesBeforeCallback},
    };
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        Configure(Config(row.frames));
        EngineWindow window(TestProject());
        HOST_REQUIRE(window.Open(L"Vantrel", {10, 10}, {400, 720}));
        HOST_CHECK(harness::PumpUntil([&] { return ::IsWindowVisible(window.GetHandle()); }));
        const VtTestEngineRecord record = Record();
        // By now the window is visible, so whether it was still hidden at the first frame can only
        // come from the engine's record.
        HOST_CHECK_FALSE(record.visibleAtFirstFrame);
        HOST_CHECK_EQ(record.callbacksSet, 1);
        HOST_CHECK_EQ(record.callbacksRun, 1);
        HOST_CHECK_EQ(record.forcedRedraws, 1);
        HOST_CHECK_EQ(record.misuses, 0);
    }
}

HOST_TEST(EngineWindowStaysHiddenWhileTheEngineDrawsNothing) {
    Configure(Config(VtTestFramesNever));
    EngineWindow window(TestProject());
    HOST_REQUIRE(window.Open(L"Vantrel", {10, 10}, {400, 720}));
    // Takes the whole 300 ms when the test passes, since only a window that shows itself ends the
    // wait early.
    HOST_CHECK_FALSE(harness::PumpUntil([&] { return ::IsWindowVisible(window.GetHandle()); },
                                        std::chrono::milliseconds(300)));
    HOST_CHECK(::IsWindow(window.GetHandle()));
}

HOST_TEST(EngineViewFillsTheClientArea) {
    Configure(Config());
    EngineWindow window(TestProject());
    HOST_REQUIRE(window.Open(L"Vantrel", {10, 10}, {400, 720}));
    HWND handle = window.GetHandle();
    HWND view = ViewOf(handle);
    HOST_REQUIRE(view != nullptr);

    // The view starts at the client size, in physical pixels, smaller than the outer size.
    const RECT client = ClientRect(handle);
    const VtTestEngineRecord record = Record();
    HOST_CHECK_EQ(record.viewWidth, static_cast<int>(client.right));
    HOST_CHECK_EQ(record.viewHeight, static_cast<int>(client.bottom));
    RECT outer{};
    ::GetWindowRect(handle, &outer);
    // Strictly smaller, so a view created with the outer size by mistake cannot pass the two size
    // checks above.
    HOST_CHECK(client.right < outer.right - outer.left);
    HOST_CHECK(client.bottom < outer.bottom - outer.top);
    HOST_CHECK_EQ(ChildRect(view), client);
    HOST_CHECK(harness::PumpUntil([&] { return ::IsWindowVisible(handle) != FALSE; }));
    HOST_CHECK(::GetFocus() == view);

    // Outer sizes that make the window both narrower and wider, shorter and taller than the one
    // before. The window belongs to this thread, so SetWindowPos has delivered the size change
    // when it returns and nothing needs pumping before the check.
    const SIZE sizes[] = {{500, 500}, {400, 250}, {900, 1000}};
    for (const SIZE& size : sizes) {
        const harness::Case scope(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        ::SetWindowPos(handle, nullptr, 0, 0, size.cx, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        HOST_CHECK_EQ(ChildRect(view), ClientRect(handle));
    }
}

HOST_TEST(EngineWindowFailsToOpenWithoutAView) {
    struct Row {
        const char* name;
        bool failEngine;
        bool failView;
    };
    // Either failure leaves the window with a ViewController whose handles are all null. OnCreated
    // then returns false before it registers plug-ins or embeds a view, and HandleMessage passes
    // the engine by.
    const Row rows[] = {
        {"no engine", true, false},
        {"no view controller", false, true},
    };
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        VtTestEngineConfig config = Config();
        config.failEngine = row.failEngine;
        config.failView = row.failView;
        Configure(config);

        const ErrorCapture errors;
        EngineWindow window(TestProject());
        HOST_CHECK_FALSE(window.Open(L"Vantrel", {10, 10}, {400, 720}));
        // One text serves both rows, because the constructor of ViewController reports only that
        // there is no view controller, whichever of the two steps failed.
        HOST_CHECK_EQ(errors.Text(), std::string("Failed to create view controller.\n"));
        HWND handle = window.GetHandle();
        // A failed Open leaves the native window in place, hidden, until the EngineWindow object
        // goes away; the messages sent below rely on that.
        HOST_CHECK(::IsWindow(handle));
        // Gives a show request that might still be waiting the chance to run before the window is
        // checked for being hidden.
        harness::Pump();
        HOST_CHECK_FALSE(::IsWindowVisible(handle));

        // Without an engine nothing is offered to one, nor asked to reload fonts.
        ::SendMessageW(handle, WM_FONTCHANGE, 0, 0);
        const VtTestEngineRecord record = Record();
        HOST_CHECK_EQ(record.messagesOffered, 0);
        HOST_CHECK_EQ(record.fontReloads, 0);
        HOST_CHECK_EQ(record.frames, 0);
        HOST_CHECK_EQ(record.misuses, 0);
    }
}

HOST_TEST(EngineSeesEveryMessageFirst) {
    struct Row {
        const char* name;
        UINT message;
        bool handled;
    };
    // Rows come in pairs for the same message. When the engine handles it, its result must come
    // back and the window must do nothing; when it does not, the window's own handling must run.
    const Row rows[] = {
        {"handled close keeps the window", WM_CLOSE, true},
        {"unhandled close destroys it", WM_CLOSE, false},
        {"handled size leaves the view alone", WM_SIZE, true},
        {"unhandled size fits the view", WM_SIZE, false},
        {"handled font change reloads nothing", WM_FONTCHANGE, true},
        {"unhandled font change reloads the fonts", WM_FONTCHANGE, false},
        {"any message is offered", WM_USER + 7, false},
    };
    // Any value works that the window's own handling does not return for these messages, since the
    // unhandled rows check that the result differs from it.
    constexpr LRESULT engineResult = 4321;
    for (const Row& row : rows) {
        const harness::Case scope(row.name);
        VtTestEngineConfig config = Config();
        if (row.handled) {
            config.handledMessage = row.message;
            config.handledResult = engineResult;
        }
        Configure(config);
        EngineWindow window(TestProject());
        HOST_REQUIRE(window.Open(L"Vantrel", {10, 10}, {400, 720}));
        HWND handle = window.GetHandle();
        HWND view = ViewOf(handle);
        // Shrink the view behind the window's back, so that a size message visibly refits it.
        ::MoveWindow(view, 0, 0, 10, 10, FALSE);

        // Opening the window has already offered messages to the engine, so this count is the
        // index at which the next one will be recorded.
        const int offeredBefore = Record().messagesOffered;
        const LRESULT result = ::SendMessageW(handle, row.message, 0, 0);
        const VtTestEngineRecord record = Record();
        // Both bounds protect the index below: something new was offered, and with at most 256
        // entries in total offeredBefore is 255 or less.
        HOST_REQUIRE(record.messagesOffered > offeredBefore && record.messagesOffered <= 256);
        // The sent message must be the first new entry. Messages that follow from it, such as
        // those of a window being destroyed, come later and do not disturb the check.
        HOST_CHECK_EQ(record.offered[offeredBefore], row.message);
        if (row.handled) {
            HOST_CHECK_EQ(result, engineResult);
        } else {
            HOST_CHECK(result != engineResult);
        }

        switch (row.message) {
        case WM_CLOSE:
            // An unhandled close destroys the window inside SendMessageW, and the view controller
            // with it, so both effects are visible without pumping.
            HOST_CHECK_EQ(::IsWindow(handle) != FALSE, row.handled);
            HOST_CHECK_EQ(record.controllersDestroyed, row.handled ? 0 : 1);
            break;
        case WM_SIZE:
            // The message carries a size of 0 x 0, so a view that fits afterwards was measured
            // against the real client area and not against the message.
            HOST_CHECK_EQ(ChildRect(view) == ClientRect(handle), !row.handled);
            break;
        case WM_FONTCHANGE:
            HOST_CHECK_EQ(record.fontReloads, row.handled ? 0 : 1);
            break;
        default:
            break;
        }
        HOST_CHECK_EQ(record.misuses, 0);
    }
}

HOST_TEST(ClosingShutsTheEngineDownThenQuits) {
    Configure(Config());
    EngineWindow window(TestProject());
    HOST_REQUIRE(window.Open(L"Vantrel", {10, 10}, {400, 720}));
    window.SetQuitWhenClosed(true);
    // Looked up before closing, as a destroyed window can no longer be asked for its child.
    HWND view = ViewOf(window.GetHandle());
    ::SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);

    const VtTestEngineRecord record = Record();
    HOST_CHECK_EQ(record.controllersDestroyed, 1);
    HOST_CHECK_EQ(record.enginesDestroyed, 1);
    HOST_CHECK_FALSE(::IsWindow(view));
    HOST_CHECK_EQ(record.misuses, 0);
    MSG quit;
    // The filter lets only WM_QUIT through, so other waiting messages cannot satisfy the check.
    HOST_CHECK(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE);
}

HOST_TEST(DestroyingAnOpenEngineWindowShutsTheEngineDown) {
    Configure(Config());
    {
        // The inner block runs the destructor before the record is read. The engine must be shut
        // down exactly once even if both OnDestroying and the destructor ask for it: the first
        // call empties the field and a second finds nothing left.
        EngineWindow window(TestProject());
        HOST_REQUIRE(window.Open(L"Vantrel", {10, 10}, {400, 720}));
        harness::Pump();
    }
    const VtTestEngineRecord record = Record();
    HOST_CHECK_EQ(record.controllersDestroyed, 1);
    HOST_CHECK_EQ(record.enginesDestroyed, 1);
    HOST_CHECK_EQ(record.misuses, 0);
    MSG quit;
    // SetQuitWhenClosed was not called here, so the end of the window must not end the message
    // loop.
    HOST_CHECK_FALSE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE);
}

HOST_TEST(PluginsAreRegisteredScreenInfoFirst) {
    Configure(Config());
    EngineWindow window(TestProject());
    HOST_REQUIRE(window.Open(L"Vantrel", {10, 10}, {400, 720}));
    const VtTestEngineRecord record = Record();
    // Registration happens within Open, so both names are there without pumping; the count is
    // required first because the lines below index the array.
    HOST_REQUIRE(record.registrarCount == 2);
    HOST_CHECK_EQ(std::string(record.registrars[0]), std::string("ScreenInfoPlugin"));
    HOST_CHECK_EQ(std::string(record.registrars[1]), std::string("WindowManagerPlugin"));
}
