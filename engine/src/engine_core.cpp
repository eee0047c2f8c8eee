/*
 * Holds what the host, the plug-ins and the application share: start-up data, registrars, channel
 * handlers, and the state of the first frame and of closing. A method call takes two queued steps
 * on `_mailbox`: invokeMethod() posts _dispatch(), which runs the channel's handler, and answer()
 * posts the reply back. Frames come in from the view through _frameDrawn(), which runs the host's
 * callback unless the application holds the first frame. A close request passes the plug-ins'
 * delegates, then the application's close handler.
 */
#include "engine_core.h"

#include <utility>

#include <QCloseEvent>
#include <QDir>

#include "app_library.h"
#include "data_folder.h"
#include "system_fonts.h"

namespace vantrel::engine {

namespace {

std::string text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

std::unique_ptr<Engine> Engine::create(const VtEngineProperties* properties) {
    // A smaller structSize means that the caller's struct may end before the fields read here; a
    // larger one passes, its extra fields unread. The argument array may be null only when the
    // count is 0.
    if (properties == nullptr || properties->structSize < sizeof(VtEngineProperties) ||
        properties->appLibraryPath == nullptr || properties->entryPointArgc < 0 ||
        (properties->entryPointArgc > 0 && properties->entryPointArgv == nullptr)) {
        return nullptr;
    }
    std::unique_ptr<Engine> engine(new Engine);
    engine->_assetsPath = resolveAgainstExecutable(properties->assetsPath);
    engine->_icuDataPath = resolveAgainstExecutable(properties->icuDataPath);
    engine->_appLibraryPath = resolveAgainstExecutable(properties->appLibraryPath);
    engine->_entryPoint = text(properties->entryPoint);
    if (engine->_entryPoint.empty()) {
        engine->_entryPoint = VANTREL_APP_ENTRY_NAME;
    }
    engine->_arguments.reserve(static_cast<std::size_t>(properties->entryPointArgc));
    for (int i = 0; i < properties->entryPointArgc; ++i) {
        // Copied, so the host's array need not outlive this call; a null element becomes an empty
        // string and the later arguments keep their index.
        engine->_arguments.push_back(text(properties->entryPointArgv[i]));
    }
    return engine;
}

Engine::~Engine() = default;

void Engine::attachView(EngineView* view) {
    _view = view;
    view->setFrameListener([this] { _frameDrawn(); });
    // Covers a callback set before there was a view, when setNextFrameCallback() had none to tell.
    view->setFrameWanted(_nextFrame != nullptr);
}

Registrar* Engine::registrar(const std::string& pluginName) {
    for (const auto& registrar : _registrars) {
        if (registrar->name == pluginName) {
            return registrar.get();
        }
    }
    // Allocated on its own, so the address handed out stays valid as the list grows; asking again
    // for the same name returns the same registrar.
    auto registrar = std::make_unique<Registrar>();
    registrar->engine = this;
    registrar->name = pluginName;
    _registrars.push_back(std::move(registrar));
    return _registrars.back().get();
}

void Engine::setMethodHandler(const std::string& channel, VtMethodHandler handler, void* userData) {
    if (handler == nullptr) {
        _handlers.erase(channel);
        return;
    }
    _handlers[channel] = Handler{handler, userData};
}

#ifndef _WIN32
bool Engine::offerTopLevelEvent(void* window, void* event) {
    // Registrars are asked in the order they were first requested, and the first delegate to
    // return true ends the search; for a close, the application's handler is then not asked.
    for (const auto& registrar : _registrars) {
        if (registrar->topLevelDelegate != nullptr &&
            registrar->topLevelDelegate(window, event, registrar->topLevelDelegateData)) {
            auto* qtEvent = static_cast<QEvent*>(event);
            if (qtEvent->type() == QEvent::Close) {
                // A close request that a plug-in took over must not close the window.
                qtEvent->ignore();
            }
            return true;
        }
    }
    auto* qtEvent = static_cast<QEvent*>(event);
    if (qtEvent->type() == QEvent::Close && !closeAllowed()) {
        qtEvent->ignore();
        return true;
    }
    return false;
}
#endif

bool Engine::closeAllowed() {
    if (_closing || !_closeHandler) {
        return true;
    }
    // A copy: the handler may replace itself.
    const CloseHandler handler = _closeHandler;
    return handler();
}

void Engine::setCloseHandler(CloseHandler handler) {
    _closeHandler = std::move(handler);
}

void Engine::closeWindow() {
    // Later, so that the application's own call returns before its widgets go with the window.
    QMetaObject::invokeMethod(
        _mailbox.get(),
        [this] {
            // Set before the window is closed, so that a close event reaching closeAllowed() from
            // here on passes without asking the handler.
            _closing = true;
            if (_view) {
                closeHostWindow(_view);
            }
        },
        Qt::QueuedConnection);
}

void Engine::setNextFrameCallback(VtNextFrameCallback callback, void* context) {
    _nextFrame = callback;
    _nextFrameContext = context;
    if (_view) {
        _view->setFrameWanted(callback != nullptr);
    }
}

void Engine::deferFirstFrame() {
    // Once a frame has been reported this stays false, so a late call holds nothing.
    _firstFrameHeld = !_firstFrameDrawn;
}

void Engine::allowFirstFrame() {
    if (!std::exchange(_firstFrameHeld, false)) {
        return;
    }
    // A frame drawn while it was held was not reported: the one drawn now is.
    if (_view) {
        _view->requestFrame();
    }
}

void Engine::_frameDrawn() {
    // Returns before anything is recorded: the callback stays set, and the first frame counts as
    // not drawn until a frame comes after allowFirstFrame().
    if (_firstFrameHeld) {
        return;
    }
    _firstFrameDrawn = true;
    if (_nextFrame == nullptr) {
        return;
    }
    // Taken out first: the callback may set the next one.
    const VtNextFrameCallback callback = std::exchange(_nextFrame, nullptr);
    void* context = std::exchange(_nextFrameContext, nullptr);
    if (_view) {
        _view->setFrameWanted(false);
    }
    callback(context);
}

void Engine::reloadSystemFonts() {
    // Qualified, because the bare name would find this member and call itself without end.
    vantrel::engine::reloadSystemFonts();
    if (_view) {
        notifyFontChange(_view);
    }
}

QWidget* Engine::view() {
    return _view;
}

void Engine::invokeMethod(const std::string& channel, const std::string& method,
                          const std::string& argumentsJson, AppHost::Reply reply) {
    QMetaObject::invokeMethod(
        _mailbox.get(),
        [this, channel, method, argumentsJson, reply = std::move(reply)]() mutable {
            _dispatch(channel, method, argumentsJson, std::move(reply));
        },
        Qt::QueuedConnection);
}

void Engine::_dispatch(const std::string& channel, const std::string& method,
                       const std::string& argumentsJson, AppHost::Reply reply) {
    auto* pending = new PendingReply{_mailbox.get(), std::move(reply)};
    // Looked up on delivery, not when the call was made, so a handler set or removed in between
    // counts.
    const auto handler = _handlers.find(channel);
    if (handler == _handlers.end()) {
        answer(pending, false, "No plug-in listens on the channel \"" + channel + "\".");
        return;
    }
    handler->second.function(method.c_str(), argumentsJson.c_str(),
                             reinterpret_cast<VtReplyRef>(pending), handler->second.userData);
}

void answer(PendingReply* pending, bool ok, std::string resultOrError) {
    // Frees the reply on every path, also when it is dropped, so `pending` must not be used or
    // answered again.
    std::unique_ptr<PendingReply> owned(pending);
    if (!owned->context || !owned->callback) {
        return;
    }
    QMetaObject::invokeMethod(
        owned->context.data(),
        [callback = std::move(owned->callback), ok, result = std::move(resultOrError)] {
            callback(ok, result);
        },
        Qt::QueuedConnection);
}

#ifndef _WIN32
// The Windows engine reads both from the executable's version resource instead.
VersionInfo Engine::versionInfo() const {
    return VersionInfo{VANTREL_VERSION, VANTREL_BUILD_NUMBER};
}

QString Engine::applicationSupportFolder() const {
    // The organisation's and the program's folder in the user's data folder, whatever names the
    // process's QCoreApplication carries. Not QStandardPaths, which takes a relative
    // XDG_DATA_HOME against the working folder and an unset HOME for the root folder.
    const QString base = xdgDataHome();
    // With an empty base, QDir would stand for the current folder and the result would be a
    // relative path.
    if (base.isEmpty()) {
        return {};
    }
    return QDir(base).filePath(QStringLiteral(VANTREL_ORGANIZATION "/" VANTREL_PRODUCT_NAME));
}
#endif

} // namespace vantrel::engine
