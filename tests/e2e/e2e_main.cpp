#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests drive the installed program from outside; their own event loop serves the session
// bus where a test plays a desktop service.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
