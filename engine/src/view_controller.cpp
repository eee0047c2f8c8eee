#include "view_controller.h"

#include <QApplication>
#include <QScreen>

#include "app_library.h"

namespace vantrel::engine {

std::unique_ptr<ViewController> ViewController::create(int width, int height,
                                                       std::unique_ptr<Engine> engine) {
    if (!engine || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
        width < 0 || height < 0) {
        return nullptr;
    }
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
}

void ViewController::forceRedraw() {
    if (_view) {
        _view->requestFrame();
    }
}

} // namespace vantrel::engine
