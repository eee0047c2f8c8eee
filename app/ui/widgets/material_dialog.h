#pragma once

#include <functional>

#include <QDialog>

class QPushButton;
class QVBoxLayout;

// The frame every dialog of the application shares: a window-modal QDialog with a headline title
// (also its window title), a content area, and text buttons in one row at its foot, in the order
// they are added. It deletes itself once closed.
class MaterialDialog final : public QDialog {
    Q_OBJECT
public:
    MaterialDialog(QWidget* parent, const QString& objectName, const QString& title);
    Q_DISABLE_COPY_MOVE(MaterialDialog)

    QVBoxLayout* contentLayout() const { return _content; }
    // The widest the dialog opens, and the widest its content may be then: that of the window it
    // belongs to, less a margin on each side, and never less than the dialog's minimum width.
    int widest() const;
    int widestContent() const;
    QPushButton* addButton(const QString& objectName, const QString& text);

    // Opens the dialog window-modally and returns at once, as wide as its content asks within
    // widest() unless it was given a size. Once it has closed and the event loop
    // has turned, `whenClosed` runs with whether the dialog was accepted; closing it with Escape
    // or the window's close button is a rejection, and so is a dialog destroyed while open. It
    // never runs once the dialog's parent is gone.
    void openThen(std::function<void(bool accepted)> whenClosed);

private:
    void _fitIntoWindow();

    QVBoxLayout* _content;
    QWidget* _buttons;
};
