#include <QApplication>

#include <gtest/gtest.h>

// GoogleTest with a Qt application, so that tests can run the event loop that completes the
// application's pending results.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
