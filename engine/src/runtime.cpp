#include <string>
#include <utility>

#include <QApplication>

#include "vantrel/engine.h"

namespace {

// QApplication keeps references to its argument count and vector for its whole life.
struct Runtime {
    std::string programPath;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    // Made by VtRuntimeStart and deleted by VtRuntimeStop, never by a destructor run at exit: Qt
    // itself ends the process from inside the event loop when the connection to the display
    // breaks (the X server ends, or the connection is killed), and the window and everything in
    // it still exist then. Deleting the application under them would crash on the way out.
    QApplication* application = nullptr;
};

// Never destroyed, for the same reason: what it holds must outlive every exit handler.
Runtime& runtime() {
    static Runtime* const instance = new Runtime;
    return *instance;
}

} // namespace

extern "C" {

bool VtRuntimeStart(const char* programPath) {
    Runtime& state = runtime();
    if (state.application != nullptr || QCoreApplication::instance() != nullptr) {
        return false;
    }
    QCoreApplication::setOrganizationName(QStringLiteral(VANTREL_ORGANIZATION));
    QCoreApplication::setApplicationName(QStringLiteral(VANTREL_PRODUCT_NAME));
    QGuiApplication::setDesktopFileName(QStringLiteral(VANTREL_PRODUCT_NAME));
    state.programPath = programPath != nullptr ? programPath : VANTREL_PRODUCT_NAME;
    state.argc = 1;
    state.argv[0] = state.programPath.data();
    state.argv[1] = nullptr;
    state.application = new QApplication(state.argc, state.argv);
    return true;
}

int VtRuntimeRun(void) {
    if (runtime().application == nullptr) {
        return 1;
    }
    return QApplication::exec();
}

void VtRuntimeStop(void) {
    delete std::exchange(runtime().application, nullptr);
}

} // extern "C"
