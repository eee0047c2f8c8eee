/*
 * Turns each window request into a call with JSON arguments on the host's "window_manager"
 * channel, and returns a Pending that the host's answer completes.
 */
#include "platform/channel_window_service.h"

#include <nlohmann/json.hpp>

Pending<Done> ChannelWindowService::ensureInitialized() {
    return _call("ensureInitialized", "{}");
}

Pending<Done> ChannelWindowService::setSize(int width, int height) {
    return _call("setSize", nlohmann::json{{"width", width}, {"height", height}}.dump());
}

Pending<Done> ChannelWindowService::setAlwaysOnTop(bool alwaysOnTop) {
    return _call("setAlwaysOnTop", nlohmann::json{{"alwaysOnTop", alwaysOnTop}}.dump());
}

Pending<Done> ChannelWindowService::_call(const std::string& method,
                                          const std::string& argumentsJson) {
    Pending<Done> pending;
    // The callback holds its own copy of the Pending and nothing of this service, so answering
    // does not touch the service.
    _host.invokeMethod("window_manager", method, argumentsJson,
                       [pending](bool ok, const std::string& resultOrError) {
                           if (ok) {
                               pending.complete(Done{});
                           } else {
                               // On failure the string becomes the error's message, without path
                               // or position.
                               pending.complete(Error{resultOrError});
                           }
                       });
    return pending;
}
