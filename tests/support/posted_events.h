#pragma once

#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
#include <QtCore/qtestsupport_core.h>

namespace posted_events {

// Posts a call that, `*left` times over, posts itself again behind whatever came in meanwhile.
inline void postBehind(const std::shared_ptr<int>& left) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [left] {
            if (--*left > 0) {
                postBehind(left);
            }
        },
        Qt::QueuedConnection);
}

} // namespace posted_events

// Waits until every call and event posted to the event loop before now has been delivered, and
// what those posted in their turn, `depth` posts deep: a call posted now comes back behind them,
// and posted again, behind what they posted. This is how a test sees that something on its way
// did not happen, without waiting for a time. Timers are not waited for.
[[nodiscard]] inline bool waitForPostedEvents(int depth = 1, int timeoutMs = 5000) {
    auto left = std::make_shared<int>(depth);
    posted_events::postBehind(left);
    return QTest::qWaitFor([&] { return *left <= 0; }, timeoutMs);
}
