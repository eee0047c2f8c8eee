// The application's own entry (data/app.so), run by the engine as the program runs it.

#include <QLabel>
#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "window_manager/window_manager_plugin.h"

namespace {

QWidget* viewOf(VtViewControllerRef controller) {
    return static_cast<QWidget*>(VtViewGetNativeWindow(VtViewControllerGetView(controller)));
}

TEST(ApplicationEntry, ShowsTheRootOnceTheWindowServiceIsReady) {
    VtViewControllerRef controller = startEngine({.appPath = APPLICATION_PATH});
    ASSERT_NE(controller, nullptr);
    WindowManagerPluginRegister(VtEngineGetPluginRegistrar(VtViewControllerGetEngine(controller),
                                                           VANTREL_WINDOW_MANAGER_PLUGIN_NAME));
    QWidget* view = viewOf(controller);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->findChild<QWidget*>("myApp") != nullptr; }));
    EXPECT_EQ(QLocale(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(view->findChild<QWidget*>("startupError"), nullptr);
    VtViewControllerDestroy(controller);
}

TEST(ApplicationEntry, ShowsTheErrorInsteadOfTheRootWhenTheWindowServiceFails) {
    // No window-management plug-in: the window service cannot be initialised. The window must
    // still get a frame to show, or the program would run on with nothing on the screen.
    VtViewControllerRef controller = startEngine({.appPath = APPLICATION_PATH});
    ASSERT_NE(controller, nullptr);
    bool framed = false;
    VtEngineSetNextFrameCallback(
        VtViewControllerGetEngine(controller),
        [](void* context) { *static_cast<bool*>(context) = true; }, &framed);
    QWidget* view = viewOf(controller);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->findChild<QLabel*>("startupError") != nullptr; }));
    EXPECT_EQ(view->findChild<QLabel*>("startupError")->text(),
              QStringLiteral("ERROR: No plug-in listens on the channel \"window_manager\"."));
    EXPECT_EQ(view->findChild<QWidget*>("myApp"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return framed; }));
    VtViewControllerDestroy(controller);
}

} // namespace
