#pragma once

#include <memory>

#include <QPointer>
#include <QWindow>

#include "engine_core.h"
#include "engine_view.h"

namespace vantrel::engine {

// The view and the engine it owns. Destroying it shuts both down.
class ViewController final {
public:
    // Null when there is no Qt runtime or the application code cannot be loaded; `engine` is
    // then destroyed.
    static std::unique_ptr<ViewController> create(int width, int height,
                                                  std::unique_ptr<Engine> engine);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    Engine* engine() const { return _engine.get(); }
    EngineView* view() const { return _view; }

    void forceRedraw();

#ifdef _WIN32
    // Qt's stand-in for the host's top-level window, the parent of the view's window.
    QWindow* hostWindow() const {
        return _hostWindow.get();
    }
    void setHostWindow(QWindow* window) {
        _hostWindow.reset(window);
    }
#endif

private:
    ViewController() = default;

    std::unique_ptr<Engine> _engine;
    // The view lives inside the host's window once embedded; it is gone early if the host
    // deletes that window first.
    QPointer<EngineView> _view;
#ifdef _WIN32
    std::unique_ptr<QWindow> _hostWindow;
#endif
};

} // namespace vantrel::engine
