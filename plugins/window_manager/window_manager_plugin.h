#pragma once

// The window-management plug-in. It answers on the channel "window_manager":
//   "ensureInitialized"  {}                               -> null
//   "setSize"            {"width": int, "height": int}    -> null   (logical pixels, outer size)
//   "setAlwaysOnTop"     {"alwaysOnTop": bool}            -> null
// Unknown methods and malformed arguments are answered with an error; window_manager_protocol.h
// reads and checks the calls for every platform.

#include "vantrel/engine.h"

#if defined(_WIN32) && defined(VANTREL_PLUGIN_BUILDING)
#define VANTREL_PLUGIN_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define VANTREL_PLUGIN_EXPORT __declspec(dllimport)
#else
#define VANTREL_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VANTREL_WINDOW_MANAGER_PLUGIN_NAME "WindowManagerPlugin"
// Named in the style of the engine's C interface.
// NOLINTNEXTLINE(readability-identifier-naming)
VANTREL_PLUGIN_EXPORT void WindowManagerPluginRegister(VtPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
