#pragma once

#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
#include <QtCore/qtestsupport_core.h>

// Waits until every call and event posted to the event loop before now has been delivered: a call
// posted now comes back behind them. This is how a test sees that something queued did not
// happen, without waiting for a time: whatever was on its way has arrived by then. What those
// deliveries post in their turn may still be on its way.
[[nodiscard]] inline bool waitForPostedEvents(int timeoutMs = 5000) {
    auto delivered = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [delivered] { *delivered = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return *delivered; }, timeoutMs);
}
