// The Windows desktop services, run by the host's test runner under Wine: through their seams,
// and against the system's own calls where Wine has them.

#include "platform/desktop_services_win32.h"

#include <memory>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using Calls = std::vector<std::string>;

// The execution states asked for, as a fake SetThreadExecutionState records them; it answers with
// `answer` (0 is a refusal).
struct ExecutionStates {
    // Refused requests are listed as well: the call is recorded before the answer is given.
    Calls calls;
    EXECUTION_STATE answer = ES_CONTINUOUS;

    // The returned function keeps a pointer to this object, so the object must not move and must
    // outlive every inhibitor that was given it; an inhibitor calls the function from its
    // destructor too.
    Win32IdleInhibit::SetExecutionState function() {
        return [this](EXECUTION_STATE state) {
            // The match is on the exact combination. A request with one more flag, such as
            // ES_SYSTEM_REQUIRED, is recorded as "other" and fails the comparison.
            calls.push_back(state == (ES_CONTINUOUS | ES_DISPLAY_REQUIRED) ? "continuous, display"
                            : state == ES_CONTINUOUS                       ? "continuous"
                                                                           : "other");
            return answer;
        };
    }
};

// The shell's taskbar list as a fake: records the calls and answers `answer`.
class RecordingButtons final : public TaskbarButtons {
public:
    // Both arguments are kept by reference, so they must outlive the buttons. In return a test can
    // clear the list or change the answer after the buttons have been made.
    RecordingButtons(Calls& calls, const HRESULT& answer)
        : _calls(calls)
        , _answer(answer) {}

    HRESULT setProgressState(HWND, TBPFLAG state) override {
        _calls.push_back("state " + Name(state));
        return _answer;
    }
    HRESULT setProgressValue(HWND, ULONGLONG completed, ULONGLONG total) override {
        _calls.push_back("value " + std::to_string(completed) + "/" + std::to_string(total));
        return _answer;
    }

    // States without a name here, such as TBPF_INDETERMINATE, become "other", so an unexpected
    // state shows up in a failed comparison and is not lost.
    static std::string Name(TBPFLAG state) {
        switch (state) {
        case TBPF_NOPROGRESS:
            return "none";
        case TBPF_NORMAL:
            return "normal";
        case TBPF_PAUSED:
            return "paused";
        case TBPF_ERROR:
            return "error";
        default:
            return "other";
        }
    }

private:
    Calls& _calls;
    // Read anew at each call: when a test turns E_FAIL into S_OK, buttons that already exist
    // answer S_OK from then on.
    const HRESULT& _answer;
};

TaskbarProgress Shown(int left, ProgressLevel level, bool overtime = false) {
    return TaskbarProgress{.shown = true, .left = left, .level = level, .overtime = overtime};
}

// A taskbar over the recording buttons, for a window that exists once `window` is set.
struct FakeShell {
    Calls calls;
    HRESULT answer = S_OK;
    // How often the taskbar asked for the shell's list, counted apart from the calls made on it.
    int made = 0;
    // The recording buttons ignore the window they are given, so a made-up value will do as long
    // as it is not null.
    HWND window = reinterpret_cast<HWND>(0x1234);

    // Both functions capture this object, so it has to outlive the taskbar. The window is looked
    // up at each call, which lets a test set or clear it later.
    Win32Taskbar Taskbar() {
        return Win32Taskbar([this] { return window; },
                            [this]() -> std::unique_ptr<TaskbarButtons> {
                                ++made;
                                return std::make_unique<RecordingButtons>(calls, answer);
                            });
    }
};

} // namespace

HOST_TEST(IdleInhibitHoldsTheDisplayFromStartToStopOnce) {
    ExecutionStates states;
    {
        Win32IdleInhibit inhibit(states.function());
        // Starts do not add up: the second start asks for nothing, the first stop already lets go,
        // and the second stop has nothing left to do. Four calls leave two entries.
        inhibit.startInhibit();
        inhibit.startInhibit();
        inhibit.stopInhibit();
        inhibit.stopInhibit();
        HOST_CHECK_EQ(states.calls, (Calls{"continuous, display", "continuous"}));
        // Left running on purpose, so that the destructor at the end of the block has something to
        // release. The states are declared outside the block and are still there to record it.
        inhibit.startInhibit();
    }
    // Going away lets it go.
    HOST_CHECK_EQ(states.calls, (Calls{"continuous, display", "continuous", "continuous, display",
                                       "continuous"}));
}

HOST_TEST(IdleInhibitThatTheSystemRefusedHasNothingToLetGo) {
    ExecutionStates states;
    // With 0 as the answer the start counts as failed. The stop that follows must then stay
    // silent, which leaves the refused request as the only entry.
    states.answer = 0;
    Win32IdleInhibit inhibit(states.function());
    inhibit.startInhibit();
    inhibit.stopInhibit();
    HOST_CHECK_EQ(states.calls, Calls{"continuous, display"});
}

HOST_TEST(IdleInhibitSetsTheThreadsExecutionState) {
    // SetThreadExecutionState answers with the state before the call, so a call that asks for
    // the same state again reads it without changing it.
    Win32IdleInhibit inhibit;
    // The execution state belongs to the calling thread, so the inhibitor and the checks have to
    // run on the same one.
    inhibit.startInhibit();
    HOST_CHECK_EQ(::SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED),
                  EXECUTION_STATE{ES_CONTINUOUS | ES_DISPLAY_REQUIRED});
    inhibit.stopInhibit();
    // Getting ES_CONTINUOUS alone back shows that the stop had already dropped the display flag.
    // The call itself asks for nothing more, so the thread is left without a request.
    HOST_CHECK_EQ(::SetThreadExecutionState(ES_CONTINUOUS), EXECUTION_STATE{ES_CONTINUOUS});
}

// In overtime the 0 that is left would draw an empty bar, so the expected button is 100 of 100 in
// the error state. Plain red at 5 stays 5 of 100. A stopped schedule still gets a total of 100.
HOST_TEST(TaskbarButtonShowsTheBarsStateAndAFullRedBarInOvertime) {
    const struct {
        const char* name;
        TaskbarProgress progress;
        TaskbarButtonProgress expected;
    } cases[] = {
        {"stopped", {}, {TBPF_NOPROGRESS, 0, 100}},
        {"green", Shown(64, ProgressLevel::Green), {TBPF_NORMAL, 64, 100}},
        {"yellow", Shown(10, ProgressLevel::Yellow), {TBPF_PAUSED, 10, 100}},
        {"red", Shown(5, ProgressLevel::Red), {TBPF_ERROR, 5, 100}},
        {"overtime", Shown(0, ProgressLevel::Red, true), {TBPF_ERROR, 100, 100}},
    };
    for (const auto& c : cases) {
        const harness::Case named(c.name);
        const TaskbarButtonProgress button = TaskbarButtonProgress::of(c.progress);
        HOST_CHECK_EQ(static_cast<int>(button.state), static_cast<int>(c.expected.state));
        HOST_CHECK_EQ(button.completed, c.expected.completed);
        HOST_CHECK_EQ(button.total, c.expected.total);
    }
}

HOST_TEST(TaskbarTellsTheButtonOnlyWhatChangedStateFirst) {
    FakeShell shell;
    Win32Taskbar taskbar = shell.Taskbar();
    taskbar.showProgress({});
    HOST_CHECK_EQ(shell.made, 0); // nothing to show: the shell's list is not made at start

    // The first progress to show makes the list and sends state and value. Repeating 100 adds
    // nothing, 99 sends a value only, and yellow at 10 sends both, the state first.
    taskbar.showProgress(Shown(100, ProgressLevel::Green));
    taskbar.showProgress(Shown(100, ProgressLevel::Green));
    taskbar.showProgress(Shown(99, ProgressLevel::Green));
    taskbar.showProgress(Shown(10, ProgressLevel::Yellow));
    // Overtime turns the 0 left into a full bar, hence "value 100/100" after "state error". Its
    // repeat is silent.
    taskbar.showProgress(Shown(0, ProgressLevel::Red, true));
    taskbar.showProgress(Shown(0, ProgressLevel::Red, true));
    // Hiding the progress sends the state alone; no value goes with "state none".
    taskbar.showProgress({});
    HOST_CHECK_EQ(shell.made, 1);
    HOST_CHECK_EQ(shell.calls,
                  (Calls{"state normal", "value 100/100", "value 99/100", "state paused",
                         "value 10/100", "state error", "value 100/100", "state none"}));
}

HOST_TEST(TaskbarCallsThatTheShellRefusedAreMadeAgainForTheNewButton) {
    FakeShell shell;
    Win32Taskbar taskbar = shell.Taskbar();
    shell.answer = E_FAIL; // the button is not there yet
    // The state is refused, so the value is not tried: one entry and not two.
    taskbar.showProgress(Shown(50, ProgressLevel::Green));
    HOST_CHECK_EQ(shell.calls, Calls{"state normal"});

    shell.calls.clear();
    shell.answer = S_OK;
    // No progress is passed here. The taskbar has to remember the 50 it was last asked to show and
    // send it in full to the new button.
    taskbar.buttonCreated();
    HOST_CHECK_EQ(shell.calls, (Calls{"state normal", "value 50/100"}));

    // Explorer restarted: the new button shows nothing until told again.
    shell.calls.clear();
    // The same state and value were accepted just before, yet both go out again: a new button
    // cancels what the taskbar holds as already told.
    taskbar.buttonCreated();
    HOST_CHECK_EQ(shell.calls, (Calls{"state normal", "value 50/100"}));
}

HOST_TEST(TaskbarWithoutAWindowOrAShellAsksNothingAndWaits) {
    FakeShell shell;
    shell.window = nullptr;
    Win32Taskbar taskbar = shell.Taskbar();
    taskbar.showProgress(Shown(50, ProgressLevel::Green));
    HOST_CHECK(shell.calls.empty());
    shell.window = reinterpret_cast<HWND>(0x1234);
    // The 50 from before was never sent, so with the window there the state goes out along with
    // the value, and only the latest value, 40.
    taskbar.showProgress(Shown(40, ProgressLevel::Green));
    HOST_CHECK_EQ(shell.calls, (Calls{"state normal", "value 40/100"}));

    int made = 0;
    Win32Taskbar withoutShell([] { return reinterpret_cast<HWND>(0x1234); },
                              [&made]() -> std::unique_ptr<TaskbarButtons> {
                                  ++made;
                                  return nullptr;
                              });
    // The factory answers null, and the second call must not ask it again: a missing shell list is
    // looked for once, not at every change of the progress.
    withoutShell.showProgress(Shown(50, ProgressLevel::Green));
    withoutShell.showProgress(Shown(40, ProgressLevel::Green));
    HOST_CHECK_EQ(made, 1);
}

HOST_TEST(TaskbarListOfTheShellTakesTheCallsForAWindow) {
    // The program's thread has COM from the host; this test's thread gets it here.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // STATIC is a class the system registers itself, so the test needs no window class or window
    // procedure of its own.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"Taskbar test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HOST_REQUIRE(window != nullptr);
    harness::Pump();
    {
        // The inner block releases the buttons before CoUninitialize below; a COM object must not
        // be released after its thread has left COM.
        const std::unique_ptr<TaskbarButtons> buttons = shellTaskbarButtons();
        HOST_REQUIRE(buttons != nullptr);
        HOST_CHECK(SUCCEEDED(buttons->setProgressState(window, TBPF_PAUSED)));
        HOST_CHECK(SUCCEEDED(buttons->setProgressValue(window, 10, 100)));
        HOST_CHECK(SUCCEEDED(buttons->setProgressState(window, TBPF_NOPROGRESS)));
    }
    // The system gives the same number for the same string in a session, so equal numbers mean
    // that the same message name was registered.
    HOST_CHECK_EQ(Win32Taskbar::buttonCreatedMessage(),
                  ::RegisterWindowMessageW(L"TaskbarButtonCreated"));
    ::DestroyWindow(window);
    // S_FALSE, for a thread that already had COM, is a success too and needs its own
    // CoUninitialize. A failed call must not be balanced, or it would undo someone else's.
    if (SUCCEEDED(com)) {
        ::CoUninitialize();
    }
}

// The runner's helper mode starts the host; nothing here needs it.
int harness::LaunchHost(bool /*underDebugger*/) {
    return 1;
}
