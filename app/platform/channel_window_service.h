#pragma once

#include <string>

#include "platform/window_service.h"
#include "storage/pending.h"
#include "vantrel/app_api.h"

// The window service of the program: the window-management plug-in, reached over the engine's
// channel "window_manager".
class ChannelWindowService final : public WindowService {
public:
    explicit ChannelWindowService(vantrel::AppHost& host)
        : _host(host) {}

    Pending<Done> ensureInitialized() override;
    Pending<Done> setSize(int width, int height) override;
    Pending<Done> setAlwaysOnTop(bool alwaysOnTop) override;

private:
    Pending<Done> _call(const std::string& method, const std::string& argumentsJson);

    vantrel::AppHost& _host;
};
