/*
 * Drives the engine through its C interface with a small test application and checks what a host,
 * a plug-in and the application each see. Most tests start a controller, let the event loop turn
 * until the application's entry has run, then act through the controller or through the AppHost
 * that TestApp recorded. Much of the engine's work is queued, so tests check both that nothing has
 * happened yet right after a call and that it happens once the loop turns. TestApp is shared by
 * the whole process, which is why start() resets it.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace {

// Lets a unique_ptr end the controller through the C interface, also when a failed ASSERT leaves a
// test early.
struct ControllerDeleter {
    void operator()(VtViewControllerRef controller) const { VtViewControllerDestroy(controller); }
};
using Controller = std::unique_ptr<std::remove_pointer_t<VtViewControllerRef>, ControllerDeleter>;

// The reset comes first so that entry runs and hosts recorded by an earlier test are not mistaken
// for this one's. The result is null when the engine refuses to start.
Controller start(const StartOptions& options = {}) {
    TestApp::get().reset();
    return Controller(startEngine(options));
}

QWidget* viewOf(const Controller& controller) {
    return static_cast<QWidget*>(VtViewGetNativeWindow(VtViewControllerGetView(controller.get())));
}

VtEngineRef engineOf(const Controller& controller) {
    return VtViewControllerGetEngine(controller.get());
}

struct LoadFailure {
    const char* label;
    std::string appPath;
    std::string entryPoint;
};

class ApplicationLoading : public testing::TestWithParam<LoadFailure> {};

TEST_P(ApplicationLoading, FailsWithoutAViewController) {
    const Controller controller =
        start({.appPath = GetParam().appPath, .entryPoint = GetParam().entryPoint});
    EXPECT_EQ(controller, nullptr);
}

// The cases fail at different stages: no file, a file that is no library, a library without the
// entry, and a good library asked for an entry it lacks. The label becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationLoading,
    testing::Values(LoadFailure{"MissingFile", "no-such-folder/app.so", ""},
                    LoadFailure{"NotALibrary", NOT_A_LIBRARY_PATH, ""},
                    LoadFailure{"LibraryWithoutTheEntry", NO_ENTRY_APP_PATH, ""},
                    LoadFailure{"NamedEntryMissing", TEST_APP_PATH, "no_such_entry"}),
    [](const auto& info) { return info.param.label; });

// Starts from a zeroed structure and spoils one thing at a time, so each refusal has a single
// cause.
TEST(EngineCreation, RefusesMalformedStartUpData) {
    EXPECT_EQ(VtEngineCreate(nullptr), nullptr);
    VtEngineProperties properties{};
    properties.structSize = sizeof(properties);
    EXPECT_EQ(VtEngineCreate(&properties), nullptr) << "no application path";
    properties.appLibraryPath = TEST_APP_PATH;
    properties.entryPointArgc = 2;
    EXPECT_EQ(VtEngineCreate(&properties), nullptr) << "a count of arguments but no arguments";
    properties.entryPointArgc = -1;
    EXPECT_EQ(VtEngineCreate(&properties), nullptr);
    // The count is made valid again, so that only the size can cause the next refusal.
    properties.entryPointArgc = 0;
    properties.structSize = sizeof(properties) - 1;
    EXPECT_EQ(VtEngineCreate(&properties), nullptr) << "an older, shorter layout";
    EXPECT_EQ(VtViewControllerCreate(400, 720, nullptr), nullptr);
}

TEST(EngineCreation, RelativePathsAreTakenFromTheExecutablesFolderNotTheWorkingDirectory) {
    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    const Controller controller = start({.appPath = "test_apps/test_app.so"});
    // The working directory belongs to the whole process, so it is put back before the check and
    // later tests are not affected.
    std::filesystem::current_path(workingDirectory);
    EXPECT_NE(controller, nullptr);
}

TEST(Entry, RunsOnceAtTheNextTurnOfTheEventLoop) {
    const Controller controller = start();
    ASSERT_NE(controller, nullptr);
    // Plug-ins are registered right after creation, before the entry runs.
    EXPECT_EQ(TestApp::get().entryRuns(), 0);
    // The wait ends at the first run; the posted events drained after it would bring out a second
    // one.
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().entryRuns() == 1; }));
    EXPECT_EQ(TestApp::get().lastHost()->view(), viewOf(controller));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(TestApp::get().entryRuns(), 1);
}

TEST(Entry, NeverRunsWhenTheViewControllerIsDestroyedFirst) {
    Controller controller = start();
    ASSERT_NE(controller, nullptr);
    // The entry is still queued here, as the event loop has not turned since start().
    controller.reset();
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(TestApp::get().entryRuns(), 0);
}

TEST(Entry, RunsTheNamedEntryPoint) {
    const Controller controller = start({.entryPoint = "no_root_main"});
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().entryRuns() == 1; }));
    // This entry puts no widget into the view, which the frame tests below use to choose the
    // moment the root appears.
    EXPECT_TRUE(viewOf(controller)->findChildren<QWidget*>().isEmpty());
}

// The empty string must keep its place, or the later arguments would move up by one. The last two
// look like options that Qt takes from a command line for itself, and they must arrive all the
// same.
TEST(Arguments, ReachTheApplicationAsUtf8InTheirPositions) {
    const std::vector<std::string> arguments = {
        "a", "", "b", "Zo\xC3\xAB", "\xE6\x97\xA5\xE6\x9C\xAC", "--platform", "-style=x"};
    const Controller controller = start({.arguments = arguments});
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().lastHost() != nullptr; }));
    EXPECT_EQ(TestApp::get().lastHost()->arguments(), arguments);
}

TEST(Arguments, NoneGiveAnEmptyList) {
    const Controller controller = start();
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().lastHost() != nullptr; }));
    EXPECT_TRUE(TestApp::get().lastHost()->arguments().empty());
}

// Counts the calls of the next-frame callback.
struct FrameCounter {
    int frames = 0;
    // Optional; runs inside the callback, after the count has gone up.
    std::function<void()> onFrame;

    // The callback runs for one frame only, so a test that waits for another must arm again. The
    // counter's own address is the context, so it must not move or go away while a callback is
    // pending.
    void arm(VtEngineRef engine) {
        VtEngineSetNextFrameCallback(
            engine,
            [](void* context) {
                auto* counter = static_cast<FrameCounter*>(context);
                ++counter->frames;
                if (counter->onFrame) {
                    counter->onFrame();
                }
            },
            this);
    }
};

TEST(Frames, NoneIsDrawnBeforeTheApplicationsRootIsInTheView) {
    const Controller controller = start({.entryPoint = "no_root_main"});
    ASSERT_NE(controller, nullptr);
    FrameCounter counter;
    counter.arm(engineOf(controller));
    // Even a forced redraw must not report a frame while the view is empty.
    VtViewControllerForceRedraw(controller.get());
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().entryRuns() == 1; }));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(counter.frames, 0) << "a blank view is no frame";

    // The frame is the root in place, filling the view, ready for the window's first paint.
    QWidget* root = TestApp::get().showRoot();
    QRect rootAtFrame;
    // The geometry is taken inside the callback, because a later layout could hide that the root
    // did not fill the view at that moment.
    counter.onFrame = [&] {
        rootAtFrame = root->geometry();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.frames == 1; }));
    EXPECT_EQ(rootAtFrame, viewOf(controller)->rect()) << "the root fills the view";
    // The frame comes before the view is visible, which lets a host wait for it before showing the
    // window.
    EXPECT_FALSE(viewOf(controller)->isVisible());

    VtViewControllerForceRedraw(controller.get());
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(counter.frames, 1) << "the callback runs once";
}

TEST(Frames, ACallbackSetAfterTheFirstFrameRunsAfterAForcedRedraw) {
    const Controller controller = start();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().entryRuns() == 1; }));
    ASSERT_TRUE(waitForPostedEvents()); // the first frame is drawn with nobody waiting for it

    FrameCounter counter;
    counter.arm(engineOf(controller));
    ASSERT_TRUE(waitForPostedEvents());
    // The frame drawn before arming does not count for this callback; only a new one does.
    EXPECT_EQ(counter.frames, 0);
    VtViewControllerForceRedraw(controller.get());
    EXPECT_EQ(counter.frames, 0) << "drawn at a later turn of the event loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.frames == 1; }));
}

TEST(Frames, TheFirstFrameWaitsWhileTheApplicationHoldsIt) {
    const Controller controller = start({.entryPoint = "no_root_main"});
    ASSERT_NE(controller, nullptr);
    FrameCounter counter;
    counter.arm(engineOf(controller));
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().entryRuns() == 1; }));
    vantrel::AppHost* host = TestApp::get().lastHost();
    // The hold must be in place before the root is shown, since showing it asks for a frame.
    host->deferFirstFrame();
    TestApp::get().showRoot();
    VtViewControllerForceRedraw(controller.get());
    ASSERT_TRUE(waitForPostedEvents()); // the frames the root and the host asked for are drawn
    EXPECT_EQ(counter.frames, 0) << "a frame was reported while the application held it";

    host->allowFirstFrame();
    EXPECT_EQ(counter.frames, 0) << "drawn at a later turn of the event loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.frames == 1; }));
    host->allowFirstFrame(); // once let go, the hold is gone: this draws nothing more
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(counter.frames, 1);

    // A hold once a frame has been drawn holds nothing.
    host->deferFirstFrame();
    // The earlier callback is used up, so it is armed again and the count goes from 1 to 2 in
    // spite of the new hold.
    counter.arm(engineOf(controller));
    VtViewControllerForceRedraw(controller.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.frames == 2; }));
}

// The view in a window, as the host puts it there, and the window shown at the view's first frame.
struct ShownView {
    // Follows a host's order: the view goes into the hidden window, a callback is armed, and the
    // first frame shows the window. The constructor turns the event loop until then, and shown
    // stays false if the wait times out.
    explicit ShownView(const Controller& controller)
        : view(viewOf(controller)) {
        view->setParent(&window);
        window.resize(400, 720);
        view->setGeometry(window.rect());
        counter.onFrame = [this] {
            window.show();
        };
        counter.arm(engineOf(controller));
        VtViewControllerForceRedraw(controller.get());
        shown = QTest::qWaitFor([this] { return window.isVisible(); });
    }
    // Runs before the window member is destroyed, which would otherwise delete the view as its
    // child.
    ~ShownView() {
        view->setParent(nullptr); // the controller owns it
    }
    Q_DISABLE_COPY_MOVE(ShownView)

    QWidget window;
    QWidget* view;
    FrameCounter counter;
    bool shown = false;
};

TEST(Frames, OnceTheWindowIsShownItsPaintsAreTheFrames) {
    const Controller controller = start();
    ASSERT_NE(controller, nullptr);
    ShownView shown(controller);
    ASSERT_TRUE(shown.shown);

    // The window is already visible, so the callback only has to count from here on. The first
    // frame made the count 1 and the changed label must make it 2, with no forced redraw.
    shown.counter.onFrame = nullptr;
    shown.counter.arm(engineOf(controller));
    shown.window.findChild<QLabel*>(QStringLiteral("testRoot"))->setText(QStringLiteral("Changed"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.counter.frames == 2; }));
}

// Counts what is delivered to an object: the paints, and the calls queued to it, each of which
// takes a turn of the event loop.
class Deliveries final : public QObject {
public:
    // Qt drops the filter by itself when this object is destroyed.
    explicit Deliveries(QObject* watched) { watched->installEventFilter(this); }
    int paints = 0;
    int queuedCalls = 0;

protected:
    // Qt delivers a queued call to its receiver as a MetaCall event, which is how a report posted
    // to the view becomes visible here. Returning false lets each event go on to its target.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        queuedCalls += event->type() == QEvent::MetaCall ? 1 : 0;
        return false;
    }
};

TEST(Frames, APaintThatNobodyWaitsForCostsNoTurnOfTheEventLoop) {
    const Controller controller = start();
    ASSERT_NE(controller, nullptr);
    ShownView shown(controller);
    ASSERT_TRUE(shown.shown);
    // The paints of showing the window are over.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    // Leftover events from showing the window would otherwise be counted below as caused by the
    // new text.
    ASSERT_TRUE(waitForPostedEvents());

    auto* root = shown.window.findChild<QLabel*>(QStringLiteral("testRoot"));
    // The label is watched to know that the paint took place, the view to see whether anything was
    // queued because of it.
    const Deliveries atRoot(root);
    const Deliveries atView(shown.view);
    root->setText(QStringLiteral("Changed"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return atRoot.paints == 1; }));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(atView.queuedCalls, 0) << "a paint nobody waited for was reported";
    // Still the one frame that showed the window.
    EXPECT_EQ(shown.counter.frames, 1);

    // Once someone waits again, the next paint is a frame.
    shown.counter.onFrame = nullptr;
    shown.counter.arm(engineOf(controller));
    root->setText(QStringLiteral("Changed again"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.counter.frames == 2; }));
}

TEST(Frames, TheViewKeepsItsChildrenFillingIt) {
    const Controller controller = start();
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().entryRuns() == 1; }));
    ASSERT_TRUE(waitForPostedEvents());
    QWidget* view = viewOf(controller);
    // Without a parent the view is a window itself, so it can be shown and resized without a host.
    view->show();
    view->resize(400, 250);
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("testRoot"))->geometry(),
              QRect(0, 0, 400, 250));
}

// A plug-in's side of a channel, for the round trips below.
struct Echo {
    int calls = 0;
    std::string method;
    std::string arguments;
    VtReplyRef heldReply = nullptr;
    // When set, the reply is kept in heldReply and the test has to answer it.
    bool hold = false;
    std::function<void()> afterAnswer;

    // Static because the registrar takes a plain function and a data pointer, which carries the
    // Echo. The method name picks the answer: "fail" gives an error, "nothing" a null result, and
    // other names send the arguments back.
    static void handle(const char* method, const char* arguments, VtReplyRef reply, void* data) {
        auto* echo = static_cast<Echo*>(data);
        ++echo->calls;
        echo->method = method;
        echo->arguments = arguments;
        if (echo->hold) {
            echo->heldReply = reply;
        } else if (echo->method == "fail") {
            VtReplyError(reply, "it failed");
        } else if (echo->method == "nothing") {
            VtReplySuccess(reply, nullptr);
        } else {
            VtReplySuccess(reply, arguments);
        }
        // Still inside the handler, just after the answer was given, so a test can see whether the
        // caller has heard it already.
        if (echo->afterAnswer) {
            echo->afterAnswer();
        }
    }
};

struct Answer {
    // Stays empty until the answer arrives, which tells no answer from a failed one.
    std::optional<bool> ok;
    std::string text;

    // The callback writes into this object, so the Answer must stay in place until the reply has
    // come or can no longer come.
    vantrel::AppHost::Reply callback() {
        return [this](bool success, const std::string& result) {
            ok = success;
            text = result;
        };
    }
};

class Channels : public testing::Test {
protected:
    void SetUp() override {
        controller = start();
        ASSERT_NE(controller, nullptr);
        // Registered before the event loop turns, as a host registers its plug-ins before the
        // entry runs. The host exists only once the entry has run, hence the wait that follows.
        VtRegistrarSetMethodHandler(VtEngineGetPluginRegistrar(engineOf(controller), "EchoPlugin"),
                                    "echo", &Echo::handle, &echo);
        ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().lastHost() != nullptr; }));
        host = TestApp::get().lastHost();
    }

    Controller controller;
    Echo echo;
    vantrel::AppHost* host = nullptr;
};

TEST_F(Channels, CallAndAnswerEachTakeATurnOfTheEventLoop) {
    Answer answer;
    // Optional, so that false proves the hook ran and found no answer; an unset value would fail
    // the check as well.
    std::optional<bool> answeredAtOnce;
    echo.afterAnswer = [&] {
        answeredAtOnce = answer.ok.has_value();
    };
    host->invokeMethod("echo", "greet", R"({"name":"Zo\u00eb"})", answer.callback());
    EXPECT_EQ(echo.calls, 0) << "the handler runs later, not inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.ok.has_value(); }));
    EXPECT_EQ(answeredAtOnce, false) << "the answer comes later, not inside VtReplySuccess";
    EXPECT_TRUE(*answer.ok);
    EXPECT_EQ(echo.method, "greet");
    EXPECT_EQ(answer.text, R"({"name":"Zo\u00eb"})");
}

TEST_F(Channels, ErrorsAndEmptyResultsReachTheCaller) {
    Answer failed;
    Answer empty;
    Answer nobody;
    // Three calls are under way at once, each with its own Answer, so a mixed-up reply would show.
    host->invokeMethod("echo", "fail", "{}", failed.callback());
    host->invokeMethod("echo", "nothing", "{}", empty.callback());
    host->invokeMethod("no_such_channel", "anything", "{}", nobody.callback());
    // Even a channel without a handler reports its failure later and not inside invokeMethod.
    EXPECT_FALSE(nobody.ok.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.ok && empty.ok && nobody.ok; }));
    EXPECT_FALSE(*failed.ok);
    EXPECT_EQ(failed.text, "it failed");
    EXPECT_TRUE(*empty.ok);
    // The plug-in passed a null pointer, and the caller receives it as the JSON text null.
    EXPECT_EQ(empty.text, "null");
    EXPECT_FALSE(*nobody.ok);
    EXPECT_NE(nobody.text.find("no_such_channel"), std::string::npos) << nobody.text;
}

TEST_F(Channels, AnAnswerGivenLaterArrives) {
    echo.hold = true;
    Answer answer;
    host->invokeMethod("echo", "slow", "{}", answer.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return echo.heldReply != nullptr; }));
    ASSERT_TRUE(waitForPostedEvents());
    // The handler has returned and the queue is empty, so only the held reply can still bring an
    // answer.
    EXPECT_FALSE(answer.ok.has_value());
    // The exchange clears the held pointer, so the same reply cannot be answered twice.
    VtReplySuccess(std::exchange(echo.heldReply, nullptr), "42");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.ok.has_value(); }));
    EXPECT_EQ(answer.text, "42");
}

TEST_F(Channels, AnAnswerAfterTheEngineIsGoneIsDropped) {
    echo.hold = true;
    Answer answer;
    host->invokeMethod("echo", "slow", "{}", answer.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return echo.heldReply != nullptr; }));
    // The reply outlives the engine here; answering it must still be allowed, but the caller's
    // callback must not run.
    controller.reset();
    VtReplySuccess(std::exchange(echo.heldReply, nullptr), "42");
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(answer.ok.has_value());
}

TEST_F(Channels, ACallQueuedWhenTheEngineGoesIsDropped) {
    Answer answer;
    host->invokeMethod("echo", "greet", "{}", answer.callback());
    // The call is queued but not delivered, so neither the handler nor the callback may run
    // afterwards.
    controller.reset();
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(echo.calls, 0);
    EXPECT_FALSE(answer.ok.has_value());
}

TEST_F(Channels, ARemovedHandlerNoLongerAnswers) {
    // A null handler takes away the one from SetUp(). The call then fails as on a channel nobody
    // listens on.
    VtRegistrarSetMethodHandler(VtEngineGetPluginRegistrar(engineOf(controller), "EchoPlugin"),
                                "echo", nullptr, nullptr);
    Answer answer;
    host->invokeMethod("echo", "greet", "{}", answer.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.ok.has_value(); }));
    EXPECT_FALSE(*answer.ok);
    EXPECT_EQ(echo.calls, 0);
}

TEST(Registrars, OnePerNameAndTheyFindTheWindowThatHoldsTheView) {
    const Controller controller = start();
    ASSERT_NE(controller, nullptr);
    VtEngineRef engine = engineOf(controller);
    VtPluginRegistrarRef first = VtEngineGetPluginRegistrar(engine, "A");
    EXPECT_EQ(VtEngineGetPluginRegistrar(engine, "A"), first);
    EXPECT_NE(VtEngineGetPluginRegistrar(engine, "B"), first);

    QWidget window;
    QWidget* view = viewOf(controller);
    view->setParent(&window);
    EXPECT_EQ(VtRegistrarGetTopLevelWindow(first), &window);
    // The window is destroyed before the controller and would delete the view with it, so the view
    // is taken out first.
    view->setParent(nullptr);
}

TEST(TopLevelEvents, APlugInSeesThemFirstAndAHandledCloseKeepsTheWindowOpen) {
    const Controller controller = start();
    ASSERT_NE(controller, nullptr);
    struct Seen {
        std::vector<QEvent::Type> types;
    } seen;
    VtRegistrarSetTopLevelEventDelegate(
        VtEngineGetPluginRegistrar(engineOf(controller), "Closer"),
        [](void*, void* event, void* data) {
            const QEvent::Type type = static_cast<QEvent*>(event)->type();
            static_cast<Seen*>(data)->types.push_back(type);
            // Only the close request is claimed; other events are seen and passed on.
            return type == QEvent::Close;
        },
        &seen);

    QWidget window;
    // A new Qt event starts out accepted, so finding it not accepted below shows that the engine
    // changed it.
    QCloseEvent close;
    EXPECT_TRUE(VtViewControllerHandleTopLevelEvent(controller.get(), &window, &close));
    EXPECT_FALSE(close.isAccepted()) << "a taken-over close request must not close the window";
    QEvent other(QEvent::WindowActivate);
    EXPECT_FALSE(VtViewControllerHandleTopLevelEvent(controller.get(), &window, &other));
    EXPECT_EQ(seen.types, (std::vector<QEvent::Type>{QEvent::Close, QEvent::WindowActivate}));
}

// Stands in for a host's top-level window: every event goes to the engine first.
class HostWindow final : public QWidget {
public:
    explicit HostWindow(VtViewControllerRef controller)
        : _controller(controller) {}

    // Close requests that reached the window's own handling.
    int closes = 0;

protected:
    // Events the engine claims end here, so closes counts only the requests that got past the
    // plug-ins and the application.
    bool event(QEvent* event) override {
        if (VtViewControllerHandleTopLevelEvent(_controller, this, event)) {
            return true;
        }
        closes += event->type() == QEvent::Close ? 1 : 0;
        return QWidget::event(event);
    }

private:
    VtViewControllerRef _controller;
};

TEST(Closing, TheApplicationMayHoldTheWindowAndLetItCloseLater) {
    const Controller controller = start();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().lastHost() != nullptr; }));
    vantrel::AppHost* host = TestApp::get().lastHost();
    HostWindow window(controller.get());
    viewOf(controller)->setParent(&window);
    window.show();

    // Without a handler the window closes as it always did.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(window.closes, 1);

    int asked = 0;
    bool letGo = true;
    // Returning true lets the window close and false holds it. The variable is captured by
    // reference, so the test can change the answer between attempts.
    host->setCloseHandler([&] {
        ++asked;
        return letGo;
    });
    window.show();
    EXPECT_TRUE(window.close()) << "let go at once";
    EXPECT_EQ(asked, 1);

    letGo = false;
    window.show();
    // QWidget::close() returns false when the close event was not accepted, which is how a hold
    // reaches the caller.
    EXPECT_FALSE(window.close()) << "held";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(asked, 2);
    // Still 2, because the held request did not get to the window's own handling.
    EXPECT_EQ(window.closes, 2);

    // Later the application lets it close, never inside its own call, and is not asked again.
    host->closeWindow();
    // The closing is queued, so the window is still there when closeWindow() returns.
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.closes, 3);
    // The count staying at 2 shows that this close went past the handler, which would still have
    // refused it.
    EXPECT_EQ(asked, 2);
    viewOf(controller)->setParent(nullptr);
}

TEST(Closing, AClosingThatAPlugInTakesOverIsNotTheApplicationsToHold) {
    const Controller controller = start();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().lastHost() != nullptr; }));
    int asked = 0;
    // This handler would hold the window, but the plug-in's delegate comes first and claims the
    // event, so it must not be asked at all.
    TestApp::get().lastHost()->setCloseHandler([&] {
        ++asked;
        return false;
    });
    VtRegistrarSetTopLevelEventDelegate(
        VtEngineGetPluginRegistrar(engineOf(controller), "Closer"),
        [](void*, void* event, void*) {
            return static_cast<QEvent*>(event)->type() == QEvent::Close;
        },
        nullptr);
    QWidget window;
    QCloseEvent close;
    EXPECT_TRUE(VtViewControllerHandleTopLevelEvent(controller.get(), &window, &close));
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(asked, 0);
}

TEST(Services, VersionAndApplicationSupportFolder) {
    const Controller controller = start();
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().lastHost() != nullptr; }));
    const vantrel::AppHost* host = TestApp::get().lastHost();
    EXPECT_EQ(host->versionInfo().version, "1.0.1");
    EXPECT_EQ(host->versionInfo().buildNumber, "");
    EXPECT_EQ(host->applicationSupportFolder(),
              qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Brellix/vantrel"));

    // A relative XDG_DATA_HOME is ignored: the folder does not depend on the working folder.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "data");
    EXPECT_EQ(host->applicationSupportFolder(),
              qEnvironmentVariable("HOME") + QStringLiteral("/.local/share/Brellix/vantrel"));
    // The environment is shared by the whole process, and the font test below builds its folder
    // from this variable.
    qputenv("XDG_DATA_HOME", dataHome);
}

TEST(SystemFonts, AFontInstalledWhileRunningCanBeUsedAfterAReload) {
    if (!QFile::exists(QStringLiteral(TEST_FONT_PATH)) ||
        !QFile::exists(QStringLiteral(TEST_APPLICATION_FONT_PATH))) {
        GTEST_SKIP() << "no fonts to install: " << TEST_FONT_PATH << ", "
                     << TEST_APPLICATION_FONT_PATH;
    }
    const Controller controller = start();
    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().entryRuns() == 1; }));
    const QString family = QStringLiteral(TEST_FONT_FAMILY);
    // If the family were there from the start, finding it after the reload would prove nothing.
    ASSERT_FALSE(QFontDatabase::families().contains(family)) << "already a system font";
    // An unreadable file gives empty data, for which Qt returns -1, and the next check stops the
    // test.
    const int applicationFont = QFontDatabase::addApplicationFontFromData([] {
        QFile file(QStringLiteral(TEST_APPLICATION_FONT_PATH));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    ASSERT_GE(applicationFont, 0);
    const QString applicationFamily = QFontDatabase::applicationFontFamilies(applicationFont).at(0);

    const QString fonts = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/fonts");
    ASSERT_TRUE(QDir().mkpath(fonts));
    // QFile::copy does not overwrite, so a file left from an earlier run would fail here; the
    // removal further down prevents that.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_FONT_PATH), fonts + QStringLiteral("/test.ttf")));
    VtEngineReloadSystemFonts(engineOf(controller));
    EXPECT_TRUE(QFontDatabase::families().contains(family));
    EXPECT_TRUE(QFontDatabase::families().contains(applicationFamily))
        << "the application's own fonts stay";

    ASSERT_TRUE(QFile::remove(fonts + QStringLiteral("/test.ttf")));
    // The second reload checks the other direction: a font whose file is gone must disappear from
    // the list.
    VtEngineReloadSystemFonts(engineOf(controller));
    EXPECT_FALSE(QFontDatabase::families().contains(family));
    // Application fonts are registered for the whole process, so this one is taken out again for
    // later tests.
    QFontDatabase::removeApplicationFont(applicationFont);
}

} // namespace
