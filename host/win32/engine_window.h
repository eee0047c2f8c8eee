#pragma once

#include <memory>

#include "engine_project.h"
#include "vantrel/engine.h"
#include "win32_window.h"

// The application's top-level window: starts the engine with the project when the window has
// been created, fills the client area with the engine's view, registers the native plug-ins and
// shows itself once the engine has drawn a frame. The engine sees every message of the window
// before the window's own handling does, and is shut down with the window.
class EngineWindow final : public Win32Window {
public:
    explicit EngineWindow(const EngineProject& project);
    ~EngineWindow() override;
    EngineWindow(const EngineWindow&) = delete;
    EngineWindow& operator=(const EngineWindow&) = delete;
    EngineWindow(EngineWindow&&) = delete;
    EngineWindow& operator=(EngineWindow&&) = delete;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam,
                          LPARAM lparam) noexcept override;
    bool OnCreated() override;
    void OnDestroying() override;

private:
    class ViewController;

    // Takes the view controller out of its field before shutting it down, so that messages sent
    // while the engine's windows go away no longer reach the engine.
    void DestroyViewController();

    EngineProject _project;
    std::unique_ptr<ViewController> _viewController;
};

// Connects the screen-information and window-management plug-ins to `engine`, in that order.
void RegisterHostPlugins(VtEngineRef engine);
