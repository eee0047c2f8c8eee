#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "engine_view.h"
#include "vantrel/app_api.h"
#include "vantrel/engine.h"

namespace vantrel::engine {

class Engine;

// What a plug-in connects through: its name and, optionally, a look at the top-level window's
// events.
struct Registrar final {
    Engine* engine = nullptr;
    std::string name;
#ifndef _WIN32
    VtTopLevelEventDelegate topLevelDelegate = nullptr;
    void* topLevelDelegateData = nullptr;
#endif
};

// One call waiting for its answer. The answer is posted to `context`, so it is dropped when the
// engine is gone by then.
struct PendingReply final {
    QPointer<QObject> context;
    AppHost::Reply callback;
};

// Answers a call once and frees `pending`; the answer reaches the caller at a later turn of the
// event loop, or never when the engine is gone by then.
void answer(PendingReply* pending, bool ok, std::string resultOrError);

// The start-up data, the plug-ins' channels and what the application code is given. Owned by a
// view controller once one has taken it over.
class Engine final : public AppHost {
public:
    // Null when `properties` are malformed.
    static std::unique_ptr<Engine> create(const VtEngineProperties* properties);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const std::string& appLibraryPath() const { return _appLibraryPath; }
    const std::string& assetsPath() const { return _assetsPath; }
    // The name of the application's entry; the default one when none was given.
    const std::string& entryPoint() const { return _entryPoint; }

    // The view, once a view controller has made it.
    void attachView(EngineView* view);
    EngineView* engineView() const { return _view; }

    Registrar* registrar(const std::string& pluginName);
    void setMethodHandler(const std::string& channel, VtMethodHandler handler, void* userData);
#ifndef _WIN32
    // Offers a top-level window event to the plug-ins, in the order they were registered.
    bool offerTopLevelEvent(void* window, void* event);
#endif

    void setNextFrameCallback(VtNextFrameCallback callback, void* context);
    void reloadSystemFonts();

    // Whether a request to close the window may go ahead now: asks the application's close
    // handler, unless the application has closed the window itself.
    bool closeAllowed();

    // AppHost
    QWidget* view() override;
    void deferFirstFrame() override;
    void allowFirstFrame() override;
    const std::vector<std::string>& arguments() const override {
        return _arguments;
    }
    void invokeMethod(const std::string& channel, const std::string& method,
                      const std::string& argumentsJson, Reply reply) override;
    void setCloseHandler(CloseHandler handler) override;
    void closeWindow() override;
    VersionInfo versionInfo() const override;
    QString applicationSupportFolder() const override;

private:
    Engine() = default;
    void _dispatch(const std::string& channel, const std::string& method,
                   const std::string& argumentsJson, AppHost::Reply reply);
    void _frameDrawn();

    struct Handler {
        VtMethodHandler function = nullptr;
        void* userData = nullptr;
    };

    std::string _assetsPath;
    std::string _icuDataPath;
    std::string _appLibraryPath;
    std::string _entryPoint;
    std::vector<std::string> _arguments;
    std::vector<std::unique_ptr<Registrar>> _registrars;
    std::map<std::string, Handler> _handlers;
    VtNextFrameCallback _nextFrame = nullptr;
    void* _nextFrameContext = nullptr;
    // The application holds the first frame back: a frame drawn meanwhile is not reported.
    bool _firstFrameHeld = false;
    bool _firstFrameDrawn = false;
    CloseHandler _closeHandler;
    // The application closed the window: the close goes ahead without a question.
    bool _closing = false;
    QPointer<EngineView> _view;
    // Where calls and answers wait for their turn of the event loop; what is still queued when
    // the engine goes is dropped with it.
    std::unique_ptr<QObject> _mailbox = std::make_unique<QObject>();
};

} // namespace vantrel::engine
