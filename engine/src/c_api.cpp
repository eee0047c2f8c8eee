// The engine's C interface over its classes. The opaque handles are pointers to them.

#include <cstdio>
#include <memory>
#include <string>

#include <QEvent>

#include "engine_core.h"
#include "vantrel/engine.h"
#include "view_controller.h"

using vantrel::engine::Engine;
using vantrel::engine::EngineView;
using vantrel::engine::PendingReply;
using vantrel::engine::Registrar;
using vantrel::engine::ViewController;

namespace {

// The overloads of fromRef are told apart by handle type alone. The casts adjust no pointer, so a
// handle must be made from exactly the class it is read back as; one made from an AppHost* instead
// of an Engine* would not be converted.
Engine* fromRef(VtEngineRef engine) {
    return reinterpret_cast<Engine*>(engine);
}
VtEngineRef toRef(Engine* engine) {
    return reinterpret_cast<VtEngineRef>(engine);
}
ViewController* fromRef(VtViewControllerRef controller) {
    return reinterpret_cast<ViewController*>(controller);
}
// Its one caller here is compiled only outside Windows, so on Windows the attribute keeps the
// compiler from warning about an unused function.
[[maybe_unused]] EngineView* fromRef(VtViewRef view) {
    return reinterpret_cast<EngineView*>(view);
}
Registrar* fromRef(VtPluginRegistrarRef registrar) {
    return reinterpret_cast<Registrar*>(registrar);
}
PendingReply* fromRef(VtReplyRef reply) {
    return reinterpret_cast<PendingReply*>(reply);
}

} // namespace

extern "C" {

VtEngineRef VtEngineCreate(const VtEngineProperties* properties) {
    // The caller owns the engine from here on, until VtViewControllerCreate takes it or
    // VtEngineDestroy deletes it. A failed create has nothing to release and gives null.
    return toRef(Engine::create(properties).release());
}

void VtEngineDestroy(VtEngineRef engine) {
    delete fromRef(engine);
}

VtViewControllerRef VtViewControllerCreate(int width, int height, VtEngineRef engine) {
    // The engine is wrapped before create is entered, so it has left the caller's hands whether or
    // not this succeeds: after a null result the old handle must not go to VtEngineDestroy.
    std::unique_ptr<ViewController> controller =
        ViewController::create(width, height, std::unique_ptr<Engine>(fromRef(engine)));
    return reinterpret_cast<VtViewControllerRef>(controller.release());
}

void VtViewControllerDestroy(VtViewControllerRef controller) {
    delete fromRef(controller);
}

VtEngineRef VtViewControllerGetEngine(VtViewControllerRef controller) {
    // Borrowed: the controller still owns the engine, and the handle ends with it.
    return controller != nullptr ? toRef(fromRef(controller)->engine()) : nullptr;
}

VtViewRef VtViewControllerGetView(VtViewControllerRef controller) {
    return controller != nullptr ? reinterpret_cast<VtViewRef>(fromRef(controller)->view())
                                 : nullptr;
}

void VtViewControllerForceRedraw(VtViewControllerRef controller) {
    if (controller != nullptr) {
        fromRef(controller)->forceRedraw();
    }
}

#ifndef _WIN32
// (engine_win32.cpp has the Windows forms of these.)
VtNativeWindow VtViewGetNativeWindow(VtViewRef view) {
    // Converted to QWidget* before it becomes a void*, because the host casts it back to exactly
    // that type.
    return static_cast<QWidget*>(fromRef(view));
}

bool VtViewControllerHandleTopLevelEvent(VtViewControllerRef controller, void* window,
                                         void* event) {
    if (controller == nullptr || window == nullptr || event == nullptr) {
        return false;
    }
    return fromRef(controller)->engine()->offerTopLevelEvent(window, event);
}
#endif

void VtEngineSetNextFrameCallback(VtEngineRef engine, VtNextFrameCallback callback, void* context) {
    if (engine != nullptr) {
        fromRef(engine)->setNextFrameCallback(callback, context);
    }
}

void VtEngineReloadSystemFonts(VtEngineRef engine) {
    if (engine != nullptr) {
        fromRef(engine)->reloadSystemFonts();
    }
}

VtPluginRegistrarRef VtEngineGetPluginRegistrar(VtEngineRef engine, const char* pluginName) {
    // A null name is refused because it becomes a std::string, which cannot be built from null.
    if (engine == nullptr || pluginName == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<VtPluginRegistrarRef>(fromRef(engine)->registrar(pluginName));
}

void VtEngineResyncOutputStreams(void) {
    // The engine writes its diagnostics through the C standard streams of the process, which
    // follow descriptors 1 and 2; only the buffered text needs to go out. The C++ streams write
    // straight through to these while they are synchronised with them, as the host makes sure
    // before it calls this; the engine does not include <iostream>, whose set-up of the C++
    // streams would otherwise run at every start of the program.
    std::fflush(stdout);
    std::fflush(stderr);
}

void VtRegistrarSetMethodHandler(VtPluginRegistrarRef registrar, const char* channel,
                                 VtMethodHandler handler, void* userData) {
    if (registrar == nullptr || channel == nullptr) {
        return;
    }
    // Handlers are kept by the engine per channel, not by the registrar, so another plug-in's
    // registrar can replace or remove this one.
    fromRef(registrar)->engine->setMethodHandler(channel, handler, userData);
}

void VtReplySuccess(VtReplyRef reply, const char* resultJson) {
    if (reply != nullptr) {
        // A null result becomes the JSON literal null, so the caller still gets valid JSON text.
        vantrel::engine::answer(fromRef(reply), true, resultJson != nullptr ? resultJson : "null");
    }
}

void VtReplyError(VtReplyRef reply, const char* message) {
    if (reply != nullptr) {
        vantrel::engine::answer(fromRef(reply), false, message != nullptr ? message : "");
    }
}

#ifndef _WIN32
VtNativeWindow VtRegistrarGetTopLevelWindow(VtPluginRegistrarRef registrar) {
    if (registrar == nullptr) {
        return nullptr;
    }
    // Until the host embeds the view, window() gives the view itself, not null.
    QWidget* view = fromRef(registrar)->engine->view();
    return view != nullptr ? view->window() : nullptr;
}

void VtRegistrarSetTopLevelEventDelegate(VtPluginRegistrarRef registrar,
                                         VtTopLevelEventDelegate delegate, void* userData) {
    if (registrar != nullptr) {
        fromRef(registrar)->topLevelDelegate = delegate;
        // Removing the delegate drops its data too, leaving no stale pointer behind.
        fromRef(registrar)->topLevelDelegateData = delegate != nullptr ? userData : nullptr;
    }
}
#endif

} // extern "C"
