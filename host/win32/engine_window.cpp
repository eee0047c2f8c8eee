#include "engine_window.h"

#include <iostream>
#include <vector>

#include "screen_info/screen_info_plugin.h"
#include "window_manager/window_manager_plugin.h"

// The engine started from the project together with the view controller that owns it and the view
// it draws into. Without a view controller (the engine library could not make one) it holds none
// of the three; the library has then already shut the engine down.
class EngineWindow::ViewController {
public:
    ViewController(int width, int height, const EngineProject& project) {
        std::vector<const char*> argv;
        const VtEngineProperties properties = project.Properties(argv);
        VtEngineRef engine = VtEngineCreate(&properties);
        if (engine != nullptr) {
            // From here on the view controller owns the engine, also when its creation fails.
            _controller = VtViewControllerCreate(width, height, engine);
        }
        if (_controller == nullptr) {
            std::cerr << "Failed to create view controller." << std::endl;
            return;
        }
        _engine = engine;
        _view = VtViewControllerGetView(_controller);
    }

    ~ViewController() {
        if (_controller != nullptr) {
            VtViewControllerDestroy(_controller);
        }
    }

    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    ViewController(ViewController&&) = delete;
    ViewController& operator=(ViewController&&) = delete;

    VtViewControllerRef Handle() const { return _controller; }
    VtEngineRef Engine() const { return _engine; }
    VtViewRef View() const { return _view; }

private:
    VtViewControllerRef _controller = nullptr;
    VtEngineRef _engine = nullptr;
    VtViewRef _view = nullptr;
};

EngineWindow::EngineWindow(const EngineProject& project)
    : _project(project) {}

EngineWindow::~EngineWindow() {
    DestroyViewController();
}

bool EngineWindow::OnCreated() {
    if (!Win32Window::OnCreated()) {
        return false;
    }

    // The view covers the client area, which is smaller than the window's outer size.
    const RECT frame = ClientBounds();
    _viewController = std::make_unique<ViewController>(frame.right - frame.left,
                                                       frame.bottom - frame.top, _project);
    if (_viewController->Engine() == nullptr || _viewController->View() == nullptr) {
        return false;
    }

    RegisterHostPlugins(_viewController->Engine());
    EmbedChild(VtViewGetNativeWindow(_viewController->View()));

    // The window stays hidden until the engine has something to show in it.
    VtEngineSetNextFrameCallback(
        _viewController->Engine(),
        [](void* context) { static_cast<EngineWindow*>(context)->Show(); }, this);

    // Only after the callback is armed: a first frame drawn before that would otherwise leave the
    // window hidden for good, since an engine with nothing new to draw draws nothing.
    VtViewControllerForceRedraw(_viewController->Handle());

    return true;
}

void EngineWindow::OnDestroying() {
    DestroyViewController();
    Win32Window::OnDestroying();
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept {
    // The engine and its plug-ins go first; what they handle goes no further.
    if (_viewController != nullptr && _viewController->Handle() != nullptr) {
        LRESULT result = 0;
        if (VtViewControllerHandleTopLevelWindowProc(_viewController->Handle(), window, message,
                                                     wparam, lparam, &result)) {
            return result;
        }
    }

    if (message == WM_FONTCHANGE && _viewController != nullptr &&
        _viewController->Engine() != nullptr) {
        VtEngineReloadSystemFonts(_viewController->Engine());
    }

    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void EngineWindow::DestroyViewController() {
    const std::unique_ptr<ViewController> viewController = std::move(_viewController);
}

void RegisterHostPlugins(VtEngineRef engine) {
    ScreenInfoPluginRegister(VtEngineGetPluginRegistrar(engine, VANTREL_SCREEN_INFO_PLUGIN_NAME));
    WindowManagerPluginRegister(
        VtEngineGetPluginRegistrar(engine, VANTREL_WINDOW_MANAGER_PLUGIN_NAME));
}
