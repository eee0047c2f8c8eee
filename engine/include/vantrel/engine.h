#pragma once

// The engine's host-facing C interface: what an executable uses to start the engine, show its
// view inside a top-level window and connect native plug-ins. The same operations exist on every
// platform; only the native types differ (a window handle and window messages on Windows, a
// QWidget and QEvents elsewhere).

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#endif

#if defined(_WIN32) && defined(VANTREL_ENGINE_BUILDING)
#define VANTREL_ENGINE_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define VANTREL_ENGINE_EXPORT __declspec(dllimport)
#else
#define VANTREL_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A C interface, named in its own style: Vt and the object, then the operation.
// NOLINTBEGIN(readability-identifier-naming)

#ifdef _WIN32
typedef wchar_t VtPathChar; // UTF-16
typedef HWND VtNativeWindow;
#else
typedef char VtPathChar;      // UTF-8
typedef void* VtNativeWindow; // a QWidget*
#endif

typedef struct VtEngine_* VtEngineRef;
typedef struct VtViewController_* VtViewControllerRef;
typedef struct VtView_* VtViewRef;
typedef struct VtPluginRegistrar_* VtPluginRegistrarRef;
typedef struct VtReply_* VtReplyRef;

// Start-up data. The paths may be relative: they are resolved against the folder of the running
// executable, never the working directory.
typedef struct {
    size_t structSize; // sizeof(VtEngineProperties)
    const VtPathChar* assetsPath;
    const VtPathChar* icuDataPath;
    const VtPathChar* appLibraryPath;
    const char* entryPoint; // UTF-8; null or empty runs the application's default entry
    int entryPointArgc;
    const char** entryPointArgv; // UTF-8; null when there are none
} VtEngineProperties;

// Creates an engine; null on failure. Nothing runs until a view controller takes it over.
VANTREL_ENGINE_EXPORT VtEngineRef VtEngineCreate(const VtEngineProperties* properties);
// Destroys an engine that no view controller owns.
VANTREL_ENGINE_EXPORT void VtEngineDestroy(VtEngineRef engine);

// Creates a view of width x height physical pixels and hands the engine over to it: the engine
// loads the application code at once and runs its entry at the next turn of the event loop, so
// plug-ins registered right after this call are there when it runs; the application then draws
// into the view. Null on failure (no runtime, the application code missing, not loadable or
// without its entry); the engine is then destroyed.
VANTREL_ENGINE_EXPORT VtViewControllerRef VtViewControllerCreate(int width, int height,
                                                                 VtEngineRef engine);
// Shuts down the view and the engine it owns.
VANTREL_ENGINE_EXPORT void VtViewControllerDestroy(VtViewControllerRef controller);
VANTREL_ENGINE_EXPORT VtEngineRef VtViewControllerGetEngine(VtViewControllerRef controller);
VANTREL_ENGINE_EXPORT VtViewRef VtViewControllerGetView(VtViewControllerRef controller);
// Draws a new frame even if nothing changed.
VANTREL_ENGINE_EXPORT void VtViewControllerForceRedraw(VtViewControllerRef controller);
VANTREL_ENGINE_EXPORT VtNativeWindow VtViewGetNativeWindow(VtViewRef view);

#ifdef _WIN32
// Offers a message of the top-level window to the engine and its plug-ins first. True when one of
// them handled it; *result then holds the value to return from the window procedure.
VANTREL_ENGINE_EXPORT bool VtViewControllerHandleTopLevelWindowProc(VtViewControllerRef controller,
                                                                    HWND window, UINT message,
                                                                    WPARAM wparam, LPARAM lparam,
                                                                    LRESULT* result);
// The effective DPI of a monitor (96 at 100 % scaling).
VANTREL_ENGINE_EXPORT UINT VtGetDpiForMonitor(HMONITOR monitor);
#else
// The Qt runtime of the process (one QApplication). A host calls VtRuntimeStart before it makes
// any window or engine, VtRuntimeRun for its event loop, and VtRuntimeStop once every view
// controller and window is gone. Only the program's path is handed to Qt: no command-line
// argument is ever taken as a Qt option, so all of them reach the application unchanged.
// VtRuntimeStart returns false when a Qt application already exists in the process; without a
// usable display Qt itself ends the process with its own message.
VANTREL_ENGINE_EXPORT bool VtRuntimeStart(const char* programPath);
// Runs the event loop until QCoreApplication::quit(); returns the loop's exit code.
VANTREL_ENGINE_EXPORT int VtRuntimeRun(void);
VANTREL_ENGINE_EXPORT void VtRuntimeStop(void);

// Offers an event of the top-level window (a QWidget* and a QEvent*) to the engine first. True
// when the engine or a plug-in handled it and the window must not. A close request that was
// handled is also marked ignored, so the window stays open.
VANTREL_ENGINE_EXPORT bool VtViewControllerHandleTopLevelEvent(VtViewControllerRef controller,
                                                               void* window, void* event);
#endif

// Calls `callback(context)` once, after the next frame has been drawn, on the GUI thread. A frame
// is drawn only once the application's root widget is in the view, so the first frame is never
// blank. Nothing can be painted into a hidden window: while the view's window is hidden, the frame
// is the root in place, laid out to fill the view, and the window's first paint draws it whole
// once it is shown. A callback set after a frame waits for the next one
// (VtViewControllerForceRedraw brings it about). Setting a callback replaces one that has not run
// yet.
typedef void (*VtNextFrameCallback)(void* context);
VANTREL_ENGINE_EXPORT void
VtEngineSetNextFrameCallback(VtEngineRef engine, VtNextFrameCallback callback, void* context);
// Picks up fonts installed or removed since the engine started, and lays the view out again.
VANTREL_ENGINE_EXPORT void VtEngineReloadSystemFonts(VtEngineRef engine);
// The registrar through which the named plug-in connects to the engine.
VANTREL_ENGINE_EXPORT VtPluginRegistrarRef VtEngineGetPluginRegistrar(VtEngineRef engine,
                                                                      const char* pluginName);
// Makes the engine's diagnostics follow the process's standard streams again.
VANTREL_ENGINE_EXPORT void VtEngineResyncOutputStreams(void);

// Plug-in side. Messages between the application code and a plug-in travel over a named channel:
// a method name, its arguments as UTF-8 JSON text, and an asynchronous reply that the handler
// answers exactly once, now or later (the reply is freed by the answer). Handlers run on the GUI
// thread, at a later turn of the event loop than the call; the answer reaches the caller at a
// later turn still, never inside VtReplySuccess or VtReplyError. One handler per channel; null
// removes it.
typedef void (*VtMethodHandler)(const char* method, const char* argumentsJson, VtReplyRef reply,
                                void* userData);
VANTREL_ENGINE_EXPORT void VtRegistrarSetMethodHandler(VtPluginRegistrarRef registrar,
                                                       const char* channel, VtMethodHandler handler,
                                                       void* userData);
VANTREL_ENGINE_EXPORT void VtReplySuccess(VtReplyRef reply, const char* resultJson);
VANTREL_ENGINE_EXPORT void VtReplyError(VtReplyRef reply, const char* message);
// The top-level window that holds the engine's view, or null while there is no view. Ask at the
// time of use: the host embeds the view in its window after registering the plug-ins.
VANTREL_ENGINE_EXPORT VtNativeWindow VtRegistrarGetTopLevelWindow(VtPluginRegistrarRef registrar);

#ifndef _WIN32
// Lets a plug-in see the events of the top-level window (a QWidget* and a QEvent*) before the
// window does; returning true keeps them from the window. One delegate per registrar; null
// removes it.
typedef bool (*VtTopLevelEventDelegate)(void* window, void* event, void* userData);
VANTREL_ENGINE_EXPORT void VtRegistrarSetTopLevelEventDelegate(VtPluginRegistrarRef registrar,
                                                               VtTopLevelEventDelegate delegate,
                                                               void* userData);
#endif

// NOLINTEND(readability-identifier-naming)

#ifdef __cplusplus
}
#endif
