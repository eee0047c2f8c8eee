#pragma once

#include <memory>

#include <QFont>

#include "engine_project.h"
#include "qt_window.h"
#include "vantrel/engine.h"

// The application's window: a QtWindow whose client area is filled by the engine's view. Once
// the window exists it starts the engine with the start-up data, registers the plug-ins, embeds
// the view and shows the window as soon as the engine has drawn its first frame. The engine sees
// every event of the window first; destroying the window shuts the engine down.
class EngineWindow final : public QtWindow {
public:
    explicit EngineWindow(const EngineProject& project);
    ~EngineWindow() override;

protected:
    bool HandleEvent(QWidget* window, QEvent* event) override;
    bool OnCreated() override;
    void OnDestroying() override;

private:
    struct ViewControllerDeleter {
        void operator()(VtViewControllerRef controller) const {
            VtViewControllerDestroy(controller);
        }
    };
    using ViewControllerPointer =
        std::unique_ptr<std::remove_pointer_t<VtViewControllerRef>, ViewControllerDeleter>;

    EngineProject _project;
    // The application's font at the last change of fonts.
    QFont _applicationFont;
    // Owns the engine; null before OnCreated, after OnDestroying, and when creation failed.
    ViewControllerPointer _viewController;
};

// Registers the screen-information and the window-management plug-ins with `engine`, in that
// order.
void RegisterHostPlugins(VtEngineRef engine);
