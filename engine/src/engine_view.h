#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

namespace vantrel::engine {

// The widget the application draws into. Every child widget is kept filling it, and it tells when
// a frame has been drawn. A frame needs the application's root: a view without a child widget
// draws none, so the first frame is never blank. While the view's window is hidden, the frame is
// the root in place, which the window's first paint draws whole; once the window is shown, each
// of its paints is a frame.
class EngineView final : public QWidget {
public:
    explicit EngineView(QSize size);
    ~EngineView() override;

    // Called after each frame: a paint of the shown window while a frame is wanted, or the root
    // in place while the window is hidden.
    void setFrameListener(std::function<void()> listener) { _frameListener = std::move(listener); }
    // Whether anyone waits for the next frame. A paint of the shown window is reported only then:
    // the report takes a turn of the event loop of its own, which a window that repaints every
    // second, as a running countdown does, would otherwise pay for at every paint.
    void setFrameWanted(bool wanted) { _frameWanted = wanted; }
    // Draws a frame at the next turn of the event loop, if the root is there by then.
    void requestFrame();
    // A child widget that is shown, or will be once the view is.
    bool hasRoot() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _drawFrame();
    // Shown, and inside a shown window.
    bool _onScreen() const;
    void _frameDrawn();
    void _fillWithChildren();
    void _watchWindow();
    void _noticePaint();
    void _passFocusOn(Qt::FocusReason reason);

    std::function<void()> _frameListener;
    bool _frameRequested = false;
    bool _frameWanted = false;
    bool _frameReported = false;
    QPointer<QWidget> _watchedWindow;
};

// Asks the top-level window that holds `view` to close, as its close button does: the window
// hears of it first, as of any close request, and closes unless that is refused.
void closeHostWindow(EngineView* view);

} // namespace vantrel::engine
