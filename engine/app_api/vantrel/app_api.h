#pragma once

// What the engine offers the application code it loads (data/app.so). The engine calls the
// application's entry with an AppHost once the Qt runtime runs and the plug-ins are registered;
// everything the application builds goes inside `view()`.

#include <functional>
#include <string>
#include <vector>

#include <QString>

class QWidget;

namespace vantrel {

struct VersionInfo {
    std::string version;     // "1.0.1"
    std::string buildNumber; // empty for this product
};

class AppHost {
public:
    virtual ~AppHost() = default;

    // The engine's view: the application's root widget goes inside it, as a child of the view.
    // The view keeps every child widget filling it; the first frame is drawn once a child is there.
    virtual QWidget* view() = 0;
    // Holds the view's first frame back until allowFirstFrame(), and with it the window, which
    // the host shows at that frame: for a first screen that is complete only once something asked
    // for at start has come, so that the window opens on it rather than on a placeholder. The
    // application bounds the hold itself. There is one hold: asking again changes nothing, and
    // once a frame has been drawn nothing is held.
    virtual void deferFirstFrame() = 0;
    // Lets the first frame be drawn, at a later turn of the event loop.
    virtual void allowFirstFrame() = 0;
    // The command-line arguments handed to the engine, as UTF-8.
    virtual const std::vector<std::string>& arguments() const = 0;

    // Sends `method` with JSON `arguments` to the plug-in listening on `channel`. The reply comes
    // later on the GUI thread, never inside this call: ok and the result as JSON text, or not ok
    // and an error text (also when no plug-in listens on `channel`). A reply still outstanding when
    // the engine shuts down is dropped.
    using Reply = std::function<void(bool ok, const std::string& resultOrError)>;
    virtual void invokeMethod(const std::string& channel, const std::string& method,
                              const std::string& argumentsJson, Reply reply) = 0;

    // Asked each time the window is about to close (its close button, Alt+F4, the window manager
    // or the taskbar), before anything goes: true lets it close now; false keeps it open, for
    // instance while the user is asked whether to save first, and the application may then close
    // it later with closeWindow(). Without a handler the window closes at once.
    using CloseHandler = std::function<bool()>;
    virtual void setCloseHandler(CloseHandler handler) = 0;
    // Closes the window at a later turn of the event loop, never inside this call, as a close
    // that the handler let through: the engine shuts down and the program ends. The handler is
    // not asked again.
    virtual void closeWindow() = 0;

    // The version-information service.
    virtual VersionInfo versionInfo() const = 0;
    // The application-support folder service: one folder of this application for the signed-in
    // user (Brellix/vantrel inside the platform's per-user application data folder).
    virtual QString applicationSupportFolder() const = 0;
};

} // namespace vantrel

// The application's default entry, exported by data/app.so under this name.
#define VANTREL_APP_ENTRY_NAME "vantrel_app_main"
#ifdef _WIN32
#define VANTREL_APP_EXPORT __declspec(dllexport)
#else
#define VANTREL_APP_EXPORT __attribute__((visibility("default")))
#endif
extern "C" {
using VantrelAppEntry = void (*)(vantrel::AppHost* host);
}
