#pragma once

#include <string>
#include <vector>

#include <QSize>
#include <QTest>

#include "posted_events.h"
#include "test_app.h"
#include "vantrel/engine.h"

class QWidget;

// The test application's functions, from the very library the engine loaded.
struct TestApp {
    vantrel::AppHost* (*lastHost)() = nullptr;
    int (*entryRuns)() = nullptr;
    void (*reset)() = nullptr;
    QWidget* (*showRoot)() = nullptr;

    static const TestApp& get();
};

struct StartOptions {
    std::string appPath = TEST_APP_PATH;
    std::string entryPoint{};
    std::vector<std::string> arguments{};
    QSize size{400, 720};
};

// A view controller over a fresh engine; null when the engine refuses it.
VtViewControllerRef startEngine(const StartOptions& options = {});
