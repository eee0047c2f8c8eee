#pragma once

#include <functional>
#include <memory>

#include <windows.h>

#include <shobjidl.h>

#include "platform/desktop_services.h"

// The Windows desktop services, over Win32 and the shell alone; tests stand in for the system
// calls through the functions and the interface each one is given.

// Keeps the display on through the thread's execution state: ES_CONTINUOUS | ES_DISPLAY_REQUIRED
// while inhibiting, ES_CONTINUOUS alone afterwards. The state belongs to the thread that sets it,
// the interface's thread here.
class Win32IdleInhibit final : public IdleInhibitService {
public:
    using SetExecutionState = std::function<EXECUTION_STATE(EXECUTION_STATE)>;

    explicit Win32IdleInhibit(SetExecutionState setExecutionState = ::SetThreadExecutionState);
    // Lets the display go if it is held.
    ~Win32IdleInhibit() override;
    Win32IdleInhibit(const Win32IdleInhibit&) = delete;
    Win32IdleInhibit& operator=(const Win32IdleInhibit&) = delete;
    Win32IdleInhibit(Win32IdleInhibit&&) = delete;
    Win32IdleInhibit& operator=(Win32IdleInhibit&&) = delete;

    void startInhibit() override;
    void stopInhibit() override;

private:
    SetExecutionState _setExecutionState;
    bool _holding = false;
};

// The two calls of the shell's taskbar list that a button's progress takes.
class TaskbarButtons {
public:
    virtual ~TaskbarButtons() = default;

    virtual HRESULT setProgressState(HWND window, TBPFLAG state) = 0;
    virtual HRESULT setProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) = 0;
};

// The shell's taskbar list (ITaskbarList3) on this thread, which must have COM initialised;
// nothing where the shell has none.
std::unique_ptr<TaskbarButtons> shellTaskbarButtons();

// What the taskbar button shows for `progress`: no progress while stopped; the fraction left in
// the normal state (green) while there is enough time, paused (yellow) as it runs out, error
// (red) near the end. In overtime the bar is full and red: an empty bar shows nothing at all on
// the button, so an overrun would look like a stopped schedule.
struct TaskbarButtonProgress {
    TBPFLAG state = TBPF_NOPROGRESS;
    ULONGLONG completed = 0;
    ULONGLONG total = TaskbarProgress::scale;

    bool operator==(const TaskbarButtonProgress&) const = default;

    static TaskbarButtonProgress of(const TaskbarProgress& progress);
};

// The progress of the running segment on the top-level window's taskbar button. The shell's
// taskbar list is made the first time there is something to show, not at start. A call the shell
// refuses (the button is not there yet, or Explorer is restarting) is made again at the next
// change and when the shell says that it has made the window's button (`buttonCreated`).
class Win32Taskbar final : public TaskbarService {
public:
    using TopLevelWindow = std::function<HWND()>;
    using MakeButtons = std::function<std::unique_ptr<TaskbarButtons>()>;

    explicit Win32Taskbar(TopLevelWindow window, MakeButtons makeButtons = shellTaskbarButtons);

    void showProgress(const TaskbarProgress& progress) override;
    // The shell has made the window's taskbar button, which shows no progress yet.
    void buttonCreated();

    // The message the shell sends a top-level window when it has made its taskbar button.
    static UINT buttonCreatedMessage();

private:
    void _send();

    TopLevelWindow _window;
    MakeButtons _makeButtons;
    std::unique_ptr<TaskbarButtons> _buttons;
    bool _madeButtons = false;
    // What the button should show, and what it shows as far as it has been told.
    TaskbarButtonProgress _wanted;
    TaskbarButtonProgress _sent;
};
