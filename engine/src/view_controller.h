#pragma once

#include <memory>

#include <QPointer>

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
    // The native handle of the host's window that the view's window is a child of; 0 until the
    // host has embedded the view.
    WId hostWindow() const {
        return _hostWindow;
    }
    void setHostWindow(WId window) {
        _hostWindow = window;
    }
#endif

private:
    ViewController() = default;

    std::unique_ptr<Engine> _engine;
    // The view lives inside the host's window once embedded; it is gone early if the host
    // deletes that window first.
    QPointer<EngineView> _view;
#ifdef _WIN32
    WId _hostWindow = 0;
#endif
};

} // namespace vantrel::engine
