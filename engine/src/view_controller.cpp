#include "view_controller.h"

#include <QApplication>
#include <QScreen>

#include "app_library.h"
#ifdef _WIN32
#include "engine_win32.h"
#endif

namespace vantrel::engine {

std::unique_ptr<ViewController> ViewController::create(int width, int height,
                                                       std::unique_ptr<Engine> engine) {
    if (!engine || width < 0 || height < 0) {
        return nullptr;
    }
#ifdef _WIN32
    if (!retainRuntime()) {
        return nullptr;
    }
    // The runtime is let go again unless a view controller takes it over.
    struct RuntimeUse {
        bool kept = false;
        ~RuntimeUse() {
            if (!kept) {
                releaseRuntime();
            }
        }
    } runtimeUse;
#else
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
#endif
    const std::optional<AppLibrary> app =
        AppLibrary::load(engine->appLibraryPath(), engine->entryPoint());
    if (!app) {
        return nullptr;
    }

    // Qt lays widgets out in device-independent pixels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    const QSize size(qRound(width / ratio), qRound(height / ratio));

    std::unique_ptr<ViewController> controller(new ViewController);
    controller->_engine = std::move(engine);
    controller->_view = new EngineView(size);
#ifdef _WIN32
    prepareNativeView(controller->_view);
    runtimeUse.kept = true;
#endif
    controller->_engine->attachView(controller->_view);

    // The entry runs at the next turn of the event loop, after the host has registered the
    // plug-ins; never if the view is gone by then.
    Engine* host = controller->_engine.get();
    QMetaObject::invokeMethod(
        controller->_view.data(), [host, entry = app->entry()] { entry(host); },
        Qt::QueuedConnection);
    return controller;
}

ViewController::~ViewController() {
    // The application's widgets go first, while the engine they talk to is still there.
    delete _view.data();
#ifdef _WIN32
    _engine.reset();
    releaseRuntime();
#endif
}

void ViewController::forceRedraw() {
#ifdef _WIN32
    adoptHostWindow(*this);
#endif
    if (_view) {
        _view->requestFrame();
    }
}

} // namespace vantrel::engine
