/*
 * Checks that window operations go out as method calls on one named channel and that the host's
 * answer becomes the result of the operation. A recording host stands in for the application: it
 * keeps each call with its parsed arguments and replies with a preset answer. The tests wait for
 * one operation to finish before they start the next, so the order of recorded calls is fixed.
 */
#include "platform/channel_window_service.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Records the calls and answers each as told, at once (the engine itself answers later; the
// service must not care).
class RecordingHost final : public vantrel::AppHost {
public:
    struct Call {
        std::string channel, method;
        nlohmann::json arguments;
    };
    std::vector<Call> calls;
    // Together with `answer` this is the reply given to later calls, so a test sets both before it
    // uses the service. By default a call succeeds with a JSON null.
    bool ok = true;
    std::string answer = "null";

    QWidget* view() override { return nullptr; }
    void deferFirstFrame() override {}
    void allowFirstFrame() override {}
    const std::vector<std::string>& arguments() const override { return _arguments; }
    void invokeMethod(const std::string& channel, const std::string& method,
                      const std::string& argumentsJson, Reply reply) override {
        // The arguments are parsed so that tests compare values, not spacing or key order. Text
        // that is not JSON throws here and fails the test.
        calls.push_back({channel, method, nlohmann::json::parse(argumentsJson)});
        reply(ok, answer);
    }
    void setCloseHandler(CloseHandler /*handler*/) override {}
    void closeWindow() override {}
    vantrel::VersionInfo versionInfo() const override { return {}; }
    QString applicationSupportFolder() const override { return {}; }

private:
    std::vector<std::string> _arguments;
};

// Runs the event loop until the operation reports back, and gives an empty optional if it does not
// within the default wait. The result is shared with the callback, so an answer that comes after
// this function has returned still has somewhere to go.
std::optional<Result<Done>> outcome(const Pending<Done>& pending) {
    auto result = std::make_shared<std::optional<Result<Done>>>();
    pending.then(nullptr, [result](const Result<Done>& r) { *result = r; });
    static_cast<void>(QTest::qWaitFor([&] { return result->has_value(); }));
    return *result;
}

TEST(ChannelWindowService, SendsEachOperationToTheWindowManagerChannel) {
    RecordingHost host;
    ChannelWindowService service(host);
    ASSERT_TRUE(outcome(service.ensureInitialized()).value().ok());
    ASSERT_TRUE(outcome(service.setSize(400, 250)).value().ok());
    ASSERT_TRUE(outcome(service.setAlwaysOnTop(true)).value().ok());
    ASSERT_TRUE(outcome(service.setAlwaysOnTop(false)).value().ok());

    // The calls are read by index below, so their number is settled first.
    ASSERT_EQ(host.calls.size(), 4u);
    for (const auto& call : host.calls) {
        EXPECT_EQ(call.channel, "window_manager");
    }
    EXPECT_EQ(host.calls[0].method, "ensureInitialized");
    EXPECT_EQ(host.calls[1].method, "setSize");
    EXPECT_EQ(host.calls[1].arguments, (nlohmann::json{{"width", 400}, {"height", 250}}));
    EXPECT_EQ(host.calls[2].method, "setAlwaysOnTop");
    EXPECT_EQ(host.calls[2].arguments, (nlohmann::json{{"alwaysOnTop", true}}));
    EXPECT_EQ(host.calls[3].arguments, (nlohmann::json{{"alwaysOnTop", false}}));
}

TEST(ChannelWindowService, AnErrorAnswerFailsTheOperationWithItsText) {
    RecordingHost host;
    host.ok = false;
    host.answer = "There is no window to manage yet.";
    ChannelWindowService service(host);
    const std::optional<Result<Done>> result = outcome(service.setSize(400, 250));
    // Tells an operation that did not finish in time from one that finished with an error.
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().message, "There is no window to manage yet.");
}

} // namespace
