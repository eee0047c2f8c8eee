#pragma once

#include "storage/pending.h"

// The window service: sizes the top-level window and holds it above other windows. The program
// reaches the window-management plug-in through the engine; tests give a recording fake.
class WindowService {
public:
    virtual ~WindowService() = default;

    // Must complete before any other call.
    virtual Pending<Done> ensureInitialized() = 0;
    // The window's outer size in logical pixels; its position does not change.
    virtual Pending<Done> setSize(int width, int height) = 0;
    virtual Pending<Done> setAlwaysOnTop(bool alwaysOnTop) = 0;
};
