#include <QApplication>

#include <gtest/gtest.h>

// GoogleTest with a Qt application, so that tests can run the event loop that completes the
// application's pending results.
int main(int argc, char** argv) {
    // No test of the application needs a screen, and CTest lists the tests without one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Offscreen also when CTest lists the tests, which it does without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
