#include <windows.h>

#include <shobjidl.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine_project.h"
#include "engine_window.h"
#include "utils.h"

// The requested show mode is ignored on purpose: the window appears, in its normal state, only
// once the engine has drawn into it. The command line is read again from the process, unsplit.
int APIENTRY wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, wchar_t* /*commandLine*/,
                      int /*showCommand*/) {
    AttachConsoleIfAny();

    // The engine's platform services (dialogs, the shell) want a single-threaded apartment; a
    // failure here only takes those away.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The identity the Start menu shortcut carries too, set before the first window: a pinned
    // shortcut and the running window are then one button on the task bar.
    ::SetCurrentProcessExplicitAppUserModelID(L"" VANTREL_APP_USER_MODEL_ID);

    EngineProject project = EngineProject::FromDataFolder(L"data");
    std::vector<std::string> arguments = CommandLineArguments();
    project.entryPointArguments = std::move(arguments);

    EngineWindow window(project);
    if (!window.Open(L"" VANTREL_DISPLAY_NAME, WindowPoint{VANTREL_WINDOW_X, VANTREL_WINDOW_Y},
                     WindowSize{VANTREL_WINDOW_WIDTH, VANTREL_WINDOW_HEIGHT})) {
        return EXIT_FAILURE;
    }
    window.SetQuitWhenClosed(true);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    ::CoUninitialize();
    return EXIT_SUCCESS;
}
