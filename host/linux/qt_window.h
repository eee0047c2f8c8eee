#pragma once

#include <optional>

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include "engine_project.h"

class QEvent;
class QWidget;

// The base of the application's top-level window over Qt. It creates the window hidden at an
// origin and outer size in logical pixels (Qt applies the screen's scale), hands every event of
// the window to a virtual handler, gives the title bar the light or dark look the user chose,
// keeps one embedded child filling the client area and focused whenever the window is activated,
// and ends the event loop when the window is destroyed if asked to.
class QtWindow {
public:
    QtWindow();
    virtual ~QtWindow();
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    // Creates the window, hidden, after destroying one this object already had, fitted into the
    // available area of the screen that holds `origin`. True when it exists and OnCreated
    // reported success; the window stays hidden either way.
    bool Open(const QString& title, WindowPoint origin, WindowSize size);
    // Shows the window in its normal state and activates it; true if it was visible before.
    bool Show();
    // Runs OnDestroying, then destroys the window if there is one.
    void Destroy();
    // Makes `child` the window's content: it fills the client area and takes the focus.
    void EmbedChild(QWidget* child);
    void SetQuitWhenClosed(bool quitWhenClosed) { _quitWhenClosed = quitWhenClosed; }
    // The client area in physical pixels; left and top are 0. Empty without a window.
    QRect ClientBounds() const;
    // The window, or null before Open and after it was destroyed.
    QWidget* GetHandle() const;

protected:
    // Every event of the window comes here before the window's own handling; returns true when
    // the event was handled. The base keeps the child filling the client area, focuses it on
    // activation, gives a new native window the title bar's look again, and leaves the rest to
    // the window's default handling.
    virtual bool HandleEvent(QWidget* window, QEvent* event);
    // Runs once the hidden window exists and its title bar was themed.
    virtual bool OnCreated();
    // Runs before the window is destroyed, and again as it goes.
    virtual void OnDestroying();

    // Gives the title bar the look of the user's light or dark setting.
    static void ApplyTitleBarTheme(QWidget* window);

private:
    class Frame;
    void WindowDestroyed();
    void DeleteWindow();
    // Sizes the window so that its outer size, frame included, is the one Open was given.
    void FitOuterSize(QWidget* window);

    bool _quitWhenClosed = false;
    // The outer size to reach, until the frame around the window is known.
    std::optional<QSize> _outerSize;
    QSize _fittedSize;
    Frame* _window = nullptr;
    QPointer<QWidget> _child;
};
