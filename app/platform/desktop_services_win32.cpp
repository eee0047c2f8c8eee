/*
 * Holds the display on and shows progress on the taskbar button, through system calls that are
 * handed in as functions. A schedule reading is turned into a button state, kept as the wanted
 * one, and sent only where it differs from what the shell last accepted. Both services remember
 * what the system has taken, so a request already met makes no further call, while a refused one
 * stays open for the next attempt.
 */
#include "platform/desktop_services_win32.h"

#include <utility>

Win32IdleInhibit::Win32IdleInhibit(SetExecutionState setExecutionState)
    : _setExecutionState(std::move(setExecutionState)) {}

Win32IdleInhibit::~Win32IdleInhibit() {
    stopInhibit();
}

void Win32IdleInhibit::startInhibit() {
    if (_holding) {
        return;
    }
    // 0 is a refusal: nothing is held then, and nothing to let go.
    _holding = _setExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED) != 0;
}

void Win32IdleInhibit::stopInhibit() {
    if (!_holding) {
        return;
    }
    // The flag falls whatever the call returns, so a second stop, or the destructor after a stop,
    // does nothing.
    _holding = false;
    _setExecutionState(ES_CONTINUOUS);
}

namespace {

class ShellTaskbarButtons final : public TaskbarButtons {
public:
    // Takes over the caller's reference without adding one. The destructor gives it back, so a
    // copy would release it twice; hence no copies or moves.
    explicit ShellTaskbarButtons(ITaskbarList3* list)
        : _list(list) {}
    ~ShellTaskbarButtons() override { _list->Release(); }
    ShellTaskbarButtons(const ShellTaskbarButtons&) = delete;
    ShellTaskbarButtons& operator=(const ShellTaskbarButtons&) = delete;
    ShellTaskbarButtons(ShellTaskbarButtons&&) = delete;
    ShellTaskbarButtons& operator=(ShellTaskbarButtons&&) = delete;

    HRESULT setProgressState(HWND window, TBPFLAG state) override {
        return _list->SetProgressState(window, state);
    }
    HRESULT setProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) override {
        return _list->SetProgressValue(window, completed, total);
    }

private:
    ITaskbarList3* _list;
};

} // namespace

std::unique_ptr<TaskbarButtons> shellTaskbarButtons() {
    ITaskbarList3* list = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ITaskbarList3, reinterpret_cast<void**>(&list))) ||
        list == nullptr) {
        return nullptr;
    }
    // The list must be initialised before its other methods are used. No wrapper owns the
    // reference yet, so a failure releases it here.
    if (FAILED(list->HrInit())) {
        list->Release();
        return nullptr;
    }
    return std::make_unique<ShellTaskbarButtons>(list);
}

TaskbarButtonProgress TaskbarButtonProgress::of(const TaskbarProgress& progress) {
    if (!progress.shown) {
        return {};
    }
    if (progress.overtime) {
        // `total` keeps its default, the same scale, so this is a full bar whatever `left` says.
        return {.state = TBPF_ERROR, .completed = TaskbarProgress::scale};
    }
    TBPFLAG state = TBPF_NORMAL;
    if (progress.level == ProgressLevel::Yellow) {
        state = TBPF_PAUSED;
    } else if (progress.level == ProgressLevel::Red) {
        state = TBPF_ERROR;
    }
    return {.state = state, .completed = static_cast<ULONGLONG>(progress.left)};
}

Win32Taskbar::Win32Taskbar(TopLevelWindow window, MakeButtons makeButtons)
    : _window(std::move(window))
    , _makeButtons(std::move(makeButtons)) {}

UINT Win32Taskbar::buttonCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

void Win32Taskbar::showProgress(const TaskbarProgress& progress) {
    _wanted = TaskbarButtonProgress::of(progress);
    _send();
}

void Win32Taskbar::buttonCreated() {
    // Forgetting what the old button was told makes `_send` repeat both state and value. If no
    // progress is wanted, the two are equal and nothing is sent.
    _sent = TaskbarButtonProgress{};
    _send();
}

void Win32Taskbar::_send() {
    if (_wanted == _sent) {
        return;
    }
    if (!_madeButtons) {
        // Set before the attempt, so it is made only once: if it yields nothing, `_buttons` stays
        // null and later sends end below.
        _madeButtons = true;
        _buttons = _makeButtons();
    }
    const HWND window = _window();
    if (!_buttons || window == nullptr) {
        return;
    }
    // The state first: a value given while the button shows no progress would turn it normal.
    // A refused call is made again at the next change, or when the button is made anew.
    if (_wanted.state != _sent.state) {
        if (FAILED(_buttons->setProgressState(window, _wanted.state))) {
            return;
        }
        // A value no reading produces, so the real one is sent after each change of state. Going
        // from yellow at 40 to red at 40 sends 40 again. If that call is refused, the accepted
        // state is still on record and the next send repeats the value alone.
        constexpr ULONGLONG noValueYet = ~ULONGLONG{0};
        _sent = TaskbarButtonProgress{.state = _wanted.state, .completed = noValueYet};
    }
    if (_wanted.state != TBPF_NOPROGRESS && _wanted.completed != _sent.completed &&
        FAILED(_buttons->setProgressValue(window, _wanted.completed, _wanted.total))) {
        return;
    }
    _sent = _wanted;
}
