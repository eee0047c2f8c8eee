#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include "model/result.h"

// The result of an asynchronous operation. It completes later on the Qt event loop of the GUI
// thread with a value or an error, never inside the call that started the operation; callbacks
// given to `then` run on the event loop too, even when the result was already there.
template <typename T> class [[nodiscard]] Pending {
public:
    using Callback = std::function<void(const Result<T>&)>;

    bool isFinished() const { return _state->result.has_value(); }
    // Only once finished.
    const Result<T>& result() const { return *_state->result; }

    // Calls `callback` with the result once it is there, unless `context` is gone by then.
    void then(QObject* context, Callback callback) const {
        if (isFinished()) {
            _post(_state, QPointer<QObject>(context), context != nullptr, std::move(callback));
            return;
        }
        _state->waiters.push_back(
            {QPointer<QObject>(context), context != nullptr, std::move(callback)});
    }

    // A result that completes at the next turn of the event loop.
    static Pending ready(Result<T> result) {
        Pending pending;
        pending.complete(std::move(result));
        return pending;
    }

    // Completes the result; its waiters run at the next turn of the event loop.
    void complete(Result<T> result) const {
        if (isFinished()) {
            return;
        }
        _state->result.emplace(std::move(result));
        for (auto& waiter : std::exchange(_state->waiters, {})) {
            _post(_state, std::move(waiter.context), waiter.hadContext, std::move(waiter.callback));
        }
    }

private:
    struct Waiter {
        QPointer<QObject> context;
        // Whether a context was given: one that is gone by now must not count as none.
        bool hadContext = false;
        Callback callback;
    };
    struct State {
        std::optional<Result<T>> result;
        std::vector<Waiter> waiters;
    };

    static void _post(std::shared_ptr<State> state, const QPointer<QObject>& context,
                      bool hadContext, Callback callback) {
        if (hadContext && context.isNull()) {
            return;
        }
        QObject* target = context ? context.data() : QCoreApplication::instance();
        QMetaObject::invokeMethod(
            target,
            [state = std::move(state), context, hadContext, callback = std::move(callback)] {
                if (hadContext && context.isNull()) {
                    return;
                }
                callback(*state->result);
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};
