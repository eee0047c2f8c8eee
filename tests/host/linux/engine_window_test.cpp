/*
 * Opens real windows on a live event loop and checks when they appear, how the view and the
 * application's root follow them, and in what order closing takes things down. Tests that use the
 * running application reset its globals before opening the window, and mostly wait for the window
 * to become visible, the sign that the root has been drawn. The closing tests run the event loop
 * to its end and read its exit code. The last tests exercise QtWindow without an engine, through a
 * subclass that counts its teardown hook.
 */
#include <string>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "engine_window.h"
#include "posted_events.h"

namespace {

EngineProject testProject(const std::string& appPath = TEST_APP_PATH) {
    EngineProject project = EngineProject::FromDataFolder("data");
    project.appLibraryPath = appPath;
    return project;
}

// Position and size count the frame: tests compare frameGeometry() with exactly these numbers.
bool open(QtWindow& window) {
    return window.Open(QStringLiteral("Vantrel"), WindowPoint{10, 10}, WindowSize{400, 720});
}

// Runs the event loop until something ends it; ends it with 1 if nothing has in two seconds.
int runLoop() {
    // The timer lives on the stack, so it is gone once the loop ends and cannot end the loop of a
    // later test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(2000);
    return QApplication::exec();
}

// Looks at direct children only, since the view has the application's root below it. Anything but
// exactly one child gives null, so a stray widget beside the view fails the test as well.
QWidget* viewIn(QWidget* window) {
    const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return children.size() == 1 ? children.first() : nullptr;
}

TEST(EngineWindow, OpensHiddenAndShowsOnlyOnceTheApplicationsRootIsDrawn) {
    TestApp::get().reset();
    EngineProject project = testProject();
    project.entryPoint = "no_root_main";
    EngineWindow window(project);
    ASSERT_TRUE(open(window));
    QWidget* frame = window.GetHandle();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vantrel"));
    EXPECT_EQ(frame->frameGeometry(), QRect(10, 10, 400, 720));
    EXPECT_FALSE(frame->isVisible());

    ASSERT_TRUE(QTest::qWaitFor([] { return TestApp::get().entryRuns() == 1; }));
    // A window shown too early might be shown by a posted event, so those run before the window is
    // checked to be still hidden.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(frame->isVisible()) << "the view is still blank";

    TestApp::get().showRoot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }));
    QWidget* view = viewIn(frame);
    ASSERT_NE(view, nullptr) << "the view is the window's only child";
    EXPECT_EQ(view->geometry(), frame->rect());
}

TEST(EngineWindow, OpenFailsWithOneLineWhenTheApplicationCannotBeLoaded) {
    EngineWindow window(testProject("no-such-folder/app.so"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(open(window));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create view controller.\n");
    ASSERT_TRUE(waitForPostedEvents());
    // A failed Open() still leaves its window in place, but hidden.
    ASSERT_NE(window.GetHandle(), nullptr);
    EXPECT_FALSE(window.GetHandle()->isVisible());
}

TEST(EngineWindow, TheViewFillsTheClientAreaAndTheApplicationHasTheFocus) {
    TestApp::get().reset();
    EngineWindow window(testProject());
    ASSERT_TRUE(open(window));
    QWidget* frame = window.GetHandle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }));
    QWidget* view = viewIn(frame);
    ASSERT_NE(view, nullptr);

    frame->resize(400, 250);
    // No events are processed in between, so the view has to follow within the resize itself.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 250));
    // ClientBounds() is in device pixels and Qt's sizes are in logical ones: at a ratio of 2, 400
    // x 250 becomes 800 x 500.
    EXPECT_EQ(window.ClientBounds().size(), QSize(400, 250) * frame->devicePixelRatioF());

    // Only the window is activated. The test never focuses the root itself, so the focus has to be
    // passed on to it.
    frame->activateWindow();
    QWidget* root = view->findChild<QWidget*>(QStringLiteral("testRoot"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->hasFocus(); })) << "keys reach the application";
}

// Counts the font changes that reach the object it filters.
struct FontChanges : QObject {
    int count = 0;
    // Returning false lets the event go on to the watched object, which still handles its new
    // font.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        count += event->type() == QEvent::FontChange ? 1 : 0;
        return false;
    }
};

TEST(EngineWindow, AFontChangeMakesTheApplicationMeasureItsTextAgain) {
    TestApp::get().reset();
    EngineWindow window(testProject());
    ASSERT_TRUE(open(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.GetHandle()->isVisible(); }));
    // Declared after the window and so destroyed before it; Qt then drops the filter from the
    // object it watched.
    FontChanges changes;
    window.GetHandle()
        ->findChild<QWidget*>(QStringLiteral("testRoot"))
        ->installEventFilter(&changes);
    // No font really changes here. The event is sent to the window alone, so the one FontChange
    // counted on the root comes from the window's handling of it, and sendEvent() returns only
    // after that handling.
    QEvent fontsChanged(QEvent::ApplicationFontChange);
    QApplication::sendEvent(window.GetHandle(), &fontsChanged);
    EXPECT_EQ(changes.count, 1);
}

TEST(EngineWindow, ANewApplicationFontReachesTheApplicationOnce) {
    TestApp::get().reset();
    EngineWindow window(testProject());
    ASSERT_TRUE(open(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.GetHandle()->isVisible(); }));
    FontChanges changes;
    window.GetHandle()
        ->findChild<QWidget*>(QStringLiteral("testRoot"))
        ->installEventFilter(&changes);
    const QFont before = QApplication::font();
    QFont larger = before;
    // pixelSize() is -1 for a font whose size is set in points, and 19 is used then. Otherwise 13,
    // say, becomes 16, so the new font differs from the old one.
    larger.setPixelSize(before.pixelSize() > 0 ? before.pixelSize() + 3 : 19);
    QApplication::setFont(larger);
    // From the toolkit, with no second one after the font configuration was read again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count >= 1; }));
    ASSERT_TRUE(waitForPostedEvents(3));
    EXPECT_EQ(changes.count, 1);
    // The font belongs to the whole process, so it is put back for the tests that follow, and the
    // events this causes are handled while the window still exists.
    QApplication::setFont(before);
    QCoreApplication::processEvents();
}

TEST(EngineWindow, ClosingShutsTheEngineDownBeforeTheEventLoopEnds) {
    TestApp::get().reset();
    EngineWindow window(testProject());
    ASSERT_TRUE(open(window));
    // QPointer turns null when the widget is deleted, which is how the test sees later that the
    // window is gone and not merely hidden.
    QPointer<QWidget> frame = window.GetHandle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }));
    window.SetQuitWhenClosed(true);

    std::vector<std::string> order;
    QPointer<QWidget> view = viewIn(frame);
    QObject::connect(view, &QObject::destroyed, [&] { order.emplace_back("view destroyed"); });
    const QMetaObject::Connection quitting = QObject::connect(
        qApp, &QCoreApplication::aboutToQuit, [&] { order.emplace_back("loop ends"); });
    // The close has to happen inside the running loop. A quit asked for before exec() has no
    // effect, and the guard would then end the loop with 1.
    QTimer::singleShot(0, frame, [frame] { frame->close(); });
    EXPECT_EQ(runLoop(), 0) << "the window's end ends the loop";
    // qApp outlives this test, so the connection must be cut: its lambda refers to the local
    // vector.
    QObject::disconnect(quitting);
    EXPECT_EQ(order, (std::vector<std::string>{"view destroyed", "loop ends"}));
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(window.GetHandle(), nullptr);
}

TEST(EngineWindow, AWindowTheApplicationHoldsClosesOnceItLetsItGo) {
    TestApp::get().reset();
    EngineWindow window(testProject());
    ASSERT_TRUE(open(window));
    QPointer<QWidget> frame = window.GetHandle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }));
    window.SetQuitWhenClosed(true);
    vantrel::AppHost* host = TestApp::get().lastHost();
    int asked = 0;
    // Answering false holds the window open; the count shows how often the application was asked.
    host->setCloseHandler([&] {
        ++asked;
        return false;
    });

    // The close button: the application is asked, and the window stays while it decides.
    EXPECT_FALSE(frame->close());
    // A close that was merely put off would take effect while these events run.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame->isVisible());

    // It lets the window go: the window closes, the engine shuts down and the loop ends.
    QTimer::singleShot(0, frame, [host] { host->closeWindow(); });
    EXPECT_EQ(runLoop(), 0) << "the window's end ends the loop";
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(window.GetHandle(), nullptr);
    // closeWindow() does not ask the handler again. It would have answered false once more and
    // kept the window open.
    EXPECT_EQ(asked, 1);
}

// Counts the derived class's hook as the base runs it.
class CountingWindow final : public QtWindow {
public:
    // Destroy() has to be called here: by the time the base destructor runs, virtual calls no
    // longer reach this class, and OnDestroying() would not be counted.
    ~CountingWindow() override { Destroy(); }
    int destroyings = 0;

protected:
    void OnDestroying() override { ++destroyings; }
};

TEST(QtWindow, OpeningAgainGivesUpTheFirstWindow) {
    CountingWindow window;
    ASSERT_TRUE(open(window));
    QPointer<QWidget> first = window.GetHandle();
    ASSERT_TRUE(open(window));
    EXPECT_TRUE(first.isNull());
    // Only a lower bound, so the hook may also run when there is no window to give up.
    EXPECT_GE(window.destroyings, 1);
    EXPECT_NE(window.GetHandle(), nullptr);
    // Show() returns whether the window was visible before the call, hence false first and then
    // true.
    EXPECT_FALSE(window.Show()) << "it was hidden";
    EXPECT_TRUE(window.Show());
}

TEST(QtWindow, AWindowTallerThanTheScreenIsFittedIntoItsAvailableArea) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    CountingWindow window;
    ASSERT_TRUE(window.Open(QStringLiteral("Vantrel"), WindowPoint{10, 10},
                            WindowSize{400, available.height() + 500}));
    // With an available area 800 high from y = 0, the 1300 asked for becomes 800 and y goes from
    // 10 to 0, while x and the width stay.
    EXPECT_EQ(window.GetHandle()->frameGeometry(),
              QRect(10, available.top(), 400, available.height()));

    // One that fits keeps its origin and size.
    ASSERT_TRUE(open(window));
    EXPECT_EQ(window.GetHandle()->frameGeometry(), QRect(10, 10, 400, 720));
}

} // namespace
