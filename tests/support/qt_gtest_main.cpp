#ifdef QT_WIDGETS_LIB
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <gtest/gtest.h>

// GoogleTest with a Qt application, so that tests can run the event loop that completes the
// application's pending results. Tests of the storage layer link Qt Core alone and get a core
// application; the others get the widgets' application.
int main(int argc, char** argv) {
#ifdef QT_WIDGETS_LIB
    // No test of the application needs a screen, and CTest lists the tests without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
