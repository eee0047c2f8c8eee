/*
 * Calls the window manager and screen information plug-ins through the application's host, with
 * JSON arguments over named channels, and checks their answers against a real window and screen.
 * The fixture starts the engine, registers the plug-ins, puts the view into a window and runs the
 * event loop until the application's entry has supplied the host. Tests then go through call(),
 * which turns an answer given to a callback into a return value. A parameterised suite runs a
 * table of cases the same way.
 */
#include <algorithm>
#include <optional>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "screen_info/screen_info_plugin.h"
#include "window_manager/window_manager_plugin.h"
#include "window_manager_cases.h"

namespace {

// ok is false both for a refused call and for one that got no answer; text tells them apart.
struct Answer {
    bool ok = false;
    std::string text;
};

// The plug-ins registered with a running engine whose view fills a real top-level window, as
// the program sets them up.
class PlugIns : public testing::Test {
protected:
    void SetUp() override {
        // The wait at the end of SetUp() watches lastHost(), so it must be cleared first: a host
        // left by the previous test would end the wait at once and belong to an engine already
        // destroyed.
        TestApp::get().reset();
        controller = startEngine();
        ASSERT_NE(controller, nullptr);
        VtEngineRef engine = VtViewControllerGetEngine(controller);
        ScreenInfoPluginRegister(
            VtEngineGetPluginRegistrar(engine, VANTREL_SCREEN_INFO_PLUGIN_NAME));
        WindowManagerPluginRegister(
            VtEngineGetPluginRegistrar(engine, VANTREL_WINDOW_MANAGER_PLUGIN_NAME));
        view = static_cast<QWidget*>(VtViewGetNativeWindow(VtViewControllerGetView(controller)));
        view->setParent(&window);
        window.move(10, 10);
        window.resize(400, 720);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().lastHost() != nullptr; }));
        host = TestApp::get().lastHost();
    }

    // The fixture's members are destroyed after TearDown(), so the controller goes while the
    // window that is the view's parent still exists.
    void TearDown() override { VtViewControllerDestroy(controller); }

    // Runs the event loop until the callback has filled in the answer, which also works if that
    // happens inside invokeMethod(). If the wait times out, the expectation fails the test and the
    // caller gets "no answer" with ok false.
    Answer call(const std::string& channel, const std::string& method,
                const std::string& arguments) {
        std::optional<Answer> answer;
        host->invokeMethod(channel, method, arguments, [&answer](bool ok, const std::string& text) {
            answer = {ok, text};
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
        return answer.value_or(Answer{false, "no answer"});
    }

    QWidget window;
    QWidget* view = nullptr;
    VtViewControllerRef controller = nullptr;
    vantrel::AppHost* host = nullptr;
};

TEST_F(PlugIns, WindowManagerSetsTheOuterSizeAndKeepsThePosition) {
    EXPECT_TRUE(call("window_manager", "ensureInitialized", "{}").ok);
    const QPoint position = window.pos();

    EXPECT_TRUE(call("window_manager", "setSize", R"({"width": 400, "height": 250})").ok);
    // The size asked for includes the frame, hence frameGeometry() and not size().
    EXPECT_EQ(window.frameGeometry().size(), QSize(400, 250));
    EXPECT_EQ(window.pos(), position);

    EXPECT_TRUE(call("window_manager", "setSize", R"({"width": 400, "height": 720})").ok);
    EXPECT_EQ(window.frameGeometry().size(), QSize(400, 720));
}

TEST_F(PlugIns, WindowManagerKeepsTheWindowInsideTheScreensAvailableArea) {
    const QRect available = window.screen()->availableGeometry();
    ASSERT_GT(available.height(), 300);
    // Low on the screen, the compact window fits where it is and the full one is moved up.
    window.move(10, available.bottom() - 300);
    // With an available area 800 high from y = 0, bottom() is 799 and the window goes to y = 499.
    // At 250 high it ends at 748 and fits; at 720 it would end at 1218, so it has to move up to y
    // = 80 or less.
    const QPoint low = window.pos();
    EXPECT_TRUE(call("window_manager", "setSize", R"({"width": 400, "height": 250})").ok);
    EXPECT_EQ(window.frameGeometry(), QRect(low, QSize(400, 250)));

    EXPECT_TRUE(call("window_manager", "setSize", R"({"width": 400, "height": 720})").ok);
    const QSize full(400, std::min(720, available.height()));
    EXPECT_EQ(window.frameGeometry().size(), full);
    EXPECT_TRUE(available.contains(window.frameGeometry())) << window.frameGeometry().y();
    EXPECT_EQ(window.pos().x(), low.x());

    // Taller than the screen: as tall as the available area.
    EXPECT_TRUE(call("window_manager", "setSize", R"({"width": 400, "height": 100000})").ok);
    // A window as tall as the area fits only at its top, so here y is checked exactly, while x
    // must still be the one from before.
    EXPECT_EQ(window.frameGeometry(),
              QRect(QPoint(low.x(), available.top()), QSize(400, available.height())));
}

TEST_F(PlugIns, WindowManagerHoldsTheWindowAboveOthersAndLetsGo) {
    const QPoint position = window.pos();
    // The same native window throughout: a new one would lose the keyboard and its properties.
    const WId native = window.winId();
    EXPECT_TRUE(call("window_manager", "setAlwaysOnTop", R"({"alwaysOnTop": true})").ok);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The widget and its QWindow each keep their own flags, and both must agree.
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.winId(), native);
    EXPECT_TRUE(window.isVisible()) << "changing the flags must not leave the window hidden";
    EXPECT_EQ(window.pos(), position);
    EXPECT_EQ(view->parentWidget(), &window);

    // Holding the window twice does not add up: a single false lets it go.
    EXPECT_TRUE(call("window_manager", "setAlwaysOnTop", R"({"alwaysOnTop": true})").ok);
    EXPECT_TRUE(call("window_manager", "setAlwaysOnTop", R"({"alwaysOnTop": false})").ok);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.winId(), native);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), position);
}

class WindowManagerAnswers : public PlugIns,
                             public testing::WithParamInterface<WindowManagerCase> {};

// Besides giving the expected answer, a case must leave the window's outer size and stacking flag
// as they were. resize() takes the size without the frame, so the frame's share comes off first: a
// frame adding 2 x 22 gives 398 x 698.
TEST_P(WindowManagerAnswers, AsEveryPlatformDoes) {
    const WindowManagerCase& c = GetParam();
    // The window the cases are written for: 400 x 720 with its frame.
    window.resize(QSize(400, 720) - (window.frameGeometry().size() - window.size()));
    ASSERT_EQ(window.frameGeometry().size(), QSize(400, 720));

    const Answer answer = call("window_manager", c.method, c.arguments);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.text, c.answer);
    EXPECT_EQ(window.frameGeometry().size(), QSize(400, 720));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The label becomes part of the test's name, so each must be unique, not empty, and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WindowManagerAnswers, testing::ValuesIn(windowManagerCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PlugIns, ScreenInformationListsTheScreens) {
    const Answer answer = call("screen_info", "getScreens", "{}");
    ASSERT_TRUE(answer.ok) << answer.text;
    // Text that is not a JSON array parses to an empty one, which the assertion below catches.
    const QJsonArray screens =
        QJsonDocument::fromJson(QByteArray::fromStdString(answer.text)).array();
    ASSERT_FALSE(screens.isEmpty()) << answer.text;
    int primaries = 0;
    for (const auto& screen : screens) {
        const QJsonObject object = screen.toObject();
        // A missing field or one of another type reads as 0, so it fails these checks too.
        EXPECT_GT(object.value(QStringLiteral("width")).toInt(), 0);
        EXPECT_GT(object.value(QStringLiteral("height")).toInt(), 0);
        EXPECT_GT(object.value(QStringLiteral("scaleFactor")).toDouble(), 0.0);
        primaries += object.value(QStringLiteral("primary")).toBool() ? 1 : 0;
    }
    EXPECT_EQ(primaries, 1);
    // Silence does not pass for a refusal here, because call() itself fails the test when no
    // answer comes.
    EXPECT_FALSE(call("screen_info", "getScreen", "{}").ok);
}

} // namespace
