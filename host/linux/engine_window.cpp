#include "engine_window.h"

#include <cstdio>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "screen_info/screen_info_plugin.h"
#include "window_manager/window_manager_plugin.h"

EngineWindow::EngineWindow(const EngineProject& project)
    : _project(project)
    , _applicationFont(QApplication::font()) {}

EngineWindow::~EngineWindow() = default;

bool EngineWindow::OnCreated() {
    if (!QtWindow::OnCreated()) {
        return false;
    }
    const QRect frame = ClientBounds();

    std::vector<const char*> argv;
    const VtEngineProperties properties = _project.Properties(argv);
    // The view controller takes the engine over, also when its creation fails.
    VtEngineRef engine = VtEngineCreate(&properties);
    ViewControllerPointer controller(VtViewControllerCreate(frame.width(), frame.height(), engine));
    VtViewRef view = nullptr;
    if (!controller) {
        std::fputs("Failed to create view controller.\n", stderr);
    } else {
        view = VtViewControllerGetView(controller.get());
    }
    _viewController = std::move(controller);
    if (!_viewController || view == nullptr) {
        return false;
    }

    engine = VtViewControllerGetEngine(_viewController.get());
    RegisterHostPlugins(engine);
    EmbedChild(static_cast<QWidget*>(VtViewGetNativeWindow(view)));
    VtEngineSetNextFrameCallback(
        engine, [](void* window) { static_cast<EngineWindow*>(window)->Show(); }, this);
    // After the callback is set: a frame drawn before it still leads to the window being shown.
    VtViewControllerForceRedraw(_viewController.get());
    return true;
}

bool EngineWindow::HandleEvent(QWidget* window, QEvent* event) {
    if (_viewController &&
        VtViewControllerHandleTopLevelEvent(_viewController.get(), window, event)) {
        return true;
    }
    if (event->type() == QEvent::ApplicationFontChange && _viewController) {
        // A new application font, set by the application's theme or by the desktop through the
        // platform, reaches every widget through the toolkit. Only a change of the fonts
        // themselves, such as fonts installed on the desktop, needs the font configuration
        // read again: reading it costs a fifth of the start-up.
        const QFont font = QApplication::font();
        if (font == _applicationFont) {
            VtEngineReloadSystemFonts(VtViewControllerGetEngine(_viewController.get()));
        }
        _applicationFont = font;
    }
    return QtWindow::HandleEvent(window, event);
}

void EngineWindow::OnDestroying() {
    if (_viewController) {
        // Out of the field first: events that arrive while it shuts down find no engine.
        ViewControllerPointer controller = std::move(_viewController);
        controller.reset();
    }
    QtWindow::OnDestroying();
}

void RegisterHostPlugins(VtEngineRef engine) {
    ScreenInfoPluginRegister(VtEngineGetPluginRegistrar(engine, VANTREL_SCREEN_INFO_PLUGIN_NAME));
    WindowManagerPluginRegister(
        VtEngineGetPluginRegistrar(engine, VANTREL_WINDOW_MANAGER_PLUGIN_NAME));
}
