#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDBusPendingCall>
#include <QObject>
#include <QPointer>

class QDBusMessage;
class QWidget;

// The light or dark look of the title bar, after the user's setting. On X11 a window asks its
// window manager for the look through the `_GTK_THEME_VARIANT` property; the setting comes from
// the desktop portal's "color-scheme" over the session bus. Until the portal answers, and when
// nothing answers, the look is light. The question is asked as the window is made and its answer
// awaited, for a bounded time, only before the window is first shown, so that the window
// manager draws the first title bar in the right look while start-up goes on in between.
class TitleBarTheme final : public QObject {
    Q_OBJECT
public:
    static TitleBarTheme& Instance();
    // How long showing the window waits for an answer that has not come yet.
    static constexpr int answerMilliseconds = 100;

    bool PrefersDark() const { return _dark; }
    // Sets the look of `window`'s title bar; nothing where the window system has no such hint.
    void Apply(QWidget* window) const;
    // Calls `callback` after the setting changed, for as long as `context` lives.
    void OnChange(QObject* context, std::function<void()> callback);
    // Asks the portal and listens for changes; later calls do nothing.
    void Ask();
    // Takes the answer to Ask(), waiting at most answerMilliseconds after the question for it.
    void AwaitAnswer();

private Q_SLOTS:
    void SettingChanged(const QDBusMessage& message);

private:
    TitleBarTheme() = default;
    void TakeAnswer();
    void SchemeArrived(const QVariant& value);

    struct Listener {
        QPointer<QObject> context;
        std::function<void()> callback;
    };

    bool _asked = false;
    bool _dark = false;
    std::optional<QDBusPendingCall> _pending;
    std::vector<Listener> _listeners;
};
