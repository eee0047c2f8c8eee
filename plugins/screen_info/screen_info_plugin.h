#pragma once

// The screen-information plug-in. It answers on the channel "screen_info":
//   "getScreens" {} -> [{"name": str, "x": int, "y": int, "width": int, "height": int,
//                        "scaleFactor": double, "primary": bool}, ...]   (logical pixels)

#include "window_manager/window_manager_plugin.h" // for VANTREL_PLUGIN_EXPORT

#ifdef __cplusplus
extern "C" {
#endif

#define VANTREL_SCREEN_INFO_PLUGIN_NAME "ScreenInfoPlugin"
// Named in the style of the engine's C interface.
// NOLINTNEXTLINE(readability-identifier-naming)
VANTREL_PLUGIN_EXPORT void ScreenInfoPluginRegister(VtPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
