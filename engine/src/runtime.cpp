#include <memory>
#include <string>

#include <QApplication>

#include "vantrel/engine.h"

namespace {

// QApplication keeps references to its argument count and vector for its whole life.
struct Runtime {
    std::string programPath;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
};

// Never destroyed: the application is made by VtRuntimeStart and ended by VtRuntimeStop, never
// by a destructor run at exit. Qt itself ends the process from inside the event loop when the
// connection to the display breaks (the X server ends, or the connection is killed), and the
// window and everything in it still exist then; deleting the application under them would crash
// on the way out.
Runtime& runtime() {
    static Runtime* const instance = new Runtime;
    return *instance;
}

} // namespace

extern "C" {

bool VtRuntimeStart(const char* programPath) {
    Runtime& state = runtime();
    if (state.application || QCoreApplication::instance() != nullptr) {
        return false;
    }
    QCoreApplication::setOrganizationName(QStringLiteral(VANTREL_ORGANIZATION));
    QCoreApplication::setApplicationName(QStringLiteral(VANTREL_PRODUCT_NAME));
    // The installed desktop entry's name: a Wayland compositor and the dock match the window with
    // it.
    QGuiApplication::setDesktopFileName(QStringLiteral(VANTREL_APP_ID));
    state.programPath = programPath != nullptr ? programPath : VANTREL_PRODUCT_NAME;
    state.argc = 1;
    state.argv[0] = state.programPath.data();
    state.argv[1] = nullptr;
    state.application = std::make_unique<QApplication>(state.argc, state.argv);
    return true;
}

int VtRuntimeRun(void) {
    if (!runtime().application) {
        return 1;
    }
    return QApplication::exec();
}

void VtRuntimeStop(void) {
    // Does nothing without an application; after it, a new start can succeed again.
    runtime().application.reset();
}

} // extern "C"
