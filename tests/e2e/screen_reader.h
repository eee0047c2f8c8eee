#pragma once

#include <memory>

#include <QString>
#include <QStringList>
#include <QThread>

class TestSession;

// What a screen reader does on the accessibility bus, without the speech: it listens for the
// applications' events, and it sees every key before the application does, through the bus's
// keystroke listeners, passing each one on except the keys it keeps for its own commands. While
// it listens, the toolkit's accessibility bridge holds each key press and release back until the
// screen reader has answered, and then sends the application a copy of it.
//
// It answers on a thread of its own, as a screen reader answers from its own process: the test
// may block (in xdotool) while the program waits for the answer.
class ScreenReader final {
public:
    // `keptKeys`: the key names the bus gives (e.g. "Insert", "space", "a") of the keys it keeps.
    explicit ScreenReader(const TestSession& session, const QStringList& keptKeys = {});
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // True once it listens for events and keys.
    bool listening() const { return _listening; }
    // The names of the key presses and releases it has been told of, in order, each with
    // " down" or " up" after it.
    QStringList keysSeen() const;

private:
    class Listener;

    QString _connectionName;
    QThread _thread;
    std::unique_ptr<Listener> _listener;
    bool _listening = false;
};
