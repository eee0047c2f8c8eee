#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>

class QDBusMessage;
class QWidget;

// The light or dark look of the title bar, after the user's setting. On X11 a window asks its
// window manager for the look through the `_GTK_THEME_VARIANT` property; the setting comes from
// the desktop portal's "color-scheme" over the session bus. Until the portal answers, and when
// nothing answers, the look is light. Start-up never waits on the bus: the question is asked
// only once the first window has been painted.
class TitleBarTheme final : public QObject {
    Q_OBJECT
public:
    static TitleBarTheme& instance();

    bool prefersDark() const { return _dark; }
    // Sets the look of `window`'s title bar; nothing where the window system has no such hint.
    void apply(QWidget* window) const;
    // Calls `callback` after the setting changed, for as long as `context` lives.
    void onChange(QObject* context, std::function<void()> callback);
    // Asks the portal once `window` has been painted for the first time; later calls do nothing.
    void startAfterFirstPaint(QWidget* window);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    TitleBarTheme() = default;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void start();
    void schemeArrived(const QVariant& value);

    struct Listener {
        QPointer<QObject> context;
        std::function<void()> callback;
    };

    bool _started = false;
    bool _dark = false;
    std::vector<Listener> _listeners;
};
