// The process entry: gathers the engine's start-up data, opens the one window and runs the event
// loop until that window has been closed.

#include <string>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QString>

#include "engine_project.h"
#include "engine_window.h"
#include "vantrel/engine.h"

namespace {

// The arguments after the program's name. On Linux they are bytes in the locale's encoding,
// UTF-8 in practice, and are passed on as they are; an empty one keeps its position.
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = CommandLineArguments(argc, argv);
    if (!VtRuntimeStart(argc > 0 ? argv[0] : nullptr)) {
        return 1;
    }
    // The window decides when the program ends (SetQuitWhenClosed below).
    QGuiApplication::setQuitOnLastWindowClosed(false);

    int exitCode = 0;
    {
        EngineProject project = EngineProject::FromDataFolder("data");
        project.entryPointArguments = std::move(arguments);
        EngineWindow window(project);
        if (!window.Open(QStringLiteral(VANTREL_DISPLAY_NAME),
                         WindowPoint{VANTREL_WINDOW_X, VANTREL_WINDOW_Y},
                         WindowSize{VANTREL_WINDOW_WIDTH, VANTREL_WINDOW_HEIGHT})) {
            exitCode = 1;
        } else {
            window.SetQuitWhenClosed(true);
            // The loop's own code is not used: a normal end is always 0.
            VtRuntimeRun();
        }
    }
    VtRuntimeStop();
    return exitCode;
}
