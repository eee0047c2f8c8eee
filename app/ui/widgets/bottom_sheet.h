#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QScrollArea;

// A modal bottom sheet: a panel that rises from the bottom edge of the top-level window over a
// dimmed page, opened from a widget of that page. It is an overlay child of the window that covers
// it whole; while the sheet is open the page behind takes no input: no clicks, no keys and none of
// its keyboard shortcuts, even when the page is the window itself and so the sheet's parent. A
// click on the dimmed area or Escape dismisses the sheet. The sheet follows the window's size.
//
// The panel is as tall as its content needs and at least 9/16 of the window, never taller than
// the window; content that does not fit scrolls, and keeps the control with the keyboard in view.
//
// The content gives its answer through the sheet (`dismissThen`), which keeps a dialog's contract:
// the answer runs once the sheet has closed and the event loop has turned, and never once the
// widget the sheet was opened from is gone. The sheet stands over the whole window, so it is no
// child of that widget and can outlive it.
class BottomSheet final : public QWidget {
    Q_OBJECT
public:
    // Opens `content` in a new sheet over the window that holds `opener` and gives the keyboard
    // focus to the content (its focus proxy or first focusable child, so a caller may move it
    // elsewhere right after). The sheet owns `content` and deletes it, and itself, once it has
    // slid away. Its answer belongs to `opener`.
    static BottomSheet* open(QWidget* opener, QWidget* content);
    // The sheet that holds `widget`, or null.
    static BottomSheet* of(const QWidget* widget);

    ~BottomSheet() override;
    Q_DISABLE_COPY_MOVE(BottomSheet)

    QWidget* content() const { return _content; }
    // False from the moment the sheet is dismissed.
    bool isOpen() const { return _open; }
    // Jumps to the end of a slide that is under way.
    void finishAnimation();
    // Dismisses the sheet with its content's answer: `answer` runs at a later turn of the event
    // loop, unless the widget the sheet was opened from is gone by then. A sheet dismissed
    // already answers nothing: `answer` is dropped.
    void dismissThen(std::function<void()> answer);

public Q_SLOTS:
    // Closes the sheet: `closed` is emitted at once, the page takes input again and gets back
    // the focus it had, and the panel slides away. Calling it again does nothing.
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    BottomSheet(QWidget* opener, QWidget* content);

    QRect _panelGeometry() const;
    void _placePanel();
    void _slide(bool in);
    // Focuses the sheet's first control, or the sheet itself when it has none.
    void _focusFirst();
    // Scrolls the content so that the control with the keyboard focus is in view.
    void _showFocus();
    bool _isBehind(const QObject* object) const;

    QPointer<QWidget> _opener;
    QPointer<QWidget> _window;
    QWidget* _scrim;
    QWidget* _panel;
    QWidget* _content;
    QScrollArea* _scroll = nullptr;
    QGraphicsOpacityEffect* _scrimOpacity;
    QParallelAnimationGroup* _animation;
    QPropertyAnimation* _panelSlide;
    QPropertyAnimation* _scrimFade;
    QPointer<QWidget> _focusBefore;
    bool _open = true;
};
